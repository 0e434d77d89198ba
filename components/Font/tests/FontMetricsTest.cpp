/*
 * Checks the numbers that layout takes from a font, first as fractions of the em in FontMetrics
 * and then multiplied by the size in SizedFont. The fixture fonts have an em of 2000 units, so
 * expected values are written as font units over kEm. Font-wide values, character widths, missing
 * glyphs and kerning are compared with those known tables, and the last tests need no font at all.
 */
#include "Font/FontMetrics.h"

#include "Font/SizedFont.h"
#include "FontTesting/FontTest.h"

namespace {

using namespace fixture;

class FontMetricsTest : public FontTest {};

TEST_F(FontMetricsTest, FontWideValuesAreTheTablesOverTheEm) {
    const auto metrics = FontCache::Shared().Lookup(Spec(kKerned));
    ASSERT_EQ(metrics->GetFamilyName(), kKerned);
    EXPECT_EQ(metrics->GetEmSquare(), 2000);
    // The ascent is 1600 of 2000 units, or 0.8 em; the Windows ascent of 1800 and hhea's 1700 go
    // into the height and the external leading instead.
    EXPECT_DOUBLE_EQ(metrics->GetAscent(), 1600 / kEm);
    EXPECT_DOUBLE_EQ(metrics->GetDescent(), -400 / kEm);
    EXPECT_DOUBLE_EQ(metrics->GetMacLineGap(), 300 / kEm);
    EXPECT_DOUBLE_EQ(metrics->GetXHeight(), 1000 / kEm);
    EXPECT_DOUBLE_EQ(metrics->GetCapHeight(), 1400 / kEm);
    EXPECT_EQ(metrics->GetWeight(), 400);
    // Windows ascent 1800 + descent 500; the hhea line gap of 300 less what that height already
    // covers beyond hhea's 1700 + 450.
    EXPECT_DOUBLE_EQ(metrics->GetHeight(), 2300 / kEm);
    // The height covers 2300 - 2150 = 150 units of the gap already, which leaves 300 - 150 = 150
    // units, or 0.075 em.
    EXPECT_DOUBLE_EQ(metrics->GetExternalLeading(), 150 / kEm);
    EXPECT_EQ(metrics->GetStyleName(), "Regular");
    EXPECT_EQ(metrics->GetFaceName(), "Quill Fixture Regular");
    EXPECT_EQ(metrics->GetFullName(), "Quill Fixture Regular 1.0");
}

TEST_F(FontMetricsTest, EveryMappedCharacterHasItsOwnWidths) {
    struct Case {
        char16_t code;
        double a, b, c; // font units
    };
    // The three widths add up to the advance: 10 + 1280 + 10 = 1300 for A. The space has no ink,
    // so its whole advance of 500 lies in c.
    const Case cases[] = {
        {u'A', 10, 1280, 10},    {u' ', 0, 0, 500},        {u'i', 120, 320, 120},
        {u'\u2014', 0, 2000, 0}, {u'\u20AC', 60, 980, 60}, // em dash, euro: above 255
    };
    const auto metrics = FontCache::Shared().Lookup(Spec(kKerned));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const CharMetrics& m = metrics->GetCharMetrics(c.code);
        EXPECT_EQ(m.code, c.code);
        EXPECT_DOUBLE_EQ(m.a, c.a / kEm);
        EXPECT_DOUBLE_EQ(m.b, c.b / kEm);
        EXPECT_DOUBLE_EQ(m.c, c.c / kEm);
        EXPECT_DOUBLE_EQ(m.ascent, 1600 / kEm);
        EXPECT_DOUBLE_EQ(m.descent, -400 / kEm);
    }
}

// The engine draws a character the face lacks as .notdef (1000 wide, box 100 to 900), so layout
// measures it so too.
TEST_F(FontMetricsTest, UnmappedCharactersAndLoneSurrogatesMeasureAsNotdef) {
    const auto metrics = FontCache::Shared().Lookup(Spec(kKerned));
    for (char16_t code : {u'B', u'\u4E00', char16_t{0xD800}, char16_t{0xFFFF}}) {
        SCOPED_TRACE(static_cast<int>(code));
        const CharMetrics& m = metrics->GetCharMetrics(code);
        // The code stays the one asked for, although the widths are those of .notdef.
        EXPECT_EQ(m.code, code);
        EXPECT_DOUBLE_EQ(m.a, 100 / kEm);
        EXPECT_DOUBLE_EQ(m.b, 800 / kEm);
        EXPECT_DOUBLE_EQ(m.c, 100 / kEm);
        EXPECT_DOUBLE_EQ(m.ascent, 1600 / kEm);
        EXPECT_DOUBLE_EQ(m.descent, -400 / kEm);
    }
}

