/*
 * Checks integer rectangles, written as left, top, right, bottom: putting their edges in order,
 * mapping a point from one rectangle to another, and mapping the part of a rectangle inside a
 * clip. The last builds on the same mapping, so its expected values follow the same rounding.
 */
#include "Utility/UT_IntRect.h"

#include <gtest/gtest.h>

namespace {

TEST(IntRect, NormaliseRect) {
    struct Case {
        UT_IntRect in;
        UT_IntRect out;
    };
    // Each axis is ordered on its own: the third case swaps only left and right, the fourth only
    // top and bottom.
    const Case cases[] = {
        {{10, 20, 0, 5}, {0, 5, 10, 20}},
        {{0, 5, 10, 20}, {0, 5, 10, 20}},
        {{10, 5, 0, 20}, {0, 5, 10, 20}},
        {{0, 20, 10, 5}, {0, 5, 10, 20}},
    };
    for (const Case& c : cases) {
        UT_IntRect rect = c.in;
        NormaliseRect(rect);
        EXPECT_EQ(rect, c.out);
    }
}

TEST(IntRect, MapPointBetweenRects) {
    struct Case {
        const char* name;
        UT_IntRect from;
        UT_IntRect to;
        UT_IntPoint point;
        UT_IntPoint out;
    };
    // In the first case 99 * 50 / 100 = 49.5, and adding 0.5 gives 50. In the flipped one, y is
    // 100 - 25 = 75. In the truncating one, -100 + 30 + 0.5 = -69.5 becomes -69.
    const Case cases[] = {
        {"rounds by adding a half", {0, 0, 100, 100}, {0, 0, 50, 50}, {99, 99}, {50, 50}},
        {"offset rectangles", {100, 200, 200, 400}, {10, 20, 20, 40}, {150, 300}, {15, 30}},
        {"flipped target", {0, 0, 100, 100}, {0, 100, 100, 0}, {25, 25}, {25, 75}},
        // The half is added before truncating toward zero, also below zero.
        {"truncates toward zero", {0, 0, 10, 10}, {-100, -100, 0, 0}, {3, 3}, {-69, -69}},
        // A source without extent maps every point onto the target's left or top edge.
        {"zero-width source", {5, 0, 5, 100}, {-7, 0, 50, 50}, {5, 50}, {-7, 25}},
        {"zero-height source", {0, 9, 100, 9}, {0, -3, 50, 50}, {50, 9}, {25, -3}},
        {"saturates",
         {0, 0, 1, 1},
         {0, 0, 2000000000, 2000000000},
         {2, -2},
         {2147483647, -2147483647 - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at values no case expects, so a call that writes nothing fails.
        UT_IntPoint out{-1, -1};
        MapPointBetweenRects(out, c.from, c.to, c.point);
        EXPECT_EQ(out, c.out);
    }
}

TEST(IntRect, IntersectAndMapRect) {
    struct Case {
        const char* name;
        UT_IntRect from;
        UT_IntRect to;
        UT_IntRect clip;
        UT_IntRect out;
    };
    // In the first case the intersection is (50, 50, 100, 100), scaled by 10 across and 5 down. In
    // the disjoint case each zero maps to (0 - 10) * 10 + 0.5 = -99.5, cut to -99.
    const Case cases[] = {
        {"inside part scaled",
         {0, 0, 100, 100},
         {0, 0, 1000, 500},
         {50, 50, 200, 200},
         {500, 250, 1000, 500}},
        {"clip inside", {0, 0, 100, 100}, {0, 0, 200, 200}, {10, 20, 30, 40}, {20, 40, 60, 80}},
        // Disjoint rectangles intersect in (0, 0, 0, 0), which is then mapped.
        {"disjoint", {10, 10, 20, 20}, {0, 0, 100, 100}, {30, 30, 40, 40}, {-99, -99, -99, -99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UT_IntRect out;
        IntersectAndMapRect(out, c.from, c.to, c.clip);
        EXPECT_EQ(out, c.out);
    }
}

} // namespace
