#pragma once

// Reader of Windows bitmap files (the uncompressed forms: 1, 4, 8, 16, 24 and 32 bits a pixel,
// with the core, info and later headers). Every header field is checked against the bytes at
// hand before it is used.

#include "Rendara/RasterImage.h"

#include <cstdint>
#include <span>
#include <string>

namespace rendara {

// Reads the header, and the pixels too unless headerOnly; false with the reason on bad input.
bool ReadBmp(std::span<const uint8_t> file, bool headerOnly, RasterImage& image,
             std::string& error);

} // namespace rendara
