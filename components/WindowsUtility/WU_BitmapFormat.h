#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The on-disk layout of bitmap files, which is also the layout of a WU_Dib's memory block, and
// the one check every bitmap from outside passes before any of it is used.

namespace wu {

inline constexpr uint16_t BitmapSignature = 0x4D42; // "BM"
inline constexpr size_t FileHeaderSize = 14;
inline constexpr size_t InfoHeaderSize = 40;
inline constexpr size_t HeadersSize = FileHeaderSize + InfoHeaderSize;

// Byte offsets of the fields the code reads and writes.
namespace field {
inline constexpr size_t Signature = 0;         // 2 bytes
inline constexpr size_t FileSize = 2;          // 4
inline constexpr size_t PixelOffset = 10;      // 4
inline constexpr size_t HeaderSize = 14;       // 4
inline constexpr size_t Width = 18;            // 4, signed
inline constexpr size_t Height = 22;           // 4, signed
inline constexpr size_t Planes = 26;           // 2
inline constexpr size_t BitCount = 28;         // 2
inline constexpr size_t Compression = 30;      // 4
inline constexpr size_t ImageSize = 34;        // 4
inline constexpr size_t XPelsPerMeter = 38;    // 4
inline constexpr size_t YPelsPerMeter = 42;    // 4
inline constexpr size_t ColoursUsed = 46;      // 4
inline constexpr size_t ColoursImportant = 50; // 4
} // namespace field
static_assert(field::ColoursImportant + 4 == HeadersSize);

inline constexpr uint32_t CompressionRgb = 0;
inline constexpr uint32_t CompressionRle8 = 1;
inline constexpr uint32_t CompressionRle4 = 2;
inline constexpr uint32_t CompressionBitfields = 3;

// The largest bitmap block (or file) taken in, and the largest side. Screen pictures and
// thumbnails are far smaller; the bounds keep a hostile header from asking for gigabytes.
inline constexpr size_t MaxBitmapBytes = size_t{256} << 20;
inline constexpr int32_t MaxBitmapSide = 32768;

// ((width x bits + 7) >> 3) rounded up to a multiple of 4; nothing when it overflows.
std::optional<size_t> RowStride(int32_t width, int bitsPerPixel);

bool IsSupportedDepth(int bitsPerPixel);

uint16_t GetU16(std::span<const uint8_t> block, size_t offset);
uint32_t GetU32(std::span<const uint8_t> block, size_t offset);
int32_t GetI32(std::span<const uint8_t> block, size_t offset);
void PutU16(std::span<uint8_t> block, size_t offset, uint16_t value);
void PutU32(std::span<uint8_t> block, size_t offset, uint32_t value);
void PutI32(std::span<uint8_t> block, size_t offset, int32_t value);

// Why a block is not a bitmap we can use.
enum class BitmapProblem {
    None,
    TooShort,    // smaller than the two headers, or than the header it names
    TooLarge,    // beyond MaxBitmapBytes
    NoSignature, // does not start with "BM"
    HeaderSize,  // an info header size other than 40, 52, 56, 108 or 124
    Size,        // width or height not in 1..MaxBitmapSide (top-down bitmaps included)
    Depth,       // not 1, 4, 8, 16, 24 or 32 bits per pixel
    Compression, // not plain, or bit masks for 16 and 32 bits
    ColourTable, // more colours than the depth has, or a table that overlaps the pixels
    PixelOffset, // the pixel area does not start after the headers and table
    PixelArea,   // the rows do not fit in the block
};

// What a checked block holds. Every offset and size lies inside the block.
struct BitmapLayout {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 0;
    uint32_t compression = CompressionRgb;
    size_t headerSize = 0; // of the info header
    size_t colourTableOffset = 0;
    size_t colourTableBytes = 0; // colour entries (or the three masks), as stored
    size_t pixelOffset = 0;
    size_t stride = 0;
    size_t pixelAreaSize = 0; // the bytes from the pixel offset that belong to the rows
};

// Checks a whole block with overflow-checked arithmetic. The file-size field is not trusted:
// the block's own length is.
BitmapProblem CheckBitmap(std::span<const uint8_t> block, BitmapLayout& layout);

} // namespace wu
