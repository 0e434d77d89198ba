/*
 * Builds the view options dialog and translates between its controls and the values its callers
 * set and read. The setters and getters work directly on the widgets, so the buttons themselves
 * hold the state. Display quality goes through a pair of mappings, because the buttons run from
 * High to Draft while the values rise from draft to high. Search paths are edited in a nested
 * dialog and stored when that one is accepted, so cancelling this dialog afterwards does not take
 * them back.
 */
#include "ui/frame/UI_ViewOptionsDialog.h"

#include "ui/frame/UI_ListPickerDialog.h"
#include "ui/kit/UI_DialogSupport.h"
#include "ui/kit/UI_HelpTargets.h"

#include "FileStorage/FileName.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ui_dialog::Named;

// The controls start without a parent; adding them to the layouts below gives each one its owner.
// The order in quality_ is the index that QualityIndexOf() and QualityOfIndex() use: 0 High, 1
// Normal, 2 Draft.
UI_ViewOptionsDialog::UI_ViewOptionsDialog(QWidget* parent)
    : QDialog(parent), displayProxies_(Named(new QCheckBox(tr("Show image &proxies on the screen")),
                                             kDisplayProxies)),
      printProxies_(Named(new QCheckBox(tr("Print image p&roxies")), kPrintProxies)),
      quality_{Named(new QRadioButton(tr("&High")), kQualityHigh),
               Named(new QRadioButton(tr("&Normal")), kQualityHigh + 1),
               Named(new QRadioButton(tr("&Draft")), kQualityHigh + 2)},
      cropInside_(Named(new QRadioButton(tr("&Inside the page")), kCropInside)),
      cropOutside_(Named(new QRadioButton(tr("&Outside the page")), kCropOutside)) {
    setWindowTitle(tr("View Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(displayProxies_);
    layout->addWidget(printProxies_);
    auto* qualityBox = Named(new QGroupBox(tr("Display quality"), this), kQualityGroup);
    auto* qualityLayout = new QVBoxLayout(qualityBox);
    auto* qualityGroup = new QButtonGroup(this);
    for (QRadioButton* button : quality_) {
        qualityLayout->addWidget(button);
        qualityGroup->addButton(button);
    }
    layout->addWidget(qualityBox);
    // The crop buttons need no button group, since radio buttons under one parent exclude each
    // other by default.
    auto* cropBox = Named(new QGroupBox(tr("Crop marks"), this), kCropGroup);
    auto* cropLayout = new QVBoxLayout(cropBox);
    cropLayout->addWidget(cropInside_);
    cropLayout->addWidget(cropOutside_);
    layout->addWidget(cropBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Named(buttons->button(QDialogButtonBox::Ok), kOk);
    Named(buttons->button(QDialogButtonBox::Cancel), kCancel);
    // An ActionRole button triggers neither accepted nor rejected, so it needs its own connection
    // and leaves the dialog open.
    QPushButton* paths = Named(
        buttons->addButton(tr("&Search Paths..."), QDialogButtonBox::ActionRole), kSearchPaths);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(paths, &QPushButton::clicked, this, [this] { EditSearchPaths(); });
    // Starts with Normal quality and inside crop marks, so that both sets have a checked button
    // before a caller sets anything.
    SetDisplayQuality(UT_EnumValue(1));
    SetCropMarksOutside(0);
    UI_InstallControlHelp(*this, kHelpBase);
}

QWidget* UI_ViewOptionsDialog::Control(int id) const {
    // Id 5, for example, is looked up as "control5"; the result is null when no control has that
    // name.
    return findChild<QWidget*>(QStringLiteral("control%1").arg(id));
}

// Values 2 and 3 both select High, 0 selects Draft, and 1 or an unknown value selects Normal.
int UI_ViewOptionsDialog::QualityIndexOf(const UT_EnumValue& quality) {
    switch (quality.GetValue()) {
    case 0:
        return 2;
    case 2:
    case 3:
        return 0;
    default:
        return 1;
    }
}

// Reverses QualityIndexOf() except for 3, which checks High at index 0 and therefore reads back as
// 2.
UT_EnumValue UI_ViewOptionsDialog::QualityOfIndex(int index) {
    switch (index) {
    case 0:
        return UT_EnumValue(2);
    case 2:
        return UT_EnumValue(0);
    default:
        return UT_EnumValue(1);
    }
}

void UI_ViewOptionsDialog::SetDisplayQuality(const UT_EnumValue& quality) {
    quality_[QualityIndexOf(quality)]->setChecked(true);
}

UT_EnumValue UI_ViewOptionsDialog::GetDisplayQuality() const {
    for (int index = 0; index < 3; ++index) {
        if (quality_[index]->isChecked()) {
            return QualityOfIndex(index);
        }
    }
    // Reached only when no button is checked; the answer is then Normal, value 1.
    return QualityOfIndex(1);
}

void UI_ViewOptionsDialog::SetDisplayImageProxies(bool on) {
    displayProxies_->setChecked(on);
}

bool UI_ViewOptionsDialog::DisplayImageProxies() const {
    return displayProxies_->isChecked();
}

void UI_ViewOptionsDialog::SetPrintImageProxies(bool on) {
    printProxies_->setChecked(on);
}

bool UI_ViewOptionsDialog::PrintImageProxies() const {
    return printProxies_->isChecked();
}

// Only exactly 1 means outside; another value, such as 2, checks the inside button and reads back
// as 0.
void UI_ViewOptionsDialog::SetCropMarksOutside(int outside) {
    (outside == 1 ? cropOutside_ : cropInside_)->setChecked(true);
}

int UI_ViewOptionsDialog::CropMarksOutside() const {
    return cropOutside_->isChecked() ? 1 : 0;
}

void UI_ViewOptionsDialog::EditSearchPaths() {
    UI_ListPickerDialog picker(nullptr);
    picker.SetList(SearchRoots());
    // The roots are replaced only on OK; cancelling the picker leaves them as they were.
    if (picker.exec() == QDialog::Accepted) {
        SetSearchRoots(picker.GetList());
    }
}
