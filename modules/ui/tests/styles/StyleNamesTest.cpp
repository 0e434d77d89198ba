// The default text style sets, new style names, renaming and finding a style by name.

#include "ui/document/UI_DefaultStyles.h"
#include "ui/styles/UI_StyleNames.h"

#include "Book/BookWorkspace/DefaultStyles.h"
#include "Graphic/SmallGraphicValues.h"
#include "Style/ColourPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace sa = style_attr;

// Every test starts with an empty table of its own, so a name held in one test cannot make another
// test's name taken. The style kinds are registered first, before a test makes a style or puts an
// attribute in one.
class StyleNamesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStyleKinds(); }

    // The style is made with a pointer to the table it goes into and with no parent. The result of
    // the insertion is dropped, so a refused name would show up later as a failed count or lookup.
    void Add(const std::string& name) {
        (void)table.Styles().Insert(std::make_unique<Style>(name, &table, ""));
    }

    StyleTable table;
};

TEST_F(StyleNamesTest, TheFourSetsDifferOnlyInWeightAndSize) {
    const struct {
        void (*set)(Style&);
        int32_t weight;
        double size;
    } cases[] = {{SetNormalStyleDefaults, 500, 3175.254},
                 {SetHeading1StyleDefaults, 700, 5644.896},
                 {SetHeading2StyleDefaults, 500, 5644.896},
                 {SetHeading3StyleDefaults, 700, 3175.254}};
    for (const auto& row : cases) {
        // The sum is different for each row (3675.254, 6344.896, 6144.896 and 3875.254), so it is
        // enough to tell which one failed.
        SCOPED_TRACE(row.weight + row.size);
        // Made over a style with a palette colour and a tint, which the reset takes out.
        Style style("s", nullptr, "");
        style.SetPaletteColour(sa::MainColour, PaletteColourRef());
        style.SetColour(sa::MainTint, ScaleFactor{0.5f, 0.25f, 2});
        row.set(style);
        std::string face;
        uint16_t family = 0;
        // This and the indent start from values other than the expected zero, so a getter that
        // reports success without writing its result is noticed.
        uint16_t alignment = 9;
        int32_t weight = 0;
        double size = 0.0;
        double indent = 1.0;
        ASSERT_TRUE(style.GetString(sa::FontFace, face));
        EXPECT_EQ(face, "News Gothic T");
        ASSERT_TRUE(style.GetUShort(sa::FontFamily, family));
        EXPECT_EQ(family, 2);
        for (uint32_t id : {sa::StrikeThrough, sa::Underline, sa::Italic}) {
            int32_t flag = -1;
            ASSERT_TRUE(style.GetLong(id, flag));
            EXPECT_EQ(flag, 0) << id;
        }
        ASSERT_TRUE(style.GetLong(sa::FontWeight, weight));
        EXPECT_EQ(weight, row.weight);
        ASSERT_TRUE(style.GetMeasure(sa::FontSize, size));
        EXPECT_DOUBLE_EQ(size, row.size);
        ASSERT_TRUE(style.GetUShort(sa::Alignment, alignment));
        EXPECT_EQ(alignment, 0);
        ASSERT_TRUE(style.GetMeasure(sa::LeftIndent, indent));
        EXPECT_EQ(indent, 0.0);
        EXPECT_TRUE(style.HasCategory(kParagraphCategory));
        ColourPair colour;
        ASSERT_TRUE(style.GetColourPair(sa::FallbackColour, colour));
        EXPECT_EQ(colour.colours.first, UT_Colour(0, 0, 0, 255));
        EXPECT_EQ(colour.colours.blendMode, 0);
        EXPECT_EQ(colour.factors.first, 1.0f);
        PaletteColourRef palette;
        // The two colour attributes end differently. The palette colour has to be gone, while the
        // tint must still be readable, with 0.5, 0.25 and kind 2 replaced by the neutral 1, 1 and
        // 0.
        EXPECT_FALSE(style.GetPaletteColour(sa::MainColour, palette));
        ScaleFactor tint;
        ASSERT_TRUE(style.GetColour(sa::MainTint, tint));
        EXPECT_EQ(tint.first, 1.0f);
        EXPECT_EQ(tint.second, 1.0f);
        EXPECT_EQ(tint.kind, 0);
    }
}

