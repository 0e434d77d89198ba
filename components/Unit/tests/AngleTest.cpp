/*
 * Checks angles made from displacements, their normalisation into one turn, and the text form of
 * lengths. The angle tests run tables of cases within a tolerance of 1e-12, and each case is
 * traced so that a failure names its input.
 */
#include "Unit/Angle.h"
#include "Unit/Length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

TEST(Angle, FromDisplacement) {
    struct Case {
        double dx, dy;
        double radians;
    };
    // The last three rows matter for signed zeros, for which atan2 alone can return pi or -pi
    // instead of 0.
    const Case cases[] = {
        {1, 0, 0.0},
        {0, 1, std::numbers::pi / 2},
        {-1, 0, std::numbers::pi},
        // Negative directions get the stored full turn added, not 2 pi.
        {0, -1, Angle::FullTurn - std::numbers::pi / 2},
        {1, -1, Angle::FullTurn - std::numbers::pi / 4},
        {0, 0, 0.0},
        {-0.0, -0.0, 0.0},
        {-0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        const Angle angle(c.dx, c.dy);
        EXPECT_NEAR(angle.radians, c.radians, 1e-12);
        EXPECT_GE(angle.radians, 0.0);
        EXPECT_LT(angle.radians, Angle::FullTurn);
    }
}

TEST(Angle, Normalise) {
    struct Case {
        double in;
        double out;
    };
    // -7.0 needs both steps, the remainder and the added turn, while 20.0 loses three turns and
    // ends near 1.150. Each row runs through the static and the member form.
    const Case cases[] = {
        {-0.5, 5.783185308},
        {1.0, 1.0},
        {7.0, 7.0 - 6.283185308},
        {-7.0, 2 * 6.283185308 - 7.0},
        {20.0, 20.0 - 3 * 6.283185308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(Angle::Normalise(c.in), c.out, 1e-12);
        Angle angle = Angle::FromRadians(c.in);
        angle.Normalise();
        EXPECT_NEAR(angle.radians, c.out, 1e-12);
    }
}

// 12500 micrometres are 12.5 mm: the default format drops trailing zeros, while fixed with
// precision 2 pads to 12.50.
TEST(Length, TextFormFollowsStreamFormat) {
    std::ostringstream plain;
    plain << Length(12500.0);
    EXPECT_EQ(plain.str(), "12.5 mm");

    std::ostringstream fixed;
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    fixed << Length(12500.0);
    EXPECT_EQ(fixed.str(), "12.50 mm");
}

} // namespace
