// The main window's arithmetic: where its panes go, the zoom limits, zoom to fit, the spread and
// the pane column's division of its height.

#include "ui/kit/UI_MainFrameLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(MainFrameLayout, PanesOnALargeAndOnASmallScreen) {
    const UT_IntRect client{0, 0, 1000, 700};
    // Margins of 8 and 4 pixels, tabs 30 high, a column 150 wide.
    const UI_FrameLayout large = UI_ComputeFrameLayout(client, 8, 4, 30, 150, true);
    EXPECT_EQ(large.browserPane, (UT_IntRect{842, 30, 992, 696}));
    EXPECT_EQ(large.pageArea, (UT_IntRect{8, 30, 834, 696}));
    EXPECT_EQ(large.pageTabs, (UT_IntRect{0, 0, 1000, 30}));

    // On a small screen the column reaches the top and the tabs stop beside it.
    const UI_FrameLayout small = UI_ComputeFrameLayout(client, 8, 4, 30, 150, false);
    EXPECT_EQ(small.browserPane, (UT_IntRect{842, 0, 992, 696}));
    EXPECT_EQ(small.pageArea, large.pageArea);
    EXPECT_EQ(small.pageTabs, (UT_IntRect{0, 0, 834, 30}));
}

TEST(MainFrameLayout, APageSmallerThanTheAreaIsCentredRoundingTheInsetUp) {
    const UT_IntRect area{10, 20, 110, 220};
    // 100 x 200 area: 51 wide leaves 49, inset 25 each side; 300 high fills the area.
    EXPECT_EQ(UI_CenterInArea(area, 51, 300), (UT_IntRect{35, 20, 85, 220}));
    EXPECT_EQ(UI_CenterInArea(area, 100, 199), (UT_IntRect{10, 21, 110, 219}));
}

TEST(MainFrameLayout, ZoomIsHeldWithinItsLimitsAndBeepsOnlyAtALimitAlreadyReached) {
    struct Case {
        int current, requested, zoom;
        bool beep;
    };
    const Case cases[] = {
        {40, 65, 65, false},   {190, 215, 200, false}, {200, 225, 200, true}, {35, 10, 10, false},
        {10, -15, 10, true},   {40, 0, 10, false},     {40, 500, 200, false}, {40, 200, 200, false},
        {200, 200, 200, true}, {11, 11, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.requested);
        const UI_ZoomRequest request = UI_ClampZoom(c.current, c.requested);
        EXPECT_EQ(request.zoom, c.zoom);
        EXPECT_EQ(request.beep, c.beep);
    }
}

TEST(MainFrameLayout, ZoomToFitByMode) {
    UI_FitInput input;
    input.pageWidth = 800; // at 100 %
    input.pageHeight = 400;
    input.areaWidth = 600;
    input.areaHeight = 600;
    input.verticalScrollBarWidth = 20;
    input.horizontalScrollBarHeight = 16;
    // The page is wider in proportion than the area: fitting the page fits its width.
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::FitPage, input), 75);
    // Fitting the width of a page wider than the area needs no vertical scroll bar.
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::FitWidth, input), 75);
    // Fitting its height leaves room for the horizontal one: (600 - 16) / 400.
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::FitHeight, input), 146);

    // A tall page: fitting the width reserves the vertical scroll bar's width.
    input.pageWidth = 400;
    input.pageHeight = 800;
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::FitWidth, input), 145); // (600 - 20) / 400
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::FitPage, input), 75);
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::None, input), std::nullopt);
    input.areaHeight = 0;
    EXPECT_EQ(UI_FitZoom(UI_ZoomMode::FitPage, input), std::nullopt);
}

TEST(MainFrameLayout, SpreadGridAndCells) {
    EXPECT_EQ(UI_SpreadGridFor(false, 0), (UI_SpreadGrid{1, 1}));
    EXPECT_EQ(UI_SpreadGridFor(true, 0), (UI_SpreadGrid{2, 1}));
    EXPECT_EQ(UI_SpreadGridFor(true, 1), (UI_SpreadGrid{1, 2}));
    EXPECT_EQ(UI_SpreadGridFor(true, 7), (UI_SpreadGrid{1, 1}));

    EXPECT_EQ(UI_SpreadCell({2, 1}, 1), (UT_IntPoint{1, 0}));
    EXPECT_EQ(UI_SpreadCell({1, 2}, 1), (UT_IntPoint{0, 1}));
    EXPECT_EQ(UI_SpreadCell({1, 1}, 0), (UT_IntPoint{0, 0}));
    EXPECT_EQ(UI_SpreadCell({1, 1}, 1), std::nullopt);
}

TEST(MainFrameLayout, PaneColumnDividesItsHeight) {
    struct Case {
        const char* what;
        UT_IntRect client;
        int contentWidth, contentHeight, screenRows;
        UT_IntRect content, workspace, tips;
        bool workspaceShown, tipsShown;
    };
    const Case cases[] = {
        // A tall screen: the tips take 1.4 times the width; the workspace runs from the tab
        // bar's foot plus the gap of 4 to 4 above the tips.
        {"tall screen",
         {0, 0, 200, 700},
         200,
         150,
         1024,
         {0, 0, 200, 150},
         {0, 154, 200, 416},
         {0, 420, 200, 700},
         true,
         true},
        // A 600-row screen: the tips are as high as the width plus 5.
        {"600 rows",
         {0, 0, 200, 700},
         200,
         150,
         600,
         {0, 0, 200, 150},
         {0, 154, 200, 491},
         {0, 495, 200, 700},
         true,
         true},
        // A small screen: 1.5 times the width, no gaps; a narrower bar is centred and its
        // margin pushes the workspace down.
        {"small screen",
         {0, 0, 200, 700},
         160,
         150,
         480,
         {20, 0, 180, 150},
         {0, 170, 200, 400},
         {0, 400, 200, 700},
         true,
         true},
        // A short client: no room for the tips below the bar, so the workspace reaches the foot.
        {"short client",
         {0, 0, 200, 400},
         200,
         150,
         1024,
         {0, 0, 200, 150},
         {0, 154, 200, 400},
         {0, 120, 200, 400},
         true,
         false},
        // Lower than the bar plus 50: both panels go.
        {"shorter than the bar",
         {0, 0, 200, 199},
         200,
         150,
         1024,
         {0, 0, 200, 150},
         {0, 154, 200, -85},
         {0, -81, 200, 199},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UI_PaneLayout layout =
            UI_ComputePaneLayout(c.client, c.contentWidth, c.contentHeight, c.screenRows);
        EXPECT_EQ(layout.content, c.content);
        EXPECT_EQ(layout.workspace, c.workspace);
        EXPECT_EQ(layout.tips, c.tips);
        EXPECT_EQ(layout.workspaceShown, c.workspaceShown);
        EXPECT_EQ(layout.tipsShown, c.tipsShown);
    }
}

TEST(MainFrameLayout, TabBarButtonsInTwoRows) {
    const UI_TabBarGeometry large = UI_ComputeTabBarGeometry(true, 64, 48);
    EXPECT_EQ(large.width, 3 * 7 + 128);
    EXPECT_EQ(large.height, 4 * 7 + 96);
    EXPECT_EQ(large.buttons[1], (UT_IntPoint{64 + 14, 14}));
    EXPECT_EQ(large.buttons[3], (UT_IntPoint{64 + 14, 48 + 21}));
    const UI_TabBarGeometry small = UI_ComputeTabBarGeometry(false, 48, 36);
    EXPECT_EQ(small.buttons[2], (UT_IntPoint{5, 36 + 15}));
}

} // namespace
