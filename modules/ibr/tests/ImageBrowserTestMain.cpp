#include "ScreenTesting/QtQuietPlatform.h"
#include "ScreenTesting/ScreenTesting.h"

#include <QApplication>

#include <gtest/gtest.h>

// Offscreen for the ordinary run, the private X server in the copy that takes screenshots.
int main(int argc, char** argv) {
    screen_testing::PrepareQtPlatform();
    screen_testing::QuietPlatformNotes();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
