#pragma once

#include <QWidget>

#include <string>

class QDialog;
class QDialogButtonBox;
class QLabel;

// Small pieces the application's dialogs share.
namespace ui_dialog {

// A label whose object name is its control id, so that tests find it by that id.
QLabel* AddLabel(QWidget* parent, int control, const std::string& text);

// Gives `widget` its control id as object name, so that tests and help find it by that id.
template <typename W>
W* Named(W* widget, int control) {
    widget->setObjectName(QStringLiteral("control%1").arg(control));
    return widget;
}

// OK (control 1) and Cancel (control 2) that accept and reject the dialog.
QDialogButtonBox* AddOkCancel(QDialog& dialog);

// Centres `dialog` on its owner, or on the screen when it has none.
void CentreOnOwner(QWidget& dialog);

} // namespace ui_dialog
