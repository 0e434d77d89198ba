/*
 * Asks for one entry of a list and hands it back through the same string that suggests the
 * starting row. Choices and the default are gathered first in plain members; Run then fills the
 * widgets from them, picks the row and blocks in exec until the user accepts or cancels. Only
 * acceptance writes the result.
 */
#include "widgets/UT_ComboInputDialog.h"

#include "widgets/UT_TextInputDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The first row whose text begins with `prefix`; -1 when none does.
int FirstBeginningWith(const std::vector<std::string>& choices, const std::string& prefix) {
    // An empty prefix would match the first row, so Prepare tests for empty text before asking.
    // The match is case-sensitive.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].starts_with(prefix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

UT_ComboInputDialog::UT_ComboInputDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    first_ = new QLabel(this);
    second_ = new QLabel(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    first_->setObjectName(QString::number(kFirstTextId));
    second_->setObjectName(QString::number(kSecondTextId));
    list_->setObjectName(QString::number(kListId));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first_);
    layout->addWidget(second_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

UT_ComboInputDialog::~UT_ComboInputDialog() = default;

int UT_ComboInputDialog::AddChoice(const std::string& choice) {
    // With 2999 choices held the call returns 3000; the next one returns -1.
    if (ChoiceCount() >= kMaxChoices) {
        return -1;
    }
    choices_.push_back(choice);
    return ChoiceCount();
}

void UT_ComboInputDialog::Prepare(const std::string& result) {
    // Cleared so that a second Run does not list the choices twice. Rows are added in the order of
    // choices_, so an index there is also a row number.
    list_->clear();
    for (const std::string& choice : choices_) {
        list_->addItem(QString::fromStdString(choice));
    }
    // A text no entry begins with falls through to the next rule rather than leaving nothing
    // selected, so that OK never hands back an empty choice from a full list.
    int row = -1;
    if (!result.empty()) {
        row = FirstBeginningWith(choices_, result);
    }
    if (row < 0 && !defaultChoice_.empty()) {
        row = FirstBeginningWith(choices_, defaultChoice_);
    }
    if (row < 0 && !choices_.empty()) {
        row = 0;
    }
    // The row is still -1 only when there are no choices; nothing is selected then, and accepting
    // gives an empty result.
    list_->setCurrentRow(row);
}

int UT_ComboInputDialog::Run(const std::string& first, const std::string& second,
                             std::string& result) {
    first_->setText(QString::fromStdString(first));
    second_->setText(QString::fromStdString(second));
    Prepare(result);
    list_->setFocus();
    const int outcome = exec();
    if (outcome == QDialog::Accepted) {
        const QListWidgetItem* chosen = list_->currentItem();
        result = chosen != nullptr ? chosen->text().toStdString() : std::string();
    }
    return outcome;
}

int UT_ComboInputDialog::RunWithIds(uint32_t firstId, uint32_t secondId, std::string& result) {
    return Run(UT_LoadStringOrEmpty(firstId), UT_LoadStringOrEmpty(secondId), result);
}
