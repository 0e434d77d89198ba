/*
 * Drives the tab strip's model without any widget. A layout fixes a small row of tabs, and pages
 * are shown in them through a sliding window that starts at First; once there are more pages than
 * tabs, the arrows scroll it. Presses, moves and releases go in as plain coordinates, and commands
 * or drag results come back as values. Pages are known by position, so removing one renumbers
 * those behind it.
 */
#include "widgets/WU_ImageTabModel.h"

#include <gtest/gtest.h>

namespace {

// A strip 300 x 60 with tabs 50 wide: arrows 41 wide, room for five tabs.
WU_ImageTabModel MakeStrip(int pages) {
    WU_ImageTabModel strip(50, 30, 20);
    strip.Layout(300, 60);
    for (int i = 0; i < pages; ++i) {
        strip.AddPage();
    }
    return strip;
}

std::vector<int> ShownPages(const WU_ImageTabModel& strip) {
    std::vector<int> pages;
    for (const WU_ImageTab& tab : strip.Tabs()) {
        if (tab.shown) {
            pages.push_back(tab.page);
        }
    }
    return pages;
}

// Neighbours share one pixel column, so each tab starts 49 after the last and the fifth ends at 4
// * 49 + 50 = 246. A sixth would end at 295, past the 300 - 41 = 259 left beside the arrows. The
// picture is placed relative to its tab and centred: (50 - 30) / 2 = 10 across and (60 - 20) / 2 =
// 20 down.
TEST(ImageTabModel, LaysOutFiveOverlappingTabsBesideTheArrows) {
    const WU_ImageTabModel strip = MakeStrip(0);
    EXPECT_EQ(strip.ArrowWidth(), 41);
    ASSERT_EQ(strip.Tabs().size(), 5u);
    const int lefts[] = {0, 49, 98, 147, 196};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(strip.Tabs()[i].rect, (UT_IntRect{lefts[i], 0, lefts[i] + 50, 60}));
        EXPECT_EQ(strip.Tabs()[i].picture, (UT_IntRect{10, 20, 40, 40}));
        EXPECT_FALSE(strip.Tabs()[i].shown);
    }
}

TEST(ImageTabModel, ScrollModeComesWithTheSixthPageAndGoesWhenPagesFitAgain) {
    WU_ImageTabModel strip = MakeStrip(5);
    EXPECT_FALSE(strip.IsScrolling());
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{0, 1, 2, 3, 4}));

    strip.AddPage();
    EXPECT_TRUE(strip.IsScrolling());
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(strip.ScrollBack());

    // The right arrow moves the window by one page, and no further than the last page.
    WU_TabHit kind = WU_TabHit::None;
    EXPECT_EQ(strip.HitTest(290, 46, kind), -1);
    EXPECT_EQ(kind, WU_TabHit::RightArrow);
    // A press on an arrow scrolls and gives no command, unlike a press on a tab.
    EXPECT_EQ(strip.StripPressed(290, 46), std::nullopt);
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(strip.First(), 1);
    EXPECT_EQ(strip.Last(), 5);
    EXPECT_FALSE(strip.ScrollForward());
    strip.HitTest(270, 46, kind);
    EXPECT_EQ(kind, WU_TabHit::LeftArrow);
    strip.StripPressed(270, 46);
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{0, 1, 2, 3, 4}));

    // An out-of-range removal says why and changes nothing.
    EXPECT_EQ(strip.RemovePage(9), WU_RemovePageResult::OutsideRange);
    EXPECT_EQ(strip.RemovePage(-1), WU_RemovePageResult::OutsideRange);
    EXPECT_EQ(strip.PageCount(), 6);
    EXPECT_TRUE(strip.IsScrolling());

    // Five pages are left and fit again. They show as 0 to 4 because the pages behind the removed
    // one move down by one.
    EXPECT_EQ(strip.RemovePage(2), WU_RemovePageResult::Removed);
    EXPECT_FALSE(strip.IsScrolling());
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(strip.RemovePage(0), WU_RemovePageResult::Removed);
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{0, 1, 2, 3}));
    // The point that hit the right arrow before hits nothing once scroll mode has ended.
    strip.HitTest(290, 46, kind);
    EXPECT_EQ(kind, WU_TabHit::None);
}

