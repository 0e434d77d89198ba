#include "ui/frame/UI_ViewOptionsDialog.h"

#include "ui/frame/UI_ListPickerDialog.h"

#include "FileStorage/FileName.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

UI_ViewOptionsDialog::UI_ViewOptionsDialog(QWidget* parent)
    : QDialog(parent), displayProxies_(new QCheckBox(tr("Show image &proxies on the screen"))),
      printProxies_(new QCheckBox(tr("Print image p&roxies"))),
      quality_{new QRadioButton(tr("&High")), new QRadioButton(tr("&Normal")),
               new QRadioButton(tr("&Draft"))},
      cropInside_(new QRadioButton(tr("&Inside the page"))),
      cropOutside_(new QRadioButton(tr("&Outside the page"))) {
    setWindowTitle(tr("View Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(displayProxies_);
    layout->addWidget(printProxies_);
    auto* qualityBox = new QGroupBox(tr("Display quality"), this);
    auto* qualityLayout = new QVBoxLayout(qualityBox);
    auto* qualityGroup = new QButtonGroup(this);
    for (QRadioButton* button : quality_) {
        qualityLayout->addWidget(button);
        qualityGroup->addButton(button);
    }
    layout->addWidget(qualityBox);
    auto* cropBox = new QGroupBox(tr("Crop marks"), this);
    auto* cropLayout = new QVBoxLayout(cropBox);
    cropLayout->addWidget(cropInside_);
    cropLayout->addWidget(cropOutside_);
    layout->addWidget(cropBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* paths = buttons->addButton(tr("&Search Paths..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(paths, &QPushButton::clicked, this, [this] { EditSearchPaths(); });
    SetDisplayQuality(UT_EnumValue(1));
    SetCropMarksOutside(0);
}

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

void UI_ViewOptionsDialog::SetCropMarksOutside(int outside) {
    (outside == 1 ? cropOutside_ : cropInside_)->setChecked(true);
}

int UI_ViewOptionsDialog::CropMarksOutside() const {
    return cropOutside_->isChecked() ? 1 : 0;
}

void UI_ViewOptionsDialog::EditSearchPaths() {
    UI_ListPickerDialog picker(nullptr);
    picker.SetList(SearchRoots());
    if (picker.exec() == QDialog::Accepted) {
        SetSearchRoots(picker.GetList());
    }
}
