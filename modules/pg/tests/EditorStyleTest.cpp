/*
 * Checks how a Style becomes the EditorStyle record that the text editor works with. A table of
 * cases sets one attribute, or a related pair, on a bare style, runs it through MapEditorStyle and
 * compares the result with the bare style's record plus the changes the case names. Because the
 * table takes the bare record as given, a second test pins that record's own values. The last test
 * calls the colour rule and the conversion to points directly, at the edges of their ranges.
 */
#include "pg/EditorStyle.h"

#include "Style/ColourPair.h"
#include "Style/RelativeMeasure.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "StyleTesting/StyleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace style_attr;

// Micrometres of a whole number of points.
constexpr double Points(double points) {
    // Points(10) is 3528.06, so subtracting 1.0 from a result gives a length just under a whole
    // point.
    return points * 352.806;
}

// set writes to a fresh style and expect to a copy of the bare record, so a case spells out only
// the fields that should differ; an expect that does nothing says the attribute leaves the record
// alone.
struct MappingCase {
    const char* name;
    std::function<void(Style&)> set;
    std::function<void(EditorStyle&)> expect;
};

class EditorStyleTest : public style_testing::StyleFixture {};

TEST_F(EditorStyleTest, AttributesMapToTheEditorsRecord) {
    // Each case changes the record of a bare style in the named fields only.
    const EditorStyle bare = MapEditorStyle(Style("Body", nullptr, ""));
    // Sizes and spaces are cut to whole points: 3528.06 - 1.0 micrometres is 9.997 points and
    // gives 9. Indents and line heights are also multiplied by 1.4, so 10 points give 14, but a
    // leading of -10 points stays -10 instead of becoming -14.
    const MappingCase cases[] = {
        {"weight 600 is bold", [](Style& s) { s.SetLong(FontWeight, 600); },
         [](EditorStyle& r) { r.styleBits = EditorStyle::kBold; }},
        {"weight 599 is not", [](Style& s) { s.SetLong(FontWeight, 599); }, [](EditorStyle&) {}},
        {"italic", [](Style& s) { s.SetLong(Italic, 1); },
         [](EditorStyle& r) { r.styleBits = EditorStyle::kItalic; }},
        {"capitals", [](Style& s) { s.SetLong(SizedFontField, 3); },
         [](EditorStyle& r) { r.styleBits = EditorStyle::kCapitals; }},
        {"font name whole", [](Style& s) { s.SetString(FontFace, std::string(80, 'F')); },
         [](EditorStyle& r) { r.fontName = std::string(80, 'F'); }},
        {"size in whole points", [](Style& s) { s.SetMeasure(FontSize, Points(10)); },
         [](EditorStyle& r) { r.pointSize = 10; }},
        {"size truncated", [](Style& s) { s.SetMeasure(FontSize, Points(10) - 1.0); },
         [](EditorStyle& r) { r.pointSize = 9; }},
        {"indent in points times 1.4", [](Style& s) { s.SetMeasure(LeftIndent, Points(10)); },
         [](EditorStyle& r) { r.indent3 = 14; }},
        {"centred", [](Style& s) { s.SetUShort(Alignment, 1); },
         [](EditorStyle& r) { r.justification = 1; }},
        {"justified", [](Style& s) { s.SetUShort(Alignment, 3); },
         [](EditorStyle& r) { r.justification = 3; }},
        {"unknown alignment is left", [](Style& s) { s.SetUShort(Alignment, 7); },
         [](EditorStyle& r) { r.justification = 0; }},
        {"space after and before",
         [](Style& s) {
             // SpaceAfter lands in spacing1 and SpaceBefore in spacing2; the unequal values would
             // show a swap. One micrometre short of 3 points is cut to 2.
             s.SetMeasure(SpaceAfter, Points(6));
             s.SetMeasure(SpaceBefore, Points(3) - 1.0);
         },
         [](EditorStyle& r) {
             r.spacing1 = 6;
             r.spacing2 = 2;
         }},
        {"absolute line spacing",
         [](Style& s) {
             // 15 points times 1.4 is 21.
             s.SetRelativeMeasure(LineSpacing, RelativeMeasure::MakeAbsolute(Points(15)));
         },
         [](EditorStyle& r) { r.lineHeight = 21; }},
        {"added line spacing",
         [](Style& s) {
             s.SetRelativeMeasure(LineSpacing, RelativeMeasure::MakeRelative(Points(5)));
         },
         [](EditorStyle& r) { r.lineHeight = 7; }},
        {"leading of an unset spacing",
         [](Style& s) { s.SetRelativeMeasure(LineSpacing, RelativeMeasure(0, 0.0f, Points(10))); },
         [](EditorStyle& r) { r.lineHeight = 14; }},
        {"negative leading is raised to its points",
         [](Style& s) { s.SetRelativeMeasure(LineSpacing, RelativeMeasure(0, 0.0f, Points(-10))); },
         [](EditorStyle& r) { r.lineHeight = -10; }},
        {"percentage leaves the font's line height",
         [](Style& s) { s.SetRelativeMeasure(LineSpacing, RelativeMeasure::MakePercent(150.0f)); },
         [](EditorStyle& r) { r.lineHeight = 0; }},
        {"a kind no writer makes",
         [](Style& s) { s.SetRelativeMeasure(LineSpacing, RelativeMeasure(9, 0.0f, Points(10))); },
         [](EditorStyle& r) { r.lineHeight = 0; }},
        {"dark colour as it is",
         [](Style& s) {
             // Each channel is shifted up by eight bits, so 200 becomes 51200. Green at 10 alone
             // already keeps this colour from counting as pale.
             ColourPair pair;
             pair.colours.Set(UT_Colour(200, 10, 255, 255));
             s.SetColourPair(FallbackColour, pair);
         },
         [](EditorStyle& r) {
             r.red = 200 << 8;
             r.green = 10 << 8;
             r.blue = 255 << 8;
         }},
        {"pale colour shows grey",
         [](Style& s) {
             // The lowest channel, blue at 201, is just above the limit of 200, so the colour is
             // pale and each channel becomes 100 << 8, which is 25600.
             ColourPair pair;
             pair.colours.Set(UT_Colour(255, 255, 201, 255));
             s.SetColourPair(FallbackColour, pair);
         },
         [](EditorStyle& r) { r.red = r.green = r.blue = 100 << 8; }},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The style has the same name as the bare one because the record carries the name and the
        // comparison covers it.
        Style style("Body", nullptr, "");
        c.set(style);
        EditorStyle expected = bare;
        c.expect(expected);
        // Comparing whole records also catches an attribute that spills into a field its case does
        // not name.
        EXPECT_EQ(MapEditorStyle(style), expected);
    }
}

