#pragma once

// The arithmetic of the thumbnail grid, its cells and the item-list panel, apart from any
// widget: cell sizes, rows and columns, the first row shown and scrolling, where a picture sits
// in its cell, when a press becomes a drag, and how the panel shares its width.

#include "br/BrowserItemInterface.h"
#include "br/GridNavigation.h"

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <optional>

namespace browser_grid {

// A cell is this much larger than its picture: a 5-pixel margin and the 16-pixel caption.
constexpr int kCellExtraWidth = 10;
constexpr int kCellExtraHeight = 26;
// Cells sit this far apart and from the top-left corner.
constexpr int kCellSpacing = 2;
// A press becomes a drag once the pointer has gone further than this in x or in y.
constexpr int kDragThreshold = 4;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The size a cell asks for around a picture of the view's picture size.
Size DesiredCellSize(const PictureSize& picture);

// The grid's shape for a client size: in grid mode cells of the desired size plus the spacing;
// in single mode one cell fills the client less the scroll bar. The scroll bar's strip at the
// right is always kept free.
class Geometry {
public:
    Geometry() = default;
    Geometry(bool gridMode, Size desiredCell, Size client, int scrollBarWidth);

    Size Cell() const { return cell_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int CellCount() const { return columns_ * rows_; }
    // Where the cell at vector position p (c + columns x r) sits.
    UT_IntRect CellRect(int position) const;
    // The highest first row that still fills the screen; 0 when all items fit.
    int LargestFirstRow(int32_t count) const;
    // The item the cell at a position shows from a first row; -1 for none.
    int32_t ItemAt(int position, int firstRow, int32_t count) const;
    int32_t RowOf(int32_t item) const { return columns_ > 0 ? item / columns_ : 0; }
    GridShape Shape(int32_t count) const { return GridShape{columns_, rows_, count}; }

    // The first row after the contents or the mode changed, or the grid was resized: in single
    // mode the item's own; else the largest first row when everything from the item on fits on
    // one screen, or the item's row.
    int FirstRowShowing(int32_t item, int32_t count, bool gridMode) const;

    // The size that shows whole cells for a display size: none when it already does. The fitted
    // count, when the view gives one, sets the columns to at most that many and the rows to
    // hold them all.
    std::optional<Size> FitSize(Size display, std::optional<int32_t> fittedCount) const;

private:
    Size cell_;
    int columns_ = 0;
    int rows_ = 0;
    int scrollBarWidth_ = 0;
};

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Position, Top, Bottom };
// The first row after a scroll-bar action; `position` for Position (thumb moved or tracked).
int ScrollTo(ScrollAction action, int firstRow, int rows, int largest, int position = 0);

// What GoToItem does to the first row: stays (the item is shown), or moves to show the item.
int FirstRowToShow(int32_t item, int firstRow, const Geometry& geometry, int32_t count);

// The picture's rectangle in a cell of W x H: in grid mode at its own size, centred across the
// cell's width both ways; in single mode scaled to fit W - 10 by H - 26 keeping its proportions.
// A picture with no width or height gets an empty rectangle.
UT_IntRect PlacePicture(bool gridMode, Size cell, const PictureSize& picture);

// Whether the pointer has gone far enough from the press to start a drag.
bool PastDragThreshold(const UT_IntPoint& pressed, const UT_IntPoint& now);

// The item-list panel of w x h: the grid beside the side controls (or alone), the side controls'
// places, and the grid's size for a display size and back.
struct PanelLayout {
    UT_IntRect grid;
    int sideX = 0;
    int viewPairY = 0;
    int sizePairY = 0;
    UT_IntRect description;
    int countY = 0;
};
constexpr int kSideWidth = 126;
PanelLayout PanelLayoutFor(int w, int h, bool sidePanel, bool viewPair);
Size GridSizeFor(Size display, bool sidePanel);
Size DisplaySizeFor(Size grid, bool sidePanel);

} // namespace browser_grid
