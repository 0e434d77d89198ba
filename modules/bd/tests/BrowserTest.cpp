/*
 * Checks the browser models without a window: how title and count text derive from the item list's
 * noun, which objects ConnectParts subscribes, how a shown name replaces the tabs, and how a
 * pane's counter wraps. The small subclasses return preset values or record what they hear, so an
 * expectation can be traced back to the model code. Lists, views and tabs are linked by raw
 * pointers that the subclasses do not own.
 */
#include "bd/Browser.h"

#include "Utility/UT_IntRect.h"
#include "bd/BrowserSelection.h"
#include "bd/InstructionsPane.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixes the count and noun up front, so the texts built from them can be predicted exactly.
class CountedView : public ThumbnailView {
public:
    CountedView(int32_t count, std::string noun) : count_(count), noun_(std::move(noun)) {}
    int32_t GetCount() override { return count_; }
    bool GetNoun(std::string& out) override {
        out = noun_;
        return true;
    }

private:
    int32_t count_;
    std::string noun_;
};

// Replaces the null default of GetThumbnailView; the view is borrowed and must outlive its use
// through the list.
class ListWithView : public BrowserItemList {
public:
    explicit ListWithView(ThumbnailView* view) : view_(view) {}
    ThumbnailView* GetThumbnailView() override { return view_; }

private:
    ThumbnailView* view_;
};

// Public fields let a test swap the parts between calls on one browser; list and tabs start null,
// like the base class's answers.
class TestBrowser : public Browser {
public:
    BrowserItemList* list = nullptr;
    BrowserSelection* tabs = nullptr;
    bool follows = true;

    BrowserItemList* GetItemList() override { return list; }
    BrowserSelection* GetTabSource() override { return tabs; }
    bool TabSourceFollowsList() override { return follows; }
};

std::string Title(Browser& browser) {
    std::string title;
    EXPECT_TRUE(browser.GetTitle(title));
    return title;
}

std::string CountText(BrowserItemList& list) {
    std::string text;
    EXPECT_TRUE(list.GetCountText(text));
    return text;
}

// Walks the fallbacks on one browser: no list, a list without a view, a view with an empty noun,
// and a view with a real one.
TEST(BrowserTest, TitleAndCountTextComeFromTheItemListsNoun) {
    TestBrowser browser;
    EXPECT_EQ(Title(browser), "Browser");
    EXPECT_EQ(browser.CurrentItemCount(), 0);

    ListWithView bare(nullptr);
    browser.list = &bare;
    // Without a view the list answers with its own noun "item", so the title is "items" and not
    // "Browser".
    EXPECT_EQ(Title(browser), "items");
    EXPECT_EQ(CountText(bare), "0 items");

    CountedView unnamed(4, "");
    ListWithView plain(&unnamed);
    browser.list = &plain;
    // An empty noun counts as none for the title, yet the four entries are still counted.
    EXPECT_EQ(Title(browser), "Browser");
    EXPECT_EQ(browser.CurrentItemCount(), 4);

    CountedView schemes(12, "Color Scheme");
    ListWithView palette(&schemes);
    browser.list = &palette;
    EXPECT_EQ(Title(browser), "Color Schemes");
    EXPECT_EQ(CountText(palette), "12 Color Schemes");
    EXPECT_EQ(browser.CurrentItemCount(), 12);
}

TEST(BrowserTest, DefaultsLetTheFrameGoAhead) {
    TestBrowser browser;
    // The string is filled beforehand to show that the default leaves it alone while answering
    // true.
    std::string instructions = "untouched";
    EXPECT_TRUE(browser.GetInstructions(instructions));
    EXPECT_EQ(instructions, "untouched");
    EXPECT_TRUE(browser.HasApplyButton());
    EXPECT_TRUE(browser.OnOK());
    EXPECT_TRUE(browser.OnCancel());
    EXPECT_TRUE(browser.OnApply());
    EXPECT_TRUE(browser.CanApply());
    EXPECT_TRUE(browser.WantsAccelerators());
    EXPECT_EQ(browser.GetHelpContext(), 0);
    EXPECT_EQ(browser.GetPane(), nullptr);
}

