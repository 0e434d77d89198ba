/*
 * Provides message boxes, file dialogs, status pane texts, help, the beep and string lookup on top
 * of Qt widgets. The three file choosers differ only in how they build the filters and what they
 * propose; all end in AskForFile. Message boxes and file dialogs are set up completely first and
 * then either run or handed to an installed answerer, which replies in the user's place. Status
 * panes are found by a number that UT_AddStatusPanes stores on each label.
 */
#include "widgets/UT_QtApplicationServices.h"

#include "resources/Resources.h"
#include "widgets/QtConversions.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

using wq::ToQString;

// The property that numbers a status pane.
constexpr const char* PaneProperty = "quillmarkPane";

// A box that ends without a standard button gives NoButton, which falls to the default and becomes
// None.
UT_MessageAnswer AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return UT_MessageAnswer::Ok;
    case QMessageBox::Cancel:
        return UT_MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return UT_MessageAnswer::Yes;
    case QMessageBox::No:
        return UT_MessageAnswer::No;
    default:
        return UT_MessageAnswer::None;
    }
}

// The questions name their escape button, so Escape or closing the box gives the most cautious
// answer: Cancel where there is one, else No. With Ok as the only button, Qt treats it as the
// escape button itself.
void Configure(QMessageBox& box, UT_MessageKind kind) {
    switch (kind) {
    case UT_MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case UT_MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case UT_MessageKind::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case UT_MessageKind::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case UT_MessageKind::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
}

// The address is only compared with the live top-level widgets and not dereferenced, so one that
// belongs to no current window gives null. A top-level widget that is not a QMainWindow gives null
// too.
QMainWindow* FindMainWindow(const void* window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == window) {
            return qobject_cast<QMainWindow*>(widget);
        }
    }
    return nullptr;
}

// The dialog's filter: files of the extension first, then all files.
QStringList FiltersFor(std::string_view extension) {
    QStringList filters;
    if (!extension.empty()) {
        const QString suffix = ToQString(extension);
        // Both %1 marks take the suffix: "txt" gives "*.txt (*.txt)". Qt reads the patterns from
        // the parentheses.
        filters << QStringLiteral("*.%1 (*.%1)").arg(suffix);
    }
    filters << QStringLiteral("* (*)");
    return filters;
}

QStringList FilterNames(std::span<const std::string> filters) {
    QStringList names;
    for (const std::string& filter : filters) {
        names << ToQString(filter);
    }
    return names;
}

} // namespace

UT_QtApplicationServices::UT_QtApplicationServices(std::string applicationName)
    : applicationName_(std::move(applicationName)) {
    for (const resources::String& entry : resources::Strings()) {
        strings_.emplace(entry.id, std::string(entry.text));
    }
}

bool UT_QtApplicationServices::HasApplication() const {
    // The cast fails for a plain QCoreApplication as well as for none at all; widgets cannot be
    // created in either case.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::optional<std::string> UT_QtApplicationServices::LoadString(uint32_t id) {
    const auto found = strings_.find(id);
    if (found == strings_.end()) {
        return std::nullopt;
    }
    return found->second;
}

UT_MessageAnswer UT_QtApplicationServices::ShowMessageBox(UT_MessageKind kind,
                                                          std::string_view text) {
    if (!HasApplication()) {
        return UT_MessageAnswer::None;
    }
    QMessageBox box(mainWindow_);
    box.setWindowTitle(QString::fromStdString(applicationName_));
    box.setText(ToQString(text));
    Configure(box, kind);
    // The answerer gets the finished box, with its text, icon and buttons, and the box is not run.
    if (answerer_) {
        const QMessageBox::StandardButton pressed = answerer_(box);
        // Only a button the box has can be pressed.
        return box.button(pressed) != nullptr ? AnswerOf(pressed) : UT_MessageAnswer::None;
    }
    box.exec();
    return AnswerOf(box.standardButton(box.clickedButton()));
}

