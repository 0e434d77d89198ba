#include "ScreenTesting/QtQuietPlatform.h"
#include "ScreenTesting/ScreenTesting.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widgets need an application object: offscreen for the ordinary run, the private X server in
// the copy of a screenshot test.
int main(int argc, char** argv) {
    screen_testing::PrepareQtPlatform();
    screen_testing::QuietPlatformNotes();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
