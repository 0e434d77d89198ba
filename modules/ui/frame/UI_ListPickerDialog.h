#pragma once

#include "Utility/UT_StringList.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// Edits a list of texts (the search roots of file names): an entry field with Add, and a list
// with Remove. A double click takes an entry back into the field for correction. OK makes the
// list the shown entries in their order; Cancel leaves it as it was.
class UI_ListPickerDialog : public QDialog {
public:
    explicit UI_ListPickerDialog(QWidget* parent = nullptr);

    void SetList(const UT_StringList& list);
    UT_StringList& GetList() { return list_; }

    QListWidget* ListBox() const { return listBox_; }
    QLineEdit* Edit() const { return edit_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }

    void accept() override;

private:
    void UpdateButtons();
    void Add();
    void RemoveSelected();
    void TakeBackSelected();

    UT_StringList list_;
    QListWidget* listBox_;
    QLineEdit* edit_;
    QPushButton* add_;
    QPushButton* remove_;
};
