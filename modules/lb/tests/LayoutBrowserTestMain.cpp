#include "ScreenTesting/QtTestMain.h"

// The layout browser shows the wait cursor, which needs an application object.
int main(int argc, char** argv) {
    return screen_testing::RunQtTests(argc, argv);
}
