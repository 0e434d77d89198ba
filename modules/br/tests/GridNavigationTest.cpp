/*
 * Pins down GridTarget, which turns a move, a starting index and a grid shape into a target index
 * or into nothing. A table fixes single answers, mostly on a grid of 4 columns, 2 rows and 10
 * items, and a sweep over small grids checks that paging down neither goes backwards nor leaves
 * the items.
 */
#include "br/GridNavigation.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    GridMove move;
    int32_t from;
    GridShape grid;
    std::optional<int32_t> to;
};

TEST(GridTarget, MovesInAGrid) {
    const GridShape tenIn4x2{4, 2, 10};
    // A page is columns times rows, so 1 goes down to 1 + 8 = 9 and 9 goes up to 1. A row move
    // that leaves the items answers nothing, as 7 + 4 = 11 does, while Previous and Next stay on
    // the end item.
    const Case cases[] = {
        {GridMove::PageDown, 1, tenIn4x2, 9},
        {GridMove::PageDown, 3, tenIn4x2, 9},
        {GridMove::PageDown, 5, tenIn4x2, 7},
        // The same column's item in the last row lies before the current one: go to the last.
        {GridMove::PageDown, 8, tenIn4x2, 9},
        {GridMove::PageDown, 9, tenIn4x2, 9},
        {GridMove::PageDown, 0, GridShape{4, 2, 2}, 1},
        {GridMove::PageDown, 0, GridShape{4, 2, 0}, std::nullopt},
        {GridMove::PageUp, 6, tenIn4x2, 2},
        {GridMove::PageUp, 4, tenIn4x2, 0},
        {GridMove::PageUp, 0, tenIn4x2, 0},
        {GridMove::PageUp, 9, tenIn4x2, 1},
        {GridMove::RowUp, 3, tenIn4x2, std::nullopt},
        {GridMove::RowUp, 5, tenIn4x2, 1},
        {GridMove::RowDown, 5, tenIn4x2, 9},
        {GridMove::RowDown, 7, tenIn4x2, std::nullopt},
        {GridMove::Previous, 0, tenIn4x2, 0},
        {GridMove::Next, 9, tenIn4x2, 9},
        {GridMove::First, 6, tenIn4x2, 0},
        {GridMove::Last, 0, tenIn4x2, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridTarget(c.move, c.from, c.grid), c.to)
            << "move " << static_cast<int>(c.move) << " from " << c.from << " of " << c.grid.count;
    }
}

TEST(GridTarget, PageDownNeverGoesBack) {
    for (int32_t count = 1; count <= 30; ++count)
        for (int32_t columns = 1; columns <= 5; ++columns)
            for (int32_t rows = 1; rows <= 3; ++rows)
                for (int32_t from = 0; from < count; ++from) {
                    auto to = GridTarget(GridMove::PageDown, from, GridShape{columns, rows, count});
                    // Stops the test here on an empty answer, because the next lines dereference
                    // it.
                    ASSERT_TRUE(to);
                    EXPECT_GE(*to, from);
                    EXPECT_LT(*to, count);
                }
}

} // namespace
