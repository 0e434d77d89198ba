/*
 * Checks how the property pages carry a style's attributes into their fields and back. A test
 * loads a page with LoadFromStyle, where a null style gives the defaults, changes members or
 * controls, and lets StoreToStyle write a style whose attributes are then read again. Tests that
 * use controls call CreateWindow first; the others work on the page's members alone. Several tests
 * store into a second, empty style, so that what is found there can have come from the page and
 * nowhere else.
 */
#include "Graphic/SmallGraphicValues.h"
#include "Shape/ShapeKinds.h"
#include "Style/FactorTriple.h"
#include "Style/IntPair.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"
#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_FrameBorderPropertyPage.h"
#include "ui/styles/UI_ImagePositionPropertyPage.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_TabsPropertyPage.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <array>
#include <numbers>

namespace {

using namespace style_attr;

// The strings are loaded for every test, because some compare words shown on the page, such as
// "Centre" or "&Top", with literal text.
class StylePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        application.LoadBuiltInStrings();
    }
    // The cast is unchecked, so the id must belong to a line edit. In Qt setText emits textChanged
    // but not textEdited, so a page that listens for the latter does not take this for a person's
    // typing.
    static void Type(UI_PropertyPage& page, uint32_t id, const char* text) {
        static_cast<QLineEdit*>(page.Control(id))->setText(QString::fromUtf8(text));
    }
    FakeApplication application;
};

