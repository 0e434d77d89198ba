/*
 * Decodes one row of a bitmap band into opaque 32-bit words. The row is found in bottom-up
 * storage, then its pixels go either through the colour table, up to 8 bits, or through three
 * channel masks, at 16 and 32 bits. The band's colourTable bytes serve both ways: as colour
 * entries for indexed depths and as the masks when the band has bit fields.
 */
#include "WindowsUtility/WU_BandPixels.h"

#include "WindowsUtility/WU_BitmapFormat.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t Opaque = 0xFF000000u;
constexpr size_t ColourEntryBytes = 4;
constexpr size_t MaskBytes = 12;

uint32_t Argb(uint8_t red, uint8_t green, uint8_t blue) {
    return Opaque | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

uint32_t TableColour(const WU_DibBand& band, uint32_t index) {
    const size_t at = size_t{index} * ColourEntryBytes;
    // Three bytes are enough, since the fourth byte of an entry is not read. With an 8-byte table,
    // index 1 ends at byte 7 and is used, while index 2 would need 11 bytes and gives black.
    if (at + 3 > band.colourTable.size()) {
        return Opaque;
    }
    return Argb(band.colourTable[at + 2], band.colourTable[at + 1], band.colourTable[at]);
}

// One channel of a masked pixel, stretched to eight bits.
uint8_t MaskedChannel(uint32_t value, uint32_t mask) {
    // A zero mask has no lowest set bit: the shift below would be 32, which is undefined, and the
    // division would be by zero.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    // With mask 0x03E0 the shift is 5 and top is 31, so a field of 16 becomes 16 * 255 / 31 = 131
    // and 31 becomes 255. The product is 64 bits wide because a mask of all 32 bits would overflow
    // it.
    return static_cast<uint8_t>(uint64_t{(value & mask) >> shift} * 255u / top);
}

struct Masks {
    uint32_t red = 0x7C00;
    uint32_t green = 0x03E0;
    uint32_t blue = 0x001F;
};

Masks BandMasks(const WU_DibBand& band) {
    Masks masks;
    // Stored masks win over the defaults at either depth. A bit-field band whose table is too
    // short for them falls back to the layout of its depth.
    if (band.compression == wu::CompressionBitfields && band.colourTable.size() >= MaskBytes) {
        masks.red = wu::GetU32(band.colourTable, 0);
        masks.green = wu::GetU32(band.colourTable, 4);
        masks.blue = wu::GetU32(band.colourTable, 8);
    } else if (band.bitsPerPixel == 32) {
        masks = Masks{0x00FF0000, 0x0000FF00, 0x000000FF};
    }
    return masks;
}

} // namespace

void WU_BandRowToArgb(const WU_DibBand& band, int32_t row, std::span<uint32_t> out) {
    if (band.bottomRow == nullptr || row < 0 || row >= band.rowCount || band.sourceX < 0 ||
        band.sourceWidth <= 0) {
        return;
    }
    // bottomRow is the first row in memory and the lowest on screen. In a band of 10 rows, row 0
    // lies 9 strides further on and row 9 at bottomRow itself.
    const uint8_t* bytes =
        band.bottomRow + static_cast<size_t>(band.rowCount - 1 - row) * band.stride;
    const size_t count = std::min(out.size(), static_cast<size_t>(band.sourceWidth));
    if (band.bitsPerPixel == 24) {
        // The depth of every page render: a loop of its own, without the choice per pixel.
        const uint8_t* pixel = bytes + static_cast<size_t>(band.sourceX) * 3;
        for (size_t i = 0; i < count; ++i, pixel += 3) {
            out[i] = Argb(pixel[2], pixel[1], pixel[0]);
        }
        return;
    }
    const Masks masks = BandMasks(band);
    for (size_t i = 0; i < count; ++i) {
        const size_t x = static_cast<size_t>(band.sourceX) + i;
        switch (band.bitsPerPixel) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
            out[i] = TableColour(band, (bytes[x / 8] >> (7 - x % 8)) & 1u);
            break;
        case 4:
            out[i] = TableColour(band, x % 2 == 0 ? bytes[x / 2] >> 4 : bytes[x / 2] & 15u);
            break;
        case 8:
            out[i] = TableColour(band, bytes[x]);
            break;
        case 16: {
            const uint32_t value = bytes[x * 2] | uint32_t{bytes[x * 2 + 1]} << 8;
            out[i] = Argb(MaskedChannel(value, masks.red), MaskedChannel(value, masks.green),
                          MaskedChannel(value, masks.blue));
            break;
        }
        case 24:
            out[i] = Argb(bytes[x * 3 + 2], bytes[x * 3 + 1], bytes[x * 3]);
            break;
        case 32: {
            const uint32_t value = bytes[x * 4] | uint32_t{bytes[x * 4 + 1]} << 8 |
                                   uint32_t{bytes[x * 4 + 2]} << 16 |
                                   uint32_t{bytes[x * 4 + 3]} << 24;
            out[i] = Argb(MaskedChannel(value, masks.red), MaskedChannel(value, masks.green),
                          MaskedChannel(value, masks.blue));
            break;
        }
        default:
            out[i] = Opaque;
            break;
        }
    }
}
