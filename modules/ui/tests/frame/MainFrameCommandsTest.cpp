// The main window's command table: which commands are enabled, checked and what they read, and
// the sibling programs, which start as one program and never through a shell.

#include "ui/frame/UI_MainFrameCommands.h"

#include "BasicTesting/TempFolder.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace ui_command;

// The undo history is shared by the whole process, so it is emptied before and after each test;
// otherwise a command left by one test would change the Undo text seen by another.
class MainFrameCommands : public testing::Test {
protected:
    void SetUp() override {
        app_.LoadBuiltInStrings();
        UT_ResetUndoHistoryForTesting();
    }
    void TearDown() override { UT_ResetUndoHistoryForTesting(); }
    FakeApplication app_;
};

TEST_F(MainFrameCommands, ZoomInAt190GoesTo200AndThenIsDisabled) {
    UI_FrameCommandState state;
    state.zoom = 190;
    ASSERT_TRUE(UI_UpdateFrameCommand(kZoomIn, state).enabled);
    // The target is the plain step, 190 + 25, and may lie beyond the limit; whoever applies it has
    // to clamp it.
    EXPECT_EQ(UI_ZoomCommandTarget(kZoomIn, 190), 215); // held to 200 by the zoom's limits
    state.zoom = 200;
    EXPECT_FALSE(UI_UpdateFrameCommand(kZoomIn, state).enabled);
    EXPECT_TRUE(UI_UpdateFrameCommand(kZoomOut, state).enabled);
    state.zoom = 10;
    EXPECT_FALSE(UI_UpdateFrameCommand(kZoomOut, state).enabled);
    // Actual, half and double are fixed percentages that ignore the current zoom: double from 10
    // gives 200, not 20.
    EXPECT_EQ(UI_ZoomCommandTarget(kZoomActual, 10), 100);
    EXPECT_EQ(UI_ZoomCommandTarget(kZoomHalf, 10), 50);
    EXPECT_EQ(UI_ZoomCommandTarget(kZoomDouble, 10), 200);
    // Fitting depends on the page and window sizes, so there is no percentage to name here.
    EXPECT_EQ(UI_ZoomCommandTarget(kFitPage, 10), std::nullopt);
}

