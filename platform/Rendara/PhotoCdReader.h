#pragma once

// Reader of Photo CD image packs: the base image of 768 x 512 pixels in luma and two chroma
// planes, turned upright by the orientation the pack records. The larger and smaller images of
// the pack are not read. Every offset is checked against the bytes at hand.

#include "Rendara/RasterImage.h"

#include <cstdint>
#include <span>
#include <string>

namespace rendara {

// True when the bytes carry the image pack's signature.
bool IsPhotoCd(std::span<const uint8_t> file);

// Reads the size (already turned upright), and the pixels too unless headerOnly; false with the
// reason on bad input.
bool ReadPhotoCd(std::span<const uint8_t> file, bool headerOnly, RasterImage& image,
                 std::string& error);

// The layout of the pack, for tests and seed makers.
struct PhotoCdLayout {
    static constexpr size_t kSignatureOffset = 0x800;
    static constexpr size_t kOrientationOffset = 0xE02;
    static constexpr size_t kBaseOffset = 0x30000;
    static constexpr int kBaseWidth = 768;
    static constexpr int kBaseHeight = 512;
    // Two luma rows, then one row of each chroma plane at half the width.
    static constexpr size_t kRowPairBytes = kBaseWidth * 2 + kBaseWidth / 2 * 2;
    static constexpr size_t kBaseEnd = kBaseOffset + kRowPairBytes * (kBaseHeight / 2);
};

} // namespace rendara
