/*
 * Moves a paragraph's layout between a style and the page's fields. Refresh reads each attribute,
 * converts it to the unit shown and ends with UpdateData(false); StoreToStyle starts with
 * UpdateData(true), converts back and writes the attributes. The indent is shown in thousands of
 * the stored unit, the distances and line spacing in points. Word spacing can be tied to the
 * letter factors: Refresh works out from the numbers whether it is, and StoreToStyle recomputes it
 * when the link is on and the page has changed.
 */
#include "ui/styles/UI_TextFormatPropertyPage.h"

#include "Book/BookWorkspace/DefaultStyles.h"
#include "Style/FactorTriple.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/StyleAttributeIds.h"
#include "widgets/UT_TextInputDialog.h"

#include <QLineEdit>
#include <QString>

namespace {

using ui_units::kMicrometresPerPoint;
using ui_units::Points;

} // namespace

UI_TextFormatPropertyPage::UI_TextFormatPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(20700), ChangeTrigger::Shown) {}

// With base 50, a factor of 27 gives 27 / 18 * 50 = 75, while 9 gives 50 and not 25: a small
// factor never takes the result below the base.
float UI_TextFormatPropertyPage::SpacingFromFactor(float factor, float base) {
    return factor >= 18.0f ? factor / 18.0f * base : base;
}

// The field's first character, not its first byte: the text is UTF-8, and a byte of a longer
// character is no character of the text.
char16_t UI_TextFormatPropertyPage::ReferenceCharacter(const std::string& text) {
    // toUcs4 joins a surrogate pair into one value, so a character above 0xFFFF is recognised
    // whole and refused, not cut down to half of its pair.
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    if (characters.isEmpty() || characters.front() > 0xFFFF)
        return 0;
    return static_cast<char16_t>(characters.front());
}

void UI_TextFormatPropertyPage::SeedEmptyStyle(Style& held) {
    // These go into the style itself, so Refresh picks them up like any stored attribute; the
    // indent is therefore in the style's unit, a thousand times the number shown.
    held.SetUShort(style_attr::Alignment, 0);
    held.SetMeasure(style_attr::LeftIndent, default_styles::kAttribute513);
}

void UI_TextFormatPropertyPage::Refresh() {
    uint16_t align = 0;
    Read(style_attr::Alignment, align, &Style::GetUShort);
    alignment = align;
    double value = 0.0;
    Read(style_attr::LeftIndent, value, &Style::GetMeasure);
    length = static_cast<float>(value / 1000.0);
    // The variable is shared by the three measures and cleared before each further read, so that a
    // read which sets nothing shows 0 and not the number of the attribute before it.
    value = 0.0;
    Read(style_attr::SpaceBefore, value, &Style::GetMeasure);
    distanceA = Points(value);
    value = 0.0;
    Read(style_attr::SpaceAfter, value, &Style::GetMeasure);
    distanceB = Points(value);

    RelativeMeasure line;
    Read(style_attr::LineSpacing, line, &Style::GetRelativeMeasure);
    spacingMode = line.GetMode();
    double lineLength = 0.0;
    float linePercent = 0.0f;
    // The three numbers have fields of their own; one whose getter returns false keeps what it
    // held, and spacingMode tells which of them counts when storing.
    if (line.GetAbsolute(lineLength))
        absoluteValue = Points(lineLength);
    if (line.GetRelative(lineLength))
        addedValue = Points(lineLength);
    if (line.GetPercent(linePercent))
        percentage = linePercent;

    SpacingParameters words;
    Read(style_attr::WordSpacing, words, &Style::GetSpacing);
    spacing1 = words.GetFactor(0);
    spacing2 = words.GetFactor(1);
    spacing3 = words.GetFactor(2);
    // Code 0 stands for no reference character and is shown as an empty field; ReferenceCharacter
    // turns the empty field back into 0.
    const char16_t code = words.GetCharCode();
    referenceChar = code != 0 ? QString(QChar(code)).toStdString() : std::string();

    FactorTriple letters;
    Read(style_attr::CharacterFactors, letters, &Style::GetFactorTriple);
    factor1 = letters.GetFactor(0);
    factor2 = letters.GetFactor(1);
    factor3 = letters.GetFactor(2);
    Read(style_attr::TypesetterSwitch, flag, &Style::GetLong);

    // The style holds no link setting that is read here, so it is inferred: one matching pair is
    // enough, such as factor1 36 with spacing1 34 (36 / 18 * 17). The comparison is exact, so the
    // division and multiplication must keep the same order as in SpacingFromFactor.
    linkSpacing = (factor1 / 18.0f * 17.0f == spacing1 || factor2 / 18.0f * 25.0f == spacing2 ||
                   factor3 / 18.0f * 50.0f == spacing3)
                      ? 1
                      : 0;
    (void)UpdateData(false);
}

