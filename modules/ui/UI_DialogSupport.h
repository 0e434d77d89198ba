#pragma once

#include <QWidget>

#include <string>

class QLabel;

// Small pieces the application's dialogs share.
namespace ui_dialog {

// A label whose object name is its control id, so that tests find it by that id.
QLabel* AddLabel(QWidget* parent, int control, const std::string& text);

// Centres `dialog` on its owner, or on the screen when it has none.
void CentreOnOwner(QWidget& dialog);

} // namespace ui_dialog
