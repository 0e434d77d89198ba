/*
 * Turns the base image of a Photo CD pack into upright, opaque ARGB pixels. The signature and
 * length are tested before anything else is read, then the orientation decides the output size,
 * and a header-only call ends there. Otherwise one pass over the row pairs converts each stored
 * pixel and writes it straight to its turned position, so no second buffer is needed.
 */
#include "Rendara/PhotoCdReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rendara {

namespace {

constexpr char kSignature[] = "PCD_IPI";
// Leaves out the terminating null, so the byte after the signature in the file is not compared.
constexpr size_t kSignatureLength = sizeof kSignature - 1;

uint8_t Channel(double value) {
    // Clamping comes first because the narrowing cast would wrap: 256 would turn into 0.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// One pixel from the pack's luma and chroma values, as opaque ARGB.
uint32_t FromYcc(uint8_t y, uint8_t c1, uint8_t c2) {
    const double luma = 1.3584 * y;
    // Chroma values of 156 and 137 are neutral; a neutral pixel reaches full white from luma 188
    // (1.3584 * 188 = 255.4, clamped).
    const double blueDifference = 2.2179 * (c1 - 156.0);
    const double redDifference = 1.8215 * (c2 - 137.0);
    const uint8_t r = Channel(luma + redDifference);
    const uint8_t g = Channel(luma - 0.194 * blueDifference - 0.509 * redDifference);
    const uint8_t b = Channel(luma + blueDifference);
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// Quarter turns anticlockwise that bring the stored picture upright.
int QuarterTurns(std::span<const uint8_t> file) {
    return file[PhotoCdLayout::kOrientationOffset] & 3;
}

} // namespace

bool IsPhotoCd(std::span<const uint8_t> file) {
    return file.size() >= PhotoCdLayout::kSignatureOffset + kSignatureLength &&
           std::memcmp(file.data() + PhotoCdLayout::kSignatureOffset, kSignature,
                       kSignatureLength) == 0;
}

bool ReadPhotoCd(std::span<const uint8_t> file, bool headerOnly, RasterImage& image,
                 std::string& error) {
    if (!IsPhotoCd(file) || file.size() <= PhotoCdLayout::kOrientationOffset) {
        error = "not a Photo CD image pack";
        return false;
    }
    // This one test covers every read below, so the loops index unchecked. Header-only calls must
    // pass it too.
    if (file.size() < PhotoCdLayout::kBaseEnd) {
        error = "Photo CD image pack cut short before the end of its base image";
        return false;
    }
    constexpr int w = PhotoCdLayout::kBaseWidth;
    constexpr int h = PhotoCdLayout::kBaseHeight;
    const int turns = QuarterTurns(file);
    const bool sideways = turns % 2 == 1;
    image.width = sideways ? h : w;
    image.height = sideways ? w : h;
    if (headerOnly)
        return true;
    image.pixels.assign(static_cast<size_t>(w) * h, 0);
    for (int pair = 0; pair < h / 2; ++pair) {
        const uint8_t* rows = file.data() + PhotoCdLayout::kBaseOffset +
                              static_cast<size_t>(pair) * PhotoCdLayout::kRowPairBytes;
        // Each chroma sample serves a 2 x 2 block: x 6 and 7 on both lines use c1[3] and c2[3].
        const uint8_t* c1 = rows + 2 * w;
        const uint8_t* c2 = c1 + w / 2;
        for (int line = 0; line < 2; ++line) {
            const int y = 2 * pair + line;
            for (int x = 0; x < w; ++x) {
                const uint32_t pixel = FromYcc(rows[line * w + x], c1[x / 2], c2[x / 2]);
                // Where the stored pixel lands once the picture is upright.
                int tx = x, ty = y;
                switch (turns) {
                case 1:
                    tx = y;
                    // The stored top-right pixel (767, 0) lands at (0, 0).
                    ty = w - 1 - x;
                    break;
                case 2:
                    tx = w - 1 - x;
                    ty = h - 1 - y;
                    break;
                case 3:
                    tx = h - 1 - y;
                    ty = x;
                    break;
                default:
                    break;
                }
                // The stride is the turned width, 512 when sideways.
                image.pixels[static_cast<size_t>(ty) * image.width + tx] = pixel;
            }
        }
    }
    return true;
}

} // namespace rendara
