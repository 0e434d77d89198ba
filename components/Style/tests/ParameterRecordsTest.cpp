/*
 * Checks the small parameter records that attributes carry: how factors given out of order are
 * corrected, how a relative measure resolves in each mode, and which bytes each record is stored
 * as. A record goes to bytes through StoredBytes and comes back through ReadBack, and the stored
 * form starts with four version bytes ahead of the body. Some tests build the bytes by hand
 * instead, which lets them feed the reader values that the constructors would have corrected. The
 * tests share no state and can run in any order.
 */
#include "Style/FactorTriple.h"
#include "Style/IntPair.h"
#include "Style/OptionalMeasure.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"

#include "StyleTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <span>
#include <string>

namespace {

using Five = std::array<float, 5>;
using Three = std::array<float, 3>;

// Version words 0.0 are not included.
std::string FloatBytes(std::span<const float> values) {
    std::string bytes;
    for (float f : values) {
        // Shifting the bit pattern, rather than copying memory, gives the low byte first on any
        // host. 1.0f is 0x3F800000 and becomes 00 00 80 3F.
        const auto bits = std::bit_cast<uint32_t>(f);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(bits >> (8 * i)));
        }
    }
    return bytes;
}

TEST(SpacingParametersTest, DefaultRecordIsCompleteAndStable) {
    // The fifth value is defined from the start, so two default records store the same bytes.
    SpacingParameters a;
    SpacingParameters b;
    EXPECT_EQ(a.GetFactors(), (Five{18, 50, 100, 100, 100}));
    EXPECT_EQ(a.GetCharCode(), u' ');
    EXPECT_EQ(a.WidthBase().GetFactor(), 1.0f);
    EXPECT_EQ(StoredBytes(a), StoredBytes(b));
}

TEST(SpacingParametersTest, NormalisedWhereverValuesAreSet) {
    struct Case {
        Five given;
        Five kept;
    };
    // The second factor is the fixed point: the first is lowered to it, and the third and fourth
    // are raised to it. In {10, 20, 30, 15, 1} the fourth becomes 20, the second factor, not 30,
    // the third. The fifth is left alone, even when negative.
    const Case cases[] = {
        {{30, 20, 10, 5, 0}, {20, 20, 20, 20, 0}},     {{10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}},
        {{10, 20, 30, 15, 1}, {10, 20, 30, 20, 1}},    {{25, 20, 30, 40, -3}, {20, 20, 30, 40, -3}},
        {{-5, -10, -20, 0, 0}, {-10, -10, -10, 0, 0}},
    };
    for (const Case& c : cases) {
        const Five& g = c.given;
        const bool unchanged = g == c.kept;
        SCOPED_TRACE(testing::Message() << g[0] << " " << g[1] << " " << g[2] << " " << g[3]);

        const SpacingParameters made(g[0], g[1], g[2], g[3], g[4], u'm', 2);
        EXPECT_EQ(made.GetFactors(), c.kept);
        EXPECT_EQ(made.WidthBase().GetSource(), 2);

        SpacingParameters set;
        // SetValues returns true only if the values were kept exactly as given, and false if it
        // had to correct one. Corrected values are still stored, as the next check shows.
        EXPECT_EQ(set.SetValues(g[0], g[1], g[2], g[3], g[4]), unchanged);
        EXPECT_EQ(set.GetFactors(), c.kept);

        // Stored unnormalised (as an older or foreign writer might) and read.
        std::string bytes = std::string(4, '\0') + FloatBytes(g);
        // The character code comes after the five floats, so the input is 4 + 20 + 1 = 25 bytes
        // long.
        bytes += "m";
        SpacingParameters read;
        ReadBack(bytes, read);
        EXPECT_EQ(read.GetFactors(), c.kept);
        EXPECT_EQ(read.GetCharCode(), u'm');
    }
}

TEST(FactorTripleTest, NormalisedWhereverValuesAreSet) {
    struct Case {
        Three given;
        Three kept;
    };
    // The same rule with three factors: the second stays, the first may not exceed it and the
    // third may not fall below it. {30, 20, 10} therefore becomes 20 three times.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},    {{-5, 0, 10}, {-5, 0, 10}},   {{5, 0, 10}, {0, 0, 10}},
        {{0, 10, 5}, {0, 10, 10}}, {{30, 20, 10}, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        const Three& g = c.given;
        SCOPED_TRACE(testing::Message() << g[0] << " " << g[1] << " " << g[2]);
        const FactorTriple made(g[0], g[1], g[2], 0);
        EXPECT_EQ(made.GetFactors(), c.kept);
        EXPECT_EQ(made.WidthBase().GetFactor(), 0.5f);

        FactorTriple set;
        EXPECT_EQ(set.SetValues(g[0], g[1], g[2]), g == c.kept);
        EXPECT_EQ(set.GetFactors(), c.kept);

        std::string bytes = std::string(4, '\0') + FloatBytes(g);
        FactorTriple read;
        ReadBack(bytes, read);
        EXPECT_EQ(read.GetFactors(), c.kept);
    }
}

