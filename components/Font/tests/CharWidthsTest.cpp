/*
 * Checks that word and letter spacing given in percent come out as widths in the unit of the font
 * size. Each test builds a sized font from the kerned fixture, passes it to the width function
 * with the percentages and compares the results with fractions worked out by hand. Word spacing is
 * a share of a character's advance, or of the size itself for the space; letter spacing is a share
 * of half the size.
 */
#include "Font/CharWidths.h"

#include "FontTesting/FontTest.h"

namespace {

using namespace fixture;

class CharWidthsTest : public FontTest {};

TEST_F(CharWidthsTest, WordSpacingIsAShareOfTheCharactersAdvanceOrOfTheSize) {
    const double size = PointSize(10);
    const SizedFont font(size, Spec(kKerned));
    struct Case {
        char16_t character;
        double base;
    };
    const Case cases[] = {
        {u' ', size},                   // the space measures one font size, not its advance
        {u'm', 1700 / kEm * size},      // the default of word spacing
        {u'\u2014', 2000 / kEm * size}, // above 255: its own advance
        {u'B', 1000 / kEm * size},      // unmapped: the .notdef glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        const SpacingParameters spacing(17, 25, 50, 60, 80, c.character, 0);
        const auto widths = WordSpaceWidths(spacing, font);
        EXPECT_DOUBLE_EQ(widths[0], c.base * 0.17);
        EXPECT_DOUBLE_EQ(widths[1], c.base * 0.25);
        EXPECT_DOUBLE_EQ(widths[2], c.base * 0.50);
        EXPECT_DOUBLE_EQ(widths[3], c.base * 0.60);
        EXPECT_DOUBLE_EQ(widths[4], c.base * 0.80);
    }
    const SpacingParameters space(17, 25, 50, 50, 50, u' ', 0);
    // At 10 points the size is 3528.06, and 25 percent of it is 882.015.
    EXPECT_NEAR(WordSpaceWidths(space, font)[1], 882.015, 1e-9);
}

TEST_F(CharWidthsTest, LetterSpacingIsAShareOfHalfTheSize) {
    const double size = PointSize(12);
    const SizedFont font(size, Spec(kKerned));
    const FactorTriple spacing(-5, 10, 20, 0);
    const auto widths = LetterSpaceWidths(spacing, font);
    // A negative share gives a negative width: -5 percent of half of 4233.672 is -105.8418.
    EXPECT_DOUBLE_EQ(widths[0], -0.05 * size / 2);
    EXPECT_DOUBLE_EQ(widths[1], 0.10 * size / 2);
    EXPECT_DOUBLE_EQ(widths[2], 0.20 * size / 2);
}

} // namespace
