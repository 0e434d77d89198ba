#pragma once

#include <QDialog>

class UI_ExternalEditor;

// The small dialog that stays up while a text is edited in the word processor: OK (1) accepts
// the edit, Cancel (2) drops it, and Update (1236) pulls the text back and goes on editing.
// Named "262" on a display less than 600 pixels high, "254" otherwise.
class UI_ExternalEditDialog : public QDialog {
public:
    static constexpr int kUpdateControl = 1236;

    UI_ExternalEditDialog(QWidget* owner, UI_ExternalEditor& editor);

protected:
    void accept() override;
    void reject() override;

private:
    UI_ExternalEditor& editor_;
};
