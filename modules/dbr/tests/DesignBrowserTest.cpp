#include "dbr/DesignBrowser.h"

#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "BrowserTesting/ViewCaptions.h"
#include "FileStorage/FileName.h"
#include "make_content/ContentCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

namespace cc = content_collection;

std::vector<std::string> Tabs(BrowserSelection& tabs) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < tabs.GetTabCount(); ++i) {
        std::string name;
        EXPECT_TRUE(tabs.GetTabName(i, name));
        names.push_back(name);
    }
    return names;
}

// The sample designs of each value of one attribute, in the order they hang there.
std::map<std::string, std::vector<std::string>> DesignsBy(bool kit) {
    std::map<std::string, std::vector<std::string>> by;
    for (const cc::DesignSample& design : cc::Designs()) {
        by[kit ? design.kit : design.documentType].push_back(design.name);
    }
    return by;
}

class DesignBrowserTest : public SampleContentTest {
protected:
    // A browser as the frame connects it, on `db`; the client's document is `document`.
    std::unique_ptr<DesignBrowser> Make(const std::string& attribute,
                                        const std::string& document = {}) {
        auto client = std::make_unique<FakeBrowserClient>();
        client->documentPath = document;
        auto browser = std::make_unique<DesignBrowser>(attribute, std::move(client), 0, &db);
        browser->ConnectParts();
        return browser;
    }
    ThumbnailView& View(DesignBrowser& browser) {
        return *browser.GetItemList()->GetThumbnailView();
    }
    // Each tab's name and the designs it lists, tab by tab as the user clicks them.
    std::map<std::string, std::vector<std::string>> Listed(DesignBrowser& browser) {
        std::map<std::string, std::vector<std::string>> listed;
        BrowserSelection& tabs = *browser.GetTabSource();
        for (int32_t i = 0; i < tabs.GetTabCount(); ++i) {
            tabs.Select(i);
            std::string name;
            tabs.GetTabName(i, name);
            listed[name] = Captions(View(browser));
        }
        return listed;
    }
    std::string SelectedPath(DesignBrowser& browser) {
        FileName path;
        EXPECT_TRUE(browser.GetSelectedPath(path));
        return path.FullPath();
    }
    void Highlight(DesignBrowser& browser, const std::string& design) {
        const std::vector<std::string> shown = Captions(View(browser));
        const auto at = std::find(shown.begin(), shown.end(), design);
        ASSERT_NE(at, shown.end()) << design;
        View(browser).SetCurrent(static_cast<int32_t>(at - shown.begin()));
    }
};

