/*
 * Builds test inputs in memory: a whole bitmap file laid out as headers, colour table and rows,
 * and runs of equal 4-byte pixels.
 */
#include "BitmapTestSupport.h"

#include "WindowsUtility/WU_BitmapFormat.h"

std::vector<uint8_t> MakeBitmapFile(int32_t width, int32_t height, int bits, uint8_t fill) {
    const size_t stride = *wu::RowStride(width, bits);
    // Four bytes for each of 2^bits entries: 4 << 1 is 8 bytes at 1 bit, 4 << 8 is 1024 at 8 bits.
    const size_t table = bits <= 8 ? (size_t{4} << bits) : 0;
    const size_t size = wu::HeadersSize + table + stride * static_cast<size_t>(height);
    std::vector<uint8_t> file(size, fill);
    std::span<uint8_t> bytes(file);
    wu::PutU16(bytes, wu::field::Signature, wu::BitmapSignature);
    wu::PutU32(bytes, wu::field::FileSize, static_cast<uint32_t>(size));
    wu::PutU32(bytes, 6, 0);
    wu::PutU32(bytes, wu::field::PixelOffset, static_cast<uint32_t>(wu::HeadersSize + table));
    wu::PutU32(bytes, wu::field::HeaderSize, 40);
    wu::PutI32(bytes, wu::field::Width, width);
    wu::PutI32(bytes, wu::field::Height, height);
    wu::PutU16(bytes, wu::field::Planes, 1);
    wu::PutU16(bytes, wu::field::BitCount, static_cast<uint16_t>(bits));
    // The buffer began as all `fill`, so the header fields not set above must be zeroed or they
    // would hold fill bytes.
    for (size_t offset = wu::field::Compression; offset < wu::HeadersSize; offset += 4) {
        wu::PutU32(bytes, offset, 0);
    }
    const size_t entries = table / 4;
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t grey = static_cast<uint8_t>(i * 255 / (entries - 1));
        // The factor copies the grey into blue, green and red and leaves the fourth byte 0: 85
        // becomes 0x00555555.
        wu::PutU32(bytes, wu::HeadersSize + 4 * i, grey * 0x010101u);
    }
    return file;
}

std::vector<uint8_t> RgbxPixels(size_t count, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < count; ++i) {
        pixels.insert(pixels.end(), {r, g, b, 0x77});
    }
    return pixels;
}
