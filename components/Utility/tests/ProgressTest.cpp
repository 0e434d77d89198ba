/*
 * Progress is shown in two ways here. The reporter writes to a status bar pane, and
 * FakeApplication records each write so that the whole sequence can be compared. The dialog keeps
 * a percentage, a text and a cancel state, and a small subclass replaces its window work with
 * counters and a list. The dialog tests also check how events met while polling are routed, and
 * where the caption comes from.
 */
#include "Utility/UT_ProgressDialog.h"
#include "Utility/UT_ProgressReporter.h"

#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const FakeApplication& app) {
    std::vector<std::string> texts;
    for (const FakeApplication::PaneText& pane : app.panes)
        texts.push_back(pane.text);
    return texts;
}

TEST(ProgressReporter, ShowsTextAndPercentInItsPaneAndEmptiesItWhenDone) {
    FakeApplication app;
    // Only the address of this variable matters: it serves as a window pointer that can be
    // recognised in the records.
    int frame = 0;
    {
        // The inner scope ends the reporter before the records are compared. The first empty text
        // comes from Clear and the last one from the destructor.
        UT_ProgressReporter reporter(&frame, 1);
        reporter.SetText("Rendering");
        reporter.SetPercent(40);
        reporter.SetTextAndPercent("Page 2", 50);
        EXPECT_EQ(reporter.GetText(), "Page 2");
        EXPECT_EQ(reporter.GetPercent(), 50);
        reporter.Clear();
        EXPECT_EQ(reporter.GetPercent(), 0);
        reporter.SetText("Printing");
        // Show writes to the pane it is given, so this text goes to pane 3 while the reporter's
        // own pane is 1.
        EXPECT_TRUE(reporter.Show(3, "elsewhere"));
    }
    EXPECT_EQ(Texts(app), (std::vector<std::string>{"Rendering", "Rendering - 40%", "Page 2 - 50%",
                                                    "", "Printing", "elsewhere", ""}));
    for (const FakeApplication::PaneText& pane : app.panes) {
        EXPECT_EQ(pane.window, &frame);
        EXPECT_EQ(pane.pane, pane.text == "elsewhere" ? 3 : 1);
    }

    app.hasStatusBar = false;
    UT_ProgressReporter noBar(nullptr, 0);
    EXPECT_FALSE(noBar.Show(0, "lost"));
}

// A pane shared with a lasting line (the faces this machine lacks) gets that line back when
// the progress is cleared, also when the reporter goes.
TEST(ProgressReporter, ClearingShowsTheRestingTextWhenThereIsOne) {
    FakeApplication app;
    std::string resting = "Fonts not on this computer";
    {
        UT_ProgressReporter reporter(nullptr, 1);
        // The function is called at each clearing, not just once, and it captures the variable by
        // reference. The text changed before the scope ends is therefore the one the destructor
        // shows.
        reporter.SetRestingText([&] { return resting; });
        reporter.SetText("Rendering");
        reporter.Clear();
        // The reporter's own text is empty after clearing, although the pane shows the resting
        // line.
        EXPECT_EQ(reporter.GetText(), "");
        resting = "All fonts found";
    }
    EXPECT_EQ(Texts(app), (std::vector<std::string>{"Rendering", "Fonts not on this computer",
                                                    "All fonts found"}));
}

TEST(ProgressReporter, WorksWithoutAnApplication) {
    UT_ProgressReporter reporter(nullptr, 0);
    reporter.SetTextAndPercent("Rendering", 10);
    // The text is kept even when there is nowhere to show it.
    EXPECT_EQ(reporter.GetText(), "Rendering");
    EXPECT_FALSE(reporter.Show(0, "nowhere"));
}

// The window part of the dialog, as the user interface would add it, reduced to counters.
class TestDialog : public UT_ProgressDialog {
public:
    using UT_ProgressDialog::UT_ProgressDialog;
    void PumpMessages() override {
        ++pumps;
        // The flag plays the part of an Escape key waiting in the queue, which takes effect only
        // if messages are pumped.
        if (escapeWaiting)
            SetAborted();
    }
    void UpdateControls() override { shown.push_back(GetPercentText() + " " + GetText()); }