// Every caption and control text comes from the program's strings; none is missing.
TEST_F(StylePagesTest, EveryPageShowsItsTexts) {
    std::vector<std::unique_ptr<UI_PropertyPage>> pages;
    pages.push_back(std::make_unique<UI_TextDirectionPropertyPage>());
    pages.push_back(std::make_unique<UI_TextFormatPropertyPage>());
    pages.push_back(std::make_unique<UI_TabsPropertyPage>());
    pages.push_back(std::make_unique<UI_LinePropertyPage>());
    pages.push_back(std::make_unique<UI_FrameBorderPropertyPage>());
    pages.push_back(std::make_unique<UI_ImagePositionPropertyPage>());
    pages.push_back(std::make_unique<UI_FontPropertyPage>());
    pages.push_back(std::make_unique<UI_TextStyleInfoPropertyPage>());
    for (const auto& page : pages) {
        SCOPED_TRACE(page->TemplateId());
        EXPECT_FALSE(page->Caption().empty());
        // Loaded before its window exists, so the controls are made from members that already hold
        // the defaults.
        page->LoadFromStyle(nullptr);
        page->CreateWindow();
        // findChildren searches the whole tree below the page, so texts inside group boxes are
        // covered as well.
        for (const QLabel* label : page->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        // Check boxes, radio buttons and push buttons all derive from QAbstractButton, so one loop
        // reaches them.
        for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
            EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
        for (const QGroupBox* box : page->findChildren<QGroupBox*>())
            EXPECT_FALSE(box->title().isEmpty());
        for (const QComboBox* combo : page->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_FALSE(combo->itemText(i).isEmpty()) << combo->objectName().toStdString();
        }
    }
}

// Numbers are read whole, with a point for the decimals; a field that does not read fails the
// page's check with the message of its kind and leaves the member as it was.
TEST_F(StylePagesTest, FieldsReadOnlyWholeNumbers) {
    // An empty optional means the text is refused. Spaces around the number, a plus sign and an
    // exponent are accepted; a decimal comma, a trailing unit, an empty text, infinity and
    // not-a-number are not.
    const struct {
        const char* text;
        std::optional<double> value;
    } reals[] = {{"1.5", 1.5},          {" 2 ", 2.0},          {"+3", 3.0},
                 {"-0.25", -0.25},      {"1e3", 1000.0},       {"1,5", std::nullopt},
                 {"", std::nullopt},    {"abc", std::nullopt}, {"2pt", std::nullopt},
                 {"inf", std::nullopt}, {"nan", std::nullopt}};
    for (const auto& r : reals)
        EXPECT_EQ(UI_ReadReal(r.text), r.value) << r.text;

    UI_TextDirectionPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    // The rows depend on their order, as they share one page. The first sets 12, and the two
    // refused texts must leave that 12 in place; 99999999999 is a whole number but exceeds the
    // 32-bit maximum of 2147483647. The last row shows that a good text clears the earlier failure
    // message.
    for (const auto& [text, valid, number] : {std::tuple{"12", true, 12},
                                              {"1.5", false, 12},
                                              {"99999999999", false, 12},
                                              {" -4 ", true, -4}}) {
        Type(page, UI_TextDirectionPropertyPage::kFirstNumberId, text);
        EXPECT_EQ(page.Validate(), valid) << text;
        EXPECT_EQ(page.firstNumber, number) << text;
        EXPECT_EQ(page.FailureMessage(), valid ? 0U : UI_DataExchange::kNotAWholeNumber);
    }
}

TEST_F(StylePagesTest, TextDirectionShowsTheNearestQuarterTurnAndStoresItsAngle) {
    constexpr double pi = std::numbers::pi;
    // The index order is 0, half a turn, a quarter, three quarters. 3.1416 is close enough to
    // select index 1, and the exact pi is stored in its place. An angle that is not close to an
    // entry falls back to index 0: 1.0 does so although it lies nearer to pi / 2, and minus pi is
    // not wrapped round to pi.
    const struct {
        double angle;
        int32_t index;
        double stored;
    } cases[] = {{0.0, 0, 0.0}, {3.1416, 1, pi}, {pi / 2, 2, pi / 2}, {3 * pi / 2, 3, 3 * pi / 2},
                 {1.0, 0, 0.0}, {-pi, 0, 0.0}};
    for (const auto& c : cases) {
        Style style;
        style.SetReal(FrameReal, c.angle);
        UI_TextDirectionPropertyPage page;
        page.LoadFromStyle(&style);
        EXPECT_EQ(page.direction, c.index) << c.angle;
        Style out;
        page.StoreToStyle(out);
        double stored = -1;
        ASSERT_TRUE(out.GetReal(FrameReal, stored));
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.angle;
    }
    // An index outside the four entries gives the angle zero.
    EXPECT_EQ(UI_TextDirectionPropertyPage::AngleOf(7), 0.0);
}

TEST_F(StylePagesTest, TextDirectionKeepsANonZeroPairAndRemovesAZeroOne) {
    for (const auto& [first, second, kept] :
         {std::tuple{5, 0, true}, {0, 7, true}, {-3, 4, true}, {0, 0, false}}) {
        Style style;
        // The style holds a pair beforehand, so the zero case has to remove the attribute; merely
        // not writing it would leave (9, 9) behind.
        style.SetIntPair(FrameShape, IntPair(9, 9));
        UI_TextDirectionPropertyPage page;
        page.LoadFromStyle(&style);
        page.firstNumber = first;
        page.secondNumber = second;
        page.StoreToStyle(style);
        IntPair pair;
        // The getter's result tells whether the attribute is there at all. One non-zero number is
        // enough to keep the pair, and negative numbers count.
        EXPECT_EQ(style.GetIntPair(FrameShape, pair), kept) << first << " " << second;
        if (kept) {
            EXPECT_EQ(pair, IntPair(first, second));
        }
    }
}

// With the window open a load that changes the numbers shown marks the page changed, as the
// edits report the new text; the text format page counts only being shown.
TEST_F(StylePagesTest, LoadingWithTheWindowOpenMarksThePagesThatWatchTheirEdits) {
    Style style;
    style.SetIntPair(FrameShape, IntPair(5, 0));
    UI_TextDirectionPropertyPage direction;
    // This first load and the window opened on it are the starting point; they must not count as a
    // change.
    direction.LoadFromStyle(nullptr);
    direction.CreateWindow();
    EXPECT_FALSE(direction.IsChanged());
    direction.LoadFromStyle(&style);
    EXPECT_TRUE(direction.IsChanged());
    EXPECT_EQ(static_cast<QLineEdit*>(direction.Control(1243))->text(), "5");

    // A style with a frame measure turns the border on, where the page loaded from nothing had it
    // off, so this load alters what is shown.
    style.SetMeasure(FrameMeasure, 2000.0);
    UI_FrameBorderPropertyPage border;
    border.LoadFromStyle(nullptr);
    border.CreateWindow();
    EXPECT_FALSE(border.IsChanged());
    border.LoadFromStyle(&style);
    EXPECT_TRUE(border.IsChanged());

    UI_TextFormatPropertyPage format;
    format.CreateWindow();
    format.LoadFromStyle(&style);
    EXPECT_FALSE(format.IsChanged());
    // Activation alone marks this page, without a field having been touched.
    format.OnSetActive();
    EXPECT_TRUE(format.IsChanged());
}

TEST_F(StylePagesTest, TextFormatDerivesWordSpacingFromTheLetterFactors) {
    UI_TextFormatPropertyPage page;
    page.LoadFromStyle(nullptr);
    EXPECT_EQ(page.alignment, 0);
    EXPECT_FLOAT_EQ(page.length, 10.0f);
    page.factor1 = 36;
    page.factor2 = 9;
    page.factor3 = 18;
    page.linkSpacing = 1;
    // The page is activated and then stored, and the spacings are read after both steps, so the
    // test does not tell which of the two derives them.
    page.OnSetActive();
    Style style;
    page.StoreToStyle(style);
    EXPECT_FLOAT_EQ(page.spacing1, 34.0f);
    EXPECT_FLOAT_EQ(page.spacing2, 25.0f);
    EXPECT_FLOAT_EQ(page.spacing3, 50.0f);
    SpacingParameters words;
    // Both sides of the comparison go through the same constructor, so its adjustment of 34
    // against 25 is applied to the expected record too.
    ASSERT_TRUE(style.GetSpacing(WordSpacing, words));
    // The record is made from (34, 25, 50, 50, 25); it keeps its minimum at most the natural.
    EXPECT_EQ(words, SpacingParameters(34, 25, 50, 50, 25, u'm', 0));
    // Unchanged, the link box leaves the spacings as they are.
    UI_TextFormatPropertyPage quiet;
    // The same factor of 36 that gave 34 above leaves the first spacing at its default of 17 here,
    // because the link box was not touched.
    quiet.LoadFromStyle(nullptr);
    quiet.factor1 = 36;
    quiet.StoreToStyle(style);
    EXPECT_FLOAT_EQ(quiet.spacing1, 17.0f);
}

TEST_F(StylePagesTest, TextFormatRoundTripsItsAttributes) {
    // One line spacing of each kind: the default, 12 points absolute (4233.672), 2 points relative
    // (705.612) and 150 per cent. The mode has to survive along with the number.
    const std::array<RelativeMeasure, 4> lines = {
        RelativeMeasure(), RelativeMeasure::MakeAbsolute(12 * 352.806),
        RelativeMeasure::MakeRelative(2 * 352.806), RelativeMeasure::MakePercent(150.0f)};
    for (const RelativeMeasure& line : lines) {
        Style style;
        style.SetUShort(Alignment, 3);
        style.SetMeasure(LeftIndent, 2500.0);
        style.SetMeasure(SpaceBefore, 6 * 352.806);
        style.SetMeasure(SpaceAfter, 3 * 352.806);
        style.SetRelativeMeasure(LineSpacing, line);
        style.SetSpacing(WordSpacing, SpacingParameters(20, 30, 60, 60, 30, u'n', 0));
        style.SetFactorTriple(CharacterFactors, FactorTriple(1, 2, 3, 0));
        style.SetLong(TypesetterSwitch, 0);
        // No window is made, so the values pass through the page's members and are not rounded by
        // being shown as text.
        UI_TextFormatPropertyPage page;
        page.LoadFromStyle(&style);
        EXPECT_EQ(page.referenceChar, "n");
        EXPECT_EQ(page.linkSpacing, 0);
        EXPECT_EQ(page.spacingMode, line.GetMode());
        Style out;
        page.StoreToStyle(out);
        for (uint32_t id : {Alignment, LeftIndent, SpaceBefore, SpaceAfter, LineSpacing,
                            WordSpacing, CharacterFactors, TypesetterSwitch}) {
            // The stored values are compared as attributes, whatever their type, so one loop
            // serves all eight. An id added to the list must also be set on the style above, since
            // this pointer is used without a check.
            const AttributeValue* a = style.Attributes().Find(id);
            const AttributeValue* b = out.Attributes().Find(id);
            ASSERT_NE(b, nullptr) << id;
            EXPECT_TRUE(a->Equals(*b)) << id << " mode " << line.GetMode();
        }
    }
}

// The reference character is the first character of the text, not its first byte.
TEST_F(StylePagesTest, TextFormatReadsTheReferenceCharacterAsUtf8) {
    // Sequences of one, two and three bytes each give one 16-bit code. The four-byte sequence
    // encodes U+1F600, which does not fit in a char16_t, and gives 0 just as the empty text does.
    const struct {
        const char* text;
        char16_t code;
    } cases[] = {{"", 0},
                 {"m", u'm'},
                 {"\xC3\xA9", 0xE9},
                 {"\xE2\x82\xAC", 0x20AC},
                 {"\xF0\x9F\x98\x80", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UI_TextFormatPropertyPage::ReferenceCharacter(c.text), c.code) << c.text;

    Style style;
    // Takes a character of two bytes in UTF-8 through the whole way: from the style to the text
    // shown and back to the same code.
    style.SetSpacing(WordSpacing, SpacingParameters(17, 25, 50, 50, 50, 0xE9, 0));
    UI_TextFormatPropertyPage page;
    page.LoadFromStyle(&style);
    page.CreateWindow();
    EXPECT_EQ(static_cast<QLineEdit*>(page.Control(1128))->text(), QString(QChar(0xE9)));
    Style out;
    page.StoreToStyle(out);
    SpacingParameters words;
    ASSERT_TRUE(out.GetSpacing(WordSpacing, words));
    EXPECT_EQ(words.GetCharCode(), 0xE9);
}

TEST_F(StylePagesTest, TabsListStopsAndStoreTheWorkingList) {
    // A line shows the position divided by 1000 with two decimals, padded to five characters so
    // that 5.00 lines up under 30.00. An alignment number without a name becomes a question mark.
    EXPECT_EQ(UI_TabsPropertyPage::StopLine(TabStop(30000, 1)), "30.00  (Centre)");
    EXPECT_EQ(UI_TabsPropertyPage::StopLine(TabStop(5000, 0)), " 5.00  (Left)");
    EXPECT_EQ(UI_TabsPropertyPage::StopLine(TabStop(1000, 9)), " 1.00  (?)");

    // The style's own stops only: none is not the default's list.
    UI_TabsPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    auto* list = static_cast<QListWidget*>(page.Control(UI_TabsPropertyPage::kListId));
    Type(page, UI_TabsPropertyPage::kPositionId, "30");
    // The choice stays for the next stop as well, which is why the stop at 10 is also listed as
    // centred.
    page.RadioGroup(UI_TabsPropertyPage::kNewAlignmentId)->button(1)->setChecked(true);
    page.AddStop();
    Type(page, UI_TabsPropertyPage::kPositionId, "10");
    page.AddStop();
    // A stop at position zero is not taken into the list.
    Type(page, UI_TabsPropertyPage::kPositionId, "0");
    page.AddStop();
    ASSERT_EQ(list->count(), 2);
    // The list keeps its stops in position order.
    EXPECT_EQ(list->item(0)->text(), "10.00  (Centre)");
    EXPECT_EQ(list->item(1)->text(), "30.00  (Centre)");

    page.RemoveStop(); // nothing selected
    EXPECT_EQ(list->count(), 2);
    // Row 0 is the stop at 10, although it was added second; the stop at 30 must be the one that
    // remains.
    list->setCurrentRow(0);
    page.RemoveStop();
    ASSERT_EQ(list->count(), 1);
    Type(page, UI_TabsPropertyPage::kIntervalId, "12.5");
    Style style;
    // Storing picks up the typed interval without Validate having been called. Shown lengths are
    // multiplied by 1000, so 12.5 becomes 12500.
    page.StoreToStyle(style);
    TabStopList stored;
    ASSERT_TRUE(style.GetTabStops(TabStops, stored));
    EXPECT_EQ(stored.Count(), 1);
    EXPECT_DOUBLE_EQ(stored.At(0).GetPosition(), 30000.0);
    EXPECT_DOUBLE_EQ(stored.GetDefaultInterval(), 12500.0);

    // With no stops and a zero interval there is nothing left to keep, so storing removes the
    // attribute that the same style received above.
    page.ClearStops();
    Type(page, UI_TabsPropertyPage::kIntervalId, "0");
    page.StoreToStyle(style);
    EXPECT_FALSE(style.GetTabStops(TabStops, stored));
}

TEST_F(StylePagesTest, LineKindsAndPatterns) {
    const double point = 352.806;
    const struct {
        std::vector<double> pattern;
        // The number of values decides the kind: two give 1, one gives 2, and none gives 0. Three
        // values fit no kind and show as 0 as well, so the kind alone cannot tell an empty pattern
        // from one the page cannot edit.
        int32_t kind;
    } shown[] = {{{}, 0}, {{2 * point, 1 * point}, 1}, {{3 * point}, 2}, {{1, 2, 3}, 0}};
    for (const auto& s : shown) {
        Style style;
        RealArray pattern;
        pattern.SetValues(s.pattern);
        style.SetGraphicValue(RenderLengths, pattern);
        UI_LinePropertyPage page;
        page.LoadFromStyle(&style);
        EXPECT_EQ(page.kind, s.kind) << s.pattern.size();
        // Stored unchanged, every pattern comes back as it was, three values among them.
        Style out;
        page.StoreToStyle(out);
        RealArray back;
        ASSERT_TRUE(out.GetGraphicValue(RenderLengths, back));
        EXPECT_TRUE(back.Equal(pattern)) << s.pattern.size();
    }

    UI_LinePropertyPage page;
    page.LoadFromStyle(nullptr);
    // The factor is 1 / 352.806, which turns the default width of 300 into about 0.85 points.
    EXPECT_NEAR(page.width, 300 * 0.0028344189157780766, 1e-6);
    page.kind = UI_LinePropertyPage::Dotted;
    // A dotted line stores its gap as the single value: 3 points times 352.806 is 1058.418.
    page.gap = 3;
    Style out;
    page.StoreToStyle(out);
    RealArray back;
    ASSERT_TRUE(out.GetGraphicValue(RenderLengths, back));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_NEAR(back.Values()[0], 1058.418, 1e-9);
}

// Lengths show with the point unit's one decimal; a width only looked at is stored exactly as
// it came, and one typed is stored as typed.
TEST_F(StylePagesTest, LineLengthsShowThePointDecimalsAndKeepTheirValueUntilTyped) {
    Style style;
    // 300 is about 0.85 points and shows as "0.9". Read back from that text it would become 0.9 *
    // 352.806, about 317.5, which the tolerance of 0.01 below would catch.
    style.SetMeasure(RenderLength, 300.0);
    UI_LinePropertyPage page;
    page.LoadFromStyle(&style);
    page.CreateWindow();
    const auto text = [&page](uint32_t id) {
        return static_cast<QLineEdit*>(page.Control(id))->text().toStdString();
    };
    EXPECT_EQ(text(UI_LinePropertyPage::kWidthId), "0.9");
    EXPECT_EQ(text(UI_LinePropertyPage::kDashId), "2.0");
    EXPECT_EQ(text(UI_LinePropertyPage::kGapId), "2.0");
    // Validate goes over the fields, and even so must not replace the kept width by the rounded
    // one on display.
    ASSERT_TRUE(page.Validate());
    Style kept;
    page.StoreToStyle(kept);
    double width = 0.0;
    ASSERT_TRUE(kept.GetMeasure(RenderLength, width));
    EXPECT_NEAR(width, 300.0, 0.01);

    // A text that differs from the one shown counts as typed and replaces the kept width: 1.5
    // points are stored as 529.209.
    Type(page, UI_LinePropertyPage::kWidthId, "1.5");
    Style typed;
    page.StoreToStyle(typed);
    ASSERT_TRUE(typed.GetMeasure(RenderLength, width));
    EXPECT_NEAR(width, 1.5 * 352.806, 0.01);
    // Shown again, the typed width reads as typed.
    page.LoadFromStyle(&typed);
    EXPECT_EQ(text(UI_LinePropertyPage::kWidthId), "1.5");
}

TEST_F(StylePagesTest, ALongPatternGivesWayOnlyWhenThePersonChangesTheLine) {
    RealArray pattern;
    pattern.SetValues(std::vector<double>{100, 200, 300, 400});
    Style style;
    style.SetGraphicValue(RenderLengths, pattern);
    UI_LinePropertyPage page;
    page.LoadFromStyle(&style);
    page.CreateWindow();
    Style kept;
    page.StoreToStyle(kept);
    RealArray back;
    ASSERT_TRUE(kept.GetGraphicValue(RenderLengths, back));
    EXPECT_EQ(back.Count(), 4);

    // Qt emits currentIndexChanged for a change made by the program too. Index 1 is the kind with
    // two values, so a dash and a gap replace the four lengths.
    static_cast<QComboBox*>(page.Control(UI_LinePropertyPage::kKindId))->setCurrentIndex(1);
    Style dashed;
    page.StoreToStyle(dashed);
    ASSERT_TRUE(dashed.GetGraphicValue(RenderLengths, back));
    EXPECT_EQ(back.Count(), 2);

    // Looking at the page changes nothing; typing into it does.
    page.LoadFromStyle(&style);
    page.OnSetActive();
    EXPECT_FALSE(page.IsChanged());
    auto* gap = static_cast<QLineEdit*>(page.Control(UI_LinePropertyPage::kGapId));
    gap->setText("7");
    // Emitted by hand because setText does not send textEdited, the signal Qt keeps for a person's
    // typing.
    emit gap->textEdited("7");
    EXPECT_TRUE(page.IsChanged());
    Style edited;
    page.StoreToStyle(edited);
    ASSERT_TRUE(edited.GetGraphicValue(RenderLengths, back));
    // The kind is still 0, whose own pattern is empty. An edit of the gap is therefore enough to
    // drop the four values, even though this kind stores no gap.
    EXPECT_EQ(back.Count(), 0);
}

TEST_F(StylePagesTest, FrameBorderDefaultOnAndOff) {
    UI_FrameBorderPropertyPage page;
    page.LoadFromStyle(nullptr);
    EXPECT_EQ(page.borderOn, 0);
    EXPECT_FLOAT_EQ(page.size, 15.0f);
    page.CreateWindow();
    // The size and its unit can be used only while the border is on.
    EXPECT_FALSE(page.Control(UI_FrameBorderPropertyPage::kSizeId)->isEnabled());
    EXPECT_FALSE(page.Control(UI_FrameBorderPropertyPage::kSizeUnitId)->isEnabled());
    // click() toggles the box and emits clicked as a person's click does, which setChecked would
    // not.
    static_cast<QCheckBox*>(page.Control(UI_FrameBorderPropertyPage::kBorderOnId))->click();
    EXPECT_TRUE(page.IsChanged());
    EXPECT_TRUE(page.Control(UI_FrameBorderPropertyPage::kSizeId)->isEnabled());
    Style style;
    page.StoreToStyle(style);
    double size = 0;
    ASSERT_TRUE(style.GetMeasure(FrameMeasure, size));
    // The default size of 15 is stored as 15000, again a factor of 1000.
    EXPECT_DOUBLE_EQ(size, 15000.0);

    page.LoadFromStyle(&style);
    EXPECT_EQ(page.borderOn, 1);
    // The border is on at this point, so the negative size is checked and refused with its own
    // message.
    Type(page, UI_FrameBorderPropertyPage::kSizeId, "-1");
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(page.FailureMessage(), UI_FrameBorderPropertyPage::kNegativeSizeMessage);
    // With the border off, storing removes the measure, and the "-1" still standing in the
    // disabled field does not matter.
    static_cast<QCheckBox*>(page.Control(UI_FrameBorderPropertyPage::kBorderOnId))->click();
    page.StoreToStyle(style);
    EXPECT_FALSE(style.GetMeasure(FrameMeasure, size));
}

TEST_F(StylePagesTest, ImagePositionMapsButtonsToModesBothWays) {
    // The position in each array is the button and the value is the stored mode, so button 0 of
    // the fit group stands for mode 3. The two numberings differ, and mixing them up would store a
    // valid but different placement.
    const int32_t fitModes[] = {3, 0, 4, 1};
    const int32_t axisModes[] = {1, 0, 2};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(UI_ImagePositionPropertyPage::FitModeOf(i), fitModes[i]);
        EXPECT_EQ(UI_ImagePositionPropertyPage::FitChoiceOf(fitModes[i]), i);
    }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(UI_ImagePositionPropertyPage::AxisModeOf(i), axisModes[i]);
        EXPECT_EQ(UI_ImagePositionPropertyPage::AxisChoiceOf(axisModes[i]), i);
    }
    // A mode that no button stands for gives -1, which leaves the group without a choice.
    EXPECT_EQ(UI_ImagePositionPropertyPage::FitChoiceOf(2), -1);
    EXPECT_EQ(UI_ImagePositionPropertyPage::AxisChoiceOf(3), -1);

    PlacementGeometry placement;
    // Through the tables above, fit mode 4 is button 2, horizontal mode 2 is button 2 and vertical
    // mode 0 is button 1.
    placement.fitMode = 4;
    placement.horizontal.SetMode(2);
    placement.vertical.SetMode(0);
    Style style;
    style.SetPlacement(ContentPlacement, placement);
    UI_ImagePositionPropertyPage page;
    page.LoadFromStyle(&style);
    EXPECT_EQ(page.fitChoice, 2);
    EXPECT_EQ(page.horizontalChoice, 2);
    EXPECT_EQ(page.verticalChoice, 1);
    page.CreateWindow();
    // Button 3 stands for fit mode 1. The two axis modes were not touched and must come through as
    // loaded.
    page.RadioGroup(UI_ImagePositionPropertyPage::kFitId)->button(3)->click();
    EXPECT_TRUE(page.IsChanged());
    Style out;
    page.StoreToStyle(out);
    PlacementGeometry back;
    ASSERT_TRUE(out.GetPlacement(ContentPlacement, back));
    EXPECT_EQ(back.fitMode, 1);
    EXPECT_EQ(back.horizontal.GetMode(), 2);
    EXPECT_EQ(back.vertical.GetMode(), 0);
}

