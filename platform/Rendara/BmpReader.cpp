/*
 * Turns the bytes of an uncompressed Windows bitmap into premultiplied 32-bit pixels, top row
 * first. ReadBmp works in a fixed order: headers, then channel masks or palette, then the extent
 * of the pixel data, so that each check covers the reads after it. U16 and U32 read little-endian
 * numbers without looking at the length, which their callers must have checked. Field carries the
 * place and width of a channel mask to the pixel loop.
 */
#include "Rendara/BmpReader.h"

namespace rendara {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kAlphaBitfields = 6;

uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// One channel of a bit-field pixel, scaled to 8 bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest set bit and the run of ones above it: 0x7C00 gives shift 10 and 5 bits. A
    // zero mask returns early, as the search for a set bit would not end.
    explicit Field(uint32_t m) : mask(m) {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (bits + shift < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    uint32_t Get(uint32_t pixel, uint32_t absent) const {
        if (!mask)
            return absent;
        const uint32_t v = (pixel & mask) >> shift;
        // Shifting a 32-bit one by 32 is undefined, so a full-width mask has its maximum spelled
        // out.
        const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // Scales with rounding, in 64 bits because a wide channel times 255 overflows 32. For 5
        // bits, 16 becomes (16 * 255 + 15) / 31 = 132 and 31 becomes 255.
        return max ? static_cast<uint32_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max) : 0;
    }
};

} // namespace