void UI_TextFormatPropertyPage::StoreToStyle(Style& style) {
    // When the controls cannot be read, the style is left wholly untouched, not half written.
    if (!UpdateData(true))
        return;
    style.SetUShort(style_attr::Alignment, static_cast<uint16_t>(alignment));
    style.SetMeasure(style_attr::LeftIndent, static_cast<double>(length) * 1000.0);
    style.SetMeasure(style_attr::SpaceBefore, distanceA * kMicrometresPerPoint);
    style.SetMeasure(style_attr::SpaceAfter, distanceB * kMicrometresPerPoint);

    RelativeMeasure line;
    // Just the number of the chosen mode is stored and the other two are dropped. For a mode
    // outside these three the default-constructed measure is written, so the attribute is still
    // set.
    switch (spacingMode) {
    case RelativeMeasure::Absolute:
        line = RelativeMeasure::MakeAbsolute(absoluteValue * kMicrometresPerPoint);
        break;
    case RelativeMeasure::Relative:
        line = RelativeMeasure::MakeRelative(addedValue * kMicrometresPerPoint);
        break;
    case RelativeMeasure::Percent:
        line = RelativeMeasure::MakePercent(percentage);
        break;
    default:
        break;
    }
    style.SetRelativeMeasure(style_attr::LineSpacing, line);

    // Without a change the style's own word spacing is kept, even if it matched the factors in one
    // place only. With factors 36, 18 and 9 the spacings become 34, 25 and 50. The closing
    // UpdateData(false) brings the derived numbers into the controls.
    if (changed_ && linkSpacing != 0) {
        spacing1 = SpacingFromFactor(factor1, 17.0f);
        spacing2 = SpacingFromFactor(factor2, 25.0f);
        spacing3 = SpacingFromFactor(factor3, 50.0f);
    }
    // The fourth and fifth factors repeat the third and second. Refresh reads only the first
    // three, so whatever a loaded style held in the last two is replaced by these copies.
    style.SetSpacing(style_attr::WordSpacing,
                     SpacingParameters(spacing1, spacing2, spacing3, spacing3, spacing2,
                                       ReferenceCharacter(referenceChar), 0));
    style.SetFactorTriple(style_attr::CharacterFactors, FactorTriple(factor1, factor2, factor3, 0));
    style.SetLong(style_attr::TypesetterSwitch, flag);
    (void)UpdateData(false);
}

