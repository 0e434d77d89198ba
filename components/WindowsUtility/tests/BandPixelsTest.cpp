// Bitmap bands turned into the pixels image surfaces take, at every depth a bitmap has.

#include "WindowsUtility/WU_BandPixels.h"

#include "WindowsUtility/WU_BitmapFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colour table entries are blue, green, red, unused.
const std::vector<uint8_t> FourColours = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
// Three little-endian 32-bit masks, red 0xF800, green 0x07E0 and blue 0x001F, passed in the field
// that otherwise carries the colour table.
const std::vector<uint8_t> Masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};

struct Case {
    const char* name;
    int bits;
    uint32_t compression;
    std::vector<uint8_t> table;
    std::vector<uint8_t> row; // one row of the band, 4-byte aligned
    // Counted in pixels, not bytes: at 1 bit, column 6 is the second lowest bit of the first byte,
    // because the leftmost pixel sits in the highest bit.
    int32_t sourceX;
    // Pixels as 0xAARRGGBB with full alpha; their number also sets how many columns are decoded.
    std::vector<uint32_t> expected;
};

TEST(BandPixelsTest, EveryDepthDecodesToOpaqueRgb) {
    // Full channels must stretch to 0xFF and not stop at 0xF8: the 5-5-5 word 0x7C00 holds red 31
    // of 31 and becomes 0xFFFF0000.
    const Case cases[] = {
        {"1 bit, from column 6 across a byte",
         1,
         wu::CompressionRgb,
         FourColours,
         {0b00000010, 0b10000000, 0, 0},
         6,
         {0xFFFF0000, 0xFF000000, 0xFFFF0000}},
        {"4 bits, high nibble first",
         4,
         wu::CompressionRgb,
         FourColours,
         {0x12, 0x30, 0, 0},
         0,
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}},
        {"8 bits, index past the table is black",
         8,
         wu::CompressionRgb,
         FourColours,
         {3, 1, 200, 0},
         0,
         {0xFF0000FF, 0xFFFF0000, 0xFF000000}},
        {"16 bits, 5-6-5 masks",
         16,
         wu::CompressionBitfields,
         Masks565,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0},
         0,
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"16 bits without masks is 5-5-5",
         16,
         wu::CompressionRgb,
         {},
         {0x00, 0x7C, 0, 0},
         0,
         {0xFFFF0000}},
        {"24 bits, blue first",
         24,
         wu::CompressionRgb,
         {},
         {1, 2, 3, 4, 5, 6, 0, 0},
         1,
         {0xFF060504}},
        {"32 bits, fourth byte ignored",
         32,
         wu::CompressionRgb,
         {},
         {1, 2, 3, 99},
         0,
         {0xFF030201}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WU_DibBand band;
        band.bitsPerPixel = c.bits;
        band.compression = c.compression;
        band.colourTable = c.table;
        band.rowCount = 1;
        band.stride = c.row.size();
        // A single row is both the top and the bottom of its band, so the stored order plays no
        // part in these cases.
        band.bottomRow = c.row.data();
        band.sourceX = c.sourceX;
        band.sourceWidth = static_cast<int32_t>(c.expected.size());
        // Filled with a value that no case expects, so a pixel the decoder skipped shows up as a
        // mismatch.
        std::vector<uint32_t> out(c.expected.size(), 0x12345678);
        WU_BandRowToArgb(band, 0, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(BandPixelsTest, RowsCountFromTheTopOfTheBand) {
    // Stored bottom row first: the top of a two-row band is the second row in memory.
    const std::vector<uint8_t> rows = {10, 20, 30, 0, 40, 50, 60, 0};
    WU_DibBand band;
    band.bitsPerPixel = 24;
    band.rowCount = 2;
    // One 24-bit pixel takes 3 bytes, padded to the 4-byte boundary of a row.
    band.stride = 4;
    band.bottomRow = rows.data();
    band.sourceWidth = 1;
    uint32_t pixel = 0;
    WU_BandRowToArgb(band, 0, std::span<uint32_t>(&pixel, 1));
    // The second row in memory holds 40, 50, 60 as blue, green, red, that is 0x28, 0x32, 0x3C.
    EXPECT_EQ(pixel, 0xFF3C3228u);
    WU_BandRowToArgb(band, 1, std::span<uint32_t>(&pixel, 1));
    EXPECT_EQ(pixel, 0xFF1E140Au);
    // Rows outside the band leave the output alone.
    pixel = 7;
    WU_BandRowToArgb(band, 2, std::span<uint32_t>(&pixel, 1));
    WU_BandRowToArgb(band, -1, std::span<uint32_t>(&pixel, 1));
    EXPECT_EQ(pixel, 7u);
}

} // namespace
