#include "ScreenTesting/QtTestMain.h"

// The image browser's frames need an application object.
int main(int argc, char** argv) {
    return screen_testing::RunQtTests(argc, argv);
}
