#include "ScreenTesting/QtTestMain.h"

// Frames need an application object.
int main(int argc, char** argv) {
    return screen_testing::RunQtTests(argc, argv);
}
