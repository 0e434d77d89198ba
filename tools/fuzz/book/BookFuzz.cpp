// Opens a whole book file from arbitrary bytes (BookOpening.h). Readers must only ever return a
// status: no crash, no read out of bounds, no allocation beyond the input, and nothing left
// alive.

#include "BookOpening.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/Palette.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    (void)book_fuzz::OpenBook(std::span(data, size));
    SetCurrentPalette(nullptr);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
