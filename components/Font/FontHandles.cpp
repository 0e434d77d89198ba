/*
 * Starts FreeType and shuts it down; a failed start leaves a null handle.
 */
#include "Font/FontHandles.h"

namespace font_detail {

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_)
        FT_Done_FreeType(library_);
}

} // namespace font_detail
