/*
 * Extends Qt's colour dialog with a Help button and F1, both leading to ShowHelp, and wraps a
 * modal run of it in Choose.
 */
#include "ui/styles/UI_UserColorDialog.h"

#include "Utility/UT_ApplicationServices.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

UI_UserColorDialog::UI_UserColorDialog(const UT_Colour& initial, QWidget* parent)
    : QColorDialog(QColor(initial.red, initial.green, initial.blue), parent) {
    // A native dialog would not use Qt's own widgets, so there would be no button box here to
    // extend and no key presses for keyPressEvent.
    setOption(QColorDialog::DontUseNativeDialog);
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
        connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    }
}

void UI_UserColorDialog::ShowHelp() {
    (void)UT_ShowHelp(UT_HelpCommand::Context, kHelpContext);
}

void UI_UserColorDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        // F1 ends here; every other key goes on to the base dialog.
        return;
    }
    QColorDialog::keyPressEvent(event);
}

std::optional<UT_Colour> UI_UserColorDialog::Choose(const UT_Colour& initial, QWidget* parent) {
    UI_UserColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // selectedColor holds the choice once the dialog is accepted, which is why the cancelled case
    // returns first.
    const QColor chosen = dialog.selectedColor();
    return UT_Colour(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                     static_cast<uint8_t>(chosen.blue()), 255);
}