TEST_P(DesignBrowserTest, TabsAreTheDocumentTypesInNameOrderEachWithItsDesigns) {
    auto browser = Make(DesignBrowser::kDocumentType);
    EXPECT_EQ(Tabs(*browser->GetTabSource()), cc::DocumentTypes());
    EXPECT_EQ(Listed(*browser), DesignsBy(false));
    std::string text;
    EXPECT_TRUE(browser->GetItemList()->GetCountText(text));
    EXPECT_EQ(text, "2 Designs") << "the last tab, Newsletter";
    // A tab the application names from the settings is found whether or not it was shown.
    auto fresh = Make(DesignBrowser::kDocumentType);
    EXPECT_EQ(fresh->GetTabSource()->FindByName("newsletter"), 2);
    EXPECT_EQ(fresh->GetTabSource()->FindByName("Poster"), -1);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(DesignBrowserTest, TheSelectedPathIsTheDesignsFileFromEitherView) {
    auto browser = Make(DesignBrowser::kDocumentType);
    browser->GetTabSource()->Select(2);
    Highlight(*browser, "Studio Newsletter");
    const std::string studio = CollectionFile("designs/studio-newsletter.qmk");
    EXPECT_EQ(SelectedPath(*browser), studio) << "stored as [image]/designs/...";

    // The Pages view: the design's page types, the tabs showing only its name, and the path
    // still the design's whichever page is highlighted.
    BrowserItemList& list = *browser->GetItemList();
    list.SwitchView(true);
    ThumbnailView& view = View(*browser);
    EXPECT_TRUE(view.IsSecondView());
    EXPECT_EQ(Captions(view), (std::vector<std::string>{"Front cover", "Inside pages"}));
    EXPECT_EQ(Tabs(*browser->GetTabSource()), std::vector<std::string>{"Studio Newsletter"});
    std::string noun;
    list.GetNoun(noun);
    EXPECT_EQ(noun, "Page Type");
    view.SetCurrent(1);
    EXPECT_EQ(SelectedPath(*browser), studio);

    // Back to the designs of the tab, onto the design whose pages were shown.
    list.SwitchView(false);
    EXPECT_FALSE(view.IsSecondView());
    EXPECT_EQ(Captions(view), DesignsBy(false)["Newsletter"]);
    EXPECT_EQ(Tabs(*browser->GetTabSource()), cc::DocumentTypes());
    EXPECT_EQ(view.GetCurrent(), 1);
    EXPECT_EQ(SelectedPath(*browser), studio);
}

TEST_P(DesignBrowserTest, OkOnTheOpenDocumentIsRefused) {
    const std::string garden = CollectionFile("designs/garden-newsletter.qmk");
    auto browser = Make(DesignBrowser::kDocumentType, garden);
    browser->GetTabSource()->Select(2);
    Highlight(*browser, "Garden Newsletter");
    EXPECT_FALSE(browser->CanApply());
    EXPECT_FALSE(browser->OnOK()) << "the frame stays open";
    EXPECT_EQ(browser->HasSelection(), 1);
    // Also from its Pages view.
    browser->GetItemList()->SwitchView(true);
    EXPECT_FALSE(browser->CanApply());
    browser->GetItemList()->SwitchView(false);

    Highlight(*browser, "Studio Newsletter");
    EXPECT_TRUE(browser->CanApply());
    EXPECT_TRUE(browser->OnOK());
    EXPECT_TRUE(browser->OnCancel());
    EXPECT_EQ(browser->HasSelection(), 0);
}

TEST_P(DesignBrowserTest, TheOptionsSwitchTheTabsToKitAndBack) {
    auto browser = Make(DesignBrowser::kDocumentType);
    EXPECT_EQ(browser->GetOptionsChoice(), 0);
    browser->GetTabSource()->Select(1);
    browser->ApplyOptions(1);
    std::string attribute;
    EXPECT_EQ(browser->GetTabAttributeName(attribute), 1);
    EXPECT_EQ(attribute, "Kit");
    EXPECT_EQ(Tabs(*browser->GetTabSource()), cc::Kits());
    EXPECT_EQ(browser->GetTabSource()->GetCurrent(), 0) << "the first kit";
    EXPECT_EQ(Captions(View(*browser)), DesignsBy(true)[cc::Kits()[0]]);
    EXPECT_EQ(Listed(*browser), DesignsBy(true));

    // From a design's pages too: back to the designs of the first tab.
    browser->GetItemList()->SwitchView(true);
    ASSERT_TRUE(View(*browser).IsSecondView());
    browser->ApplyOptions(0);
    EXPECT_FALSE(View(*browser).IsSecondView());
    browser->GetTabAttributeName(attribute);
    EXPECT_EQ(attribute, "Document Type");
    EXPECT_EQ(Tabs(*browser->GetTabSource()), cc::DocumentTypes());
    EXPECT_EQ(Captions(View(*browser)), DesignsBy(false)[cc::DocumentTypes()[0]]);
}

TEST_P(DesignBrowserTest, ABrowserMadeForKitKeepsKit) {
    // The options start from the attribute the browser was made with, so the attribute saved
    // at exit is the one the person chose, not the first choice of the dialog.
    auto browser = Make("Kit");
    EXPECT_EQ(browser->GetOptionsChoice(), 1);
    std::string attribute;
    browser->GetTabAttributeName(attribute);
    EXPECT_EQ(attribute, "Kit");
    EXPECT_EQ(Tabs(*browser->GetTabSource()), cc::Kits());
}

TEST_P(DesignBrowserTest, NoDesignFoundLeavesThePathAndTheListEmptyAndOkOff) {
    auto browser = Make("Colour");
    EXPECT_EQ(browser->GetTabSource()->GetTabCount(), 0);
    EXPECT_EQ(View(*browser).GetCount(), 0);
    FileName path("/kept");
    EXPECT_FALSE(browser->GetSelectedPath(path));
    EXPECT_EQ(path.FullPath(), "/kept");
    // Nothing to choose: OK is off, a stray OK chooses nothing and keeps the browser open, and
    // the instruction line says why.
    EXPECT_FALSE(browser->CanApply());
    EXPECT_FALSE(browser->OnOK());
    EXPECT_EQ(browser->HasSelection(), 0);
    std::string instructions;
    ASSERT_TRUE(browser->GetInstructions(instructions));
    EXPECT_NE(instructions.find("no designs"), std::string::npos) << instructions;
    // The Pages view is not entered without a design.
    browser->GetItemList()->SwitchView(true);
    EXPECT_FALSE(View(*browser).IsSecondView());
    EXPECT_TRUE(app.boxes.empty());
}

QM_ODBC_BACK_ENDS(DesignBrowserTest);

} // namespace
