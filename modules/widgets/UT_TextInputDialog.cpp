/*
 * Builds the prompt's widgets once in the constructor and refills them on each run. Run loads the
 * two labels and the editor, blocks in exec(), and copies the edit back on acceptance. RunWithIds
 * turns its two numbers into text through the installed application services, then takes the same
 * path.
 */
#include "widgets/UT_TextInputDialog.h"

#include "Utility/UT_ApplicationServices.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

std::string UT_LoadStringOrEmpty(uint32_t id) {
    UT_ApplicationServices* services = UT_GetApplicationServices();
    if (services == nullptr) {
        return {};
    }
    return services->LoadString(id).value_or(std::string());
}

UT_TextInputDialog::UT_TextInputDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    first_ = new QLabel(this);
    second_ = new QLabel(this);
    editor_ = new QLineEdit(this);
    // The line edit applies this limit to setText() as well as to typing, so a longer initial text
    // is cut before the user sees it.
    editor_->setMaxLength(kMaxLength);
    first_->setObjectName(QString::number(kFirstTextId));
    second_->setObjectName(QString::number(kSecondTextId));
    editor_->setObjectName(QString::number(kEditId));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first_);
    layout->addWidget(second_);
    layout->addWidget(editor_);
    layout->addWidget(buttons);
}

UT_TextInputDialog::~UT_TextInputDialog() = default;

int UT_TextInputDialog::Run(const std::string& first, const std::string& second,
                            std::string& text) {
    // Cut after conversion, so the limit counts QString's UTF-16 units and not UTF-8 bytes.
    first_->setText(QString::fromStdString(first).left(kMaxLength));
    second_->setText(QString::fromStdString(second).left(kMaxLength));
    editor_->setText(QString::fromStdString(text));
    // With everything selected, the first key typed replaces the old text.
    editor_->selectAll();
    editor_->setFocus();
    const int result = exec();
    if (result == QDialog::Accepted) {
        text = editor_->text().toStdString();
    }
    return result;
}

int UT_TextInputDialog::RunWithIds(uint32_t firstId, uint32_t secondId, std::string& text) {
    return Run(UT_LoadStringOrEmpty(firstId), UT_LoadStringOrEmpty(secondId), text);
}
