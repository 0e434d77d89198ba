/*
 * Checks ordered dithering of rows of pixels to palette indices: 8-bit ones with three bits of
 * red, three of green and two of blue, and 4-bit ones looked up in an eight-entry map. A converter
 * takes the source, the output, the pixel count and the x and y of the first pixel, which choose
 * the cell of a repeating 32 x 32 table. That cell's threshold decides whether a channel rounds up
 * or down. The tests go from the table through the converters to the palettes that give the
 * indices their colours.
 */
#include "WindowsUtility/Dither.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

std::vector<uint8_t> RgbxRow(size_t count, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> row;
    for (size_t i = 0; i < count; ++i) {
        // The fourth byte is filler and deliberately not zero: taken for a colour, it would lift
        // black off index 0.
        row.insert(row.end(), {r, g, b, 0xAB});
    }
    return row;
}

// Three bytes a pixel with no filler, stored blue first although the parameters come red first.
std::vector<uint8_t> BgrRow(size_t count, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> row;
    for (size_t i = 0; i < count; ++i) {
        row.insert(row.end(), {b, g, r});
    }
    return row;
}

TEST(DitherTable, KnownRowsAndBalancedValues) {
    const std::array<int, 32> first = {12, 1,  9, 11, 15, 4, 14, 10, 3, 5,  15, 6,  14, 4, 16, 8,
                                       2,  14, 3, 15, 9,  6, 3,  15, 0, 11, 6,  15, 8,  4, 15, 3};
    const std::array<int, 32> second = {8,  4, 13, 5, 2, 10, 1,  8, 16, 11, 2, 9, 1,  12, 9, 5,
                                        12, 0, 10, 8, 1, 16, 10, 5, 14, 9,  1, 5, 14, 9,  1, 13};
    std::map<int, int> counts;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ++counts[DitherTableValue(x, y)];
        }
    }
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(DitherTableValue(x, 0), first[x]) << x;
        EXPECT_EQ(DitherTableValue(x, 1), second[x]) << x;
    }
    // With the range check below, 17 distinct values mean that each of 0 to 16 occurs. The 1024
    // cells don't divide evenly: 17 * 60 = 1020, so four values occur 61 times.
    ASSERT_EQ(counts.size(), 17u);
    for (const auto& [value, count] : counts) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 16);
        EXPECT_TRUE(count == 60 || count == 61) << value << ": " << count;
    }
    // Entries 0 to 16 give thresholds 8 to 248.
    EXPECT_EQ(DitherThreshold(0, 0), 15 * 12 + 8);
    // Coordinates wrap by 32 below zero too: -1 becomes 31 and -31 becomes 1. A plain % would
    // leave them negative.
    EXPECT_EQ(DitherTableValue(-1, -31), DitherTableValue(31, 1));
}

// Pure white and black must come out undithered. The tightest case is green at threshold 248: 255
// * 7 + 255 - 248 = 1792, which is exactly 7 * 256, so white still reaches level 7.
TEST(DitherConverters, WhiteAndBlackAtEveryThreshold) {
    struct Case {
        uint8_t level;
        uint8_t index8;
        uint8_t pair4;
    };
    for (const Case& c : {Case{255, 255, 0xFF}, Case{0, 0, 0x00}}) {
        SCOPED_TRACE(int(c.level));
        const auto row = RgbxRow(32, c.level, c.level, c.level);
        // 32 columns by 32 rows meet every cell of the table once.
        for (int y = 0; y < 32; ++y) {
            std::array<uint8_t, 32> out8{};
            std::array<uint8_t, 16> out4{};
            DitherRgbxTo8Bit(row.data(), out8.data(), 32, 0, y);
            DitherRgbxTo4Bit(row.data(), out4.data(), 32, 0, y);
            for (uint8_t v : out8) {
                ASSERT_EQ(v, c.index8) << y;
            }
            for (uint8_t v : out4) {
                ASSERT_EQ(v, c.pair4) << y;
            }
        }
    }
}

TEST(DitherConverters, GreyFollowsThePatternAndRepeatsEvery32) {
    // At (0, 0) the threshold is 188: red (896 + 189) >> 8 = 4, green (896 + 255 - 188) >> 8
    // = 3, blue (384 + 189) >> 8 = 2; at (17, 1) the entry is 0, threshold 8: 3, 4, 1.
    const auto grey = RgbxRow(64, 128, 128, 128);
    std::vector<uint8_t> out(64);
    DitherRgbxTo8Bit(grey.data(), out.data(), 64, 0, 0);
    EXPECT_EQ(out[0], 4 * 32 + 3 * 4 + 2);
    std::map<uint8_t, int> seen;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(out[i], out[i + 32]) << i;
        ++seen[out[i]];
    }
    // A flat grey has to give a mix of indices; a converter that merely rounded would give one.
    EXPECT_GT(seen.size(), 1u);
    // The 17 is only the table phase; the source is still read from its first pixel.
    DitherRgbxTo8Bit(grey.data(), out.data(), 1, 17, 1);
    EXPECT_EQ(out[0], 3 * 32 + 4 * 4 + 1);
    std::vector<uint8_t> down(1);
    // Row 33 wraps to row 1, so the index is the same.
    DitherRgbxTo8Bit(grey.data(), down.data(), 1, 17, 33);
    EXPECT_EQ(down[0], out[0]);
}

