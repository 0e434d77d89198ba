/*
 * Reads and writes the little-endian fields of a bitmap block, works out row lengths, and checks a
 * whole block before use. CheckBitmap goes through the headers in order, and each test makes the
 * reads and sums after it valid, so the tests cannot be reordered freely. The field readers and
 * writers do no range checks of their own: the caller must know that the offset and the bytes
 * after it lie inside the block.
 */
#include "WindowsUtility/WU_BitmapFormat.h"

#include <limits>

namespace wu {

// Five pixels of 24 bits are 120 bits, 15 bytes, and a stride of 16. The 64-bit product holds any
// int32_t width times any int depth, and a width of 0 gives a stride of 0.
std::optional<size_t> RowStride(int32_t width, int bitsPerPixel) {
    if (width < 0 || bitsPerPixel <= 0) {
        return std::nullopt;
    }
    const uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel);
    const uint64_t bytes = (bits + 7) >> 3;
    const uint64_t stride = (bytes + 3) & ~uint64_t{3};
    if (stride > std::numeric_limits<size_t>::max() / 2) {
        return std::nullopt;
    }
    return static_cast<size_t>(stride);
}

bool IsSupportedDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

uint16_t GetU16(std::span<const uint8_t> block, size_t offset) {
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

uint32_t GetU32(std::span<const uint8_t> block, size_t offset) {
    // Each byte is widened before its shift, so the top byte does not land in the sign bit of an
    // int.
    return static_cast<uint32_t>(block[offset]) | (static_cast<uint32_t>(block[offset + 1]) << 8) |
           (static_cast<uint32_t>(block[offset + 2]) << 16) |
           (static_cast<uint32_t>(block[offset + 3]) << 24);
}

int32_t GetI32(std::span<const uint8_t> block, size_t offset) {
    // The bits are kept as they are: 0xFFFFFFFF reads as -1, which is how a negative, top-down
    // height becomes visible to the size check.
    return static_cast<int32_t>(GetU32(block, offset));
}

void PutU16(std::span<uint8_t> block, size_t offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::span<uint8_t> block, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        // The cast keeps the low eight bits, lowest byte first: 0x01020304 is stored as 04 03 02
        // 01.
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void PutI32(std::span<uint8_t> block, size_t offset, int32_t value) {
    PutU32(block, offset, static_cast<uint32_t>(value));
}

namespace {

bool IsKnownHeaderSize(uint32_t size) {
    // All the accepted sizes are at least 40, so the fields read at fixed offsets exist in each of
    // them.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

} // namespace

// The result is built in a local layout and copied to `out` at the end, so a refused block leaves
// the caller's layout unchanged.
BitmapProblem CheckBitmap(std::span<const uint8_t> block, BitmapLayout& out) {
    if (block.size() > MaxBitmapBytes) {
        return BitmapProblem::TooLarge;
    }
    if (block.size() < 2 || GetU16(block, field::Signature) != BitmapSignature) {
        return BitmapProblem::NoSignature;
    }
    // From here on the first 54 bytes exist, which covers every fixed field read below.
    if (block.size() < HeadersSize) {
        return BitmapProblem::TooShort;
    }
    BitmapLayout layout;
    const uint32_t headerSize = GetU32(block, field::HeaderSize);
    if (!IsKnownHeaderSize(headerSize)) {
        return BitmapProblem::HeaderSize;
    }
    layout.headerSize = headerSize;
    if (block.size() < FileHeaderSize + layout.headerSize) {
        return BitmapProblem::TooShort;
    }
    layout.width = GetI32(block, field::Width);
    layout.height = GetI32(block, field::Height);
    if (layout.width < 1 || layout.width > MaxBitmapSide || layout.height < 1 ||
        layout.height > MaxBitmapSide) {
        return BitmapProblem::Size;
    }
    layout.bitsPerPixel = GetU16(block, field::BitCount);
    if (!IsSupportedDepth(layout.bitsPerPixel)) {
        return BitmapProblem::Depth;
    }
    layout.compression = GetU32(block, field::Compression);
    const bool masks = layout.compression == CompressionBitfields;
    if (layout.compression != CompressionRgb &&
        !(masks && (layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32))) {
        return BitmapProblem::Compression;
    }

    // The colour table follows the info header; with a 40-byte header the three masks sit in
    // front of it. Larger headers carry the masks inside themselves.
    uint64_t tableBytes = 0;
    const uint32_t coloursUsed = GetU32(block, field::ColoursUsed);
    if (layout.bitsPerPixel <= 8) {
        // A count of 0 stands for the full table: at 4 bits that is 16 entries, 64 bytes.
        const uint32_t most = uint32_t{1} << layout.bitsPerPixel;
        if (coloursUsed > most) {
            return BitmapProblem::ColourTable;
        }
        tableBytes = uint64_t{4} * (coloursUsed == 0 ? most : coloursUsed);
    } else {
        // Deeper bitmaps need no table but may carry one, which is counted here so that the pixel
        // offset can be checked against its end.
        if (coloursUsed > 256) {
            return BitmapProblem::ColourTable;
        }
        tableBytes = uint64_t{4} * coloursUsed;
        if (masks && layout.headerSize == InfoHeaderSize) {
            tableBytes += 12;
        }
    }
    layout.colourTableOffset = FileHeaderSize + layout.headerSize;
    layout.colourTableBytes = static_cast<size_t>(tableBytes);

    const uint32_t pixelOffset = GetU32(block, field::PixelOffset);
    // An 8-bit bitmap with a 40-byte header and a full table ends its table at 54 + 1024 = 1078. A
    // pixel offset of 1078 passes, 100 is reported as a colour table problem, and 50 as a pixel
    // offset problem.
    if (layout.colourTableOffset + tableBytes > pixelOffset) {
        // A table that runs into the pixels, or past the end, is not a table.
        return pixelOffset < layout.colourTableOffset ? BitmapProblem::PixelOffset
                                                      : BitmapProblem::ColourTable;
    }
    // This must come before `room` is computed, since the unsigned subtraction there would wrap.
    if (pixelOffset > block.size()) {
        return BitmapProblem::PixelOffset;
    }
    layout.pixelOffset = pixelOffset;

    const std::optional<size_t> stride = RowStride(layout.width, layout.bitsPerPixel);
    if (!stride) {
        return BitmapProblem::PixelArea;
    }
    layout.stride = *stride;
    // 64 bits are needed: the largest sides at 32 bits per pixel give 131072 * 32768 = 2^32 bytes.
    const uint64_t rows =
        static_cast<uint64_t>(layout.stride) * static_cast<uint64_t>(layout.height);
    const uint64_t room = block.size() - layout.pixelOffset;
    if (rows > room) {
        return BitmapProblem::PixelArea;
    }
    // Our own blocks carry a spare row after the last; files do not.
    layout.pixelAreaSize =
        static_cast<size_t>(rows + layout.stride <= room ? rows + layout.stride : rows);
    out = layout;
    return BitmapProblem::None;
}

} // namespace wu
