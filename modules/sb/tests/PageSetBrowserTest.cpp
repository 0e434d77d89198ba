#include "sb/PageSetBrowser.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/BundlePublish.h"
#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "make_content/ContentCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace cc = content_collection;

class PageSetBrowserTest : public SampleContentTest {
protected:
    size_t Selects() {
        const std::vector<std::string> statements = TakeLog();
        return static_cast<size_t>(
            std::count_if(statements.begin(), statements.end(),
                          [](const std::string& sql) { return sql.starts_with("SELECT"); }));
    }
};

TEST_P(PageSetBrowserTest, ListsTheDesignsPageSetsOnceAndInsertsTheHighlightedOne) {
    std::unique_ptr<BookWorkspace> garden = OpenDesign("Garden Newsletter");
    ASSERT_NE(garden, nullptr);
    FakeBrowserClient client;
    PageSetBrowser browser("", garden.get(), &client, &db);
    browser.ConnectParts();
    EXPECT_EQ(Selects(), 1u);
    ThumbnailView& view = *browser.GetItemList()->GetThumbnailView();
    // The alternative covers' page set (position 2, named "_Alt ...") is not offered.
    ASSERT_EQ(view.GetCount(), 1);
    std::string caption;
    view.GetCaption(0, caption);
    EXPECT_EQ(caption, cc::kPageSetName);
    std::string title;
    browser.GetTitle(title);
    EXPECT_EQ(title, "Pages");

    // The same book again, by the workspace or by another object of the same name: no query.
    EXPECT_EQ(browser.SetDocument(garden.get()), 0);
    auto sameName = CreateBookWorkspace("Garden Newsletter");
    EXPECT_EQ(browser.SetDocument(sameName.get()), 0);
    EXPECT_EQ(Selects(), 0u);

    EXPECT_TRUE(browser.OnOK());
    EXPECT_EQ(client.calls, std::vector<std::string>{"InsertLayout Pages"});

    // Another design is queried once; a book of no design lists nothing and OK inserts nothing.
    std::unique_ptr<BookWorkspace> studio = OpenDesign("Studio Newsletter");
    EXPECT_EQ(browser.SetDocument(studio.get()), 1);
    EXPECT_EQ(browser.SetDocument(studio.get()), 0);
    EXPECT_EQ(Selects(), 1u);
    auto unknown = CreateBookWorkspace("Not a design");
    EXPECT_EQ(browser.SetDocument(unknown.get()), 1);
    EXPECT_EQ(view.GetCount(), 0);
    EXPECT_EQ(browser.SetDocument(nullptr), 1);
    EXPECT_EQ(Selects(), 1u) << "an empty name runs no query";
    client.calls.clear();
    EXPECT_TRUE(browser.OnOK()) << "the frame closes";
    EXPECT_TRUE(client.calls.empty());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(PageSetBrowserTest, AGivenDesignNameComesBeforeTheBooks) {
    std::unique_ptr<BookWorkspace> garden = OpenDesign("Garden Newsletter");
    PageSetBrowser browser("Harbour Brochure", garden.get(), nullptr, &db);
    EXPECT_EQ(browser.GetItemList()->GetThumbnailView()->GetCount(), 1);
    EXPECT_EQ(browser.SetDocument(garden.get()), 1);
    std::string text;
    browser.GetItemList()->GetCountText(text);
    EXPECT_EQ(text, "1 Page Sets");
}

// A page set dragged out of the list goes, by its name, to the drag starter the window side
// gives; without one the cells start no drag.
TEST_P(PageSetBrowserTest, ADraggedPageSetGoesToTheDragStarterByName) {
    std::unique_ptr<BookWorkspace> garden = OpenDesign("Garden Newsletter");
    PageSetBrowser browser("", garden.get(), nullptr, &db);
    ThumbnailView& view = *browser.GetItemList()->GetThumbnailView();
    EXPECT_FALSE(view.CanDrag());
    std::vector<std::string> dragged;
    browser.SetDragStarter([&](const std::string& pageSet) {
        dragged.push_back(pageSet);
        return 1;
    });
    ASSERT_TRUE(view.CanDrag());
    view.StartDrag(0);
    view.StartDrag(1);
    EXPECT_EQ(dragged, std::vector<std::string>{std::string(cc::kPageSetName)});
    // The design publishes the page set as a section of that name, which a drag carries.
    EXPECT_NE(garden->GetPublishedBundles().FindByName(cc::kPageSetName), nullptr);
}

QM_ODBC_BACK_ENDS(PageSetBrowserTest);

} // namespace
