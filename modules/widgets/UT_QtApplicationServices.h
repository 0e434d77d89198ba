#pragma once

#include "Utility/UT_ApplicationServices.h"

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

// The application services on Qt: numbered strings from a table the program loads at start-up,
// modal message boxes titled with the application's name, and the panes of a main window's
// status bar (made with UT_AddStatusPanes).
class UT_QtApplicationServices : public UT_ApplicationServices {
public:
    explicit UT_QtApplicationServices(std::string applicationName);

    void SetStrings(std::map<uint32_t, std::string> strings) { strings_ = std::move(strings); }
    // The window that owns message boxes and whose status bar a null window means.
    void SetMainWindow(QMainWindow* window) { mainWindow_ = window; }
    // Null: boxes are shown to the user again.
    void SetMessageBoxAnswerer(UT_MessageBoxAnswerer answerer) { answerer_ = std::move(answerer); }

    bool HasApplication() const override;
    std::optional<std::string> LoadString(uint32_t id) override;
    UT_MessageAnswer ShowMessageBox(UT_MessageKind kind, std::string_view text) override;
    bool SetStatusPaneText(const void* window, int pane, std::string_view text) override;

private:
    std::string applicationName_;
    std::map<uint32_t, std::string> strings_;
    QMainWindow* mainWindow_ = nullptr;
    UT_MessageBoxAnswerer answerer_;
};

// Fills `bar` with `count` text panes, numbered from 0 left to right.
void UT_AddStatusPanes(QStatusBar& bar, int count);
