#include "Typesetter/BoxItem.h"

#include "Font/SizedFont.h"
#include "FontTesting/FontTest.h"
#include "Rendara/Fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LetterItemTest : public FontTest {};

// At a size of one em (2000) the fixture's units are micrometres: x is 1000 wide, ascent 1600,
// descent -400; I is not in the face and measures as its .notdef glyph, 1000 wide.
TEST_F(LetterItemTest, BoxesInBothWritingModes) {
    struct Case {
        const char* name;
        char16_t code;
        bool capitals;
        WritingMode mode;
        char16_t shown;
        RealRect box;
    };
    const Case cases[] = {
        {"horizontal", u'x', false, WritingMode::Horizontal, u'x', RealRect(0, -400, 1000, 1600)},
        {"vertical: the box is turned", u'x', false, WritingMode::Vertical, u'x',
         RealRect(-400, 0, 1600, 1000)},
        {"capitals", u'i', true, WritingMode::Horizontal, u'I', RealRect(0, -400, 1000, 1600)},
        {"no capitals", u'i', false, WritingMode::Horizontal, u'i', RealRect(0, -400, 560, 1600)},
        {"vertical writing keeps the case", u'i', true, WritingMode::Vertical, u'i',
         RealRect(-400, 0, 1600, 560)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontSpec spec = Spec(fixture::kPlain);
        spec.capitals = c.capitals ? 1 : 0;
        const SizedFont font(fixture::kEm, spec);
        const LetterItem letter(c.code, font, c.mode);
        EXPECT_EQ(letter.CharacterCode(), c.shown);
        EXPECT_EQ(letter.Box(), c.box);
        const double width = c.box.max.x - c.box.min.x;
        EXPECT_DOUBLE_EQ(letter.Natural(), width);
        EXPECT_DOUBLE_EQ(letter.Minimum(), width);
        EXPECT_DOUBLE_EQ(letter.Maximum(), width);
        EXPECT_EQ(letter.Order(), 2);
        EXPECT_DOUBLE_EQ(letter.Height(), 1600);
    }
}

// The engine draws a character the face lacks as the face's .notdef glyph; laid out with any
// other width, the letters after it would overlap it or leave a gap.
TEST_F(LetterItemTest, LettersTheFaceLacksAreAsWideAsTheEngineDrawsThem) {
    const SizedFont font(PointSize(10), Spec(fixture::kPlain));
    rendara::FontCache engineFonts;
    std::string error;
    const RD_Font* drawn = engineFonts.Load(font.GetEngineFontName(), error);
    ASSERT_NE(drawn, nullptr) << error;
    for (char16_t code : {u'B', u'\u4E00', u'x'}) {
        SCOPED_TRACE(static_cast<int>(code));
        const LetterItem letter(code, font, WritingMode::Horizontal);
        EXPECT_DOUBLE_EQ(letter.Natural(),
                         drawn->Advance(drawn->GlyphIndex(code)) * font.GetSize());
    }
}

// The shape table keeps the letters of one font, size, capitals setting and mode: asked in turn
// for each, a letter made from it is the letter the font makes, to the bit.
TEST_F(LetterItemTest, ShapeTableAnswersForTheFontAndModeInUse) {
    FontSpec capitals = Spec(fixture::kPlain);
    capitals.capitals = 1;
    const SizedFont plain(fixture::kEm, Spec(fixture::kPlain));
    const SizedFont half(fixture::kEm / 2, Spec(fixture::kPlain));
    const SizedFont capital(fixture::kEm, capitals);
    LetterShapes shapes;
    for (int round = 0; round < 2; ++round) {
        for (const WritingMode mode : {WritingMode::Horizontal, WritingMode::Vertical}) {
            for (const SizedFont* font : {&plain, &half, &capital}) {
                for (const char16_t code : {u'x', u'i', u'\u4E00'}) {
                    const LetterItem made(shapes.Get(code, *font, mode), nullptr, 0);
                    const LetterItem expected(code, *font, mode);
                    EXPECT_EQ(made.CharacterCode(), expected.CharacterCode());
                    EXPECT_EQ(made.Box(), expected.Box());
                    EXPECT_EQ(made.Natural(), expected.Natural());
                    EXPECT_EQ(made.Current(), expected.Current());
                    EXPECT_EQ(made.Height(), expected.Height());
                    EXPECT_EQ(made.Depth(), expected.Depth());
                }
            }
        }
    }
}

} // namespace
