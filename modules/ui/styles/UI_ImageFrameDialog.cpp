/*
 * Asks a modal OK or Cancel question and turns the answer into 1 or 2. Run builds a fresh dialog
 * on the stack and hands it to the function kept by ModalRunner, which calls exec unless it has
 * been replaced.
 */
#include "ui/styles/UI_ImageFrameDialog.h"

#include "ui/kit/UI_DialogSupport.h"

#include "widgets/UT_TextInputDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kTitleString = 5067;
constexpr uint32_t kQuestionString = 15161;
constexpr int kQuestionControl = 1000;
constexpr int kQuestionWidth = 360;

} // namespace

UI_ImageFrameDialog::UI_ImageFrameDialog() {
    setObjectName("253");
    setModal(true);
    setWindowTitle(QString::fromStdString(UT_LoadStringOrEmpty(kTitleString)));
    auto* layout = new QVBoxLayout(this);
    QLabel* question =
        ui_dialog::AddLabel(this, kQuestionControl, UT_LoadStringOrEmpty(kQuestionString));
    question->setWordWrap(true);
    // Wide enough that the question reads in two lines rather than a narrow column.
    question->setMinimumWidth(kQuestionWidth);
    layout->addWidget(question);
    layout->addWidget(ui_dialog::AddOkCancel(*this));
    ui_dialog::CentreOnOwner(*this);
}

int32_t UI_ImageFrameDialog::Run() {
    UI_ImageFrameDialog dialog;
    return ModalRunner()(dialog) == QDialog::Accepted ? 1 : 2;
}

// Returns a reference to one static function, so assigning to it changes how later calls of Run
// behave, until it is assigned again.
UI_ImageFrameDialog::Runner& UI_ImageFrameDialog::ModalRunner() {
    static Runner runner = [](UI_ImageFrameDialog& dialog) { return dialog.exec(); };
    return runner;
}