TEST_F(MainFrameCommands, ChecksFollowTheirState) {
    struct Case {
        uint32_t id;
        // A plain function pointer is enough because the setters below capture nothing.
        void (*set)(UI_FrameCommandState&);
    };
    const Case cases[] = {
        {kFitPage, [](UI_FrameCommandState& s) { s.zoomMode = UI_ZoomMode::FitPage; }},
        {kFitWidth, [](UI_FrameCommandState& s) { s.zoomMode = UI_ZoomMode::FitWidth; }},
        {kViewMode12, [](UI_FrameCommandState& s) { s.viewMode = 12; }},
        {kToolMode2, [](UI_FrameCommandState& s) { s.toolMode = 2; }},
        {kUnitInches, [](UI_FrameCommandState& s) { s.unitKind = 2; }},
        {kUnitPoints, [](UI_FrameCommandState& s) { s.unitKind = 5; }},
        {kOwnPrintingOn, [](UI_FrameCommandState& s) { s.ownPrinting = 1; }},
        {kPrintProxies, [](UI_FrameCommandState& s) { s.printImageProxies = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        UI_FrameCommandState state;
        // Starting values that no case below uses (units 2 and 5, tool 2, own printing 1), so each
        // command starts unchecked and only its own setter can check it.
        state.unitKind = 1;
        state.toolMode = 0;
        state.ownPrinting = 0;
        EXPECT_EQ(UI_UpdateFrameCommand(c.id, state).checked, false);
        c.set(state);
        EXPECT_EQ(UI_UpdateFrameCommand(c.id, state).checked, true);
    }
    // The tools are refused while a render runs.
    UI_FrameCommandState busy;
    busy.busy = true;
    EXPECT_FALSE(UI_UpdateFrameCommand(kToolMode1, busy).enabled);
    EXPECT_FALSE(UI_UpdateFrameCommand(kContextHelp, busy).enabled);
}

// One state is built up step by step, so each expectation also depends on the fields set before
// it.
TEST_F(MainFrameCommands, PrintNeedsPagesAndAnIdleProgram) {
    UI_FrameCommandState state;
    EXPECT_TRUE(UI_UpdateFrameCommand(kPrint, state).enabled); // no document
    state.hasDocument = true;
    EXPECT_FALSE(UI_UpdateFrameCommand(kPrint, state).enabled); // no pages
    state.pageCount = 3;
    EXPECT_TRUE(UI_UpdateFrameCommand(kPrint, state).enabled);
    state.printJobInProgress = true;
    EXPECT_FALSE(UI_UpdateFrameCommand(kPrint, state).enabled);
    state.authoring = true;
    // Authoring lifts the block of a running print job, but the busy flag set next still refuses
    // printing.
    EXPECT_TRUE(UI_UpdateFrameCommand(kPrint, state).enabled);
    state.busy = true;
    EXPECT_FALSE(UI_UpdateFrameCommand(kPrint, state).enabled);
    // Cancelling stays available with the program busy and a job in progress, which is when it is
    // needed.
    EXPECT_TRUE(UI_UpdateFrameCommand(kCancelPrintJobs, state).enabled);
}

TEST_F(MainFrameCommands, UndoAndRedoTextsNameTheTopCommand) {
    const UI_FrameCommandState state;
    const UI_CommandUpdate empty = UI_UpdateFrameCommand(kUndo, state);
    EXPECT_FALSE(empty.enabled);
    // The command's name goes between the blank and the tab, so an empty history leaves the blank
    // standing.
    EXPECT_EQ(empty.text, "&Undo \tCtrl+Z");
    // Constructing the command is enough to record it: the same unchanged state now yields an
    // enabled Undo, because the history is read apart from the state.
    new UT_UndoCommand("Move Item"); // the undo stack owns it
    const UI_CommandUpdate undo = UI_UpdateFrameCommand(kUndo, state);
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(undo.text, "&Undo Move Item\tCtrl+Z");
    const UI_CommandUpdate redo = UI_UpdateFrameCommand(kRedo, state);
    EXPECT_FALSE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo \tCtrl+Y");
}

// The text offers the size to switch to, not the one in use, so the default state reads "Small".
TEST_F(MainFrameCommands, PageTabSizeNamesTheOtherSize) {
    UI_FrameCommandState state;
    EXPECT_EQ(UI_UpdateFrameCommand(kPageTabSize, state).text, "&Small Page Tabs");
    state.tabSize = UI_PageTabSize::Small;
    EXPECT_EQ(UI_UpdateFrameCommand(kPageTabSize, state).text, "&Large Page Tabs");
}

// These counts must change together with the button tables; the main window's own test expects the
// same 36 and 22 actions.
TEST_F(MainFrameCommands, ToolBarsOfBothModes) {
    EXPECT_EQ(UI_ToolBarButtons(true).size(), 36u);
    EXPECT_EQ(UI_ToolBarButtons(false).size(), 22u);
    EXPECT_EQ(UI_ToolBarButtons(true).front(), kPrint);
    EXPECT_EQ(UI_ToolBarButtons(false).back(), 32783u);
}

// A program named in the settings is one program: blanks and shell characters in its name are
// part of the name, so "touch <file>" names no program and creates nothing, and a program whose
// path holds a blank starts.
TEST_F(MainFrameCommands, SiblingProgramsStartWithoutAShell) {
    test_support::TempFolder folder("qm-sibling");
    const std::filesystem::path marker = folder.Path("marker");
    // This file would appear only if a shell split or interpreted the names passed below.
    const std::filesystem::path injected = folder.Path("injected");

    EXPECT_FALSE(UI_StartSiblingProgram("touch " + injected.string()));
    EXPECT_FALSE(UI_StartSiblingProgram("true; touch " + injected.string()));
    // One message per failed start; the count is asserted because the next line indexes the list.
    ASSERT_EQ(app_.boxes.size(), 2u);
    EXPECT_EQ(app_.boxes[0].text, "touch " + injected.string() + " could not be started.");

    const std::filesystem::path program = folder.Path("tutorial program");
    {
        // The inner scope closes the script before it is started, so its text is flushed and the
        // file is no longer open for writing.
        std::ofstream script(program);
        script << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    // The script needs the execute permission to be started directly by its path.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    EXPECT_TRUE(UI_StartSiblingProgram(program.string()));
    // A successful start does not wait for the program to finish, so the marker is polled for up
    // to 200 × 10 ms, about two seconds.
    for (int wait = 0; wait < 200 && !std::filesystem::exists(marker); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    // Checked after the wait, which also gives a wrongly started "touch" time to show itself.
    EXPECT_FALSE(std::filesystem::exists(injected));
    // Still the two earlier messages: a successful start shows none.
    EXPECT_EQ(app_.boxes.size(), 2u);
}

} // namespace
