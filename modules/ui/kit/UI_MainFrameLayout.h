#pragma once

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <optional>

// The arithmetic of the main window, kept apart from its widgets so that every number can be
// checked without a display: where the page area, the pane column and the page tabs go, how a
// zoom request is held inside its limits, which zoom fits a page into the page area, how the
// page views of a spread are arranged, and how the pane column divides its height.

// A display of at least this many rows is a large screen: it gets the tab strip across the top,
// large tab-bar bitmaps and gaps between the panels.
inline constexpr int32_t kLargeScreenRows = 600;
inline bool IsLargeScreen(int32_t screenRows) {
    return screenRows >= kLargeScreenRows;
}

// The zoom of the page views, in percent, and its ways of following the window.
enum class UI_ZoomMode : int32_t { None = 0, FitHeight = 1, FitWidth = 2, FitPage = 3 };
inline constexpr int32_t kZoomStep = 25;
inline constexpr int32_t kMinimumZoom = 10;
inline constexpr int32_t kMaximumZoom = 200;
inline constexpr int32_t kInitialZoom = 40;

struct UI_FrameLayout {
    UT_IntRect pageArea;
    UT_IntRect browserPane;
    UT_IntRect pageTabs;
};

// Where the page area, the pane column and the page tabs go in the main view's client rectangle
// `client`, with margins `dx` and `dy` (2 mm and 1 mm on the screen), the tab strip's height
// `tabExtent` and the column's width `paneWidth`. On a small screen the column reaches up to
// the top and the tabs stop beside it.
UI_FrameLayout UI_ComputeFrameLayout(const UT_IntRect& client, int32_t dx, int32_t dy,
                                     int32_t tabExtent, int32_t paneWidth, bool largeScreen);

// The page frame `width` x `height` placed in `area`: on each axis where it is smaller, the area
// is inset on both sides by half the difference, rounded up; where it is larger it fills the
// area (and scrolls).
UT_IntRect UI_CenterInArea(const UT_IntRect& area, int32_t width, int32_t height);

// A zoom request held inside the limits. A request strictly between them is taken; otherwise the
// nearer limit is, and when the zoom already stands at that limit nothing changes and the caller
// beeps.
struct UI_ZoomRequest {
    int32_t zoom = kInitialZoom;
    bool beep = false;
};
UI_ZoomRequest UI_ClampZoom(int32_t current, int32_t requested);

// What a zoom-to-fit measures: the pages' size at 100 % (pixels), the page area (pixels), the
// display's millimetres per pixel on each axis, and the scroll bars' thickness.
struct UI_FitInput {
    double pageWidth = 0;
    double pageHeight = 0;
    double areaWidth = 0;
    double areaHeight = 0;
    double mmPerPixelX = 1;
    double mmPerPixelY = 1;
    int32_t verticalScrollBarWidth = 0;
    int32_t horizontalScrollBarHeight = 0;
};
// The zoom that fits the pages by `mode`, truncated to a whole percent; nothing for mode None or
// an empty page or area. Fitting the width of a page that is wider (in proportion) than the area
// leaves room for the vertical scroll bar, and fitting the height of one that is higher leaves
// room for the horizontal one.
std::optional<int32_t> UI_FitZoom(UI_ZoomMode mode, const UI_FitInput& input);

// The page views of a spread: one, two side by side, or two one above the other.
struct UI_SpreadGrid {
    int32_t columns = 1;
    int32_t rows = 1;
    friend bool operator==(const UI_SpreadGrid&, const UI_SpreadGrid&) = default;
};
// The grid for a book shown one page at a time or, with `twoPages`, by its imposition's
// arrangement (0 side by side, 1 one above the other; any other value keeps one page).
UI_SpreadGrid UI_SpreadGridFor(bool twoPages, int32_t arrangement);
// The cell of page view `index` in the grid, in page-view sizes; nothing for a view the grid
// does not show.
std::optional<UT_IntPoint> UI_SpreadCell(const UI_SpreadGrid& grid, int32_t index);

// The pane column: the tab bar (or what took its place) centred at the top, the workspace panel
// below it and the tip panel at the bottom, for a column `client` and content of `contentWidth`
// x `contentHeight`.
struct UI_PaneLayout {
    UT_IntRect content;
    UT_IntRect workspace;
    UT_IntRect tips;
    bool workspaceShown = true;
    bool tipsShown = true;
};
UI_PaneLayout UI_ComputePaneLayout(const UT_IntRect& client, int32_t contentWidth,
                                   int32_t contentHeight, int32_t screenRows);

// The browser tab bar: four buttons of the bitmaps' size in two rows inside a group box.
struct UI_TabBarGeometry {
    int32_t width = 0;
    int32_t height = 0;
    // Text, image, colour, layout.
    UT_IntPoint buttons[4];
};
UI_TabBarGeometry UI_ComputeTabBarGeometry(bool largeBitmaps, int32_t buttonWidth,
                                           int32_t buttonHeight);
