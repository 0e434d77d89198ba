#pragma once

#include <QDialog>

class QFont;
class QRadioButton;

// The dialog the program opens with when no book was named: make a new book or open one.
// The choice survives the dialog, so that opening it again after a failed open shows the last
// choice. Controls carry their ids as object names: 1228 and 1229 the two choices, 1 and 2 the
// OK and Cancel buttons, 1227 and 1237 to 1239 the texts.
class UI_StartupDialog : public QDialog {
public:
    enum Choice : int { kNewBook = 0, kOpenBook = 1 };
    static constexpr int kFirstChoiceControl = 1228;

    explicit UI_StartupDialog(QWidget* owner, int choice = kNewBook);

    int Choice() const { return choice_; }
    // Runs modally; on OK the choice is taken from the buttons.
    int exec() override;
    void accept() override;

private:
    QRadioButton* Button(int choice) const;

    int choice_ = kNewBook;
};

// The least width at which a window manager shows the whole title in the window's title bar.
int UI_StartupDialogTitleWidth(const QString& title);

// The font of the dialog's buttons and texts, made on first use and kept for the run.
const QFont& UI_StartupDialogFont();
// Deletes it (at exit).
void UI_ReleaseStartupDialogFont();
