/*
 * Checks a segment whose start, direction and bounds have to agree after construction and after
 * moving. Projection works on the endless line through the segment, while intersection counts only
 * points that lie on both segments, ends included. Points are compared with the 0.1 tolerance,
 * parameters and lengths almost exactly.
 */
#include "GraphicSupport/RealSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

TEST(RealSegment, KeepsBoundsInStep) {
    // A default segment has no length and sits at the origin, so its bounds are a zero-size
    // rectangle, not the empty one that a default RealRect gives.
    const RealSegment fresh;
    EXPECT_EQ(fresh.Start(), RealPoint(0, 0));
    EXPECT_FALSE(fresh.Bounds().IsEmpty());
    EXPECT_EQ(fresh.Bounds(), RealRect(0, 0, 0, 0));

    RealSegment s(RealPoint(10, 20), RealPoint(0, 5));
    EXPECT_EQ(s.Direction(), RealVector(-10, -15));
    EXPECT_EQ(s.Bounds(), RealRect(0, 5, 10, 20));
    s.Offset(1, 1);
    EXPECT_EQ(s.Start(), RealPoint(11, 21));
    EXPECT_EQ(s.Direction(), RealVector(-10, -15));
    EXPECT_EQ(s.Bounds(), RealRect(1, 6, 11, 21));
    // The start (11, 21) plus half the direction (-10, -15).
    EXPECT_EQ(s.PointAt(0.5), RealPoint(6, 13.5));
    EXPECT_DOUBLE_EQ(RealSegment(RealPoint(0, 0), RealPoint(3000, 4000)).Length(), 5000);
}

TEST(RealSegment, Project) {
    struct Case {
        const char* name;
        RealSegment segment;
        RealPoint p;
        RealPoint projected;
    };
    const Case cases[] = {
        {"onto x axis", {{0, 0}, {10, 0}}, {5, 7}, {5, 0}},
        {"beyond the end is not clamped", {{0, 0}, {10, 0}}, {25, -3}, {25, 0}},
        {"diagonal", {{0, 0}, {10, 10}}, {10, 0}, {5, 5}},
        // A segment without length has no line; its start is the nearest defined answer.
        {"zero length", {{4, 4}, {4, 4}}, {9, 1}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RealPoint p = c.segment.Project(c.p);
        // NaN is looked for on its own, so that the zero-length case does not rest on how the
        // tolerant comparison treats it.
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
        EXPECT_EQ(p, c.projected);
    }
}

TEST(RealSegment, Intersect) {
    struct Case {
        const char* name;
        RealSegment a;
        RealSegment b;
        bool crosses;
        double parameter;
        int orientation;
    };
    const Case cases[] = {
        {"crossing upward", {{0, 0}, {10, 0}}, {{5, -5}, {5, 5}}, true, 0.5, 0},
        {"crossing downward", {{0, 0}, {10, 0}}, {{5, 5}, {5, -5}}, true, 0.5, 1},
        {"at the very end", {{0, 0}, {10, 0}}, {{10, -5}, {10, 5}}, true, 1.0, 0},
        {"touching by an end", {{0, 0}, {10, 0}}, {{2, 0}, {2, 5}}, true, 0.2, 0},
        {"short of the other", {{0, 0}, {10, 0}}, {{5, 1}, {5, 5}}, false, 0, 0},
        {"past the end", {{0, 0}, {10, 0}}, {{11, -5}, {11, 5}}, false, 0, 0},
        {"parallel", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false, 0, 0},
        {"collinear", {{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double parameter = -1;
        int orientation = -1;
        EXPECT_EQ(c.a.Intersect(c.b, parameter, orientation), c.crosses);
        // The parameter runs from 0 to 1 along the first segment: a crossing at x = 2 of 10 gives
        // 0.2. With that segment running towards larger x, orientation is 0 when the other one
        // rises and 1 when it falls. Neither value is checked without a crossing.
        if (c.crosses) {
            EXPECT_DOUBLE_EQ(parameter, c.parameter);
            EXPECT_EQ(orientation, c.orientation);
        }
    }
}

TEST(RealSegment, EqualityAndText) {
    const RealSegment a(RealPoint(0, 0), RealPoint(10, 0));
    EXPECT_EQ(a, RealSegment(RealPoint(0.05, 0), RealPoint(10.1, 0)));
    EXPECT_NE(a, RealSegment(RealPoint(0, 0), RealPoint(10, 0.2)));

    std::ostringstream os;
    // The text gives the start and the end, not the direction, which would read 2 mm -2 mm.
    os << RealSegment(RealPoint(1000, 2000), RealPoint(3000, 0));
    EXPECT_EQ(os.str(), "1 mm 2 mm 3 mm 0 mm");
}

} // namespace
