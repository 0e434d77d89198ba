/*
 * Checks a rectangle kept as a minimum and a maximum corner, where emptiness is not a flag but a
 * minimum lying above its maximum. One tolerance of 0.1 runs through emptiness, containment and
 * touching. Tables with cases on both sides of that limit fix where the answers change, and the
 * remaining tests cover the calls that change a rectangle in place.
 */
#include "GraphicSupport/RealRect.h"

#include <gtest/gtest.h>

namespace {

TEST(RealRect, NewRectangleIsEmpty) {
    RealRect r;
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.min.x, 1000);
    EXPECT_EQ(r.max.x, 0);
    EXPECT_FALSE(r.Contains(RealPoint(500, 500)));

    // One included point makes a rectangle of zero size, which is not empty because its minimum
    // does not exceed its maximum.
    r.Include(RealPoint(5, 5));
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.min.x, 5);
    EXPECT_EQ(r.max.y, 5);
}

TEST(RealRect, EmptinessIsTolerant) {
    struct Case {
        RealRect r;
        bool empty;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, false},  {{0, 0, 0, 0}, false},
        {{0.1, 0, 0, 0}, false}, // minimum above maximum by the tolerance exactly
        {{0.11, 0, 0, 0}, true},  {{0, 0.11, 0, 0}, true},
        {{20, 20, 10, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.r);
        EXPECT_EQ(c.r.IsEmpty(), c.empty);
    }
}

// The two-point constructor sorts each axis on its own, so (10, 0) and (0, 10) give 0, 0, 10, 10;
// Set stores what it is given, which can make an empty rectangle.
TEST(RealRect, SetBoundsOrdersCorners) {
    const RealRect r(RealPoint(10, 0), RealPoint(0, 10));
    EXPECT_EQ(r.min.x, 0);
    EXPECT_EQ(r.min.y, 0);
    EXPECT_EQ(r.max.x, 10);
    EXPECT_EQ(r.max.y, 10);

    RealRect unordered;
    unordered.Set(10, 0, 0, 10); // kept as given
    EXPECT_EQ(unordered.min.x, 10);
    EXPECT_TRUE(unordered.IsEmpty());
}

TEST(RealRect, ContainsWithinTolerance) {
    const RealRect r(0, 0, 10, 10);
    struct Case {
        RealPoint p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},      {{-0.1, 5}, true},   {{10.1, 10.1}, true},
        {{-0.11, 5}, false}, {{5, 10.11}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p);
        EXPECT_EQ(r.Contains(c.p), c.inside);
    }
}

TEST(RealRect, IntersectsAndIntersection) {
    struct Case {
        const char* name;
        RealRect a;
        RealRect b;
        bool intersects;
        bool intersectionEmpty;
    };
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 20, 20}, true, false},
        {"disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, false, true},
        {"touching within tolerance", {0, 0, 10, 10}, {10.05, 0, 20, 10}, true, false},
        {"just apart", {0, 0, 10, 10}, {10.11, 0, 20, 10}, false, true},
        {"with an empty one", {0, 0, 10, 10}, RealRect(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both orders are asked because the answer must not depend on which rectangle is asked. A
        // gap of 0.05 still intersects, and the common part, from 10.05 to 10, is not empty by the
        // same tolerance.
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
        EXPECT_EQ(c.a.Intersection(c.b).IsEmpty(), c.intersectionEmpty);
    }

    const RealRect common = RealRect(0, 0, 10, 10).Intersection(RealRect(5, -5, 20, 8));
    EXPECT_EQ(common, RealRect(5, 0, 10, 8));

    RealRect inPlace(0, 0, 10, 10);
    inPlace.Intersect(RealRect(5, -5, 20, 8));
    EXPECT_EQ(inPlace, common);
    inPlace.IntersectionOf(inPlace, RealRect(6, 1, 7, 2)); // an operand may be the result
    EXPECT_EQ(inPlace, RealRect(6, 1, 7, 2));
}

TEST(RealRect, Union) {
    RealRect r;
    r.Union(RealRect());
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.min.x, 1000); // the empty form

    r.Union(RealRect(0, 0, 10, 10));
    EXPECT_EQ(r, RealRect(0, 0, 10, 10));
    r.Union(RealRect(20, 20, 10, 10)); // empty: no change
    EXPECT_EQ(r, RealRect(0, 0, 10, 10));
    r.Union(RealRect(-5, 2, 8, 30));
    EXPECT_EQ(r, RealRect(-5, 0, 10, 30));
}

TEST(RealRect, IncludeWithinToleranceReplacesMinimum) {
    RealRect r(0, 0, 10, 10);
    // 0.05 lies above the minimum of 0 but within the tolerance of it, so it replaces it and the
    // left edge moves inwards.
    r.Include(RealPoint(0.05, 20));
    EXPECT_EQ(r.min.x, 0.05);
    EXPECT_EQ(r.max.y, 20);
    r.Include(RealPoint(-3, 5));
    EXPECT_EQ(r.min.x, -3);
    EXPECT_EQ(r.min.y, 0);
}

TEST(RealRect, MovingAndScaling) {
    RealRect r(0, 0, 10, 10);
    r.Offset(5, -5);
    EXPECT_EQ(r, RealRect(5, -5, 15, 5));
    r += RealVector(-5, 5);
    EXPECT_EQ(r, RealRect(0, 0, 10, 10));
    // The minimum becomes 10 + (0 - 10) * 2 = -10 in x and 10 + (0 - 10) * 0.5 = 5 in y; the
    // corner on the centre stays.
    r.ScaleAbout(RealPoint(10, 10), 2, 0.5);
    EXPECT_EQ(r, RealRect(-10, 5, 10, 10));
}

} // namespace
