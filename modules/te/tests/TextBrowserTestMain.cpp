#include "ScreenTesting/QtTestMain.h"

// The browser page and its editor are widgets.
int main(int argc, char** argv) {
    return screen_testing::RunQtTests(argc, argv);
}
