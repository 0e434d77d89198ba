/*
 * Builds the labels and the OK and Cancel row that dialogs put into their layouts, and places a
 * dialog over its owner; the widgets made here are children of what is passed in, so Qt deletes
 * them with it.
 */
#include "ui/kit/UI_DialogSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace ui_dialog {

QLabel* AddLabel(QWidget* parent, int control, const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::number(control));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QDialogButtonBox* AddOkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

void CentreOnOwner(QWidget& dialog) {
    // Sized first, because the centre is worked out from the frame and a later resize would shift
    // it.
    dialog.adjustSize();
    QRect area;
    if (const QWidget* owner = dialog.parentWidget(); owner != nullptr) {
        // The owner may be a child widget, so the frame of its top-level window is taken.
        area = owner->window()->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    QRect placed = dialog.frameGeometry();
    placed.moveCenter(area.center());
    dialog.move(placed.topLeft());
}

} // namespace ui_dialog
