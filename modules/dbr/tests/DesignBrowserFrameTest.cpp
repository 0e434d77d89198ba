/*
 * Checks the design browser's frame over the sample content: its Options button and dialog, the
 * state of OK and Cancel, the captions under the thumbnails, and pictures of the windows. Each
 * test makes a DesignBrowser with a fake client, builds a DesignBrowserFrame over it, and then
 * drives it by frame commands, a button click, or the browser's tabs and list. The dialog is
 * reached through the frame's replaceable runDialog, so a test can answer it without a user.
 */
#include "dbr/DesignBrowserFrame.h"

#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "ScreenTesting/QtWindowShot.h"
#include "bd/BrowserSelection.h"
#include "bw/BrowserCommands.h"
#include "dbr/DesignBrowser.h"
#include "make_content/ContentCollection.h"
#include "widgets/WU_Controls.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <set>

#include <gtest/gtest.h>

namespace {

namespace cc = content_collection;

class DesignFrameTest : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        // The program's own texts, as the screenshots show them.
        app.LoadBuiltInStrings();
    }
    // ConnectParts is not called here, because the frame built over the browser connects it. The
    // document path has to be set before the client is moved into the browser.
    std::unique_ptr<DesignBrowser> Make(const std::string& attribute,
                                        const std::string& document = {}) {
        auto client = std::make_unique<FakeBrowserClient>();
        client->documentPath = document;
        return std::make_unique<DesignBrowser>(attribute, std::move(client), 0, &db);
    }
    // Gives an empty string when the control's widget is not a QPushButton, so a comparison with a
    // real caption then fails instead of crashing on the cast.
    static std::string Text(WU_Control* control) {
        auto* button = qobject_cast<QPushButton*>(control->Widget());
        return button != nullptr ? button->text().toStdString() : std::string();
    }
    static std::string TabName(DesignBrowser& browser) {
        std::string name;
        BrowserSelection& tabs = *browser.GetTabSource();
        tabs.GetTabName(tabs.GetCurrent(), name);
        return name;
    }
};

TEST_P(DesignFrameTest, TheOptionsButtonRunsTheDialogFromTheBrowsersAttribute) {
    auto browser = Make(DesignBrowser::kKit);
    DesignBrowserFrame frame(nullptr, *browser, nullptr, 0, nullptr, false);
    WU_PushButton* options = frame.OptionsButton();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetId(), DesignBrowserFrame::kOptionsButtonId);
    EXPECT_EQ(Text(options), "&Options...");
    // The button shares the OK button's top edge, whatever that is; only its left edge of 80 and
    // its size of 63 by 23 are fixed.
    EXPECT_EQ(options->Widget()->geometry(), QRect(80, frame.OkButton()->Widget()->y(), 63, 23));
    EXPECT_EQ(frame.ApplyButton(), nullptr) << "OK, Cancel and Help only";

    // The dialog opens on the attribute the browser was made with; Cancel changes nothing.
    int32_t opened = -1;
    // Stands in for running the dialog modally, which would wait for a user. Since opened starts
    // at -1, a click that never reaches the dialog cannot pass for choice 0 or 1.
    frame.runDialog = [&](DesignBrowserDialog& dialog) {
        opened = dialog.GetChoice();
        EXPECT_EQ(dialog.Choice().GetId(), DesignBrowserDialog::kChoiceId);
        dialog.reject();
        return dialog.result();
    };
    qobject_cast<QPushButton*>(options->Widget())->click();
    // Choice 1 is Kit, the attribute given to Make, and after Cancel the first kit is still the
    // current tab.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(TabName(*browser), cc::Kits()[0]);

    // OK with the first choice: the tabs are the document types, the first current.
    frame.runDialog = [](DesignBrowserDialog& dialog) {
        dialog.SetChoice(0);
        dialog.accept();
        return dialog.result();
    };
    // The button's command, as the frame runs it.
    frame.OnCommand(DesignBrowserFrame::kOptionsButtonId);
    EXPECT_EQ(TabName(*browser), cc::DocumentTypes()[0]);
    std::string attribute;
    browser->GetTabAttributeName(attribute);
    EXPECT_EQ(attribute, DesignBrowser::kDocumentType);
}

