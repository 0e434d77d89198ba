// The engine draws what the typesetter measured: the name a sized font gives the engine makes
// the engine's font loader choose the very face measured here.

#include "Font/SizedFont.h"
#include "FontTesting/FontTest.h"
#include "Rendara/Fonts.h"

#include <string>

namespace {

class EngineFaceTest : public FontTest {};

TEST_F(EngineFaceTest, TheEngineLoadsTheMeasuredFaceByItsName) {
    struct Case {
        const char* face;
        int32_t weight;
        int32_t italic;
        const char* engineName;
    };
    const Case cases[] = {
        {"Times New Roman", 400, 0, "Liberation Serif"},
        {"Times New Roman", 700, 1, "Liberation Serif:bold:italic"},
        {"Arial", 600, 0, "Liberation Sans:bold"},
        {"Courier New", 400, 1, "Liberation Mono:italic"},
        {"MS Sans Serif", 400, 0, "Liberation Sans"},
        {fixture::kKerned, 400, 0, "Quill Fixture"},
        {fixture::kKerned, 700, 0, "Quill Fixture:bold"}, // no bold face: the regular one
    };
    rendara::FontCache engineFonts;
    const double size = PointSize(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
        const SizedFont font(size, Spec(c.face, c.weight, c.italic));
        EXPECT_EQ(font.GetEngineFontName(), c.engineName);
        std::string error;
        const RD_Font* drawn = engineFonts.Load(font.GetEngineFontName(), error);
        ASSERT_NE(drawn, nullptr) << error;
        EXPECT_EQ(drawn->file, font.Metrics().GetFontFile());
        // The fixture lacks W and the quote: they measure as the .notdef glyph the engine draws.
        for (char16_t code : {u'A', u'W', u'i', u'\u201C', u'\u20AC'}) {
            SCOPED_TRACE(static_cast<int>(code));
            EXPECT_DOUBLE_EQ(drawn->Advance(drawn->GlyphIndex(code)) * size, font.GetAdvance(code));
        }
    }
}

TEST_F(EngineFaceTest, CharactersAbove255HaveTheirOwnWidthsInTheDefaultFace) {
    const SizedFont font(1.0, Spec("Times New Roman"));
    for (char16_t code : {u'\u201C', u'\u2013', u'\u20AC', u'\u2019'}) {
        SCOPED_TRACE(static_cast<int>(code));
        const CharMetrics& m = font.GetCharMetrics(code);
        EXPECT_EQ(m.code, code);
        EXPECT_GT(m.Advance(), 0.0);
        EXPECT_LT(m.Advance(), 1.0);
    }
}

} // namespace
