#include "ScreenTesting/QtQuietPlatform.h"
#include "ScreenTesting/ScreenTesting.h"

#include <QApplication>

#include <gtest/gtest.h>

// The layout browser shows the wait cursor, which needs an application object: offscreen.
int main(int argc, char** argv) {
    screen_testing::PrepareQtPlatform();
    screen_testing::QuietPlatformNotes();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
