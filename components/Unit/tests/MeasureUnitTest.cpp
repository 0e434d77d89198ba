/*
 * Checks MeasureUnit through tables of cases: formatting, parsing, plain conversions, default
 * decimals and device rectangles. Most tables name a kind per row and build a fresh unit from it,
 * and None or the out-of-range kind 6 covers the fallback to zero or empty text. Text and parsed
 * values are compared exactly, so a change in a factor, a suffix or the rounding shows up here.
 */
#include "Unit/MeasureUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

TEST(MeasureUnit, FormatInEachUnit) {
    struct Case {
        uint32_t kind;
        double micrometres;
        const char* text;
    };
    // The same 210000 micrometres pass through each unit: 210000 / 25400 is about 8.268, shown as
    // 8.27, and 210000 / 352.806 is about 595.23, shown as 595.2. A small negative length keeps
    // its sign even when its digits round to zero.
    const Case cases[] = {
        {MeasureUnit::Millimetre, 210000.0, "210.0 mm"},
        {MeasureUnit::Inch, 210000.0, "8.27\""},
        {MeasureUnit::HiMetric, 210000.0, "21000.0 HiMetric"},
        {MeasureUnit::LoMetric, 210000.0, "2100.0 LoMetric"},
        {MeasureUnit::Point, 210000.0, "595.2 point"},
        {MeasureUnit::Millimetre, -1250.0, "-1.2 mm"}, // 1.25 is not exact in binary: -1.25
        {MeasureUnit::Millimetre, 1350.0, "1.4 mm"},
        {MeasureUnit::Millimetre, -10.0, "-0.0 mm"},
        {MeasureUnit::Inch, 0.0, "0.00\""},
        {MeasureUnit::None, 210000.0, ""},
        {6, 210000.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.micrometres));
        EXPECT_EQ(MeasureUnit(c.kind).Format(c.micrometres), c.text);
    }
}

TEST(MeasureUnit, FormatIsNotCutShort) {
    // A fixed-size text buffer would cut a huge length; the whole number comes out.
    const std::string text = MeasureUnit(MeasureUnit::Millimetre).Format(1e40);
    // 1e40 micrometres are 1e37 mm. Fixed notation writes out the exact value of the nearest
    // double, which is why the later digits are not zeros.
    EXPECT_EQ(text, "10000000000000000719354278919532445696.0 mm");
}

TEST(MeasureUnit, ParseInEachUnit) {
    struct Case {
        uint32_t kind;
        const char* text;
        double micrometres;
    };
    // Reading stops where the number ends: "12,5" gives 12 because a comma is no decimal point,
    // and "1e" gives 1 because an exponent without digits is left out. "0x1p3" is hexadecimal, 1
    // times 2 to the power 3.
    const Case cases[] = {
        // The number passes through single precision before it is scaled.
        {MeasureUnit::Millimetre, "25.4", 25399.999618530273},
        {MeasureUnit::Millimetre, "  12.5 mm", 12500.0},
        {MeasureUnit::Millimetre, "+3", 3000.0},
        {MeasureUnit::Millimetre, "-.5", -500.0},
        {MeasureUnit::Millimetre, "1e", 1000.0},
        {MeasureUnit::Millimetre, "12,5", 12000.0},
        {MeasureUnit::Millimetre, "0x1p3", 8000.0},
        {MeasureUnit::Millimetre, "mm 12", 0.0},
        {MeasureUnit::Millimetre, "", 0.0},
        {MeasureUnit::Millimetre, "+-1", 0.0},
        {MeasureUnit::Inch, "1", 25400.0},
        {MeasureUnit::HiMetric, "7", 70.0},
        {MeasureUnit::LoMetric, "7", 700.0},
        {MeasureUnit::Point, "1", 352.80599999999998},
        {MeasureUnit::None, "12", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " '" + c.text + "'");
        EXPECT_EQ(MeasureUnit(c.kind).Parse(c.text), c.micrometres);
    }
}

