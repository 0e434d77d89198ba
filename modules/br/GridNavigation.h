#pragma once

#include <cstdint>
#include <optional>

// The moves of the keyboard and menu commands in a thumbnail grid of `columns` by `rows`
// visible cells over `count` items.
enum class GridMove { First, Last, Previous, Next, RowUp, RowDown, PageDown, PageUp };

struct GridShape {
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t count = 0;
};

// The index a move from `current` goes to; none when the move does nothing (no items, a row up
// from the first row, a row down past the last item). Page down goes a screen further, to the
// item of the same column in the last row when that is past the end; it never goes back: where
// that item lies before the current one, the last item is taken. Page up goes a screen back, or
// to the item of the same column in the first row.
std::optional<int32_t> GridTarget(GridMove move, int32_t current, const GridShape& grid);
