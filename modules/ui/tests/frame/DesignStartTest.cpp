// File New outside authoring mode over the sample content: the design browser, the start-up
// dialog it hands back to, and a chosen design opened as the book of the main window.

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_Profile.h"
#include "ui/kit/UI_RecentFiles.h"
#include "ui/views/UI_PageView.h"

#include "SampleAppTesting.h"

#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/FileName.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "bd/BrowserSelection.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "bw/BrowserCommands.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"

#include <QApplication>
#include <QDialog>
#include <QImage>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace {

// The cases are value-parameterized, so none runs until an instantiation at the end of the
// namespace names the suite.
class DesignStartTest : public sample_app::Test {};

TEST_P(DesignStartTest, ClosingWithoutAChoiceBringsTheStartupDialogBackAndCancelQuits) {
    environment.answers = {0, -1}; // a new book; then Cancel
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({}));
    // Start-up stays pending while the browser is open, because no book has been chosen yet; an
    // accepted design ends it.
    EXPECT_TRUE(winApp.IsStartupPending());
    DesignBrowserFrame* frame = winApp.GetDesignBrowserFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->Window()->isVisible());
    EXPECT_EQ(environment.dialogs, 1);

    // Cancel runs the second start-up dialog before it returns. That dialog takes the queued -1,
    // so the count goes from 1 to 2 and the exit request is already set here.
    frame->OnCommand(browser_command::kCancel);
    EXPECT_EQ(environment.dialogs, 2);
    EXPECT_TRUE(winApp.ExitRequested());
    winApp.ExitInstance();
}

TEST_P(DesignStartTest, AuthoringMakesAnEmptyBookWithoutTheBrowser) {
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    winApp.OnFileNew();
    EXPECT_EQ(winApp.GetDesignBrowser(), nullptr);
    EXPECT_EQ(winApp.Book()->GetPageCount(), 0u);
    winApp.ExitInstance();
}

TEST_P(DesignStartTest, TheBrowsersTabAndPlaceOutliveTheRun) {
    // Declared outside the block because the name must outlive the first run to be compared with
    // the second.
    std::string chosen;
    {
        environment.answers = {0};
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({}));
        BrowserSelection& tabs = *winApp.GetDesignBrowser()->GetTabSource();
        ASSERT_TRUE(tabs.Select(1));
        ASSERT_TRUE(tabs.GetTabName(1, chosen));
        winApp.MainWindow()->close();
        // The block ends here so that the first application is destroyed before the next is built;
        // what the second run knows of the first comes through the environment's settings.
        winApp.ExitInstance();
    }
    // The stored values are read before a second application starts, so they can only come from
    // the first run.
    const UI_Profile profile(environment.settings);
    EXPECT_EQ(profile.DesignTab(), chosen);
    EXPECT_EQ(profile.DesignAttribute(), DesignBrowser::kDocumentType);
    UT_IntRect rect;
    EXPECT_TRUE(environment.settings.ReadRect("Window Layout", "Design Browser :", rect));

    environment.answers = {0};
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({}));
    BrowserSelection& tabs = *winApp.GetDesignBrowser()->GetTabSource();
    std::string current;
    ASSERT_TRUE(tabs.GetTabName(tabs.GetCurrent(), current));
    // Names are compared, not indexes, so the check holds even if the tabs come in another order.
    EXPECT_EQ(current, chosen);
    winApp.ExitInstance();
}