// Modes without a button leave the group unchosen on a fresh page and are stored as read.
TEST_F(StylePagesTest, ImagePositionKeepsModesItHasNoButtonFor) {
    PlacementGeometry placement;
    placement.fitMode = 2;
    // The length is set along with the mode, to show that the whole axis setting is kept and not
    // just its number.
    placement.horizontal.Set(3, 4200.0);
    Style style;
    style.SetPlacement(ContentPlacement, placement);
    UI_ImagePositionPropertyPage page;
    page.LoadFromStyle(&style);
    EXPECT_EQ(page.fitChoice, -1);
    EXPECT_EQ(page.horizontalChoice, -1);
    // The window is made on purpose: radio groups with nothing checked must not overwrite the
    // modes that were read.
    page.CreateWindow();
    Style out;
    page.StoreToStyle(out);
    PlacementGeometry back;
    ASSERT_TRUE(out.GetPlacement(ContentPlacement, back));
    EXPECT_EQ(back.fitMode, 2);
    EXPECT_EQ(back.horizontal.GetMode(), 3);
    EXPECT_DOUBLE_EQ(back.horizontal.GetLength(), 4200.0);
}

// The Down buttons name the edge the picture stands at: a wide picture fitted inside a square
// frame (y up from its lower edge) touches the edge of the button clicked, and the page opened
// again on the stored placement shows that button.
TEST_F(StylePagesTest, ImagePositionDownButtonsNameTheEdgeThePictureStandsAt) {
    // The picture is 50 by 10, so fitted to the full width of 100000 it is 100000 * 10 / 50 =
    // 20000 high. That leaves 80000 of free height: all of it below the picture for the top, 40000
    // on either side for the centre, and none below for the bottom.
    const RectangleShape frame(0.0, 0.0, 100000.0, 100000.0);
    const struct {
        const char* button;
        double bottom;
        double top;
    } cases[] = {
        {"&Top", 80000.0, 100000.0},
        {"C&entre", 40000.0, 60000.0},
        {"&Bottom", 0.0, 20000.0},
    };
    // Looks a button up by the caption a person reads and not by its number, so the test holds
    // whatever order the group numbers them in. The ampersand marks the shortcut key in Qt and is
    // part of text(). A caption that is not found gives null.
    const auto buttonCaptioned = [](UI_ImagePositionPropertyPage& page, const char* text) {
        for (QAbstractButton* button :
             page.RadioGroup(UI_ImagePositionPropertyPage::kVerticalId)->buttons()) {
            if (button->text() == QString::fromUtf8(text))
                return button;
        }
        return static_cast<QAbstractButton*>(nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        UI_ImagePositionPropertyPage page;
        page.LoadFromStyle(nullptr);
        page.CreateWindow();
        page.RadioGroup(UI_ImagePositionPropertyPage::kFitId)->button(1)->click();
        QAbstractButton* down = buttonCaptioned(page, c.button);
        ASSERT_NE(down, nullptr);
        down->click();
        Style out;
        page.StoreToStyle(out);
        PlacementGeometry placement;
        ASSERT_TRUE(out.GetPlacement(ContentPlacement, placement));
        RectangleShape content;
        RectangleShape result;
        placement.Fit(50.0, 10.0, frame, content, result, false);
        EXPECT_NEAR(result.Rect().min.y, c.bottom, 0.1);
        EXPECT_NEAR(result.Rect().max.y, c.top, 0.1);

        UI_ImagePositionPropertyPage again;
        again.LoadFromStyle(&out);
        again.CreateWindow();
        // Qt returns null here when no button of the group is checked.
        QAbstractButton* shown =
            again.RadioGroup(UI_ImagePositionPropertyPage::kVerticalId)->checkedButton();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), c.button);
        // The top button stands above the others.
        EXPECT_LT(buttonCaptioned(again, "&Top")->y(), buttonCaptioned(again, "&Bottom")->y());
    }
}