    int pumps = 0;
    bool escapeWaiting = false;
    std::vector<std::string> shown;
};

TEST(ProgressDialog, PercentIsClampedAndShownWithAPercentSign) {
    // The first argument decides whether polling pumps messages, and the second is the string
    // number of the caption.
    TestDialog dialog(false, 0);
    struct Row {
        int percent;
        int shown;
        const char* text;
    };
    const Row rows[] = {{40, 40, "40%"}, {150, 100, "100%"}, {-5, 0, "0%"}, {100, 100, "100%"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        dialog.SetPercent(row.percent);
        EXPECT_EQ(dialog.GetPercent(), row.shown);
        EXPECT_EQ(dialog.GetPercentText(), row.text);
    }
    dialog.SetText("Printing page 3");
    // The percentage is still 100 from the last row, because setting the text leaves it alone.
    EXPECT_EQ(dialog.shown.back(), "100% Printing page 3");
}

TEST(ProgressDialog, PollingPumpsOnlyWhenAskedAndCancelKeepsTheDialogOpen) {
    TestDialog quiet(false, 0);
    quiet.escapeWaiting = true;
    // Without pumping, the waiting key is not noticed. OnCancel sets the state directly, so the
    // next poll returns true.
    EXPECT_FALSE(quiet.PollCancel());
    EXPECT_EQ(quiet.pumps, 0);
    quiet.OnCancel();
    EXPECT_TRUE(quiet.PollCancel());

    TestDialog pumping(true, 0);
    EXPECT_FALSE(pumping.PollCancel());
    pumping.escapeWaiting = true;
    EXPECT_TRUE(pumping.PollCancel());
    // Both polls pumped, but only the second found the key.
    EXPECT_EQ(pumping.pumps, 2);
}

TEST(ProgressDialog, EventsWhilePolledAreRoutedByKindAndWindow) {
    using K = UT_ProgressDialog::EventKind;
    struct Row {
        K kind;
        bool forDialog;
        bool dispatch;
        bool abort;
        bool postQuitAgain;
    };
    // Paint events are dispatched for any window, while other events meant for another window are
    // dropped. Escape aborts whichever window it was meant for, and is dispatched as well if that
    // is the dialog. Quit aborts without dispatch and is posted again, so that taking it out of
    // the queue here does not lose it.
    const Row rows[] = {
        {K::Paint, false, true, false, false},     {K::Paint, true, true, false, false},
        {K::Other, false, false, false, false},    {K::Other, true, true, false, false},
        {K::EscapeKey, false, false, true, false}, {K::EscapeKey, true, true, true, false},
        {K::EnterKey, false, false, true, false},  {K::Quit, false, false, true, true},
        {K::Quit, true, false, true, true},
    };
    for (const Row& row : rows) {
        // Doubling the kind and adding the window flag gives each combination its own number: kind
        // 2 for the dialog is 5.
        SCOPED_TRACE(static_cast<int>(row.kind) * 2 + row.forDialog);
        const UT_ProgressDialog::EventRoute route =
            UT_ProgressDialog::Route(row.kind, row.forDialog);
        EXPECT_EQ(route.dispatch, row.dispatch);
        EXPECT_EQ(route.abort, row.abort);
        EXPECT_EQ(route.postQuitAgain, row.postQuitAgain);
    }
}

TEST(ProgressDialog, CaptionComesFromTheNumberedStrings) {
    FakeApplication app;
    app.strings[77] = "Printing";
    EXPECT_EQ(TestDialog(false, 77).LoadCaption(), "Printing");
    // String number 0 means no caption, and 78 has no string registered, so both give an empty
    // optional.
    EXPECT_EQ(TestDialog(false, 0).LoadCaption(), std::nullopt);
    EXPECT_EQ(TestDialog(false, 78).LoadCaption(), std::nullopt);
}

} // namespace
