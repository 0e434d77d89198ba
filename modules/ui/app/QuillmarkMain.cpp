// quillmark: the program. "quillmark -Register" writes the desktop files into the user's data
// folder and ends; otherwise the application starts and opens its first book.

#include "QuillmarkProgram.h"

#include "Utility/UT_HugePageHeap.h"
#include "ui/frame/UI_WinApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    (void)UT_UseHugePageHeap();
    // Needs no display: it runs before the application object exists.
    if (UI_StartOptions::Parse(std::vector<std::string>(argv + 1, argv + argc)).registerDesktop) {
        return quillmark_program::Register();
    }
    return quillmark_program::Run(argc, argv);
}