// With seven pages the furthest window starts at 7 - 5 = 2. Removing the last page leaves six,
// still too many to fit, so the window must slide back to start at 1; otherwise its fifth tab
// would stand for a page 6 that no longer exists.
TEST(ImageTabModel, RemovingWhileScrolledToTheEndKeepsTheRangeOnRealPages) {
    WU_ImageTabModel strip = MakeStrip(7);
    strip.ScrollTo(2);
    ASSERT_EQ(ShownPages(strip), (std::vector<int>{2, 3, 4, 5, 6}));
    ASSERT_EQ(strip.RemovePage(6), WU_RemovePageResult::Removed);
    EXPECT_TRUE(strip.IsScrolling());
    EXPECT_EQ(ShownPages(strip), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ImageTabModel, HitTestFollowsTheTabsThemselves) {
    WU_ImageTabModel strip = MakeStrip(6);
    strip.ScrollForward();
    struct Case {
        int x;
        WU_TabHit kind;
        int page;
    };
    // The strip is scrolled by one, so tab n shows page n + 1. Column 49 belongs to the first two
    // tabs, and the earlier one wins. Column 197 is the first that only the fifth tab covers, as
    // the fourth spans 147 to 196; 245 is its last column.
    const Case cases[] = {
        {0, WU_TabHit::Page, 1},
        {49, WU_TabHit::Page, 1},
        {50, WU_TabHit::Page, 2},
        {197, WU_TabHit::Page, 5},
        {245, WU_TabHit::Page, 5},
        {250, WU_TabHit::None, -1}, // between the last tab and the arrows
    };
    for (const Case& c : cases) {
        WU_TabHit kind = WU_TabHit::None;
        EXPECT_EQ(strip.HitTest(c.x, 30, kind), c.page) << c.x;
        EXPECT_EQ(kind, c.kind) << c.x;
    }
}

// The selection is kept as a page, not as a tab. From page 1 on, page 3 sits in tab 2; from page 4
// on, no tab shows it, yet it stays selected. Selecting -1 changes nothing.
TEST(ImageTabModel, SelectionFollowsTheTabShowingThePage) {
    WU_ImageTabModel strip = MakeStrip(9);
    strip.ScrollTo(1);
    strip.SelectPage(3);
    for (size_t i = 0; i < strip.Tabs().size(); ++i) {
        EXPECT_EQ(strip.Tabs()[i].selected, i == 2) << i;
    }
    strip.ScrollTo(4);
    for (const WU_ImageTab& tab : strip.Tabs()) {
        EXPECT_FALSE(tab.selected);
    }
    strip.SelectPage(-1);
    EXPECT_EQ(strip.Selected(), 3);
}

TEST(ImageTabModel, PressDoubleClickAndDragNotifications) {
    WU_ImageTabModel strip = MakeStrip(3);
    const WU_TabCommand pressed = strip.TabPressed(1, 10, 10);
    EXPECT_EQ(pressed.WParam(), 70536u);
    EXPECT_EQ(strip.Selected(), 1);
    // The same page gives a value 65536 higher for a double click than for a press: 70536 + 65536
    // = 136072.
    EXPECT_EQ(strip.TabDoubleClicked(1).WParam(), 136072u);
    // x 60 falls in tab 1, which covers 49 to 98, so the strip gives the same command as the tab
    // itself.
    EXPECT_EQ(strip.StripPressed(60, 30)->WParam(), 70536u);

    // A one-pixel move keeps the press; two pixels start a drag of the tab's page, once.
    EXPECT_EQ(strip.TabMoved(1, 11, 9).kind, WU_TabMoveResult::Kind::PressedAgain);
    const WU_TabMoveResult drag = strip.TabMoved(1, 12, 10);
    EXPECT_EQ(drag.kind, WU_TabMoveResult::Kind::BeginDrag);
    EXPECT_EQ(drag.page, 1);
    EXPECT_EQ(strip.TabMoved(1, 20, 10).kind, WU_TabMoveResult::Kind::Nothing);
    strip.TabPressed(2, 5, 5);
    strip.TabReleased(2);
    EXPECT_EQ(strip.TabMoved(2, 30, 30).kind, WU_TabMoveResult::Kind::Nothing);
}

TEST(ImageTabModel, ResetHidesEverything) {
    WU_ImageTabModel strip = MakeStrip(8);
    strip.SelectPage(2);
    strip.Reset();
    EXPECT_EQ(ShownPages(strip), std::vector<int>{});
    EXPECT_FALSE(strip.IsScrolling());
    EXPECT_EQ(strip.Selected(), -1);
    // Reset keeps the layout: a new page is shown at once, without another call to Layout.
    strip.AddPage();
    EXPECT_EQ(ShownPages(strip), std::vector<int>{0});
}

} // namespace