TEST(RelativeMeasureTest, ResolvesAgainstDefaultAndBase) {
    struct Case {
        RelativeMeasure measure;
        double resolved;
    };
    // Resolved with default 700 and base 1000. No mode gives the default, an absolute length
    // ignores both, a relative one is added to the base (1000 - 100 = 900) and a percentage scales
    // it (1000 * 120 / 100 = 1200). The unknown mode 9 falls back to the default.
    const Case cases[] = {
        {RelativeMeasure(), 700.0},
        {RelativeMeasure::MakeAbsolute(250.0), 250.0},
        {RelativeMeasure::MakeRelative(0.0), 1000.0},
        {RelativeMeasure::MakeRelative(-100.0), 900.0},
        {RelativeMeasure::MakePercent(120.0f), 1200.0},
        {RelativeMeasure(9, 50.0f, 3.0), 700.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure.GetMode());
        EXPECT_NEAR(c.measure.Resolve(700.0, 1000.0), c.resolved, 1e-9);
    }

    // A getter asked for the wrong mode returns false and must leave its argument untouched, so
    // -1.0 has to survive the first call.
    double out = -1.0;
    EXPECT_FALSE(RelativeMeasure::MakeRelative(5.0).GetAbsolute(out));
    EXPECT_EQ(out, -1.0);
    EXPECT_TRUE(RelativeMeasure::MakeAbsolute(5.0).GetAbsolute(out));
    EXPECT_EQ(out, 5.0);
    float percent = -1.0f;
    EXPECT_FALSE(RelativeMeasure::MakeAbsolute(5.0).GetPercent(percent));
    EXPECT_TRUE(RelativeMeasure::MakePercent(80.0f).GetPercent(percent));
    EXPECT_EQ(percent, 80.0f);
}

TEST(RelativeMeasureTest, StoresOnlyTheFieldItsModeUses) {
    struct Case {
        RelativeMeasure measure;
        size_t bodySize;
    };
    // The mode takes 2 bytes, a length 8 more and a percentage 4 more, hence 2, 10 or 6. In the
    // first case 3.0f and 4.0 are not stored, yet the record read back must compare equal, so
    // equality has to ignore fields the mode does not use.
    const Case cases[] = {
        {RelativeMeasure(RelativeMeasure::None, 3.0f, 4.0), 2},
        {RelativeMeasure::MakeAbsolute(1234.5), 10},
        {RelativeMeasure::MakeRelative(-12.25), 10},
        {RelativeMeasure::MakePercent(87.5f), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure.GetMode());
        RelativeMeasure written = c.measure;
        const std::string bytes = StoredBytes(written);
        EXPECT_EQ(bytes.size(), 4 + c.bodySize);
        RelativeMeasure read(RelativeMeasure::Absolute, 1.0f, 2.0);
        ReadBack(bytes, read);
        EXPECT_EQ(read, c.measure);
        EXPECT_EQ(read.GetMode(), c.measure.GetMode());
    }
}

TEST(OptionalMeasureTest, AbsentMeasureKeepsItsLengthThroughStorage) {
    // Unlike a relative measure without a mode, an absent measure still writes its length: 8 of
    // the 12 body bytes are the double, which leaves 4 for the presence flag.
    OptionalMeasure absent(0, 4233.672);
    OptionalMeasure read(1, 0.0);
    ReadBack(StoredBytes(absent), read);
    EXPECT_FALSE(read.IsPresent());
    EXPECT_EQ(read.GetLength(), 4233.672);
    EXPECT_EQ(StoredBytes(absent).size(), 4u + 12u);
}

TEST(IntPairTest, StoredAsTwoIntegers) {
    IntPair pair(-80, 120);
    const std::string bytes = StoredBytes(pair);
    // After the version bytes come two 32-bit integers, low byte first: -80 is 0xFFFFFFB0 and 120
    // is 0x78. The explicit length 12 is needed because the literal contains zero bytes, and
    // without it the string would end at the first one.
    EXPECT_EQ(bytes, std::string("\0\0\0\0\xB0\xFF\xFF\xFF\x78\0\0\0", 12));
    IntPair read;
    ReadBack(bytes, read);
    EXPECT_EQ(read, pair);
}

} // namespace
