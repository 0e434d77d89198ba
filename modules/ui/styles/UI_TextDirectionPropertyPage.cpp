/*
 * Edits a frame's text angle, shown as one of four combo entries, and a pair of whole numbers.
 * Refresh reads the style into the public fields and shows them through UpdateData(false);
 * StoreToStyle takes the controls back with UpdateData(true) and writes the fields to the style.
 * DoDataExchange ties each field to its control, while AngleOf and IndexOf translate between entry
 * and angle and must stay in step with each other.
 */
#include "ui/styles/UI_TextDirectionPropertyPage.h"

#include "Style/IntPair.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_TextHelpers.h"
#include "widgets/UT_TextInputDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-5;

} // namespace

UI_TextDirectionPropertyPage::UI_TextDirectionPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(21900)) {}

// The entries do not run in order of angle: 1 is the half turn and 2 the quarter turn, so an index
// cannot simply be multiplied by pi / 2.
double UI_TextDirectionPropertyPage::AngleOf(int32_t index) {
    switch (index) {
    case 1:
        return kPi;
    case 2:
        return kPi / 2;
    case 3:
        return 3 * kPi / 2;
    default:
        return 0.0;
    }
}

int32_t UI_TextDirectionPropertyPage::IndexOf(double angle) {
    if (WithinTolerance(angle, kPi / 2, kTolerance))
        return 2;
    if (WithinTolerance(angle, kPi, kTolerance))
        return 1;
    if (WithinTolerance(angle, 3 * kPi / 2, kTolerance))
        return 3;
    return 0;
}

void UI_TextDirectionPropertyPage::Refresh() {
    double angle = 0.0;
    Read(style_attr::FrameReal, angle, &Style::GetReal);
    // An angle near none of the three turns, such as pi / 4, becomes entry 0, and a store then
    // writes 0.0.
    direction = IndexOf(angle);
    IntPair pair;
    Read(style_attr::FrameShape, pair, &Style::GetIntPair);
    firstNumber = pair.GetFirst();
    secondNumber = pair.GetSecond();
    (void)UpdateData(false);
}

void UI_TextDirectionPropertyPage::StoreToStyle(Style& style) {
    if (!UpdateData(true))
        return;
    style.SetReal(style_attr::FrameReal, AngleOf(direction));
    // One non-zero number is enough to keep the pair, so (0, 95) is stored as it stands; (0, 0)
    // removes the attribute instead.
    if (firstNumber != 0 || secondNumber != 0)
        style.SetIntPair(style_attr::FrameShape, IntPair(firstNumber, secondNumber));
    else
        (void)style.RemoveAttribute(style_attr::FrameShape);
}

void UI_TextDirectionPropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(21901), QRect(10, 14, 130, 20));
    // The strings must stand in the order AngleOf expects, since direction is the index of the
    // chosen entry.
    AddCombo(kDirectionId, QRect(145, 10, 170, 24),
             {UT_LoadStringOrEmpty(21902), UT_LoadStringOrEmpty(21903), UT_LoadStringOrEmpty(21904),
              UT_LoadStringOrEmpty(21905)});
    AddBox(UT_LoadStringOrEmpty(21906), QRect(10, 48, 305, 90));
    AddLabel(UT_LoadStringOrEmpty(21907), QRect(20, 72, 170, 20));
    AddEdit(kFirstNumberId, QRect(195, 70, 60, 22));
    AddLabel(UT_LoadStringOrEmpty(21908), QRect(20, 102, 170, 20));
    AddEdit(kSecondNumberId, QRect(195, 100, 60, 22));
}

void UI_TextDirectionPropertyPage::OnInitDialog() {
    UI_PropertyPage::OnInitDialog();
    // A chosen entry, and any change of the numbers (also by a later load), counts as a change.
    auto* combo = static_cast<QComboBox*>(Control(kDirectionId));
    connect(combo, &QComboBox::activated, this, [this] { NoteChangeMade(); });
    for (uint32_t id : {kFirstNumberId, kSecondNumberId}) {
        auto* number = static_cast<QLineEdit*>(Control(id));
        // textChanged also fires when code sets the text, so it just raises the flag; textEdited
        // fires for the person's edits alone.
        connect(number, &QLineEdit::textChanged, this, [this] { changed_ = true; });
        connect(number, &QLineEdit::textEdited, this, [this] { NoteChangeMade(); });
    }
}

void UI_TextDirectionPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.ComboIndex(kDirectionId, direction);
    exchange.Integer(kFirstNumberId, firstNumber);
    exchange.Integer(kSecondNumberId, secondNumber);
}
