/*
 * Computes rectangles, zooms and grid cells for the main window from plain numbers. The functions
 * keep no state: each works from its arguments alone and returns its result by value.
 * UI_SpreadCell takes a grid such as UI_SpreadGridFor picks; the others stand on their own. Acting
 * on a result, such as beeping or hiding a panel, is left to the caller.
 */
#include "ui/kit/UI_MainFrameLayout.h"

#include <algorithm>
#include <cmath>

UI_FrameLayout UI_ComputeFrameLayout(const UT_IntRect& client, int32_t dx, int32_t dy,
                                     int32_t tabExtent, int32_t paneWidth, bool largeScreen) {
    UI_FrameLayout layout;
    const int32_t paneTop = largeScreen ? client.top + tabExtent : client.top;
    // With a client from 0 to 800, dx 8 and paneWidth 150, the pane spans 642 to 792 and the page
    // area 8 to 634, which leaves one dx between them.
    layout.browserPane = {client.right - paneWidth - dx, paneTop, client.right - dx,
                          client.bottom - dy};
    layout.pageArea = {client.left + dx, client.top + tabExtent, client.right - paneWidth - 2 * dx,
                       client.bottom - dy};
    layout.pageTabs = {client.left, client.top,
                       largeScreen ? client.right : client.right - paneWidth - 2 * dx, tabExtent};
    return layout;
}

UT_IntRect UI_CenterInArea(const UT_IntRect& area, int32_t width, int32_t height) {
    UT_IntRect placed = area;
    // An area 101 wide and a width of 50 leave 51 spare, so 26 comes off each side and 49 remain.
    const int32_t spareX = (area.right - area.left) - width;
    if (spareX > 0) {
        placed.left += (spareX + 1) / 2;
        placed.right -= (spareX + 1) / 2;
    }
    const int32_t spareY = (area.bottom - area.top) - height;
    if (spareY > 0) {
        placed.top += (spareY + 1) / 2;
        placed.bottom -= (spareY + 1) / 2;
    }
    return placed;
}

UI_ZoomRequest UI_ClampZoom(int32_t current, int32_t requested) {
    if (requested > kMinimumZoom && requested < kMaximumZoom) {
        return {requested, false};
    }
    // From 190, a request for 215 gives 200 without a beep; from 200 it gives 200 with one.
    const int32_t limit = requested <= kMinimumZoom ? kMinimumZoom : kMaximumZoom;
    return {limit, current == limit};
}

std::optional<int32_t> UI_FitZoom(UI_ZoomMode mode, const UI_FitInput& input) {
    if (input.pageWidth <= 0 || input.pageHeight <= 0 || input.areaWidth <= 0 ||
        input.areaHeight <= 0) {
        return std::nullopt;
    }
    // Proportions in display millimetres, since a pixel need not be square.
    const double pageRatio =
        (input.pageWidth * input.mmPerPixelX) / (input.pageHeight * input.mmPerPixelY);
    const double areaRatio =
        (input.areaWidth * input.mmPerPixelX) / (input.areaHeight * input.mmPerPixelY);
    double areaWidth = input.areaWidth;
    double areaHeight = input.areaHeight;
    double zoom = 0;
    switch (mode) {
    case UI_ZoomMode::FitPage:
        // The tighter axis decides. With square pixels, a 600 x 800 page in a 1000 x 800 area has
        // ratios 0.75 and 1.25, so the height sets the zoom, 100 %.
        zoom = areaRatio >= pageRatio ? areaHeight / input.pageHeight * 100
                                      : areaWidth / input.pageWidth * 100;
        break;
    case UI_ZoomMode::FitWidth:
        // When the area is wider in proportion than the page, a page fitted to the width is taller
        // than the area, so the vertical scroll bar takes its share of the width.
        if (areaRatio > pageRatio) {
            areaWidth -= input.verticalScrollBarWidth;
        }
        zoom = areaWidth / input.pageWidth * 100;
        break;
    case UI_ZoomMode::FitHeight:
        if (areaRatio < pageRatio) {
            areaHeight -= input.horizontalScrollBarHeight;
        }
        zoom = areaHeight / input.pageHeight * 100;
        break;
    case UI_ZoomMode::None:
        return std::nullopt;
    }
    // Taking off a scroll bar can use up a small area, and a NaN measure passes the tests above;
    // both end here.
    if (!std::isfinite(zoom) || zoom <= 0) {
        return std::nullopt;
    }
    // The cap keeps the conversion within int32_t; the zoom limits are not applied here.
    return static_cast<int32_t>(std::min(zoom, 1e6));
}

