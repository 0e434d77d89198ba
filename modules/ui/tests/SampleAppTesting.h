#pragma once

// The program started over the sample content: the settings in memory, the start-up dialog
// answered from a list, the designs read through the test's connection and found under the
// search paths, and the user's data in a folder of the test's own.

#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_Profile.h"

#include "ShellTesting.h"

#include "BrowserTesting/SampleContentTest.h"

#include "BasicTesting/TempFolder.h"
#include "Utility/UT_Settings.h"

#include <QDialog>

#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

namespace sample_app {

class Environment : public shell_testing::QuietStartEnvironment {
public:
    int RunStartupDialog(int& choice) override {
        ++dialogs;
        if (answers.empty()) {
            return QDialog::Rejected;
        }
        choice = answers.front();
        answers.pop_front();
        return choice < 0 ? QDialog::Rejected : QDialog::Accepted;
    }
    OdbcConnection* ContentConnection() override { return connection; }

    std::deque<int> answers; // a choice (0 new, 1 open), or -1 for Cancel
    int dialogs = 0;
    OdbcConnection* connection = nullptr;
};

class Test : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        app.LoadBuiltInStrings();
        const char* before = std::getenv("XDG_DATA_HOME");
        savedDataHome_ = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        setenv("XDG_DATA_HOME", temp_.Folder("data").c_str(), 1);
        environment.connection = &db;
        // The program finds the designs' files under its search paths, as an installation's
        // settings name them.
        UT_StringList roots;
        (void)roots.Append(folder);
        UI_Profile(environment.settings).WriteSearchPaths(roots, ui_profile::kPreferences);
    }
    void TearDown() override {
        if (savedDataHome_) {
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        SampleContentTest::TearDown();
    }

    Environment environment;

private:
    test_support::TempFolder temp_{"qm-sample-app"};
    std::optional<std::string> savedDataHome_;
};

} // namespace sample_app
