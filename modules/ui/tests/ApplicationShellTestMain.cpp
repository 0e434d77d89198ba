#include "ScreenTesting/QtTestMain.h"

// Windows need an application object, named as the program is.
int main(int argc, char** argv) {
    return screen_testing::RunQtTests(argc, argv, "Quillmark");
}
