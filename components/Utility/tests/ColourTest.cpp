/*
 * Checks that a colour built from separate bytes, a packed word or float fractions holds the
 * expected bytes, and that those bytes read back as fractions; the four-byte constructor checked
 * first supplies the expected colours later.
 */
#include "Utility/UT_Colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Colour, Construction) {
    EXPECT_EQ(UT_Colour(), UT_Colour(0, 0, 0, 255));
    const UT_Colour c(1, 2, 3, 4);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.green, 2);
    EXPECT_EQ(c.blue, 3);
    EXPECT_EQ(c.alpha, 4);
    EXPECT_NE(c, UT_Colour(1, 2, 3, 5));
}

TEST(Colour, FromPackedWord) {
    // Bytes from the lowest up: 10, 20, 30, 40.
    const uint32_t packed = 10u | 20u << 8 | 30u << 16 | 40u << 24;
    EXPECT_EQ(UT_Colour(packed, false), UT_Colour(10, 20, 30, 255));
    EXPECT_EQ(UT_Colour(packed, true), UT_Colour(10, 20, 30, 40));
}

TEST(Colour, FromFractions) {
    struct Case {
        float fraction;
        uint8_t byte;
    };
    const Case cases[] = {
        {1.0f, 255},
        {0.5f, 128},
        {0.0f, 0},
        {0.2f, 51},
        // Out-of-range fractions are held at the ends of the byte.
        {2.0f, 255},
        {-1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        // The tried fraction goes into red and alpha. Since 0.5 * 255 = 127.5 must give 128,
        // cutting off the decimals would fail.
        const UT_Colour colour = UT_Colour::FromFractions(c.fraction, 0.0f, 1.0f, c.fraction);
        EXPECT_EQ(colour, UT_Colour(c.byte, 0, 255, c.byte));
    }
}

TEST(Colour, FractionsOfBytes) {
    const UT_Colour c(255, 0, 51, 0);
    // Compared exactly, which pins the factor used; the product is only close to 1.
    EXPECT_EQ(c.RedFraction(), 255 * 0.003921569f);
    EXPECT_FLOAT_EQ(c.RedFraction(), 1.0f);
    EXPECT_EQ(c.GreenFraction(), 0.0f);
    EXPECT_FLOAT_EQ(c.BlueFraction(), 0.2f);
}

} // namespace
