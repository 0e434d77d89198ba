/*
 * Edits one style measure, FrameMeasure, through a check box and a number that is a thousandth of
 * the stored value. Refresh loads borderOn and size from the held style, or size alone from the
 * default style; StoreToStyle goes the other way. No border is represented by the attribute being
 * absent, not by a size of 0.
 */
#include "ui/styles/UI_FrameBorderPropertyPage.h"

#include "Style/StyleAttributeIds.h"
#include "widgets/UT_TextInputDialog.h"

#include <QCheckBox>
#include <QLineEdit>

UI_FrameBorderPropertyPage::UI_FrameBorderPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(24000)) {}

void UI_FrameBorderPropertyPage::Refresh() {
    double value = 0.0;
    if (held_ != nullptr && held_->GetMeasure(style_attr::FrameMeasure, value)) {
        borderOn = 1;
    } else {
        // The size still comes from the default style, so ticking the box starts from that number.
        borderOn = 0;
        (void)GetDefaultStyle().GetMeasure(style_attr::FrameMeasure, value);
    }
    // A stored 2500 shows as 2.5, and StoreToStyle multiplies by the same 1000.
    size = static_cast<float>(value / 1000.0);
    (void)UpdateData(false);
    EnableSize();
}

bool UI_FrameBorderPropertyPage::Validate() {
    if (!TakeControlValues())
        return false;
    if (size < 0) {
        Fail(kNegativeSizeMessage, kSizeId);
        return false;
    }
    return true;
}

void UI_FrameBorderPropertyPage::StoreToStyle(Style& style) {
    if (!UpdateData(true))
        return;
    if (borderOn != 0)
        style.SetMeasure(style_attr::FrameMeasure, static_cast<double>(size) * 1000.0);
    else
        (void)style.RemoveAttribute(style_attr::FrameMeasure);
}

void UI_FrameBorderPropertyPage::EnableSize() {
    for (uint32_t id : {kSizeId, kSizeUnitId}) {
        if (QWidget* control = Control(id))
            control->setEnabled(borderOn != 0);
    }
}

void UI_FrameBorderPropertyPage::BuildControls() {
    AddCheck(kBorderOnId, UT_LoadStringOrEmpty(24001), QRect(10, 12, 200, 20));
    AddLabel(UT_LoadStringOrEmpty(24002), QRect(30, 42, 60, 20));
    AddEdit(kSizeId, QRect(95, 40, 60, 22));
    AddLabel(UT_LoadStringOrEmpty(24003), QRect(160, 42, 40, 20), kSizeUnitId);
}

void UI_FrameBorderPropertyPage::OnInitDialog() {
    UI_PropertyPage::OnInitDialog();
    EnableSize();
    // UpdateData must run first, because EnableSize tests borderOn and not the check box itself.
    connect(static_cast<QCheckBox*>(Control(kBorderOnId)), &QCheckBox::clicked, this, [this] {
        (void)UpdateData(true);
        EnableSize();
        NoteChangeMade();
    });
    auto* size = static_cast<QLineEdit*>(Control(kSizeId));
    // textChanged also fires when code sets the text; textEdited fires only for typing, so filling
    // the edit does not reach NoteChangeMade.
    connect(size, &QLineEdit::textChanged, this, [this] { changed_ = true; });
    connect(size, &QLineEdit::textEdited, this, [this] { NoteChangeMade(); });
}

void UI_FrameBorderPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.Check(kBorderOnId, borderOn);
    exchange.Real(kSizeId, size);
}
