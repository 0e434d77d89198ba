/*
 * Lets the user send a job to the printer or to a file, and settles which path a print file may
 * take. In the dialog, clicks and typing update the stored mode and name, while UpdateControls
 * brings the buttons and fields back in line with the mode. UI_PrintFileTarget works apart from
 * the dialog's state: it takes a name, asks for a better one or for leave to replace a file where
 * needed, and returns nothing when the job should not go ahead.
 */
#include "ui/printing/UI_PrintToFileDialog.h"

#include "Utility/UT_Messages.h"
#include "ui/kit/UI_DialogSupport.h"
#include "widgets/QtConversions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace {

constexpr std::string_view kExtension = "rdd";
constexpr std::string_view kChooserTitle = "Print to File";

using ui_dialog::Named;

} // namespace

UI_PrintToFileDialog::UI_PrintToFileDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Options"));
    auto* grid = new QGridLayout(this);
    modes_ = new QButtonGroup(this);
    auto* printer =
        Named(new QRadioButton(QStringLiteral("Print on the printer"), this), kPrinterRadio);
    auto* file = Named(new QRadioButton(QStringLiteral("Print to a file:"), this), kFileRadio);
    // The modes that deliver nothing are kept out of sight and out of reach.
    auto* one = Named(new QRadioButton(this), kModeOneRadio);
    auto* three = Named(new QRadioButton(this), kModeThreeRadio);
    for (QRadioButton* unused : {one, three}) {
        unused->hide();
        unused->setEnabled(false);
    }
    // The button ids are the delivery modes themselves, so a clicked id can go straight to
    // SetDeliveryMode.
    modes_->addButton(file, kToFile);
    modes_->addButton(one, kUnusedOne);
    modes_->addButton(printer, kToPrinter);
    modes_->addButton(three, kUnusedThree);
    file_ = Named(new QLineEdit(this), kFileName);
    file_->setMinimumWidth(260);
    browse_ = Named(new QPushButton(QStringLiteral("Choose..."), this), kBrowse);
    user_ = Named(new QComboBox(this), kUserName);
    user_->hide();
    grid->addWidget(printer, 0, 0, 1, 3);
    grid->addWidget(file, 1, 0, 1, 3);
    grid->addWidget(file_, 2, 0, 1, 2);
    grid->addWidget(browse_, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 3, 0, 1, 3);
    // idClicked comes only from the user's clicks, so the setChecked in UpdateControls does not
    // call back into SetDeliveryMode.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int mode) { SetDeliveryMode(mode); });
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    // textEdited is not sent for setText, so SetFileName can fill the field without this handler
    // running.
    connect(file_, &QLineEdit::textEdited, this,
            [this](const QString& text) { fileName_ = text.toStdString(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This must follow the creation of the controls and the filling of the button group, since it
    // uses them all.
    UpdateControls();
}

void UI_PrintToFileDialog::SetDeliveryMode(int mode) {
    // Any mode other than the file one becomes the printer, so the hidden modes can't be selected
    // through here.
    mode_ = mode == kToFile ? kToFile : kToPrinter;
    UpdateControls();
}

void UI_PrintToFileDialog::SetFileName(std::string name) {
    fileName_ = std::move(name);
    file_->setText(wq::ToQString(fileName_));
}

void UI_PrintToFileDialog::UpdateControls() {
    modes_->button(mode_)->setChecked(true);
    file_->setEnabled(mode_ == kToFile);
    browse_->setEnabled(mode_ == kToFile);
    user_->setEnabled(false);
}

void UI_PrintToFileDialog::Browse() {
    // Cancelling the chooser leaves the current name as it was.
    if (std::optional<std::string> chosen =
            UT_ChooseFile(UT_FileChoice::Save, kExtension, kChooserTitle)) {
        SetFileName(*chosen);
    }
}

// Looks the control up by object name, such as "control1040" for 1040; null when no child has that
// name.
QWidget* UI_PrintToFileDialog::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("control%1").arg(id));
}

int UI_PrintToFileDialog::exec() {
    UpdateControls();
    return QDialog::exec();
}

std::optional<std::string> UI_PrintFileTarget(const std::string& named) {
    namespace fs = std::filesystem;
    std::string target = named;
    std::error_code error;
    const fs::path path(target);
    // A bare or relative name would land wherever the program happens to run: the person
    // chooses the folder instead.
    if (target.empty() || !path.is_absolute() || !fs::is_directory(path.parent_path(), error)) {
        std::optional<std::string> chosen =
            UT_ChooseFile(UT_FileChoice::Save, kExtension, kChooserTitle);
        if (!chosen || chosen->empty() || !fs::path(*chosen).is_absolute()) {
            return std::nullopt;
        }
        target = *chosen;
    }
    // From here on a given name and a chosen one are treated alike. A folder, or a link to one,
    // can't be the output file.
    if (fs::is_directory(target, error)) {
        return std::nullopt;
    }
    // symlink_status looks at a link itself, so even a link whose target is gone counts as
    // existing and brings up the question.
    if (fs::exists(fs::symlink_status(target, error)) &&
        AskYesNo(UI_PrintToFileDialog::kReplaceQuestion, target.c_str()) != UT_MessageAnswer::Yes) {
        return std::nullopt;
    }
    return target;
}
