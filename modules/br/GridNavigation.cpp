#include "br/GridNavigation.h"

#include <algorithm>

namespace {

// The remainder taken in 0..divisor - 1.
int64_t FloorMod(int64_t value, int64_t divisor) {
    return ((value % divisor) + divisor) % divisor;
}

} // namespace

std::optional<int32_t> GridTarget(GridMove move, int32_t current, const GridShape& grid) {
    if (grid.count <= 0)
        return std::nullopt;
    const int64_t n = grid.count;
    const int64_t columns = std::max<int32_t>(grid.columns, 1);
    const int64_t screen = columns * std::max<int32_t>(grid.rows, 1);
    const int64_t i = std::clamp<int64_t>(current, 0, n - 1);
    int64_t target = i;
    switch (move) {
    case GridMove::First:
        target = 0;
        break;
    case GridMove::Last:
        target = n - 1;
        break;
    case GridMove::Previous:
        target = std::max<int64_t>(i - 1, 0);
        break;
    case GridMove::Next:
        target = std::min(i + 1, n - 1);
        break;
    case GridMove::RowUp:
        if (i - columns < 0)
            return std::nullopt;
        target = i - columns;
        break;
    case GridMove::RowDown:
        if (i + columns >= n)
            return std::nullopt;
        target = i + columns;
        break;
    case GridMove::PageDown:
        target = i + screen;
        if (target >= n)
            target = n + FloorMod(target, columns) - columns;
        // Near the end the same column's item in the last row can lie before the current item
        // (or before the first); going back on page down would be wrong, so go to the last.
        if (target < i)
            target = n - 1;
        break;
    case GridMove::PageUp:
        target = i - screen;
        if (target < 0)
            target = FloorMod(target, columns);
        break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(target, 0, n - 1));
}
