/*
 * Checks the shared default style: that it holds exactly the expected attribute ids with their
 * kinds, that its number attributes and a selection of its record attributes have the right
 * starting values, and that releasing it and asking for it again gives an equal style. One
 * hand-written table supplies the expected kinds, and its length is the expected count both before
 * and after the release. Values are read through the typed getters into variables the test
 * prepares, so each getter's success flag and its result are checked separately.
 */
#include "StyleTesting.h"

#include "Style/AttributeRegistry.h"
#include "Style/DefaultStyle.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class DefaultStyleTest : public style_testing::StyleFixture {};

using K = AttributeKind;

struct Row {
    uint32_t id;
    AttributeKind kind;
};

// Every definition with its kind, written out again here so that a slip in the library's table
// shows.
const Row kExpected[] = {
    {256, K::String},
    {257, K::UShort},
    {258, K::Long},
    {259, K::Long},
    {260, K::Long},
    {261, K::Long},
    {262, K::Measure},
    {263, K::FactorTriple},
    {264, K::OptionalMeasure},
    {265, K::Float},
    {266, K::Float},
    {267, K::Long},
    {268, K::UShort},
    {269, K::Long},
    {512, K::UShort},
    {513, K::Measure},
    {514, K::RelativeMeasure},
    {515, K::Spacing},
    {516, K::Measure},
    {517, K::Measure},
    {518, K::TabStops},
    {768, K::RGB},
    {769, K::ColourPair},
    {770, K::PaletteColour},
    {771, K::Colour},
    {772, K::PaletteColour},
    {773, K::PaletteColour},
    {774, K::Colour},
    {775, K::Colour},
    {776, K::Short},
    {1024, K::UShort},
    {1025, K::UShort},
    {1026, K::String},
    {1027, K::UShort},
    {1280, K::Real},
    {1281, K::Measure},
    {1282, K::Placement},
    {1283, K::IntPair},
    {1284, K::Measure},
    {1285, K::PaletteColour},
    {1286, K::Measure},
    {1287, K::Measure},
    {1288, K::Short},
    {1289, K::Short},
    {1290, K::Short},
    {1291, K::Short},
    {1292, K::Short},
    {1293, K::Real},
    {1536, K::Measure},
    {1537, K::GraphicValue},
};

TEST_F(DefaultStyleTest, HoldsEveryDefinitionWithItsKind) {
    const Style& defaults = GetDefaultStyle();
    EXPECT_EQ(defaults.GetName(), "DefaultStyle");
    EXPECT_EQ(defaults.GetTable(), nullptr);
    // The ids in the table are all distinct, so equal counts plus a successful lookup of each row
    // prove that the two sets match. An extra definition breaks the count, a missing one the
    // lookup. A new attribute therefore needs a row in the table.
    EXPECT_EQ(defaults.Attributes().Count(), std::size(kExpected));
    EXPECT_EQ(AttributeRegistry::Shared().TotalCount(), std::size(kExpected));
    for (const Row& row : kExpected) {
        SCOPED_TRACE(row.id);
        const AttributeValue* value = defaults.Attributes().Find(row.id);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->TypeCode(), row.kind);
        // The registry is asked separately from the style, so a kind changed in only one of the
        // two places still shows.
        EXPECT_TRUE(AttributeRegistry::Shared().Contains(row.id, row.kind));
    }
    // The definitions are made paragraph attributes first, so 512 comes first.
    ASSERT_EQ(AttributeDefinitions().size(), std::size(kExpected));
    EXPECT_EQ(AttributeDefinitions().front().id, 512u);
    EXPECT_EQ(AttributeDefinitions().back().id, 1537u);
}

TEST_F(DefaultStyleTest, DefaultsOfTheNumberKinds) {
    const Style& defaults = GetDefaultStyle();
    struct Number {
        uint32_t id;
        // One column serves all the number kinds because 16-bit and 32-bit integers and floats
        // convert to double without loss.
        double value;
    };
    const Number numbers[] = {
        {257, 2},      {258, 0},      {259, 0},    {260, 0},      {261, 400},    {262, 4233.672},
        {265, 1.0},    {266, 1.0},    {267, 1},    {268, 2},      {269, 0},      {512, 0},
        {513, 0.0},    {516, 0.0},    {517, 0.0},  {768, 0},      {776, 0},      {1024, 4},
        {1025, 4},     {1027, 0},     {1280, 0.0}, {1281, 15000}, {1284, 10000}, {1286, 10000},
        {1287, 10000}, {1288, 0},     {1289, 0},   {1290, 0},     {1291, 0},     {1292, 0},
        {1293, 0.0},   {1536, 300.0},
    };
    for (const Number& row : numbers) {
        SCOPED_TRACE(row.id);
        // No row expects this number, so a Measure or Real getter that returns true without
        // writing to its argument fails the comparison.
        double got = -12345.0;
        int16_t s = 0;
        uint16_t us = 0;
        int32_t l = 0;
        uint32_t rgb = 0;
        float f = 0;
        // The stored kind picks the getter, so the table needs no kind column. Id 257 is a UShort,
        // for example: it is read into us, widened to 2.0 and compared with the row's 2.
        switch (defaults.Attributes().Find(row.id)->TypeCode()) {
        case K::Short:
            ASSERT_TRUE(defaults.GetShort(row.id, s));
            got = s;
            break;
        case K::UShort:
            ASSERT_TRUE(defaults.GetUShort(row.id, us));
            got = us;
            break;
        case K::Long:
            ASSERT_TRUE(defaults.GetLong(row.id, l));
            got = l;
            break;
        case K::RGB:
            ASSERT_TRUE(defaults.GetRGB(row.id, rgb));
            got = rgb;
            break;
        case K::Float:
            ASSERT_TRUE(defaults.GetFloat(row.id, f));
            got = f;
            break;
        case K::Measure:
            ASSERT_TRUE(defaults.GetMeasure(row.id, got));
            break;
        case K::Real:
            ASSERT_TRUE(defaults.GetReal(row.id, got));
            break;
        // FAIL leaves the test at once, so a row whose attribute is a string or a record never
        // reaches the comparison with an unset value.
        default:
            FAIL() << "not a number kind";
        }
        // Compared without tolerance: a default such as 4233.672 has to come back as the very same
        // double.
        EXPECT_EQ(got, row.value);
    }
}