// A character beyond the basic plane (a surrogate pair in the text) measures by its own glyph,
// or as .notdef when the face lacks it; one of the basic plane as GetCharMetrics has it.
TEST_F(FontMetricsTest, CharactersOfEveryPlaneMeasureByTheirGlyph) {
    const auto metrics = FontCache::Shared().Lookup(Spec(kKerned));
    // U+1D434 and U+4E00 are absent from the face and so get the 1000 units of .notdef.
    const struct {
        char32_t code;
        double advance; // font units
    } rows[] = {{U'\U0001D11E', 1500}, {U'\U0001D434', 1000}, {U'A', 1300}, {U'\u4E00', 1000}};
    // The second round asks for the same characters again, so an answer remembered from the first
    // must equal a fresh one.
    for (int round = 0; round < 2; ++round) {
        for (const auto& row : rows) {
            SCOPED_TRACE(static_cast<int>(row.code));
            EXPECT_DOUBLE_EQ(metrics->GetCodePointMetrics(row.code).Advance(), row.advance / kEm);
            EXPECT_DOUBLE_EQ(metrics->GetCodePointMetrics(row.code).ascent, 1600 / kEm);
        }
    }
}

TEST_F(FontMetricsTest, KerningComesFromEitherTableAndOnlyForThePair) {
    struct Case {
        const char* face;
        bool hasPairs;
        double av; // font units
    };
    const Case cases[] = {{kKerned, true, kKernAV}, {kLegacy, true, kKernAV}, {kPlain, false, 0}};
    const double size = PointSize(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const SizedFont font(size, Spec(c.face));
        // If a fixture were missing, the cache would hand back a substitute, and the kerning below
        // would be that of another font.
        ASSERT_EQ(font.Metrics().GetFamilyName(), c.face);
        EXPECT_EQ(font.HasKerningPairs(), c.hasPairs);
        // For the two kerned faces this is -160 / 2000 * 3528.06 = -282.2448, which draws the pair
        // together.
        EXPECT_DOUBLE_EQ(font.GetKerning(u'A', u'V'), c.av / kEm * size);
        // Asked again, the remembered amount is the same.
        EXPECT_DOUBLE_EQ(font.GetKerning(u'A', u'V'), c.av / kEm * size);
        EXPECT_EQ(font.GetKerning(u'V', u'A'), 0.0);
        EXPECT_EQ(font.GetKerning(u'A', u'\u4E00'), 0.0);
    }
}

TEST_F(FontMetricsTest, SizedMeasuresAreTheEmFractionsTimesTheSize) {
    const double size = PointSize(12);
    FontSpec spec = Spec(kKerned);
    // Capitals play no part in choosing the cache entry, so the flag has to reach the sized font
    // from the spec.
    spec.capitals = 1;
    const SizedFont font(size, spec);
    EXPECT_DOUBLE_EQ(font.GetSize(), 4233.672);
    EXPECT_DOUBLE_EQ(font.GetAscent(), 1600 / kEm * size);
    EXPECT_DOUBLE_EQ(font.GetDescent(), -400 / kEm * size);
    // The euro's advance is 60 + 980 + 60 = 1100 units; the i below has 120 + 320 + 120 = 560.
    EXPECT_DOUBLE_EQ(font.GetAdvance(u'\u20AC'), 1100 / kEm * size);
    EXPECT_DOUBLE_EQ(font.GetWidthOfI(), 560 / kEm * size);
    EXPECT_DOUBLE_EQ(font.GetCharMetrics(u'A').AscentAt(size), 1600 / kEm * size);
    EXPECT_TRUE(font.GetCapitals());
    EXPECT_EQ(font.GetFaceName(), "Quill Fixture Regular");
}

// The metrics are built directly here, without the cache or the fixture fonts. The requested
// weight is kept, while the face name is empty.
TEST(FacelessMetricsTest, WithoutAnyFaceEveryCharacterIsOneEmAndNothingKerns) {
    const SizedFont font(FontMetrics::Faceless(FontRequest{"Gone", 700}), 100.0, false);
    EXPECT_EQ(font.GetAdvance(u'A'), 100.0);
    EXPECT_EQ(font.GetAdvance(u'\u20AC'), 100.0);
    EXPECT_EQ(font.GetAscent(), 100.0);
    EXPECT_EQ(font.GetDescent(), 0.0);
    EXPECT_EQ(font.GetLineHeight(), 100.0);
    EXPECT_FALSE(font.HasKerningPairs());
    EXPECT_EQ(font.GetKerning(u'A', u'V'), 0.0);
    EXPECT_EQ(font.Metrics().GetWeight(), 700);
    EXPECT_EQ(font.GetFaceName(), "");
}

// One point is 352.806 micrometres, so half a point gives 176.403.
TEST(PointSizeTest, PointsBecomeMicrometres) {
    EXPECT_DOUBLE_EQ(PointSize(12), 4233.672);
    EXPECT_DOUBLE_EQ(PointSize(10), 3528.06);
    EXPECT_DOUBLE_EQ(PointSize(0.5), 176.403);
}

} // namespace