TEST(BrowserTest, ConnectPartsMakesTheListAndItsViewFollowTheTabs) {
    struct Case {
        const char* what;
        bool hasTabs;
        bool follows;
        size_t tabListeners; // the item list, and the view when it follows
    };
    const Case cases[] = {
        {"tabs followed", true, true, 2},
        {"tabs not followed", true, false, 1},
        {"no tabs", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh objects in each pass keep listener counts from carrying over between cases.
        CountedView view(3, "Design");
        ListWithView list(&view);
        BrowserSelection tabs;
        TestBrowser browser;
        browser.list = &list;
        browser.tabs = c.hasTabs ? &tabs : nullptr;
        browser.follows = c.follows;

        browser.ConnectParts();
        // A null source is handed on to the list as well, as the case without tabs expects.
        EXPECT_EQ(list.GetSelectionSource(), browser.tabs);
        // The view's one listener is the list, which subscribes whether or not there are tabs.
        EXPECT_EQ(view.ListenerCount(), 1u);
        EXPECT_EQ(tabs.ListenerCount(), c.tabListeners);
    }
}

// The tabs gain no listener because ConnectParts returns before it looks at the tab source.
TEST(BrowserTest, ConnectPartsWithoutAnItemListDoesNothing) {
    BrowserSelection tabs;
    TestBrowser browser;
    browser.tabs = &tabs;
    browser.ConnectParts();
    EXPECT_EQ(tabs.ListenerCount(), 0u);
}

// An item list with two views that remembers the tab indexes it was told of.
class FollowingList : public ListWithView {
public:
    using ListWithView::ListWithView;
    bool HasTwoViews() override { return true; }
    bool GetSwitchName(std::string& out) override {
        // The tabs show this name after SwitchView(true).
        out = "Pages of Dragons";
        return true;
    }
    bool OnSourceIndexChanged(int32_t index) override {
        heard.push_back(index);
        return true;
    }
    std::vector<int32_t> heard;
};

// Overrides only the entry operations, leaving the base class to choose between these entries and
// a shown name.
class ThreeTabs : public BrowserSelection {
public:
    int32_t GetEntryCount() override { return 3; }
    bool GetEntryName(int32_t index, std::string& out) override {
        out = "Tab " + std::to_string(index);
        return true;
    }
};

// Takes one selection through both states: an index is chosen, a single name stands in for the
// tabs, then the same index is current again.
TEST(BrowserTest, ConnectedItemListFollowsTheTabsAndSwitchesThemToOneName) {
    CountedView view(3, "Design");
    FollowingList list(&view);
    ThreeTabs tabs;
    TestBrowser browser;
    browser.list = &list;
    browser.tabs = &tabs;
    browser.ConnectParts();

    ASSERT_TRUE(tabs.Select(2));
    // Select notifies the list that ConnectParts subscribed, and index 2 reaches
    // OnSourceIndexChanged exactly once.
    EXPECT_EQ(list.heard, std::vector<int32_t>{2});

    list.SwitchView(true);
    std::string name;
    EXPECT_EQ(tabs.GetTabCount(), 1);
    ASSERT_TRUE(tabs.GetTabName(0, name));
    EXPECT_EQ(name, "Pages of Dragons");
    // Select refuses before it stores anything, which is why index 2 is still current at the end.
    EXPECT_FALSE(tabs.Select(1));

    list.SwitchView(false);
    EXPECT_EQ(tabs.GetTabCount(), 3);
    EXPECT_EQ(tabs.GetCurrent(), 2);
}

// Lets each case set the count, since the base class's zero would only ever reset the counter to
// 1.
class CountingPane : public InstructionsPane {
public:
    int32_t count = 0;
    bool advances = true;
    int32_t GetCount() override { return count; }
    bool CanAdvance() override { return advances; }
};

// Counts notifications and checks that each carries event 0, the one Next sends.
class EventCount : public UT_Listener {
public:
    void OnNotify(UT_Notifier*, int32_t event) override {
        EXPECT_EQ(event, 0);
        ++notified;
    }
    int notified = 0;
};

TEST(InstructionsPaneTest, NextWrapsTheCounterAfterTheLastEntry) {
    struct Case {
        int32_t count;
        bool advances;
        bool several;
        std::vector<int32_t> afterEachNext;
    };
    // With a count of 3 the counter runs 2, 3, 1, 2; with 1 or 0 it is set to 1 every time. When
    // CanAdvance is false it stays at 1, while HasSeveral still goes by the count alone.
    const Case cases[] = {
        {3, true, true, {2, 3, 1, 2}},
        {1, true, false, {1, 1}},
        {0, true, false, {1, 1}},
        {3, false, true, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.advances ? "" : " held"));
        CountingPane pane;
        pane.count = c.count;
        pane.advances = c.advances;
        EventCount events;
        pane.AddListener(&events);
        EXPECT_EQ(pane.GetCurrent(), 1);
        EXPECT_EQ(pane.HasSeveral(), c.several);
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.afterEachNext.size(); ++i) {
            pane.Next();
            seen.push_back(pane.GetCurrent());
        }
        EXPECT_EQ(seen, c.afterEachNext);
        // Each permitted Next notifies once, even when the number stays the same; a held pane
        // notifies nobody.
        EXPECT_EQ(events.notified, c.advances ? static_cast<int>(seen.size()) : 0);
    }
}

TEST(InstructionsPaneTest, DefaultTexts) {
    InstructionsPane pane;
    std::string title, button, instructions = "untouched";
    EXPECT_TRUE(pane.GetTitle(title));
    EXPECT_TRUE(pane.GetButtonText(button));
    // Unlike Browser's default, the pane's answers false, and the string is again left as it was.
    EXPECT_FALSE(pane.GetInstructions(instructions));
    EXPECT_EQ(title, "Flow");
    EXPECT_EQ(button, "Edit Next>");
    EXPECT_EQ(instructions, "untouched");
    EXPECT_FALSE(pane.IsSimple());
    EXPECT_FALSE(pane.Draw(nullptr, {}));
}

} // namespace
