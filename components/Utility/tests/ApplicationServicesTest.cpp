#include "Utility/UT_ApplicationServices.h"

#include "Utility/UT_Messages.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

namespace {

// A dialog that asks three questions in a row is scripted answer by answer; once the script
// is used up every box gives the standing answer.
TEST(ApplicationServices, FakeAnswersQuestionsInTheScriptedOrder) {
    FakeApplication application;
    application.strings[10050] = "Put the changes into frame %d?";
    application.answers = {UT_MessageAnswer::Yes, UT_MessageAnswer::No, UT_MessageAnswer::Cancel};
    application.answer = UT_MessageAnswer::Ok;
    EXPECT_EQ(AskYesNoCancel(10050, 1), UT_MessageAnswer::Yes);
    EXPECT_EQ(AskYesNoCancel(10050, 2), UT_MessageAnswer::No);
    EXPECT_EQ(AskYesNoCancel(10050, 3), UT_MessageAnswer::Cancel);
    EXPECT_EQ(ShowInfoMessage(10050, 4), UT_MessageAnswer::Ok);
    ASSERT_EQ(application.boxes.size(), 4u);
    EXPECT_EQ(application.boxes[2].kind, UT_MessageKind::YesNoCancel);
    EXPECT_EQ(application.boxes[2].text, "Put the changes into frame 3?");
    EXPECT_EQ(application.boxes[3].kind, UT_MessageKind::Information);
}

TEST(ApplicationServices, FileChoicesHelpAndBeepsPassTheInstalledServices) {
    // Without services nothing is asked, shown or heard, and a choice counts as cancelled.
    EXPECT_EQ(UT_ChooseFile(UT_FileChoice::Open, "qmk"), std::nullopt);
    EXPECT_FALSE(UT_ShowHelp(UT_HelpCommand::Context, 0x70));
    UT_Beep(UT_BeepKind::Warning);

    FakeApplication application;
    application.files = {"/home/ann/Autumn.qmp", std::nullopt};
    EXPECT_EQ(UT_ChooseFile(UT_FileChoice::Save, "qmp", "Save Palette"), "/home/ann/Autumn.qmp");
    EXPECT_EQ(UT_ChooseFile(UT_FileChoice::Open, "qmp"), std::nullopt); // scripted cancel
    EXPECT_EQ(UT_ChooseFile(UT_FileChoice::Open, "qmk"), std::nullopt); // script used up
    ASSERT_EQ(application.fileRequests.size(), 3u);
    EXPECT_EQ(application.fileRequests[0].choice, UT_FileChoice::Save);
    EXPECT_EQ(application.fileRequests[0].title, "Save Palette");
    EXPECT_EQ(application.fileRequests[2].extension, "qmk");

    // Before the application object exists (or after it is gone) no chooser is opened.
    application.hasApplication = false;
    application.files = {"/never/asked.qmk"};
    EXPECT_EQ(UT_ChooseFile(UT_FileChoice::Open, "qmk"), std::nullopt);
    EXPECT_EQ(application.fileRequests.size(), 3u);
    application.hasApplication = true;

    application.helpShown = false;
    EXPECT_FALSE(UT_ShowHelp(UT_HelpCommand::Contents, 0));
    application.helpShown = true;
    EXPECT_TRUE(UT_ShowHelp(UT_HelpCommand::ContextPopup, 0x24D58));
    ASSERT_EQ(application.helpRequests.size(), 2u);
    EXPECT_EQ(application.helpRequests[1].command, UT_HelpCommand::ContextPopup);
    EXPECT_EQ(application.helpRequests[1].context, 0x24D58u);

    UT_Beep();
    UT_Beep(UT_BeepKind::Error);
    EXPECT_EQ(application.beeps,
              (std::vector<UT_BeepKind>{UT_BeepKind::Information, UT_BeepKind::Error}));
}

} // namespace
