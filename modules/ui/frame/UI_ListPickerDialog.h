#pragma once

#include "Utility/UT_StringList.h"

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QListWidget;
class QPushButton;

// Edits a list of texts (the search roots of file names): an entry field with Add, and a list
// with Remove. A double click takes an entry back into the field for correction. OK makes the
// list the shown entries in their order; Cancel leaves it as it was.
class UI_ListPickerDialog : public QDialog {
public:
    // The controls' ids, which are their object names ("control1000") and, added to the help
    // base, their pop-up help topics.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kRemove = 3;
    static constexpr int kAdd = 4;
    static constexpr int kList = 1000;
    static constexpr int kEdit = 1001;
    static constexpr uint32_t kHelpBase = 150672;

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