TEST_F(DefaultStyleTest, DefaultsOfTheRecordKinds) {
    const Style& defaults = GetDefaultStyle();
    std::string text;
    ASSERT_TRUE(defaults.GetString(style_attr::FontFace, text));
    EXPECT_EQ(text, "Times Roman");
    ASSERT_TRUE(defaults.GetString(1026, text));
    EXPECT_EQ(text, "");

    // Present and of length zero, the opposite of the default in both respects, so both checks
    // below depend on the getter having replaced it. The records further down are mostly prepared
    // in the same way.
    OptionalMeasure optional(1, 0.0);
    ASSERT_TRUE(defaults.GetOptionalMeasure(style_attr::CharacterOptionalMeasure, optional));
    EXPECT_FALSE(optional.IsPresent());
    EXPECT_EQ(optional.GetLength(), 4233.672);

    SpacingParameters spacing;
    ASSERT_TRUE(defaults.GetSpacing(style_attr::WordSpacing, spacing));
    // These factors are already in order (17 is not above 25, and neither 50 after it is below
    // 25), so the constructor keeps them as given. They differ from a default-constructed record,
    // whose first factor is 18, so the attribute's default is not simply the type's own.
    EXPECT_EQ(spacing, SpacingParameters(17, 25, 50, 50, 50, u'm', 0));
    EXPECT_EQ(spacing.GetFactor(0), 17.0f);

    FactorTriple triple(1, 2, 3, 1);
    ASSERT_TRUE(defaults.GetFactorTriple(style_attr::CharacterFactors, triple));
    EXPECT_EQ(triple, FactorTriple(0, 0, 0, 0));

    RelativeMeasure relative = RelativeMeasure::MakeAbsolute(5.0);
    ASSERT_TRUE(defaults.GetRelativeMeasure(style_attr::LineSpacing, relative));
    EXPECT_EQ(relative.GetMode(), RelativeMeasure::None);

    PlacementGeometry placement;
    // Set away from the expected 3 first, so that the check cannot pass on a value left in the
    // record.
    placement.fitMode = 0;
    ASSERT_TRUE(defaults.GetPlacement(style_attr::ContentPlacement, placement));
    EXPECT_EQ(placement.fitMode, 3);

    IntPair pair(4, 5);
    ASSERT_TRUE(defaults.GetIntPair(style_attr::FrameShape, pair));
    EXPECT_EQ(pair, IntPair(0, 0));

    PaletteColourRef colour;
    colour.firstId = 7;
    ASSERT_TRUE(defaults.GetPaletteColour(style_attr::MainColour, colour));
    EXPECT_EQ(colour.firstId, PaletteColourRef::NoColour);

    ScaleFactor tint;
    tint.first = 0.25f;
    ASSERT_TRUE(defaults.GetColour(style_attr::MainTint, tint));
    EXPECT_TRUE(ScaleFactor::Equal(tint, ScaleFactor()));

    TabStopList tabs;
    ASSERT_TRUE(defaults.GetTabStops(style_attr::TabStops, tabs));
    EXPECT_TRUE(tabs == TabStopList());

    RealArray lengths;
    const double one[] = {1.0};
    // With one length in the array beforehand, a count of zero shows that the getter replaced the
    // contents instead of adding to them.
    lengths.SetValues(one);
    ASSERT_TRUE(defaults.GetGraphicValue(style_attr::RenderLengths, lengths));
    EXPECT_EQ(lengths.Count(), 0);
}

TEST_F(DefaultStyleTest, ReleasedAndMadeAgainWithTheSameDefaults) {
    // A copy rather than a reference, so that the comparison after the release does not rely on
    // the released object.
    const Style copy(GetDefaultStyle());
    ReleaseDefaultStyle();
    EXPECT_TRUE(GetDefaultStyle().IsEqual(copy));
    // Registers the kinds once more while the default style exists. The count must stay at the
    // table's 50, neither doubled nor emptied.
    RegisterStyleKinds();
    EXPECT_EQ(GetDefaultStyle().Attributes().Count(), std::size(kExpected));
}

} // namespace