// A row converted in pieces shows no seam as long as each piece passes its own starting x.
TEST(DitherConverters, PhaseOfAPieceMatchesTheWholeRow) {
    std::vector<uint8_t> row;
    for (int i = 0; i < 40; ++i) {
        row.insert(row.end(),
                   {static_cast<uint8_t>(i * 6), 100, static_cast<uint8_t>(250 - i * 6), 0});
    }
    std::vector<uint8_t> whole(40), piece(40);
    DitherRgbxTo8Bit(row.data(), whole.data(), 40, 3, 5);
    DitherRgbxTo8Bit(row.data(), piece.data(), 10, 3, 5);
    // Ten pixels in: 40 source bytes, 10 output bytes, and phase 3 + 10 = 13.
    DitherRgbxTo8Bit(row.data() + 40, piece.data() + 10, 30, 13, 5);
    EXPECT_EQ(whole, piece);
}

TEST(DitherConverters, BgrAndRgbxGiveTheSameIndices) {
    struct Case {
        uint8_t r, g, b;
    };
    const Case cases[] = {{200, 30, 90}, {128, 128, 128}, {17, 250, 3}, {64, 192, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        const auto rgbx = RgbxRow(32, c.r, c.g, c.b);
        const auto bgr = BgrRow(32, c.r, c.g, c.b);
        std::array<uint8_t, 32> a{}, b{};
        // Starting at x = 7, the 32 pixels run past column 31 and wrap, so the whole of table row
        // 9 is used.
        DitherRgbxTo8Bit(rgbx.data(), a.data(), 32, 7, 9);
        DitherBgrTo8Bit(bgr.data(), b.data(), 32, 7, 9);
        EXPECT_EQ(a, b);
        std::array<uint8_t, 16> a4{}, b4{};
        DitherRgbxTo4Bit(rgbx.data(), a4.data(), 32, 7, 9);
        DitherBgrTo4Bit(bgr.data(), b4.data(), 32, 7, 9);
        EXPECT_EQ(a4, b4);
    }
}

TEST(DitherConverters, FourBitPairsAndMaps) {
    // Pure red: red bit 1 at any threshold (255 + 9 > 255), green and blue 0: map entry 4.
    const auto red = RgbxRow(4, 255, 0, 0);
    std::array<uint8_t, 3> out = {0x11, 0x22, 0x33};
    DitherRgbxTo4Bit(red.data(), out.data(), 4, 0, 0);
    EXPECT_EQ(out[0], 0x99); // red is index 9 of the 16 colours
    EXPECT_EQ(out[1], 0x99);
    EXPECT_EQ(out[2], 0x33); // untouched

    const std::array<uint8_t, 8> map = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two pixels fill one byte. Red is entry 4, which this map sets to 5, hence 0x55.
    DitherRgbxTo4Bit(red.data(), out.data(), 2, 0, 0, map.data());
    EXPECT_EQ(out[0], 0x55);

    // An odd count fills only the high half of the last byte.
    out = {0x00, 0x0C, 0x77};
    // The third pixel goes into the high half of the second byte, and the low half keeps its
    // earlier C.
    DitherRgbxTo4Bit(red.data(), out.data(), 3, 0, 0);
    EXPECT_EQ(out[0], 0x99);
    EXPECT_EQ(out[1], 0x9C);
    EXPECT_EQ(out[2], 0x77);
}

TEST(DitherPalettes, TablesInBlueGreenRedOrder) {
    std::array<uint8_t, ColourCubeTableBytes> cube{};
    Fill332Palette(cube);
    struct Entry {
        int index;
        uint8_t b, g, r;
    };
    // Levels scale to 255 and round down. Index 142 is 4 * 32 + 3 * 4 + 2: red 4 * 255 / 7 = 145,
    // green 3 * 255 / 7 = 109, blue 2 * 255 / 3 = 170.
    const Entry cubeEntries[] = {{0, 0, 0, 0},   {1, 85, 0, 0},        {4, 0, 36, 0},
                                 {32, 0, 0, 36}, {255, 255, 255, 255}, {142, 170, 109, 145}};
    for (const Entry& e : cubeEntries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(cube[4 * e.index + 0], e.b);
        EXPECT_EQ(cube[4 * e.index + 1], e.g);
        EXPECT_EQ(cube[4 * e.index + 2], e.r);
        EXPECT_EQ(cube[4 * e.index + 3], 0);
    }

    std::array<uint8_t, SixteenColourTableBytes> sixteen{};
    Fill16ColourPalette(sixteen);
    const Entry sixteenEntries[] = {{0, 0, 0, 0},       {1, 0, 0, 128},  {7, 192, 192, 192},
                                    {9, 0, 0, 255},     {12, 255, 0, 0}, {14, 255, 255, 0},
                                    {15, 255, 255, 255}};
    for (const Entry& e : sixteenEntries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(sixteen[4 * e.index + 0], e.b);
        EXPECT_EQ(sixteen[4 * e.index + 1], e.g);
        EXPECT_EQ(sixteen[4 * e.index + 2], e.r);
        EXPECT_EQ(sixteen[4 * e.index + 3], 0);
    }
    // The default map names black, blue, green, cyan, red, magenta, yellow, white.
    const auto map = DefaultFourBitMap();
    // Entry 3 is green (2) plus blue (1). The map holds an index into the sixteen colours, not a
    // colour, so it needs this second lookup.
    const DitherRgb cyan = SixteenColour(map[3]);
    EXPECT_EQ(cyan.red, 0);
    EXPECT_EQ(cyan.green, 255);
    EXPECT_EQ(cyan.blue, 255);
}

} // namespace
