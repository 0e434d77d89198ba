#pragma once

// Screenshots in tests. A test that wants one starts with QM_RUN_UNDER_XVFB(): in the ordinary
// run (offscreen) that starts a private Xvfb, runs this same test alone in a copy of the test
// program on it with the xcb platform, and passes when the copy passes; the rest of the body runs
// only in the copy, where it shows its window and calls SaveWindow (QtWindowShot.h). With no
// Xvfb installed the test is skipped with a message. The pictures are kept under
// <build>/screenshots.
//
// A test main that creates the application object calls PrepareQtPlatform() first.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenTesting/XvfbServer.h"

namespace screen_testing {

// Chooses Qt's platform before the application object exists: offscreen for the ordinary run,
// the X server for the copy that takes screenshots.
void PrepareQtPlatform();

// True in the copy of the test program that runs under Xvfb.
bool InScreenCopy();

// Runs the current test alone in a copy of this program under a fresh Xvfb.
struct ScreenRun {
    bool skipped = false;
    int exitCode = -1;
    std::string message;
};
ScreenRun RunCurrentTestUnderXvfb();

// Runs any program under a fresh Xvfb with QT_QPA_PLATFORM=xcb and QM_SCREENSHOT_FOLDER set.
ScreenRun RunUnderXvfb(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& extra = {});

// The folder the pictures are kept in (made on first use).
std::filesystem::path ScreenshotFolder();

} // namespace screen_testing

#define QM_RUN_UNDER_XVFB()                                                                        \
    if (!::screen_testing::InScreenCopy()) {                                                       \
        const ::screen_testing::ScreenRun qmScreenRun =                                            \
            ::screen_testing::RunCurrentTestUnderXvfb();                                           \
        if (qmScreenRun.skipped) {                                                                 \
            GTEST_SKIP() << qmScreenRun.message;                                                   \
        }                                                                                          \
        ASSERT_EQ(qmScreenRun.exitCode, 0) << qmScreenRun.message;                                 \
        return;                                                                                    \
    }
