// The letters of a text run: which characters are left out as blanks, and the advances between
// the letters' points.

#include "rd/TextRunBuffer.h"
#include "Font/CharClass.h"
#include "Typesetter/TypesetLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The expected answer is asked of CharClass instead of being listed here, so the buffer and the
// character tables have to agree on each code tried, blank or not.
TEST(TextRunBufferTest, ACharacterIsLeftOutExactlyWhenTheCharacterTablesCallItBlank) {
    std::vector<char16_t> codes;
    for (char16_t code = 0; code < 0x80; ++code) {
        codes.push_back(code);
    }
    // Blanks and look-alikes beyond ASCII: the next line, no-break spaces, the em space, the
    // line separator, the ideographic space, the byte-order mark.
    codes.insert(codes.end(), {0x85, 0xA0, 0x1680, 0x2003, 0x2007, 0x2028, 0x3000, 0xFEFF});
    const LineBaseline baseline({0, 0}, {1000, 0});
    for (const char16_t code : codes) {
        SCOPED_TRACE(static_cast<int>(code));
        // A new buffer for each code, so Empty() tells of this one Append and not of a letter kept
        // earlier.
        TextRunBuffer run;
        run.Restart(&baseline);
        run.Append(code, 0.5);
        EXPECT_EQ(run.Empty(), CharClass::IsWhiteSpace(code));
    }
}

TEST(TextRunBufferTest, AdvancesAreTheStraightDistancesBetweenTheLetters) {
    constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        LineBaseline baseline;
    } cases[] = {
        {"level, left to right", {{1000.5, 7000.25}, {91000.75, 7000.25}}},
        {"level, right to left", {{91000.75, 7000.25}, {1000.5, 7000.25}}},
        {"upright", {{3000, 1000.5}, {3000, 81000.25}}},
        {"slanted", {{1000, 2000}, {61000.5, 43000.25}}},
        {"level at a height that is no number", {{1000, kNoNumber}, {9000, kNoNumber}}},
        {"ending infinitely far across", {{1000, 5000}, {kInfinite, 5000}}},
    };
    // The steps are uneven (0.1, 0.25, 0.25, 0.4), so a buffer that spaced its letters equally
    // would not pass, and both ends of the baseline are included.
    const double parameters[] = {0.0, 0.1, 0.35, 0.6, 1.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextRunBuffer run;
        run.Restart(&c.baseline);
        for (const double parameter : parameters) {
            run.Append(u'x', parameter);
        }
        // Five letters have four gaps between them. This must stop the test on failure, because
        // the loop below indexes Advances() by that count.
        ASSERT_EQ(run.Advances().size(), std::size(parameters) - 1);
        for (size_t i = 1; i < std::size(parameters); ++i) {
            const RealPoint a = c.baseline.PointAt(parameters[i - 1]);
            const RealPoint b = c.baseline.PointAt(parameters[i]);
            // A distance has no sign, so the right-to-left line expects positive advances just as
            // the left-to-right one does.
            const double expected = std::hypot(b.x - a.x, b.y - a.y);
            const double advance = run.Advances()[i - 1];
            // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct NaN advance.
            // Other values are compared exactly, without a tolerance.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(advance)) << i;
            } else {
                EXPECT_EQ(advance, expected) << i;
            }
        }
    }
}

} // namespace
