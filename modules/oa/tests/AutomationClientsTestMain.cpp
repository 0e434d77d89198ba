#include <QCoreApplication>

#include <gtest/gtest.h>

// The drivers and the fake programs they call use Qt's bus connections, which need an
// application object.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