bool UT_QtApplicationServices::SetStatusPaneText(const void* window, int pane,
                                                 std::string_view text) {
    // A null window means the main window, which may itself be unset.
    QMainWindow* owner = window == nullptr ? mainWindow_ : FindMainWindow(window);
    if (owner == nullptr) {
        return false;
    }
    // Searched for rather than taken from QMainWindow::statusBar(), which would create a bar when
    // the window has none.
    QStatusBar* bar = owner->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar == nullptr) {
        return false;
    }
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        // An unset property converts to 0, so without the isValid test a label that is not a pane
        // would pass for pane 0.
        if (label->property(PaneProperty).toInt() == pane &&
            label->property(PaneProperty).isValid()) {
            label->setText(ToQString(text));
            // Paints at once, so the text shows even when the caller keeps the event loop waiting.
            label->repaint();
            return true;
        }
    }
    return false;
}

bool UT_QtApplicationServices::ShowHelp(UT_HelpCommand command, uint32_t context) {
    // Without a handler the answer is false and nothing is called.
    return helpHandler_ && helpHandler_(command, context);
}

std::optional<std::string> UT_QtApplicationServices::ChooseFile(UT_FileChoice choice,
                                                                std::string_view extension,
                                                                std::string_view title) {
    return AskForFile(choice, extension, title, FiltersFor(extension));
}

std::optional<std::string>
UT_QtApplicationServices::ChooseFileFiltered(UT_FileChoice choice, std::string_view extension,
                                             std::span<const std::string> filters) {
    return AskForFile(choice, extension, {}, FilterNames(filters));
}

std::optional<std::string>
UT_QtApplicationServices::ChooseSaveFile(std::string_view proposed, std::string_view extension,
                                         std::span<const std::string> filters) {
    // An empty filter list falls back to the filters for the extension; ChooseFileFiltered passes
    // its list on as it is.
    return AskForFile(UT_FileChoice::Save, extension, {},
                      filters.empty() ? FiltersFor(extension) : FilterNames(filters), proposed);
}

std::optional<std::string> UT_QtApplicationServices::AskForFile(UT_FileChoice choice,
                                                                std::string_view extension,
                                                                std::string_view title,
                                                                const QStringList& filters,
                                                                std::string_view proposed) {
    if (!HasApplication()) {
        return std::nullopt;
    }
    QFileDialog dialog(mainWindow_);
    dialog.setWindowTitle(title.empty() ? QString() : ToQString(title));
    if (choice == UT_FileChoice::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Keeps Qt's question before an existing file is chosen for saving.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    dialog.setNameFilters(filters);
    // Qt adds the suffix to a name given without one: with "txt", "report" becomes "report.txt".
    dialog.setDefaultSuffix(ToQString(extension));
    if (!proposed.empty()) {
        // The proposal is split into folder and name: "/docs/a.txt" opens in "/docs" with "a.txt"
        // filled in. A bare name resolves against the current directory.
        const QFileInfo file(ToQString(proposed));
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    // The answerer's reply is returned unchanged; the dialog is not run and its selection is not
    // read.
    if (fileAnswerer_) {
        return fileAnswerer_(dialog);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

void UT_QtApplicationServices::Beep(UT_BeepKind) {
    // Qt has one system sound; the kinds differ only on systems that have more.
    if (HasApplication()) {
        QApplication::beep();
    }
}

void UT_AddStatusPanes(QStatusBar& bar, int count) {
    // Numbers run from 0, so a count of 3 makes panes 0, 1 and 2; a count of 0 or less adds none.
    // Pane 0 has the stretch and takes the spare width. The bar owns the labels, which is how
    // SetStatusPaneText finds them among its children.
    for (int pane = 0; pane < count; ++pane) {
        auto* label = new QLabel(&bar);
        label->setProperty(PaneProperty, pane);
        bar.addPermanentWidget(label, pane == 0 ? 1 : 0);
    }
}
