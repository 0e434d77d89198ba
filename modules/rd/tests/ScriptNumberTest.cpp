// Script numbers written and read back by arithmetic must be the library's, digit for digit and
// bit for bit: a thousandth of a pixel between the routes moves a glyph by a whole pixel.

#include "rd/ScriptNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// What the writer wrote before: the library's fixed form, three decimals.
std::string LibraryText(double value) {
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, 3);
    return std::string(buffer.data(), written.ptr);
}

double LibraryRead(const std::string& text) {
    double value = 0;
    (void)std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void ExpectAsLibrary(double value) {
    SCOPED_TRACE(testing::Message() << "value " << std::hexfloat << value);
    const std::string expected = LibraryText(value);
    EXPECT_EQ(script_number::Text(value), expected);
    EXPECT_EQ(std::bit_cast<uint64_t>(script_number::ReadBack(value)),
              std::bit_cast<uint64_t>(LibraryRead(expected)));
}

TEST(ScriptNumberTest, EdgeCasesMatchTheLibrary) {
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 0.0004, -0.0004, 0.0005, -0.0005, 0.0015, 0.0025,
        // Exact binary halves of a thousandth: ties go to the even digit.
        0.0625, 0.1875, 0.3125, -0.0625, 2.0625, 1023.9375, 123456789.0625,
        // Just either side of a half, and of a carry into the whole part.
        std::nextafter(0.0625, 0.0), std::nextafter(0.0625, 1.0), 0.9995, 0.99949999999999994,
        0.9999999999999999, 9.9999, 99.9995, -999.9995,
        // Many decimals, tiny and subnormal values.
        3.14159265358979, 2.718281828459045, 1e-3, 1e-4, 1e-300, 5e-324, -5e-324,
        std::numeric_limits<double>::min(),
        // Large values on both sides of where the arithmetic hands over to the library.
        210000.0, 297.0, 1e9 + 0.0005, 999999999999.9995, 1e12 - 0.0625, 1e12, 1e12 + 0.5, 1e15,
        4503599627370495.5, 9007199254740993.0, 1e300, -1e300, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest()};
    for (const double value : cases) {
        ExpectAsLibrary(value);
    }
}

TEST(ScriptNumberTest, ANumberThatIsNotFiniteIsZero) {
    for (const double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(script_number::Text(value), "0.000");
        EXPECT_EQ(std::bit_cast<uint64_t>(script_number::ReadBack(value)), 0u);
    }
}

TEST(ScriptNumberTest, ManyValuesAcrossTheMagnitudesMatchTheLibrary) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> exponent(-8.0, 14.0);
    std::uniform_int_distribution<int> thousandths(-2000000, 2000000);
    for (int i = 0; i < 20000; ++i) {
        // Arbitrary values, and values on or beside a half of a thousandth, where rounding is
        // decided.
        const double sign = (i & 1) != 0 ? -1.0 : 1.0;
        ExpectAsLibrary(sign * std::pow(10.0, exponent(random)));
        const double half = (thousandths(random) + 0.5) / 1000.0;
        ExpectAsLibrary(half);
        ExpectAsLibrary(std::nextafter(half, 0.0));
        ExpectAsLibrary(std::nextafter(half, 1e9));
        // The coordinates a page gives: micrometres times 0.001.
        ExpectAsLibrary(thousandths(random) * 0.001);
        if (HasFailure()) {
            return;
        }
    }
}

TEST(ScriptNumberTest, AppendKeepsWhatTheTextHeld) {
    std::string text = "move(";
    script_number::Append(text, 12.5);
    text += ',';
    script_number::Append(text, -0.25);
    EXPECT_EQ(text, "move(12.500,-0.250");
}

} // namespace
