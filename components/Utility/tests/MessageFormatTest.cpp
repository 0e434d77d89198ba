/*
 * Each table row pairs a format and its arguments with the exact text UT_FormatMessage must
 * return, and CheckCases runs the rows for the first three tests. Those cover integers and texts,
 * reals, and the error texts that replace a conversion whose argument is absent, unsuitable or
 * refused. The last two tests turn to the byte limit: first with chosen lengths around 255, then
 * with seeded random formats where only the size of the result is checked.
 */
#include "Utility/UT_MessageFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    const char* format;
    // The arguments are a plain list, so a row can give too few, too many or the wrong kind for
    // its format.
    std::vector<UT_FormatArg> args;
    std::string expected;
};

void CheckCases(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        // The trace names the format in a failure message, and the non-fatal check lets the
        // remaining rows run.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(UT_FormatMessage(c.format, c.args), c.expected);
    }
}

TEST(MessageFormat, IntegersAndTexts) {
    // Precision is a minimum number of digits: 7 with %.3d gives 007, 0 with %.0d gives nothing,
    // and -7 with %5.3d becomes -007 and is then padded to five places. A star takes its width
    // from the list before the value, so 5, 42 fills five places, and a width of -4 means four
    // places aligned left. Arguments left over at the end are ignored.
    CheckCases({
        {"%d items", {3}, "3 items"},
        {"%5d|%-5d|%05d", {42, 42, 42}, "   42|42   |00042"},
        {"%+d|% d|%+d", {5, 5, -5}, "+5| 5|-5"},
        {"%.3d|%.0d|%5.3d", {7, 0, -7}, "007|| -007"},
        {"%x %X %#x %#o %o %#x", {255, 255, 255, 8, 0, 0}, "ff FF 0xff 010 0 0"},
        {"%u", {4000000000u}, "4000000000"},
        {"%i", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%llu", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"%ld %lu %I64d %hd %zu", {1, 2u, 3, 4, size_t{5}}, "1 2 3 4 5"},
        {"%c%c", {'O', 75}, "OK"},
        {"%s - %d%%", {"Rendering", 40}, "Rendering - 40%"},
        {"%.3s|%-6s|%6s|", {"abcdef", "ab", std::string("ab")}, "abc|ab    |    ab|"},
        {"%*d|%*d|%-*d|", {5, 42, -4, 7, 3, 1}, "   42|7   |1  |"},
        {"100%% of %d", {3, 99, 98}, "100% of 3"},
        {"no conversions", {}, "no conversions"},
    });
}

TEST(MessageFormat, RealsDoNotDependOnTheLocaleAndFollowPrintf) {
    // Exact ties round to the even digit, so 0.25 gives 0.2 and 2.5 gives 2. %g changes to
    // exponent form below 1e-4 or once the exponent reaches the precision: 123456 stays plain,
    // while 1234567 becomes 1.23457e+06. Infinity is padded with blanks even when the zero flag is
    // set, and an integer argument is accepted for %f.
    CheckCases({
        {"%f", {12.5}, "12.500000"},
        {"%.1f|%.0f|%#.0f", {0.25, 2.5, 3.0}, "0.2|2|3."},
        {"%08.2f|%-8.1f|%+.1f", {-3.14159, 2.25, 1.0}, "-0003.14|2.2     |+1.0"},
        {"%e|%.0e|%E", {12345.678, 5.0, 0.00012}, "1.234568e+04|5e+00|1.200000E-04"},
        {"%g|%g|%g|%g", {0.0001, 0.00001, 123456.0, 1234567.0}, "0.0001|1e-05|123456|1.23457e+06"},
        {"%g|%G|%#g|%.3g|%.0g", {100.0, 1e-10, 1.0, 2.5, 0.5}, "100|1E-10|1.00000|2.5|0.5"},
        {"%f|%5.1f|%E|%05f", {HUGE_VAL, std::nan(""), -HUGE_VAL, HUGE_VAL}, "inf|  nan|-INF|  inf"},
        {"%#.3g|%#.0e|%g|%g|%.10g",
         {1.5, 3.0, -0.0, 1e100, 1.0 / 3},
         "1.50|3.e+00|-0|1e+100|0.3333333333"},
        {"%f|%.*f", {3, 2, 3.14159}, "3.000000|3.14"},
    });
}

TEST(MessageFormat, ArgumentsThatDoNotFitGiveErrorTexts) {
    // An error text repeats the whole conversion, flags and width included, and formatting carries
    // on after it. In the row with "x", 5, 6 the bad width uses up both "x" and 5, so the next %d
    // gets 6. A refused conversion uses up nothing, which is why the 5 after %n still reaches %d.
    CheckCases({
        {"%d", {}, "<%d: missing argument>"},
        {"%d and %d", {1}, "1 and <%d: missing argument>"},
        {"%s", {5}, "<%s: wrong argument>"},
        {"%d", {"text"}, "<%d: wrong argument>"},
        {"%05.1d", {2.5}, "<%05.1d: wrong argument>"},
        {"%u|%x", {-1, -1}, "<%u: wrong argument>|<%x: wrong argument>"},
        {"%s", {static_cast<const char*>(nullptr)}, "<%s: wrong argument>"},
        {"%c|%c", {200, 0}, "<%c: wrong argument>|<%c: wrong argument>"},
        {"%f", {"1.5"}, "<%f: wrong argument>"},
        // The wrong argument is used up, so the ones after it stay in step.
        {"%s and %d", {1, 2}, "<%s: wrong argument> and 2"},
        {"%*d|%d", {"x", 5, 6}, "<%*d: wrong argument>|6"},
        {"%.*s", {}, "<%.*s: missing argument>"},
        // Conversions that write memory or show addresses are refused and take no argument.
        {"%n%d", {5}, "<%n: bad conversion>5"},
        {"%p", {1}, "<%p: bad conversion>"},
        {"50%", {}, "50<%: bad conversion>"},
        {"%-5", {1}, "<%-5: bad conversion>"},
        {"%y|%d", {4}, "<%y: bad conversion>|4"},
    });
}

TEST(MessageFormat, ResultIsCutAt255BytesWithoutSplittingACharacter) {
    const std::string longText(300, 'a');
    const std::string twoByteChar = "\xC3\xA9"; // e with an acute accent
    struct CutCase {
        const char* name;
        std::string format;
        std::vector<UT_FormatArg> args;
        std::string expected;
    };
    // A two-byte character after 254 bytes would end at byte 256, so it is dropped whole and 254
    // bytes remain. After 253 bytes it ends exactly at 255 and stays, and only the b is lost.
    // Padding counts towards the limit too: the left-aligned field keeps 1 and 254 blanks, and the
    // bar after it is cut.
    const std::vector<CutCase> cases = {
        {"long argument", "%s", {longText}, std::string(255, 'a')},
        {"long literal", longText, {}, std::string(255, 'a')},
        {"wide field", "%300d", {1}, std::string(255, ' ')},
        {"wide left field", "%-300d|", {1}, "1" + std::string(254, ' ')},
        {"huge width", "%99999999999999d", {1}, std::string(255, ' ')},
        {"huge precision", "%.99999f", {1.0}, "1." + std::string(253, '0')},
        {"character across the limit",
         std::string(254, 'a') + twoByteChar,
         {},
         std::string(254, 'a')},
        {"character at the limit",
         std::string(253, 'a') + twoByteChar + "b",
         {},
         std::string(253, 'a') + twoByteChar},
        {"precision inside a character", "%.1s", {twoByteChar}, ""},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UT_FormatMessage(c.format, c.args), c.expected);
    }
    // The third argument sets a smaller limit, here 4 bytes.
    EXPECT_EQ(UT_FormatMessage("%s", std::vector<UT_FormatArg>{"abcdef"}, 4), "abcd");
}

// Formats made of random pieces, with arguments of every kind: whatever the mix, the result
// stays within its limit and the sanitizers see no fault.
TEST(MessageFormat, RandomFormatsStayBounded) {
    // The pieces include the two halves of a two-byte character on their own, and digits that can
    // join into widths too large for an int.
    const std::vector<std::string> pieces = {
        "%", "d",  "s", "f", "g",  "x", "c", "n", "*",    ".",    "-", "+", "#",  "0",
        "9", "99", "l", "I", "64", "%", " ", "a", "\xC3", "\xA9", "e", "u", "%%", "123456789"};
    const std::string text(200, 'z');
    // There are ten arguments but up to 23 pieces, so some formats run out of arguments.
    const std::vector<UT_FormatArg> args = {
        -7, 3u, 1e300, text, -0.0, std::numeric_limits<int64_t>::min(), "x", 100000, 2.5, -1};
    // The fixed seed repeats the same formats on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string format;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
            format += pieces[random() % pieces.size()];
        const std::string result = UT_FormatMessage(format, args);
        ASSERT_LE(result.size(), UT_MessageTextLimit) << format;
    }
}

} // namespace
