/*
 * Builds the modeless dialog of an external edit and turns its buttons into calls on the editor.
 * OK and Cancel go through the button box to accept() and reject(), and from there to AcceptEdit
 * and CancelEdit, while Update calls UpdateFromEditor directly. The editor is only referred to and
 * must outlive the dialog.
 */
#include "ui/kit/UI_ExternalEditorDialog.h"

#include "ui/kit/UI_DialogSupport.h"
#include "ui/kit/UI_ExternalEditor.h"

#include "widgets/UT_TextInputDialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kTitleString = 15640;
constexpr uint32_t kExplanationString = 15641;
constexpr uint32_t kUpdateString = 15642;
constexpr int kExplanationControl = 1235;
// Displays lower than this get the dialog's small form.
constexpr int kSmallDisplayHeight = 600;

QString DialogText(uint32_t id) {
    return QString::fromStdString(UT_LoadStringOrEmpty(id));
}

} // namespace

UI_ExternalEditDialog::UI_ExternalEditDialog(QWidget* owner, UI_ExternalEditor& editor)
    : QDialog(owner), editor_(editor) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A height of 599 gives the small form and 600 the normal one, which is also taken when there
    // is no screen.
    const bool small = screen != nullptr && screen->geometry().height() < kSmallDisplayHeight;
    setObjectName(small ? "262" : "254");
    setModal(false);
    setWindowTitle(DialogText(kTitleString));
    auto* layout = new QVBoxLayout(this);
    QLabel* explanation =
        ui_dialog::AddLabel(this, kExplanationControl, UT_LoadStringOrEmpty(kExplanationString));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    // The action role makes the box emit neither accepted nor rejected, so Update leaves the
    // dialog up.
    QPushButton* update =
        buttons->addButton(DialogText(kUpdateString), QDialogButtonBox::ActionRole);
    update->setObjectName(QString::number(kUpdateControl));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(update, &QPushButton::clicked, this, [this] { editor_.UpdateFromEditor(); });
    layout->addWidget(buttons);
}

// OK and Cancel end the edit, which takes this dialog down: the editor hides and deletes it.
void UI_ExternalEditDialog::accept() {
    // QDialog::accept() is not called. The editor deletes the dialog through deleteLater, so this
    // object still exists when AcceptEdit returns.
    editor_.AcceptEdit();
}

// Escape and closing the window arrive here too, as QDialog sends both to reject().
void UI_ExternalEditDialog::reject() {
    editor_.CancelEdit();
}