UI_SpreadGrid UI_SpreadGridFor(bool twoPages, int32_t arrangement) {
    if (!twoPages) {
        return {};
    }
    if (arrangement == 1) {
        return {1, 2};
    }
    if (arrangement == 0) {
        return {2, 1};
    }
    return {};
}

std::optional<UT_IntPoint> UI_SpreadCell(const UI_SpreadGrid& grid, int32_t index) {
    // View r + c stands in row r, column c; there are two page views, so a grid holds at most
    // one row and two columns or the reverse.
    for (int32_t r = 0; r < grid.rows; ++r) {
        for (int32_t c = 0; c < grid.columns; ++c) {
            if (r + c == index && index < 2) {
                return UT_IntPoint{c, r};
            }
        }
    }
    return std::nullopt;
}

UI_PaneLayout UI_ComputePaneLayout(const UT_IntRect& client, int32_t contentWidth,
                                   int32_t contentHeight, int32_t screenRows) {
    UI_PaneLayout layout;
    const int32_t width = client.right - client.left;
    const int32_t e = std::max(0, (width - contentWidth) / 2);
    layout.content = {client.left + e, 0, client.left + e + contentWidth, contentHeight};

    int32_t tipTop = 0;
    // For a column 160 wide the tips are 240 high below 600 rows, 165 at exactly 600 and 224
    // above.
    if (screenRows < kLargeScreenRows) {
        tipTop = client.bottom - static_cast<int32_t>(width * 1.5);
    } else if (screenRows == kLargeScreenRows) {
        tipTop = client.bottom - width - 5;
    } else {
        tipTop = client.bottom - static_cast<int32_t>(width * 1.4);
    }
    layout.tips = {client.left, tipTop, client.right, client.bottom};

    const int32_t gap = IsLargeScreen(screenRows) ? 4 : 0;
    layout.workspace = {0, contentHeight + std::max(gap, e), width, tipTop - gap};

    const int32_t height = client.bottom - client.top;
    // At least 50 pixels below the content are held back before the tips get room. With content
    // 120 high and tips 224 high, a column under 170 hides both panels, one from 170 to 393 hides
    // only the tips and extends the workspace to the bottom, and one from 394 shows both.
    if (height < contentHeight + 50) {
        layout.tipsShown = false;
        layout.workspaceShown = false;
    } else if (height - contentHeight - 50 < layout.tips.bottom - layout.tips.top) {
        layout.tipsShown = false;
        layout.workspace.bottom = client.bottom;
    }
    return layout;
}

UI_TabBarGeometry UI_ComputeTabBarGeometry(bool largeBitmaps, int32_t buttonWidth,
                                           int32_t buttonHeight) {
    const int32_t m = largeBitmaps ? 7 : 5;
    const int32_t c = buttonWidth;
    const int32_t d = buttonHeight;
    UI_TabBarGeometry geometry;
    // Three margins across and four down, two of them above the first row. With m 5 and 24 x 24
    // buttons the box is 63 x 68 and the last button sits at 34, 39, one margin from the right and
    // bottom edges.
    geometry.width = 3 * m + 2 * c;
    geometry.height = 4 * m + 2 * d;
    geometry.buttons[0] = {m, 2 * m};             // text
    geometry.buttons[1] = {c + 2 * m, 2 * m};     // image
    geometry.buttons[2] = {m, d + 3 * m};         // colour
    geometry.buttons[3] = {c + 2 * m, d + 3 * m}; // layout
    return geometry;
}
