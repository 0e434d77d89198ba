#include "Book/BookWorkspace/BookWorkspace.h"
#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "ScreenTesting/QtWindowShot.h"
#include "bw/BrowserFrame.h"
#include "cbr/PaletteBrowser.h"
#include "lb/LayoutBrowser.h"
#include "sb/PageSetBrowser.h"

#include <gtest/gtest.h>

namespace {

// The other browsers over the sample content, each in the standard frame, as the main view
// shows them.
class BrowserScreenshot : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        app.strings = {{10106, "Page"},
                       {10107, "Next Page>"},
                       {10108, "The layouts of this page are listed beside."},
                       {10109, "Layout"},
                       {10133, "Pick a colour scheme for the book."},
                       {10134, "Highlight the desired Color Scheme then press Apply or OK."},
                       {10137, "Highlight the desired Layout then press Apply or OK."}};
        book = OpenDesign("Garden Newsletter");
    }

    FakeBrowserClient client;
    std::unique_ptr<BookWorkspace> book;
};

TEST_P(BrowserScreenshot, ColourSchemes) {
    QM_RUN_UNDER_XVFB();
    PaletteBrowser browser(book.get(), &client, &db);
    BrowserFrame frame(nullptr, browser);
    browser.SetDocumentPalette(book.get());
    EXPECT_FALSE(screen_testing::SaveWindow(*frame.Window(), "colour-scheme-browser").empty());
}

TEST_P(BrowserScreenshot, PageSets) {
    QM_RUN_UNDER_XVFB();
    PageSetBrowser browser("", book.get(), &client, &db);
    BrowserFrame frame(nullptr, browser);
    EXPECT_FALSE(screen_testing::SaveWindow(*frame.Window(), "page-set-browser").empty());
}

TEST_P(BrowserScreenshot, Layouts) {
    QM_RUN_UNDER_XVFB();
    ResetLayoutQueryCacheForTesting();
    LayoutBrowser browser(book.get(), 1, &client, &db);
    BrowserFrame frame(nullptr, browser);
    EXPECT_FALSE(screen_testing::SaveWindow(*frame.Window(), "layout-browser").empty());
}

INSTANTIATE_TEST_SUITE_P(SQLite, BrowserScreenshot, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
