#include <QApplication>

#include <gtest/gtest.h>

// Windows need an application object; with no screen, Qt draws into memory.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmark");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
