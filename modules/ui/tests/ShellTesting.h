#pragma once

#include "ui/frame/UI_WinApp.h"

#include "Utility/UT_Settings.h"

#include <QDialog>

#include <string>

namespace shell_testing {

// Start-up with nothing outside the test: the settings in memory, a 24-bit screen and ample
// memory, an engine and clipboard formats taken as ready, no content to make or open, and a
// start-up dialog that is cancelled. Tests derive from it for what they answer otherwise.
class QuietStartEnvironment : public UI_StartupEnvironment {
public:
    UT_Settings& Settings() override { return settings; }
    bool LoadResources(std::string&) override { return true; }
    int ScreenDepth() override { return 24; }
    uint64_t TotalPhysicalMemory() override { return 8ull << 30; }
    bool StartEngine(std::string&) override { return true; }
    bool RegisterClipboardFormats() override { return true; }
    std::string PrepareFirstStartContent(bool& made) override {
        made = false;
        return {};
    }
    void OpenContentDatabase(bool) override {}
    std::string ContentDatabaseName() override { return {}; }
    void SetThumbnailFolder(const std::string&) override {}
    int RunStartupDialog(int&) override { return QDialog::Rejected; }

    UT_Settings settings;
};

// Saves an empty book with the title into a new book file at `path`; false when it could not.
bool SaveEmptyBook(const std::string& path, const std::string& title);

} // namespace shell_testing
