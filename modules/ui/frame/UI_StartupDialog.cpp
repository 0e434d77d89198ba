/*
 * Builds the two-choice start dialog and keeps its answer in choice_. The constructor and exec()
 * set the radio buttons from choice_, and accept() reads them back, so a cancelled run leaves the
 * earlier choice standing. The controls are found again by object name, and they share one font
 * that is made on first use.
 */
#include "ui/frame/UI_StartupDialog.h"

#include "ui/kit/UI_DialogSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

std::unique_ptr<QFont>& StartupFont() {
    static std::unique_ptr<QFont> font;
    return font;
}

} // namespace

const QFont& UI_StartupDialogFont() {
    std::unique_ptr<QFont>& font = StartupFont();
    if (!font) {
        // The face maps onto a Liberation face through the program's font aliases.
        font = std::make_unique<QFont>("MS Sans Serif", 8, QFont::Normal);
    }
    return *font;
}

void UI_ReleaseStartupDialogFont() {
    // References handed out earlier dangle after this; a later call to UI_StartupDialogFont()
    // makes a new font.
    StartupFont().reset();
}

UI_StartupDialog::UI_StartupDialog(QWidget* owner, int choice) : QDialog(owner), choice_(choice) {
    setModal(true);
    setWindowTitle(tr("Welcome to Quillmark"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        ui_dialog::AddLabel(this, 1227, tr("What would you like to do?").toStdString()));
    auto* group = new QButtonGroup(this);
    const QString texts[] = {tr("Make a &new book from a design"), tr("&Open a book")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(texts[i], this);
        // Gives 1228 for the new book and 1229 for opening one, the names Button() looks up.
        button->setObjectName(QString::number(kFirstChoiceControl + i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addWidget(ui_dialog::AddLabel(
        this, 1237, tr("A new book starts from one of the designs.").toStdString()));
    layout->addWidget(
        ui_dialog::AddLabel(this, 1238, tr("Open takes a book you saved before.").toStdString()));
    layout->addWidget(ui_dialog::AddLabel(this, 1239, tr("Cancel ends Quillmark.").toStdString()));
    layout->addWidget(ui_dialog::AddOkCancel(*this));

    // A choice other than kOpenBook falls back to the new book.
    Button(choice_ == kOpenBook ? kOpenBook : kNewBook)->setChecked(true);
    for (const char* name : {"1", "2", "1227", "1237", "1238", "1239"}) {
        if (auto* control = findChild<QWidget*>(name); control != nullptr) {
            control->setFont(UI_StartupDialogFont());
        }
    }
    setMinimumWidth(UI_StartupDialogTitleWidth(windowTitle()));
}

int UI_StartupDialogTitleWidth(const QString& title) {
    // Window managers cut a title the window is too narrow for: the dialog is as wide as its
    // title set in a bold title font, with room for the bar's icon and three buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    constexpr int kTitleBarButtons = 4 * 32;
    // The addition is 128 pixels, so a title 200 pixels wide gives a minimum width of 328.
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

QRadioButton* UI_StartupDialog::Button(int choice) const {
    return findChild<QRadioButton*>(QString::number(kFirstChoiceControl + choice));
}

int UI_StartupDialog::exec() {
    // A cancelled run leaves the buttons as the user clicked them, so they are set from choice_
    // again before the dialog is shown.
    if (QRadioButton* button = Button(choice_ == kOpenBook ? kOpenBook : kNewBook)) {
        button->setChecked(true);
    }
    ui_dialog::CentreOnOwner(*this);
    return QDialog::exec();
}

void UI_StartupDialog::accept() {
    // choice_ is stored before the base accept() closes the dialog, so it is current when exec()
    // returns.
    if (QRadioButton* open = Button(kOpenBook); open != nullptr && open->isChecked()) {
        choice_ = kOpenBook;
    } else {
        choice_ = kNewBook;
    }
    QDialog::accept();
}