TEST_F(StyleNamesTest, ANewParagraphIsTenPointTimesWithTheDefaultAlignment) {
    Style style("p", nullptr, "");
    SetNewParagraphStyleDefaults(style);
    std::string face;
    int32_t weight = 0;
    double size = 0.0;
    uint16_t alignment = 9;
    ASSERT_TRUE(style.GetString(sa::FontFace, face));
    EXPECT_EQ(face, "Times New Roman");
    ASSERT_TRUE(style.GetLong(sa::FontWeight, weight));
    EXPECT_EQ(weight, 400);
    ASSERT_TRUE(style.GetMeasure(sa::FontSize, size));
    // Ten points at 352.806 each.
    EXPECT_DOUBLE_EQ(size, 3528.06);
    // Alignment and indent need only be present; which values they hold is left open here.
    EXPECT_TRUE(style.GetUShort(sa::Alignment, alignment));
    EXPECT_TRUE(style.Attributes().Find(sa::LeftIndent) != nullptr);
}

// The user interface makes its text presets and new paragraphs from the book library's values,
// so a change there reaches every style a person makes.
TEST_F(StyleNamesTest, PresetsAndNewParagraphsTakeTheBookLibrarysValues) {
    namespace ds = default_styles;
    // The preset's own name is handed to the user interface's function, so a preset added to the
    // library's table fails here until that function accepts its name.
    for (const ds::TextPreset& preset : ds::kTextPresets) {
        SCOPED_TRACE(preset.name);
        Style style("s", nullptr, "");
        ASSERT_TRUE(UI_SetDefaultTextStyle(style, preset.name));
        std::string face;
        double size = 0.0;
        // A negative start cannot pass for a measure that was really read.
        double measure = -1.0;
        ColourPair colour;
        ASSERT_TRUE(style.GetString(sa::FontFace, face));
        EXPECT_EQ(face, ds::kPresetFontName);
        ASSERT_TRUE(style.GetMeasure(sa::FontSize, size));
        EXPECT_DOUBLE_EQ(size, preset.size);
        ASSERT_TRUE(style.GetMeasure(sa::LeftIndent, measure));
        EXPECT_EQ(measure, ds::kPresetAttribute513);
        ASSERT_TRUE(style.GetColourPair(sa::FallbackColour, colour));
        EXPECT_EQ(colour.colours.first, ds::kPresetColour);
    }
    // New paragraphs follow kFontName and kFontSize, a separate pair from the preset font and
    // sizes checked above.
    Style paragraph("p", nullptr, "");
    SetNewParagraphStyleDefaults(paragraph);
    std::string face;
    double size = 0.0;
    ASSERT_TRUE(paragraph.GetString(sa::FontFace, face));
    EXPECT_EQ(face, ds::kFontName);
    ASSERT_TRUE(paragraph.GetMeasure(sa::FontSize, size));
    EXPECT_DOUBLE_EQ(size, ds::kFontSize);
}

TEST_F(StyleNamesTest, AddDefaultTextStylesFillsTheTable) {
    AddDefaultTextStyles(table);
    // The count catches a fifth style that the lookups by name below would miss.
    EXPECT_EQ(table.Styles().Count(), 4u);
    for (const char* name : {"Normal", "Heading 1", "Heading 2", "Heading 3"}) {
        const Style* style = table.FindOwnStyle(name);
        ASSERT_NE(style, nullptr) << name;
        // Default styles stand alone: they have no parent, and they point back to the table they
        // were added to.
        EXPECT_EQ(style->GetParentName(), "");
        EXPECT_EQ(style->GetTable(), &table);
    }
}

