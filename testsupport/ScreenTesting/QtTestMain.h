#pragma once

// The main of a test program whose widgets need an application object: offscreen for the
// ordinary run, the private X server in the copy that takes screenshots. Inline, as
// QtWindowShot.h, so that the piece's library links no Qt.

#include "ScreenTesting/QtQuietPlatform.h"
#include "ScreenTesting/ScreenTesting.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

namespace screen_testing {

// Runs every test under an application named `applicationName` (none when empty).
inline int RunQtTests(int argc, char** argv, const QString& applicationName = {}) {
    PrepareQtPlatform();
    QuietPlatformNotes();
    QApplication application(argc, argv);
    if (!applicationName.isEmpty()) {
        QApplication::setApplicationName(applicationName);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace screen_testing
