/*
 * Turns client sizes, item counts and picture sizes into cell positions, scroll rows and panel
 * places. A Geometry fixes its cell size, columns and rows when constructed; its methods and the
 * free scrolling functions then work from those, so a new client size or mode needs a new
 * Geometry. Items fill the grid row by row, and scrolling moves by whole rows. The panel functions
 * at the end convert between the panel's size and the grid's by fixed margins.
 */
#include "bw/BrowserGridGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace browser_grid {

namespace {

// Rounds up for a count of zero or more and a positive divisor: 10 items in 4 columns give 13 / 4
// = 3 rows. The 64-bit sum cannot overflow for 32-bit counts.
int CeilDiv(int64_t a, int64_t b) {
    return static_cast<int>((a + b - 1) / b);
}

// The panel's grid leaves room for the side controls, or only its margins.
constexpr int kSideGridMarginWidth = 140;
constexpr int kSideGridMarginHeight = 9;
constexpr int kGridMarginWidth = 12;
constexpr int kGridMarginHeight = 10;

} // namespace

Size DesiredCellSize(const PictureSize& picture) {
    return Size{picture.width + kCellExtraWidth, picture.height + kCellExtraHeight};
}

Geometry::Geometry(bool gridMode, Size desiredCell, Size client, int scrollBarWidth)
    : scrollBarWidth_(scrollBarWidth) {
    if (gridMode) {
        cell_ = Size{desiredCell.width + kCellSpacing, desiredCell.height + kCellSpacing};
    } else {
        // The 4 and 2 pixels taken off still leave one column and one row in a client of ordinary
        // size: width 400 with a 16-pixel scroll bar gives a cell of 380, and 384 / 380 is 1.
        cell_ = Size{client.width - scrollBarWidth - 4, client.height - 2};
    }
    // A grid narrower or lower than one cell shows none.
    if (cell_.width > 0 && cell_.height > 0) {
        columns_ = std::max(0, (client.width - scrollBarWidth) / cell_.width);
        rows_ = std::max(0, client.height / cell_.height);
    }
}

// The spacing is part of the cell's pitch but not of its rectangle. With 3 columns and a pitch of
// 112 x 128, position 4 is column 1, row 1 and gets (114, 130, 224, 256). Without columns, each
// position falls on the first place.
UT_IntRect Geometry::CellRect(int position) const {
    const int c = columns_ > 0 ? position % columns_ : 0;
    const int r = columns_ > 0 ? position / columns_ : 0;
    const int left = c * cell_.width + kCellSpacing;
    const int top = r * cell_.height + kCellSpacing;
    return UT_IntRect{left, top, left + cell_.width - kCellSpacing,
                      top + cell_.height - kCellSpacing};
}

int Geometry::LargestFirstRow(int32_t count) const {
    if (columns_ <= 0 || count <= 0) {
        return 0;
    }
    // With 10 items in 4 columns and 2 rows on screen, 3 - 2 gives row 1. The result is never
    // negative, which the std::clamp calls below need of their upper bound.
    return std::max(0, CeilDiv(count, columns_) - rows_);
}

int32_t Geometry::ItemAt(int position, int firstRow, int32_t count) const {
    // Widened before multiplying, so a large row number cannot overflow. With 4 columns from row
    // 1, position 6 is item 10, which a list of 10 does not have.
    const int64_t item = position + static_cast<int64_t>(columns_) * firstRow;
    return item < count ? static_cast<int32_t>(item) : -1;
}

int Geometry::FirstRowShowing(int32_t item, int32_t count, bool gridMode) const {
    const int largest = LargestFirstRow(count);
    if (!gridMode) {
        // A current item of -1 ends up at row 0 through the lower bound.
        return std::clamp(RowOf(item), 0, largest);
    }
    if (count - item <= CellCount()) {
        return largest;
    }
    return std::clamp(RowOf(item), 0, largest);
}

std::optional<Size> Geometry::FitSize(Size display, std::optional<int32_t> fittedCount) const {
    if (cell_.width <= 0 || cell_.height <= 0) {
        return std::nullopt;
    }
    const int width = display.width - scrollBarWidth_ - 2;
    const int height = display.height;
    // An evenly divided display returns here, before the fitted count is looked at.
    if (width % cell_.width == 0 && height % cell_.height == 0) {
        return std::nullopt;
    }
    // Rounds to the nearest whole column, not down. With a pitch of 112 and a 16-pixel scroll bar,
    // a display width of 500 leaves 482, which gives 4 columns and a fitted width of 466.
    int columns = std::max(1, (width + cell_.width / 2) / cell_.width);
    int rows = 0;
    if (fittedCount) {
        // An empty view still keeps one cell's room, rather than dividing by no columns.
        columns = std::max(1, std::min(*fittedCount, columns));
        rows = std::max(1, CeilDiv(std::max(*fittedCount, 0), columns));
    } else {
        rows = std::max(1, (height + cell_.height / 2) / cell_.height);
    }
    return Size{columns * cell_.width + scrollBarWidth_ + 2, rows * cell_.height};
}