TEST_F(StyleNamesTest, NewStyleNames) {
    std::vector<std::string> upTo99{"Normal"};
    for (int i = 1; i <= 99; ++i) {
        upTo99.push_back("heading " + std::to_string(i));
    }
    // "Normal" is offered first, even when a heading is already held. After it comes the lowest
    // free number: with 1 and 3 held the answer is 2, not 4. The last argument is the highest
    // number tried, so with 1 to 99 held a limit of 99 gives back a name that is already taken,
    // and 999 gives 100.
    const struct {
        std::vector<std::string> held;
        int last;
        std::string expected;
    } cases[] = {
        {{}, 999, "Normal"},
        {{"heading 1"}, 999, "Normal"},
        {{"Normal"}, 999, "heading 1"},
        {{"Normal", "heading 1"}, 999, "heading 2"},
        {{"Normal", "heading 1", "heading 3"}, 999, "heading 2"},
        // Names are compared exactly: the default headings do not take the lower-case ones.
        {{"Normal", "Heading 1", "Heading 2"}, 999, "heading 1"},
        // Every candidate taken: the last one.
        {upTo99, 99, "heading 99"},
        {upTo99, 999, "heading 100"},
    };
    for (const auto& row : cases) {
        // A table for each row, since the names held are what the row varies.
        StyleTable held;
        for (const std::string& name : row.held) {
            (void)held.Styles().Insert(std::make_unique<Style>(name, &held, ""));
        }
        EXPECT_EQ(MakeNewStyleName(held, row.last), row.expected)
            << row.held.size() << " held, last " << row.last;
    }
}

TEST_F(StyleNamesTest, RenameRefusesAnotherStylesNameAndLeavesItsOwn) {
    Add("Normal");
    Add("Body");
    // The weight marks this style, so that after the renaming it can be recognised by its content
    // and not just by its name.
    table.FindOwnStyle("Body")->SetLong(sa::FontWeight, 700);
    const struct {
        const char* from;
        const char* to;
        UI_StyleRename result;
    } cases[] = {{"Body", "", UI_StyleRename::EmptyName},
                 {"Body", "Normal", UI_StyleRename::NameTaken},
                 {"Body", "Body", UI_StyleRename::Unchanged},
                 {"Missing", "Other", UI_StyleRename::NoStyle}};
    // None of these four outcomes may alter the table, which is why the rows can share one. The
    // unmoved generation shows that not even a change followed by its reversal took place.
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.from) + " to " + row.to);
        const uint64_t generation = table.Generation();
        EXPECT_EQ(RenameStyle(table, row.from, row.to), row.result);
        EXPECT_EQ(table.Styles().Count(), 2u);
        EXPECT_NE(table.FindOwnStyle("Normal"), nullptr);
        EXPECT_NE(table.FindOwnStyle("Body"), nullptr);
        EXPECT_EQ(table.Generation(), generation);
    }
    EXPECT_EQ(RenameStyle(table, "Body", "Emphasis"), UI_StyleRename::Renamed);
    EXPECT_EQ(table.FindOwnStyle("Body"), nullptr);
    const Style* renamed = table.FindOwnStyle("Emphasis");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetName(), "Emphasis");
    int32_t weight = 0;
    EXPECT_TRUE(renamed->GetLong(sa::FontWeight, weight));
    EXPECT_EQ(weight, 700);
    // Still two styles: the renamed one took the place of the old one and was not added beside it.
    EXPECT_EQ(table.Styles().Count(), 2u);
}

TEST_F(StyleNamesTest, FindingAnEntryTakesTheExactNameBeforeAPrefix) {
    // The order is chosen to set the rules against each other. "heading 10" comes before "heading
    // 1" and begins with it, yet the exact entry at 2 must win. "HEADING" equals no entry, so the
    // first one that begins with it, ignoring case, is taken, at 0. "Head" is exact at 3 although
    // entry 0 begins with it too.
    const std::vector<std::string> entries{"heading 10", "Normal", "heading 1", "Head"};
    const struct {
        const char* name;
        int index;
    } cases[] = {{"heading 1", 2}, {"heading 10", 0}, {"HEADING", 0},
                 {"norm", 1},      {"Head", 3},       {"Caption", -1}};
    for (const auto& row : cases) {
        EXPECT_EQ(FindStyleEntry(entries, row.name), row.index) << row.name;
    }
    EXPECT_EQ(FindStyleEntry({}, "Normal"), -1);
}

} // namespace