void UI_TextFormatPropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(20701), QRect(10, 12, 95, 20));
    AddCombo(kAlignmentId, QRect(105, 10, 105, 24),
             {UT_LoadStringOrEmpty(20702), UT_LoadStringOrEmpty(20703), UT_LoadStringOrEmpty(20704),
              UT_LoadStringOrEmpty(20705)});
    AddLabel(UT_LoadStringOrEmpty(20706), QRect(10, 42, 135, 20));
    AddEdit(kLengthId, QRect(150, 40, 60, 22));
    AddLabel(UT_LoadStringOrEmpty(20707), QRect(10, 68, 130, 20));
    AddEdit(kDistanceAId, QRect(150, 66, 60, 22));
    AddLabel(UT_LoadStringOrEmpty(20708), QRect(10, 94, 130, 20));
    AddEdit(kDistanceBId, QRect(150, 92, 60, 22));

    AddBox(UT_LoadStringOrEmpty(20709), QRect(10, 122, 200, 140));
    // The order of the buttons matters: spacingMode is the index of the pressed one and is
    // compared with the RelativeMeasure modes. The second, third and fourth buttons have the edits
    // for the absolute, added and percentage numbers beside them; the first needs no number.
    AddRadioGroup(kSpacingModeId,
                  {{1112, UT_LoadStringOrEmpty(20710)},
                   {1113, UT_LoadStringOrEmpty(20711)},
                   {1114, UT_LoadStringOrEmpty(20712)},
                   {1115, UT_LoadStringOrEmpty(20713)}},
                  {QRect(20, 142, 120, 20), QRect(20, 168, 120, 20), QRect(20, 194, 120, 20),
                   QRect(20, 220, 120, 20)});
    AddEdit(kAbsoluteId, QRect(140, 167, 60, 22));
    AddEdit(kAddedId, QRect(140, 193, 60, 22));
    AddEdit(kPercentageId, QRect(140, 219, 60, 22));

    AddBox(UT_LoadStringOrEmpty(20714), QRect(220, 4, 170, 116));
    const struct {
        std::string text;
        uint32_t id;
        int y;
    } words[] = {{UT_LoadStringOrEmpty(20715), kSpacing1Id, 24},
                 {UT_LoadStringOrEmpty(20716), kSpacing2Id, 48},
                 {UT_LoadStringOrEmpty(20717), kSpacing3Id, 72},
                 {UT_LoadStringOrEmpty(20718), kReferenceCharId, 96}};
    for (const auto& w : words) {
        AddLabel(w.text, QRect(230, w.y, 90, 20));
        AddEdit(w.id, QRect(320, w.y - 1, 60, 22));
    }
    // Must follow the loop that creates the edit. The limit counts UTF-16 units, which matches the
    // single 16-bit code that ReferenceCharacter can return.
    static_cast<QLineEdit*>(Control(kReferenceCharId))->setMaxLength(1);

    AddBox(UT_LoadStringOrEmpty(20719), QRect(220, 124, 170, 92));
    const struct {
        std::string text;
        uint32_t id;
        int y;
    } letters[] = {{UT_LoadStringOrEmpty(20715), kFactor1Id, 144},
                   {UT_LoadStringOrEmpty(20716), kFactor2Id, 168},
                   {UT_LoadStringOrEmpty(20717), kFactor3Id, 192}};
    // The rows reuse the three captions of the word-spacing box, so a change to one of those
    // strings shows in both boxes.
    for (const auto& l : letters) {
        AddLabel(l.text, QRect(230, l.y, 90, 20));
        AddEdit(l.id, QRect(320, l.y - 1, 60, 22));
    }
    AddCheck(kLinkId, UT_LoadStringOrEmpty(20723), QRect(220, 220, 175, 20));
    AddCheck(kFlagId, UT_LoadStringOrEmpty(20724), QRect(220, 242, 175, 20));
}

void UI_TextFormatPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.Text(kReferenceCharId, referenceChar);
    // The group goes by the id of its first button, and the field receives an index from 0, not a
    // button id.
    exchange.RadioIndex(kSpacingModeId, spacingMode);
    exchange.ComboIndex(kAlignmentId, alignment);
    exchange.Real(kDistanceBId, distanceB);
    exchange.Real(kDistanceAId, distanceA);
    exchange.Real(kSpacing3Id, spacing3);
    exchange.Real(kSpacing1Id, spacing1);
    exchange.Real(kSpacing2Id, spacing2);
    exchange.Real(kAddedId, addedValue);
    exchange.Real(kPercentageId, percentage);
    exchange.Real(kFactor3Id, factor3);
    exchange.Real(kFactor1Id, factor1);
    exchange.Real(kFactor2Id, factor2);
    exchange.Real(kLengthId, length);
    exchange.Real(kAbsoluteId, absoluteValue);
    exchange.Check(kFlagId, flag);
    exchange.Check(kLinkId, linkSpacing);
}
