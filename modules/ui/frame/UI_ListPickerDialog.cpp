/*
 * Edits a list of texts in a dialog whose list rows are the working copy. Choosing a row copies
 * its text into the field, and Add appends the field's text as a new row. The stored list is
 * replaced only by SetList and on acceptance, so callers set it before running the dialog and read
 * it back after OK.
 */
#include "ui/frame/UI_ListPickerDialog.h"

#include "ui/kit/UI_DialogSupport.h"
#include "ui/kit/UI_HelpTargets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using ui_dialog::Named;

UI_ListPickerDialog::UI_ListPickerDialog(QWidget* parent)
    : QDialog(parent), listBox_(Named(new QListWidget(this), kList)),
      edit_(Named(new QLineEdit(this), kEdit)),
      add_(Named(new QPushButton(tr("&Add"), this), kAdd)),
      remove_(Named(new QPushButton(tr("&Remove"), this), kRemove)) {
    setWindowTitle(tr("Search Paths"));
    auto* layout = new QVBoxLayout(this);
    auto* entry = new QHBoxLayout;
    entry->addWidget(edit_);
    entry->addWidget(add_);
    layout->addLayout(entry);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(listBox_);
    listRow->addWidget(remove_, 0, Qt::AlignTop);
    layout->addLayout(listRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Named(buttons->button(QDialogButtonBox::Ok), kOk);
    Named(buttons->button(QDialogButtonBox::Cancel), kCancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(add_, &QPushButton::clicked, this, [this] { Add(); });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(listBox_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when no entry is chosen, and there is no item to read then.
        if (row >= 0) {
            edit_->setText(listBox_->item(row)->text());
        }
        UpdateButtons();
        // Must come after setText, whose change signal makes Add the default button.
        remove_->setDefault(true);
    });
    connect(listBox_, &QListWidget::itemDoubleClicked, this, [this] { TakeBackSelected(); });
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        UpdateButtons();
        // Enter after a correction adds the entry again.
        add_->setDefault(true);
    });
    // No signal has fired yet, so the empty field and list must disable both buttons here.
    UpdateButtons();
    UI_InstallControlHelp(*this, kHelpBase);
}

void UI_ListPickerDialog::SetList(const UT_StringList& list) {
    list_ = list;
    listBox_->clear();
    for (const std::string& entry : list_) {
        listBox_->addItem(QString::fromStdString(entry));
    }
    UpdateButtons();
}

void UI_ListPickerDialog::UpdateButtons() {
    add_->setEnabled(!edit_->text().isEmpty());
    remove_->setEnabled(listBox_->count() > 0 && listBox_->currentRow() >= 0);
}

void UI_ListPickerDialog::Add() {
    if (edit_->text().isEmpty()) {
        return;
    }
    listBox_->addItem(edit_->text());
    edit_->clear();
    UpdateButtons();
}

void UI_ListPickerDialog::RemoveSelected() {
    const int row = listBox_->currentRow();
    if (row >= 0) {
        // takeItem gives up ownership of the item, so it is deleted here.
        delete listBox_->takeItem(row);
        // No entry stays chosen after a removal: Remove waits for the next choice.
        listBox_->setCurrentRow(-1);
    }
    UpdateButtons();
}

void UI_ListPickerDialog::TakeBackSelected() {
    const int row = listBox_->currentRow();
    if (row < 0) {
        return;
    }
    // Copied first, because the removal deletes the item.
    const QString text = listBox_->item(row)->text();
    RemoveSelected();
    // Set after the removal, which can move the choice to a neighbouring row and so put that row's
    // text in the field.
    edit_->setText(text);
    UpdateButtons();
}

void UI_ListPickerDialog::accept() {
    // Rebuilt before the base class closes the dialog, so the caller finds the new list once exec
    // returns.
    UT_StringList shown;
    for (int row = 0; row < listBox_->count(); ++row) {
        (void)shown.Append(listBox_->item(row)->text().toStdString());
    }
    list_ = std::move(shown);
    QDialog::accept();
}
