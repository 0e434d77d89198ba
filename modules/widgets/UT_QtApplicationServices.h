#pragma once

#include "Utility/UT_ApplicationServices.h"

#include <QFileDialog>
#include <QMessageBox>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QMainWindow;
class QStatusBar;

// Answers a message box in place of the user: it sees the box as built (title, text, icon,
// buttons) and returns the button to press. Installed by tests and scripted runs; the box is
// then never shown.
using UT_MessageBoxAnswerer = std::function<QMessageBox::StandardButton(QMessageBox& box)>;
// Answers a file dialog in place of the user: it sees the dialog as built (mode, title, filters,
// default suffix) and returns the chosen path, or nothing to cancel.
using UT_FileDialogAnswerer = std::function<std::optional<std::string>(QFileDialog& dialog)>;
// Shows the help a request asks for; the user-interface module with the help viewer installs
// it. False when nothing was shown.
using UT_HelpHandler = std::function<bool(UT_HelpCommand command, uint32_t context)>;

// The application services on Qt: the program's numbered strings (its built-in ones unless
// given others), modal message boxes and questions titled with the application's name, the
// panes of a main window's status bar (made with UT_AddStatusPanes), file dialogs, the
// system's beep, and help through the handler the help viewer installs.
class UT_QtApplicationServices : public UT_ApplicationServices {
public:
    explicit UT_QtApplicationServices(std::string applicationName);

    // Replaces the numbered strings.
    void SetStrings(std::map<uint32_t, std::string> strings) { strings_ = std::move(strings); }
    // The window that owns message boxes and whose status bar a null window means.
    void SetMainWindow(QMainWindow* window) { mainWindow_ = window; }
    // Null: boxes are shown to the user again.
    void SetMessageBoxAnswerer(UT_MessageBoxAnswerer answerer) { answerer_ = std::move(answerer); }
    // Null: file dialogs are shown to the user again.
    void SetFileDialogAnswerer(UT_FileDialogAnswerer answerer) {
        fileAnswerer_ = std::move(answerer);
    }
    // Null: help shows nothing.
    void SetHelpHandler(UT_HelpHandler handler) { helpHandler_ = std::move(handler); }

    bool HasApplication() const override;
    std::optional<std::string> LoadString(uint32_t id) override;
    UT_MessageAnswer ShowMessageBox(UT_MessageKind kind, std::string_view text) override;
    bool SetStatusPaneText(const void* window, int pane, std::string_view text) override;
    bool ShowHelp(UT_HelpCommand command, uint32_t context) override;
    std::optional<std::string> ChooseFile(UT_FileChoice choice, std::string_view extension,
                                          std::string_view title) override;
    std::optional<std::string> ChooseFileFiltered(UT_FileChoice choice, std::string_view extension,
                                                  std::span<const std::string> filters) override;
    std::optional<std::string> ChooseSaveFile(std::string_view proposed, std::string_view extension,
                                              std::span<const std::string> filters) override;
    void Beep(UT_BeepKind kind) override;

private:
    std::optional<std::string> AskForFile(UT_FileChoice choice, std::string_view extension,
                                          std::string_view title, const QStringList& filters,
                                          std::string_view proposed = {});

    std::string applicationName_;
    std::map<uint32_t, std::string> strings_;
    QMainWindow* mainWindow_ = nullptr;
    UT_MessageBoxAnswerer answerer_;
    UT_FileDialogAnswerer fileAnswerer_;
    UT_HelpHandler helpHandler_;
};

// Fills `bar` with `count` text panes, numbered from 0 left to right.
void UT_AddStatusPanes(QStatusBar& bar, int count);