// A design whose file is gone gives no book: the person is told and chooses again, also with a
// book open.
TEST_P(DesignStartTest, ADesignWithoutItsFileIsChosenAgainWithABookOpen) {
    environment.answers = {0};
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({}));
    (void)winApp.GetDesignBrowser()->GetTabSource()->Select(2);
    winApp.GetDesignBrowserFrame()->OnCommand(browser_command::kOK);
    // The count must be above zero here, or the later check that the open book kept its pages
    // would also pass for an empty book.
    const size_t pages = winApp.Book()->GetPageCount();
    ASSERT_GT(pages, 0u);

    winApp.OnFileNew();
    DesignBrowser& browser = *winApp.GetDesignBrowser();
    FileName design;
    ASSERT_TRUE(browser.GetSelectedPath(design));
    // The collection is shared by the process's tests: its file is put back at once.
    const std::string file = design.FullPath();
    std::filesystem::rename(file, file + ".away");
    // Counted just before OK, so only a message raised by this choice makes the difference of one.
    const size_t boxes = app.boxes.size();
    winApp.GetDesignBrowserFrame()->OnCommand(browser_command::kOK);
    std::filesystem::rename(file + ".away", file);
    // This stops the test on failure, because the next line reads the last box. The file is
    // already back by then, so an early return leaves the collection whole.
    ASSERT_EQ(app.boxes.size(), boxes + 1) << "the person was not told";
    EXPECT_EQ(app.boxes.back().text, *FormatResourceString(15057));
    EXPECT_TRUE(winApp.GetDesignBrowserFrame()->Window()->isVisible()) << "no choice again";
    EXPECT_EQ(winApp.Book()->GetPageCount(), pages);
    winApp.GetDesignBrowserFrame()->OnCommand(browser_command::kCancel);
    winApp.ExitInstance();
}

// A suite of its own lets the screenshot run on one back end; the cases of the base suite are not
// repeated under it.
class DesignStartScreenshot : public DesignStartTest {};

TEST_P(DesignStartScreenshot, AChosenDesignOpensAsTheNewBook) {
    QM_RUN_UNDER_XVFB();
    environment.answers = {0};
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({}));
    DesignBrowser* browser = winApp.GetDesignBrowser();
    ASSERT_NE(browser, nullptr);
    (void)browser->GetTabSource()->Select(2);
    ThumbnailView& designs = *browser->GetItemList()->GetThumbnailView();
    // The caption is read while the browser is open and serves only to name the design in failure
    // messages.
    std::string design;
    ASSERT_TRUE(designs.GetCaption(designs.GetCurrent(), design));
    EXPECT_FALSE(
        screen_testing::SaveWindow(*winApp.GetDesignBrowserFrame()->Window(), "file-new-designs")
            .empty());

    winApp.GetDesignBrowserFrame()->OnCommand(browser_command::kOK);
    EXPECT_FALSE(winApp.GetDesignBrowserFrame()->Window()->isVisible());
    EXPECT_FALSE(winApp.IsStartupPending());
    EXPECT_FALSE(winApp.ExitRequested());
    // The design's book is a new book: no file of its own, and the design is no recent book.
    EXPECT_EQ(winApp.BookPath(), "");
    EXPECT_EQ(winApp.MainWindow()->windowTitle(), "Untitled");
    EXPECT_TRUE(winApp.RecentFiles()->Files().empty());
    EXPECT_GT(winApp.Book()->GetPageCount(), 0u) << design;
    winApp.MainWindow()->resize(900, 700);
    // The page view shows the book's first page, rendered by the engine in tool mode 1: the
    // first paint posts the render, the paints after it copy the rendered page.
    UI_PageView& view = *winApp.MainFrame()->PageView(0);
    EXPECT_EQ(winApp.Document()->GetToolMode(), 1);
    EXPECT_EQ(view.GetToolMode(), 1);
    ASSERT_TRUE(view.HasPage());
    // These rounds let the first paint post its render. Waiting on the mark alone would end at
    // once if the view were not marked yet.
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
    (void)screen_testing::ProcessEventsUntil([&] { return !view.IsMarked(); });
    // The result of the wait is dropped, so this is where a render that never finished shows up.
    EXPECT_FALSE(view.IsMarked());
    const QImage page = view.viewport()->grab().toImage();
    int64_t ink = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            ink += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    // The share of pixels that are not pure white must exceed 2 percent. With 9000 such pixels in
    // a 600 by 500 grab it is 0.03 and passes; without the cast the integer division would give 0.
    EXPECT_GT(static_cast<double>(ink) / (page.width() * page.height()), 0.02) << design;
    EXPECT_FALSE(
        screen_testing::SaveWindow(*winApp.MainWindow(), "file-new-chosen-design").empty());
    winApp.ExitInstance();
}

QM_ODBC_BACK_ENDS(DesignStartTest);
INSTANTIATE_TEST_SUITE_P(SQLite, DesignStartScreenshot, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
