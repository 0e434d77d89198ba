/*
 * Opens the palette, page set and layout browsers over the sample content, each in a BrowserFrame,
 * and saves a picture of its window. SetUp prepares the sample database before it loads the texts
 * and opens the book that each test hands to its browser. A test passes when SaveWindow returns
 * something non-empty; the picture is not compared with another here.
 */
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
        // The program's own texts, as a person sees them.
        app.LoadBuiltInStrings();
        book = OpenDesign("Garden Newsletter");
    }

    FakeBrowserClient client;
    std::unique_ptr<BookWorkspace> book;
};

TEST_P(BrowserScreenshot, ColourSchemes) {
    QM_RUN_UNDER_XVFB();
    PaletteBrowser browser(book.get(), &client, &db);
    // Declared after the browser it is given, so it is destroyed first.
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

// The picture names do not carry the back end, so running on one back end saves each picture once.
INSTANTIATE_TEST_SUITE_P(SQLite, BrowserScreenshot, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
