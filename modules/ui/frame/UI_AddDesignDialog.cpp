/*
 * Builds a small form that asks for a design's name and a category, then lets the caller read both
 * back. The OK button follows the name field through a text-changed handler, and the combo box
 * mirrors the stored categories by position.
 */
#include "ui/frame/UI_AddDesignDialog.h"

#include "ui/kit/UI_DialogSupport.h"
#include "widgets/QtConversions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

UI_AddDesignDialog::UI_AddDesignDialog(QWidget* parent, const std::string& name,
                                       const std::string& attribute,
                                       std::vector<DesignCategory> categories)
    : QDialog(parent), categories_(std::move(categories)) {
    setWindowTitle(QStringLiteral("Add to Design Browser"));
    auto* form = new QFormLayout(this);
    name_ = new QLineEdit(wq::ToQString(name), this);
    name_->setObjectName(QString::number(kNameEdit));
    name_->setMinimumWidth(260);
    list_ = new QComboBox(this);
    list_->setObjectName(QString::number(kCategoryList));
    // Items go in by the vector's order, so a combo index is also an index into categories_;
    // Category relies on this.
    for (const DesignCategory& category : categories_) {
        list_->addItem(wq::ToQString(category.name));
    }
    form->addRow(QStringLiteral("Design name:"), name_);
    form->addRow(wq::ToQString(attribute + ":"), list_);
    QDialogButtonBox* buttons = ui_dialog::AddOkCancel(*this);
    form->addRow(buttons);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    const auto update = [this] {
        // With no categories OK stays disabled whatever the name; a name of three blanks trims to
        // empty and disables it too.
        ok_->setEnabled(!name_->text().trimmed().isEmpty() && !categories_.empty());
    };
    connect(name_, &QLineEdit::textChanged, this, update);
    // The initial text was set before the connection, so the first state is computed by hand.
    update();
    ui_dialog::CentreOnOwner(*this);
}

std::string UI_AddDesignDialog::Name() const {
    return name_->text().trimmed().toStdString();
}

DesignCategory UI_AddDesignDialog::Category() const {
    const int index = list_->currentIndex();
    // An empty combo box has index -1, which gives a default DesignCategory.
    return index >= 0 && static_cast<size_t>(index) < categories_.size() ? categories_[index]
                                                                         : DesignCategory{};
}
