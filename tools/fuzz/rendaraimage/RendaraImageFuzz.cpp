// Fuzz target for the engine's image readers (PNG, JPEG, TIFF, BMP, Photo CD) and the header line
// of engine documents and clip art: any bytes must give pixels or an error, never a crash.

#include "Rendara/ImageFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    rendara::RasterImage image;
    std::string error;
    if (rendara::ReadRasterBytes(bytes, true, image, error))
        rendara::ReadRasterBytes(bytes, false, image, error);
    rendara::DocumentHeader header;
    rendara::FindDocumentHeader(std::string_view(reinterpret_cast<const char*>(data), size),
                                header);
    return 0;
}