TEST_P(DesignFrameTest, TheOpenBookCannotBeChosenAgain) {
    auto browser =
        Make(DesignBrowser::kDocumentType, CollectionFile("designs/garden-newsletter.qmk"));
    DesignBrowserFrame frame(nullptr, *browser, nullptr, 0, nullptr, false);
    // Tab 2 is Newsletter, the last of the document types in name order. Its first design is the
    // client's open document and its second is not, so stepping from first to next turns OK back
    // on.
    browser->GetTabSource()->Select(2);
    frame.OnCommand(browser_command::kFirstItem);
    EXPECT_FALSE(frame.OkButton()->Widget()->isEnabled());
    EXPECT_EQ(Text(frame.CancelButton()), "Close");
    frame.OnCommand(browser_command::kNextItem);
    EXPECT_TRUE(frame.OkButton()->Widget()->isEnabled());
    EXPECT_EQ(Text(frame.CancelButton()), "Cancel");
}

// Every sample design's name shows whole under its thumbnail, on each tab of the frame as File
// New opens it. A caption is as wide as its cell, whatever the window's size: in the wide default
// sans face the names came out cut ("Garden Newsle...").
TEST_P(DesignFrameTest, EveryDesignsNameShowsWholeUnderItsThumbnail) {
    auto browser = Make(DesignBrowser::kDocumentType);
    DesignBrowserFrame frame(nullptr, *browser, nullptr, 0, nullptr, false);
    BrowserSelection& tabs = *browser->GetTabSource();
    // Gathered over all the tabs, because a design's caption appears only while its own document
    // type is selected.
    std::set<std::string> shown;
    for (int32_t tab = 0; tab < tabs.GetTabCount(); ++tab) {
        ASSERT_TRUE(tabs.Select(tab));
        for (const QLabel* caption : frame.Window()->findChildren<QLabel*>()) {
            // isVisibleTo asks whether the label would show if the window did, so captions count
            // even when the window itself is not on screen, while hidden labels are left out.
            if (caption->isVisibleTo(frame.Window())) {
                shown.insert(caption->text().toStdString());
            }
        }
    }
    for (const cc::DesignSample& design : cc::Designs()) {
        EXPECT_TRUE(shown.contains(design.name)) << design.name;
    }
}

QM_ODBC_BACK_ENDS(DesignFrameTest);

// A suite of its own, so that the pictures can be tied to SQLite while the tests of
// DesignFrameTest run under QM_ODBC_BACK_ENDS.
class DesignScreenshot : public DesignFrameTest {};

TEST_P(DesignScreenshot, FrameAndOptions) {
    QM_RUN_UNDER_XVFB();
    auto browser = Make(DesignBrowser::kDocumentType);
    DesignBrowserFrame frame(nullptr, *browser, nullptr, 0, nullptr, false);
    browser->GetTabSource()->Select(2);
    EXPECT_FALSE(screen_testing::SaveWindow(*frame.Window(), "design-browser").empty());
    // Switches to the pages of the current design, which is why a tab with designs is selected
    // first.
    browser->GetItemList()->SwitchView(true);
    EXPECT_FALSE(screen_testing::SaveWindow(*frame.Window(), "design-browser-pages").empty());
    // The dialog is a child of the frame's window but lives on the stack. Declared last, it is
    // destroyed before its parent, which would otherwise try to delete it.
    DesignBrowserDialog dialog(*browser, frame.Window());
    EXPECT_FALSE(screen_testing::SaveWindow(dialog, "design-browser-options").empty());
}

INSTANTIATE_TEST_SUITE_P(SQLite, DesignScreenshot, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