bool ReadBmp(std::span<const uint8_t> file, bool headerOnly, RasterImage& image,
             std::string& error) {
    // The four bytes beyond the file header hold the size of the next header, read just below.
    if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') {
        error = "not a bitmap file";
        return false;
    }
    const uint32_t dataOffset = U32(file, 10);
    const uint32_t headerSize = U32(file, kFileHeaderSize);
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > 1024)) {
        error = "bitmap header of unknown size";
        return false;
    }
    if (file.size() < kFileHeaderSize + headerSize) {
        error = "bitmap header cut short";
        return false;
    }
    const size_t h = kFileHeaderSize;
    // Kept in 64 bits so that the lowest 32-bit height can be negated and width times height does
    // not overflow.
    int64_t width = 0, height = 0;
    uint32_t planes = 0, bpp = 0, compression = kRgb, colours = 0;
    int32_t xPerMetre = 0, yPerMetre = 0;
    if (headerSize == kCoreHeaderSize) {
        width = U16(file, h + 4);
        height = static_cast<int16_t>(U16(file, h + 6));
        planes = U16(file, h + 8);
        bpp = U16(file, h + 10);
    } else {
        width = static_cast<int32_t>(U32(file, h + 4));
        height = static_cast<int32_t>(U32(file, h + 8));
        planes = U16(file, h + 12);
        bpp = U16(file, h + 14);
        compression = U32(file, h + 16);
        xPerMetre = static_cast<int32_t>(U32(file, h + 24));
        yPerMetre = static_cast<int32_t>(U32(file, h + 28));
        colours = U32(file, h + 32);
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (planes != 1 || !RasterImage::SizeAllowed(width, height)) {
        error = "bitmap size out of range";
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        error = "bitmap depth not supported";
        return false;
    }
    const bool bitfields = compression == kBitfields || compression == kAlphaBitfields;
    if (compression != kRgb && !(bitfields && (bpp == 16 || bpp == 32))) {
        error = "compressed bitmaps are not supported";
        return false;
    }
    // From here on the image is written to, so a later failure leaves it with a size but no new
    // pixels.
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    // Pixels per metre to pixels per inch: 2835 becomes about 72. Zero stands for a resolution
    // that is absent or negative.
    image.dpiX = xPerMetre > 0 ? xPerMetre * 0.0254 : 0;
    image.dpiY = yPerMetre > 0 ? yPerMetre * 0.0254 : 0;

    // Channel masks: after the info header, or inside a longer header.
    uint32_t masks[4] = {0, 0, 0, 0};
    size_t paletteAt = h + headerSize;
    if (bitfields) {
        const size_t maskCount = compression == kAlphaBitfields ? 4 : 3;
        const size_t at = h + kInfoHeaderSize;
        if (file.size() < at + 4 * maskCount) {
            error = "bitmap channel masks cut short";
            return false;
        }
        for (size_t i = 0; i < maskCount; ++i)
            masks[i] = U32(file, at + 4 * i);
        if (headerSize > kInfoHeaderSize + 12 && headerSize >= 56)
            masks[3] = U32(file, at + 12);
        if (headerSize == kInfoHeaderSize)
            paletteAt += 4 * maskCount;
    } else if (bpp == 16) {
        // Without masks of its own a 16-bit pixel is 5-5-5 with the top bit ignored. masks[3]
        // stays zero here and for plain 32-bit pixels, which makes them opaque.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }

    // Palette.
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        const uint32_t maxColours = 1u << bpp;
        if (colours == 0 || colours > maxColours)
            colours = maxColours;
        const size_t entry = headerSize == kCoreHeaderSize ? 3 : 4;
        const size_t available = paletteAt < file.size() ? (file.size() - paletteAt) / entry : 0;
        const size_t count = std::min<size_t>(colours, available);
        if (count == 0) {
            error = "bitmap palette missing";
            return false;
        }
        // The table has an entry for each index a pixel can hold, so the pixel loop needs no range
        // check. With 16 colours at 8 bits, indices 16 to 255 give opaque black.
        palette.assign(maxColours, 0xFF000000u);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = paletteAt + i * entry;
            palette[i] = RasterImage::Premultiplied(255, file[at + 2], file[at + 1], file[at]);
        }
    }

    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
    const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    const uint64_t dataBytes = rowBytes * static_cast<uint64_t>(height);
    // The offset is compared with the file size before the subtraction, which would otherwise wrap
    // round. Once this passes, the row and pixel reads below stay inside the file.
    if (dataOffset < kFileHeaderSize + headerSize || dataOffset > file.size() ||
        file.size() - dataOffset < dataBytes) {
        error = "bitmap pixel data cut short";
        return false;
    }
    if (headerOnly)
        return true;

    const Field red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    // A 32-bit file whose alpha channel is all zero means "no alpha", as most writers intend.
    bool useAlpha = alpha.mask != 0;
    if (useAlpha) {
        bool anyAlpha = false;
        for (int64_t y = 0; y < height && !anyAlpha; ++y) {
            const size_t row = dataOffset + static_cast<size_t>(y * rowBytes);
            for (int64_t x = 0; x < width && !anyAlpha; ++x) {
                const size_t at = row + static_cast<size_t>(x * (bpp / 8));
                const uint32_t pixel = bpp == 16 ? U16(file, at) : U32(file, at);
                anyAlpha = alpha.Get(pixel, 255) != 0;
            }
        }
        useAlpha = anyAlpha;
    }
    image.pixels.resize(static_cast<size_t>(width * height));
    for (int64_t y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: of 3 rows, output row 0 comes
        // from file row 2.
        const int64_t fileRow = topDown ? y : height - 1 - y;
        const size_t row = dataOffset + static_cast<size_t>(fileRow * rowBytes);
        uint32_t* out = image.pixels.data() + y * width;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t value = 0;
            switch (bpp) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 10 is bit 5 of byte 1. The 4-bit
                // case likewise takes the high half of the byte for even x.
                value = palette[(file[row + x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                value = palette[(file[row + x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
                break;
            case 8:
                value = palette[file[row + x]];
                break;
            case 24: {
                const size_t at = row + static_cast<size_t>(x * 3);
                value = RasterImage::Premultiplied(255, file[at + 2], file[at + 1], file[at]);
                break;
            }
            default: {
                const size_t at = row + static_cast<size_t>(x * (bpp / 8));
                const uint32_t pixel = bpp == 16 ? U16(file, at) : U32(file, at);
                value = RasterImage::Premultiplied(useAlpha ? alpha.Get(pixel, 255) : 255,
                                                   red.Get(pixel, 0), green.Get(pixel, 0),
                                                   blue.Get(pixel, 0));
                break;
            }
            }
            out[x] = value;
        }
    }
    return true;
}

} // namespace rendara