TEST_F(StylePagesTest, StyleInformationCategories) {
    // The modifier category wins over the paragraph one when a style has both, and storing then
    // leaves the modifier alone. A category the page does not offer, such as "Heading", does not
    // affect the index and is kept.
    const struct {
        std::vector<std::string_view> categories;
        int32_t index;
        std::vector<std::string_view> stored;
    } cases[] = {
        {{}, 0, {}},
        {{kParagraphCategory}, 1, {kParagraphCategory}},
        {{kParagraphCategory, kModifierCategory}, 2, {kModifierCategory}},
        {{kImageCategory}, 3, {kImageCategory}},
        {{"Heading", kImageCategory}, 3, {"Heading", kImageCategory}},
    };
    for (const auto& c : cases) {
        Style style("Body", nullptr, "");
        for (std::string_view name : c.categories)
            style.AddCategory(name);
        UI_TextStyleInfoPropertyPage page;
        page.LoadFromStyle(&style);
        EXPECT_EQ(page.category, c.index);
        EXPECT_EQ(page.styleName, "Body");
        page.OnSetActive();
        // Stored into the style it was loaded from, so categories that no longer apply have to be
        // taken out and not merely left unwritten.
        page.StoreToStyle(style);
        EXPECT_FALSE(page.IsChanged());
        // The count is compared as well as the names, so a category left behind by mistake is
        // found.
        ASSERT_EQ(style.Categories().Count(), c.stored.size()) << c.index;
        for (std::string_view name : c.stored)
            EXPECT_TRUE(style.HasCategory(name)) << name;
    }

    UI_TextStyleInfoPropertyPage page;
    // Without a style the name is empty, and the page refuses to validate until one is typed.
    page.LoadFromStyle(nullptr);
    EXPECT_EQ(page.styleName, "");
    page.CreateWindow();
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(page.FailureMessage(), UI_TextStyleInfoPropertyPage::kEmptyNameMessage);
    Type(page, UI_TextStyleInfoPropertyPage::kNameId, "Caption");
    EXPECT_TRUE(page.Validate());
}

} // namespace
