#include <QApplication>

#include <gtest/gtest.h>

// The editor is a widget and needs an application object; with no screen, Qt draws into memory.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