TEST_F(EditorStyleTest, BareStyleTakesTheDefaultsOfTheBook) {
    // Every attribute but the font name falls back to DefaultStyle; the font name keeps the
    // editor's default, and a line spacing of mode none with no leading gives 0.
    const EditorStyle record = MapEditorStyle(Style(std::string(100, 'n'), nullptr, ""));
    EXPECT_EQ(record.name, std::string(100, 'n'));
    EXPECT_EQ(record.fontName, "Times New Roman");
    EXPECT_EQ(record.pointSize, 12);
    EXPECT_EQ(record.styleBits, 0u);
    EXPECT_EQ(record.indent1, 0);
    EXPECT_EQ(record.indent2, 0);
    EXPECT_EQ(record.indent3, 0);
    EXPECT_EQ(record.spacing1, 0);
    EXPECT_EQ(record.spacing2, 0);
    EXPECT_EQ(record.lineHeight, 0);
}

TEST(EditorShownColourTest, OnlyColoursPaleInEveryChannelTurnGrey) {
    EXPECT_EQ(EditorShownColour(UT_Colour(201, 201, 201, 255)), UT_Colour(100, 100, 100, 255));
    // A single channel at 200 is enough to keep the colour, however light the others are.
    EXPECT_EQ(EditorShownColour(UT_Colour(200, 255, 255, 255)), UT_Colour(200, 255, 255, 255));
    // Just short of minus one point: the cut goes towards zero, where rounding down would give -1.
    EXPECT_EQ(PointsFromMicrometres(-352.0), 0);
}

} // namespace