TEST(MeasureUnit, ParseRefusesNumbersThatAreNotFinite) {
    const MeasureUnit unit(MeasureUnit::Millimetre);
    // from_chars accepts the spelled-out infinities and NaN, so the finiteness check has to refuse
    // them. 1e40 and -1e39 fail earlier, being beyond the float maximum of about 3.4e38.
    for (const char* text : {"inf", "-infinity", "nan", "1e40", "-1e39"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(unit.Parse(text), 0.0);
    }
}

TEST(MeasureUnit, ConversionsBothWays) {
    struct Case {
        uint32_t kind;
        double micrometres;
        double value;
    };
    const Case cases[] = {
        {MeasureUnit::Millimetre, 1000.0, 1.0}, {MeasureUnit::Inch, 25400.0, 1.0},
        {MeasureUnit::HiMetric, 10.0, 1.0},     {MeasureUnit::LoMetric, 100.0, 1.0},
        {MeasureUnit::Point, 352.806, 1.0},     {MeasureUnit::None, 1000.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const MeasureUnit unit(c.kind);
        // The reverse factors are rounded decimals, so the product may differ from 1.0 in its last
        // bits; EXPECT_DOUBLE_EQ allows for that.
        EXPECT_DOUBLE_EQ(unit.ToValue(c.micrometres), c.value);
        // None is left out because it turns 1.0 into 0, not into the row's 1000 micrometres.
        if (c.kind != MeasureUnit::None) {
            EXPECT_DOUBLE_EQ(unit.FromValue(1.0f), c.micrometres);
        }
    }
}

TEST(MeasureUnit, KindCanBeChangedInPlace) {
    MeasureUnit unit(MeasureUnit::Millimetre);
    // The table row is looked up on each call, so nothing else needs updating after this
    // assignment: 1000 micrometres become 10 units of 100.
    unit.kind = MeasureUnit::LoMetric;
    EXPECT_EQ(unit.Format(1000.0), "10.0 LoMetric");
}

TEST(MeasureUnit, DefaultDecimals) {
    // The index is the kind. The seventh entry, kind 6, lies past Point and takes None's 0. These
    // counts are separate from those Format uses: Inch has 4 here but is formatted with 2.
    const int expected[] = {0, 0, 4, 3, 0, 0, 0};
    for (uint32_t kind = 0; kind < std::size(expected); ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(MeasureUnit::DefaultDecimals(kind), expected[kind]);
    }
}

TEST(MeasureUnit, ToDeviceRect) {
    struct Case {
        const char* name;
        double x, y, width, height;
        UT_IntRect rect;
    };
    // The expected rectangles list left, top, right, bottom. A width of -30 from 10 puts the right
    // edge at -20, so the two are swapped. In the last row left and width are both at the 32-bit
    // maximum, and a wrapping sum would give -2 for the right edge.
    const Case cases[] = {
        {"plain", 10000, 20000, 30000, 40000, {10, 60, 40, 20}},
        {"negative width is ordered", 10000, 20000, -30000, 40000, {-20, 60, 10, 20}},
        {"negative height is ordered", 10000, 20000, 30000, -40000, {10, 20, 40, -20}},
        // Each value is truncated on its own before the sums.
        {"truncated separately", 10900, 20900, 900, 900, {10, 20, 10, 20}},
        {"truncated toward zero", -10900, -20900, 0, 0, {-10, -20, -10, -20}},
        {"huge values saturate", 1e30, 0, 1e30, 1e30, {2147483647, 2147483647, 2147483647, 0}},
    };
    const MeasureUnit unit(MeasureUnit::Millimetre);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unit.ToDeviceRect(c.x, c.y, c.width, c.height), c.rect);
    }
}

TEST(Millimetres, FormatHasOneDecimal) {
    // 12345 micrometres are 12.345 mm, which rounds down to one decimal.
    EXPECT_EQ(Millimetres::Format(12345.0), "12.3 mm");
    EXPECT_EQ(Millimetres::Format(0.0), "0.0 mm");
}

} // namespace