int ScrollTo(ScrollAction action, int firstRow, int rows, int largest, int position) {
    switch (action) {
    case ScrollAction::LineUp:
        return std::max(firstRow - 1, 0);
    case ScrollAction::LineDown:
        return std::min(firstRow + 1, largest);
    case ScrollAction::PageUp:
        return std::max(firstRow - rows, 0);
    case ScrollAction::PageDown:
        return std::min(firstRow + rows, largest);
    case ScrollAction::Position:
        return std::clamp(position, 0, largest);
    case ScrollAction::Top:
        return 0;
    case ScrollAction::Bottom:
        return largest;
    }
    // Reached only by a value outside the enumeration; the row then stays as it is.
    return firstRow;
}

// Scrolls no further than needed: an item above becomes the top row, one below the bottom row.
// With 2 rows shown from row 0, an item in row 3 gives first row 2.
int FirstRowToShow(int32_t item, int firstRow, const Geometry& geometry, int32_t count) {
    const int row = geometry.RowOf(item);
    if (row < firstRow) {
        return row;
    }
    if (row < firstRow + geometry.Rows()) {
        return firstRow;
    }
    return std::min(row - geometry.Rows() + 1, geometry.LargestFirstRow(count));
}

UT_IntRect PlacePicture(bool gridMode, Size cell, const PictureSize& picture) {
    const int pw = picture.width;
    const int ph = picture.height;
    if (pw <= 0 || ph <= 0) {
        return UT_IntRect{};
    }
    const int w = cell.width;
    const int h = cell.height;
    if (gridMode) {
        // Centred in the square above the caption: the top comes from the width as well.
        const int left = (w - pw) / 2;
        const int top = (w - ph) / 2;
        return UT_IntRect{left, top, left + pw, top + ph};
    }
    const int roomWidth = w - kCellExtraWidth;
    const int roomHeight = h - kCellExtraHeight;
    const double sx = static_cast<double>(roomWidth) / pw;
    const double sy = static_cast<double>(roomHeight) / ph;
    // The smaller scale decides, so the picture touches the room's edges one way and is centred
    // the other. A 200 x 100 picture in a 410 x 326 cell has room for 400 x 300: the scales are 2
    // and 3, the height becomes 200 and the rectangle (5, 55, 405, 255).
    if (sy < sx) {
        const int width = static_cast<int>(pw * sy);
        const int left = (w - width) / 2;
        return UT_IntRect{left, 5, left + width, 5 + roomHeight};
    }
    const int height = static_cast<int>(ph * sx);
    const int top = (roomHeight - height) / 2 + 5;
    return UT_IntRect{5, top, 5 + roomWidth, top + height};
}

bool PastDragThreshold(const UT_IntPoint& pressed, const UT_IntPoint& now) {
    // The larger of the two distances counts, not their sum: 4 pixels both ways is still a press,
    // 5 in either is a drag.
    return std::max(std::abs(now.x - pressed.x), std::abs(now.y - pressed.y)) > kDragThreshold;
}

PanelLayout PanelLayoutFor(int w, int h, bool sidePanel, bool viewPair) {
    PanelLayout layout;
    const Size grid = GridSizeFor(Size{w, h}, sidePanel);
    layout.grid = UT_IntRect{6, 5, 6 + grid.width, 5 + grid.height};
    layout.sideX = w - 128;
    layout.viewPairY = 5;
    // Without a view pair the size pair moves up into its place, and the description, 42 pixels
    // below, grows by the same 40 pixels.
    layout.sizePairY = viewPair ? 47 : 7;
    const int descriptionY = layout.sizePairY + 42;
    layout.description = UT_IntRect{layout.sideX, descriptionY, layout.sideX + kSideWidth, h - 23};
    layout.countY = h - 21;
    return layout;
}

Size GridSizeFor(Size display, bool sidePanel) {
    return sidePanel
               ? Size{display.width - kSideGridMarginWidth, display.height - kSideGridMarginHeight}
               : Size{display.width - kGridMarginWidth, display.height - kGridMarginHeight};
}

// Must stay the exact inverse of GridSizeFor: BrowserListView::FitSize goes through one and back
// through the other, and differing margins would make the fitted frame miss whole cells.
Size DisplaySizeFor(Size grid, bool sidePanel) {
    return sidePanel ? Size{grid.width + kSideGridMarginWidth, grid.height + kSideGridMarginHeight}
                     : Size{grid.width + kGridMarginWidth, grid.height + kGridMarginHeight};
}

} // namespace browser_grid
