/*
 * Checks the tolerant equality, arithmetic, scaling, length, angle and text form of points and
 * vectors; equality lets each coordinate differ by up to 0.1, so computed results are checked
 * coordinate by coordinate.
 */
#include "GraphicSupport/RealPoint.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

namespace {

TEST(RealPoint, TolerantEquality) {
    struct Case {
        RealPoint a;
        RealPoint b;
        bool equal;
    };
    const Case cases[] = {
        {{0, 0}, {0.1, -0.1}, true},
        {{0, 0}, {0.11, 0}, false},
        {{0, 0}, {0, -0.11}, false},
        {{1e6, 1e6}, {1e6 + 0.05, 1e6 - 0.05}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(RealVector(c.a.x, c.a.y) == RealVector(c.b.x, c.b.y), c.equal);
    }
}

TEST(RealPoint, Arithmetic) {
    RealPoint p(10, 20);
    p += RealVector(1, 2);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);
    const RealVector v = RealPoint(5, 5) - RealPoint(2, 9);
    EXPECT_EQ(v.dx, 3);
    EXPECT_EQ(v.dy, -4);
    const RealVector w = (v + RealVector(1, 1)) * 2 - RealVector(0, 1);
    EXPECT_EQ(w.dx, 8);
    EXPECT_EQ(w.dy, -7);

    RealPoint q(30, 10);
    q.ScaleAbout(RealPoint(10, 10), 2, 3);
    // Distances from the centre are multiplied on each axis: 10 + (30 - 10) * 2 = 50, while y lies
    // on the centre and stays at 10 whatever the factor.
    EXPECT_EQ(q.x, 50);
    EXPECT_EQ(q.y, 10);
}

TEST(RealVector, LengthAndAngle) {
    EXPECT_DOUBLE_EQ(RealVector(3000, 4000).Length(), 5000);
    EXPECT_EQ(RealVector(0, 0).Length(), 0);
    // A negative direction is reported as a positive angle below a full turn: three quarters of a
    // turn here, not minus a quarter.
    EXPECT_NEAR(RealVector(0, -10).Angle(), Angle::FullTurn - std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(RealVector(-10, 0).Angle(), std::numbers::pi, 1e-12);
    EXPECT_EQ(RealVector(0, 0).Angle(), 0.0);
}

TEST(RealPoint, TextForm) {
    std::ostringstream os;
    os << RealPoint(1500, -250);
    EXPECT_EQ(os.str(), "1.5 mm -0.25 mm");
}

} // namespace
