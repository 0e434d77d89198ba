/*
 * Edits a line's width and pattern, the RenderLength and RenderLengths attributes. The number of
 * values in the pattern decides the kind: none is solid, one is the gap between dots, two are a
 * dash and a gap. Refresh fills the fields and then the controls, and StoreToStyle rebuilds the
 * attributes from them, converting points to micrometres. The chosen kind decides which length
 * edits are enabled.
 */
#include "ui/styles/UI_LinePropertyPage.h"

#include "Style/StyleAttributeIds.h"
#include "Unit/NumberText.h"
#include "widgets/UT_TextInputDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using ui_units::kMicrometresPerPoint;
using ui_units::Points;

// Lengths in points show with one decimal, as the program writes points everywhere else
// ("0.9 point"); more digits only show the float's rounding.
constexpr int kPointDecimals = 1;

// The same number as far as the edits show it (six significant digits).
bool SameShown(float a, float b) {
    // The tolerance is relative above 1 and fixed below it: 0.00001 for a = 0.5, but 0.002 for a =
    // 200.
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a));
}

} // namespace

UI_LinePropertyPage::UI_LinePropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(21700)) {}

void UI_LinePropertyPage::SeedEmptyStyle(Style& held) {
    const Style& defaults = GetDefaultStyle();
    double lineWidth = 0.0;
    RealArray pattern;
    if (defaults.GetMeasure(style_attr::RenderLength, lineWidth))
        held.SetMeasure(style_attr::RenderLength, lineWidth);
    if (defaults.GetGraphicValue(style_attr::RenderLengths, pattern))
        held.SetGraphicValue(style_attr::RenderLengths, pattern);
}

void UI_LinePropertyPage::Refresh() {
    double lineWidth = 0.0;
    RealArray pattern;
    Read(style_attr::RenderLength, lineWidth, &Style::GetMeasure);
    Read(style_attr::RenderLengths, pattern, &Style::GetGraphicValue);
    width = Points(lineWidth);
    const std::span<const double> values = pattern.Values();
    // Clears what an earlier style left, which StoreToStyle could otherwise write into this one.
    kept_.reset();
    if (values.size() == 2) {
        kind = Dashed;
        dash = Points(values[0]);
        gap = Points(values[1]);
    } else if (values.size() == 1) {
        // dash keeps its previous value, 2 points on a new page, so changing the kind to dashed
        // starts from a usable length.
        kind = Dotted;
        gap = Points(values[0]);
    } else {
        kind = Solid;
        // Four values, for example, show as solid; the fields are noted as they stand now, for
        // StoreToStyle to compare with.
        if (values.size() > 2)
            kept_ = KeptPattern{pattern, kind, dash, gap};
    }
    EnableEdits(kind);
    (void)UpdateData(false);
}

void UI_LinePropertyPage::StoreToStyle(Style& style) {
    if (!UpdateData(true))
        return;
    style.SetMeasure(style_attr::RenderLength, width * kMicrometresPerPoint);
    // The width is not part of this test, so changing it alone still stores the long pattern
    // unaltered.
    if (kept_ && kept_->kind == kind && SameShown(kept_->dash, dash) &&
        SameShown(kept_->gap, gap)) {
        style.SetGraphicValue(style_attr::RenderLengths, kept_->pattern);
        return;
    }
    // Stays empty for a solid line and is stored even so, which overwrites dashes or dots the
    // style had before.
    RealArray pattern;
    if (kind == Dashed) {
        const std::array<double, 2> values = {dash * kMicrometresPerPoint,
                                              gap * kMicrometresPerPoint};
        pattern.SetValues(values);
    } else if (kind == Dotted) {
        const std::array<double, 1> values = {gap * kMicrometresPerPoint};
        pattern.SetValues(values);
    }
    style.SetGraphicValue(style_attr::RenderLengths, pattern);
}

// Takes the kind as an argument because the combo box reports its new index before the kind field
// has been updated from it.
void UI_LinePropertyPage::EnableEdits(int32_t shownKind) {
    QWidget* dashEdit = Control(kDashId);
    QWidget* gapEdit = Control(kGapId);
    // Refresh may call this without controls; OnInitDialog calls it again once they are built.
    if (dashEdit == nullptr || gapEdit == nullptr)
        return;
    switch (shownKind) {
    case Solid:
        dashEdit->setEnabled(false);
        gapEdit->setEnabled(false);
        break;
    case Dashed:
        dashEdit->setEnabled(true);
        gapEdit->setEnabled(true);
        break;
    case Dotted:
        dashEdit->setEnabled(false);
        gapEdit->setEnabled(true);
        break;
    default:
        break;
    }
}

void UI_LinePropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(21701), QRect(10, 14, 100, 20));
    AddEdit(kWidthId, QRect(115, 12, 60, 22));
    AddLabel(UT_LoadStringOrEmpty(21702), QRect(10, 46, 100, 20));
    // The choices must stand in the order of the Kind values, since the index is used directly as
    // the kind.
    AddCombo(
        kKindId, QRect(115, 42, 120, 24),
        {UT_LoadStringOrEmpty(21703), UT_LoadStringOrEmpty(21704), UT_LoadStringOrEmpty(21705)});
    AddLabel(UT_LoadStringOrEmpty(21706), QRect(10, 78, 100, 20));
    AddEdit(kDashId, QRect(115, 76, 60, 22));
    AddLabel(UT_LoadStringOrEmpty(21707), QRect(10, 108, 100, 20));
    AddEdit(kGapId, QRect(115, 106, 60, 22));
}

void UI_LinePropertyPage::OnInitDialog() {
    UI_PropertyPage::OnInitDialog();
    EnableEdits(kind);
    // currentIndexChanged also follows changes made by code, which keeps the edits in step after a
    // Refresh.
    connect(static_cast<QComboBox*>(Control(kKindId)), &QComboBox::currentIndexChanged, this,
            [this](int index) { EnableEdits(index); });
    // Only the person's edits count as a change: a sheet closed after only looking at the line
    // stores nothing.
    connect(static_cast<QComboBox*>(Control(kKindId)), &QComboBox::activated, this,
            [this] { NoteChange(); });
    for (const uint32_t id : {kWidthId, kDashId, kGapId}) {
        connect(static_cast<QLineEdit*>(Control(id)), &QLineEdit::textEdited, this,
                [this] { NoteChange(); });
    }
}

void UI_LinePropertyPage::NoteChange() {
    changed_ = true;
    SetModified(true);
}

void UI_LinePropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    ExchangeLength(exchange, kWidthId, width);
    ExchangeLength(exchange, kDashId, dash);
    ExchangeLength(exchange, kGapId, gap);
    exchange.ComboIndex(kKindId, kind);
}

void UI_LinePropertyPage::ExchangeLength(UI_DataExchange& exchange, uint32_t id, float& value) {
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    // After one control has failed the rest are skipped, so their values stay as they were.
    if (edit == nullptr || exchange.Failed())
        return;
    std::string& shown = shown_[id];
    if (!exchange.Saving()) {
        shown = unit_text::FormatFixed(value, kPointDecimals);
        edit->setText(QString::fromStdString(shown));
        return;
    }
    // A width of 0.567 shows as "0.6". If the text is still "0.6" on saving, value remains 0.567;
    // typing "0.7" replaces it.
    if (edit->text().toStdString() != shown)
        exchange.Real(id, value);
}
