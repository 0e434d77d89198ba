/*
 * Checks the bitmaps WU_Dib makes itself: the layout of a new block at each depth, how rows are
 * stored, clipped and dithered, conversion from 24 bits, drawing and copying. Rows are numbered
 * from the top but lie bottom row first in memory, which the row and band checks depend on. Pixels
 * go in through SetRow or SetRowFromBgr and are compared as raw bytes, mostly against the white
 * (0xFF) that fills a new bitmap. Drawing goes to a RecordingTarget, which keeps the rectangles
 * and the band it was handed.
 */
#include "WindowsUtility/WU_Dib.h"

#include "BitmapTestSupport.h"
#include "WindowsUtility/Dither.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wu;

namespace {

TEST(DibLayout, NewBlocksByDepth) {
    struct Case {
        int bits;
        int32_t width, height;
        // The width after rounding: at 4 bits an odd width goes up to the next even one, so 5
        // becomes 6; the other depths here keep theirs.
        int32_t madeWidth;
        // Stride is the row rounded up to 4 bytes, the pixel area is stride times height + 1, and
        // the pixel offset is 54 plus the table. The block adds 4 bytes after the pixels. For 8
        // bits at 3x2: stride 4, area 4 * 3 = 12, offset 54 + 1024 = 1078, block 1078 + 12 + 4 =
        // 1094.
        size_t stride, table, pixelArea, block, pixelOffset;
        uint32_t compression, coloursUsed;
    };
    // At 16 bits the table area is a full 1024 bytes although the colour count is 0, because it
    // holds the colour masks that compression 3 calls for.
    const Case cases[] = {
        {1, 9, 2, 9, 4, 8, 12, 78, 62, 0, 2},          {4, 5, 2, 6, 4, 64, 12, 134, 118, 0, 16},
        {8, 3, 2, 3, 4, 1024, 12, 1094, 1078, 0, 256}, {16, 3, 1, 3, 8, 1024, 16, 1098, 1078, 3, 0},
        {24, 1, 1, 1, 4, 0, 8, 66, 54, 0, 0},          {32, 2, 3, 2, 8, 0, 32, 90, 54, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const WU_Dib dib(c.width, c.height, c.bits);
        ASSERT_FALSE(dib.IsEmpty());
        EXPECT_EQ(dib.GetWidth(), c.madeWidth);
        EXPECT_EQ(dib.GetHeight(), c.height);
        EXPECT_EQ(dib.GetBitsPerPixel(), c.bits);
        EXPECT_EQ(dib.Stride(), c.stride);
        EXPECT_EQ(dib.ColourTableSize(), c.table);
        EXPECT_EQ(dib.PixelAreaSize(), c.pixelArea);
        EXPECT_EQ(dib.BlockSize(), c.block);
        EXPECT_EQ(dib.PixelOffset(), c.pixelOffset);
        const auto block = dib.Block();
        EXPECT_EQ(GetU16(block, field::Signature), 0x4D42);
        EXPECT_EQ(GetU32(block, field::FileSize), c.block);
        EXPECT_EQ(GetU32(block, 6), 0u);
        EXPECT_EQ(GetU32(block, field::PixelOffset), c.pixelOffset);
        EXPECT_EQ(GetU32(block, field::HeaderSize), 40u);
        EXPECT_EQ(GetI32(block, field::Width), c.madeWidth);
        EXPECT_EQ(GetI32(block, field::Height), c.height);
        EXPECT_EQ(GetU16(block, field::Planes), 1);
        EXPECT_EQ(GetU16(block, field::BitCount), c.bits);
        EXPECT_EQ(GetU32(block, field::Compression), c.compression);
        EXPECT_EQ(GetU32(block, field::ColoursUsed), c.coloursUsed);
        // The range covers the extra row as well, so that one must be white too.
        const auto pixels = block.subspan(c.pixelOffset, c.pixelArea);
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0xFF; }));
        // The 4 bytes that close the block stay zero, outside the white pixel area.
        EXPECT_EQ(GetU32(block, c.block - 4), 0u);
        EXPECT_EQ(dib.GetPalette() != nullptr, c.bits == 8);
    }
}

TEST(DibLayout, ColourTablesOfNewBitmaps) {
    const WU_Dib four(2, 1, 4);
    std::array<uint8_t, SixteenColourTableBytes> sixteen{};
    Fill16ColourPalette(sixteen);
    EXPECT_TRUE(std::ranges::equal(four.ColourTable(), sixteen));

    const WU_Dib eight(2, 1, 8);
    std::array<uint8_t, ColourCubeTableBytes> cube{};
    Fill332Palette(cube);
    EXPECT_TRUE(std::ranges::equal(eight.ColourTable(), cube));
    ASSERT_EQ(eight.GetPalette()->Entries().size(), 256u);
    // Index 142 is 4 * 32 + 3 * 4 + 2, so red is level 4 of 7, green 3 of 7 and blue 2 of 3.
    // Scaled to 255 and cut to whole numbers, they give 145, 109 and 170.
    EXPECT_EQ(eight.GetPalette()->Entries()[142], (WU_Palette::Entry{145, 109, 170, 0}));
    WU_Palette cube332;
    cube332.MakeColourCube();
    EXPECT_EQ(cube332.Entries(), eight.GetPalette()->Entries());
    EXPECT_EQ(cube332.GetVersion(), 0x300);

    const WU_Dib sixteenBits(2, 1, 16);
    // The red, green and blue masks stand at the start of the table area, 4 bytes each, for 5, 6
    // and 5 bits.
    EXPECT_EQ(GetU32(sixteenBits.Block(), 54), 0xF800u);
    EXPECT_EQ(GetU32(sixteenBits.Block(), 58), 0x07E0u);
    EXPECT_EQ(GetU32(sixteenBits.Block(), 62), 0x001Fu);
}

TEST(DibLayout, RefusedSizesStayEmpty) {
    struct Case {
        int32_t width, height;
        int bits;
    };
    // In the last case neither side is over the limit and the depth is valid, so it is the total
    // size that must be refused.
    for (const Case& c : {Case{0, 5, 8}, Case{5, -1, 8}, Case{4, 4, 2}, Case{4, 4, 12},
                          Case{MaxBitmapSide + 1, 1, 8}, Case{MaxBitmapSide, MaxBitmapSide, 32}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "@" << c.bits);
        const WU_Dib dib(c.width, c.height, c.bits);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.GetWidth(), 0);
    }
}

// The bytes of row y from column 0.
std::vector<uint8_t> RowBytes(const WU_Dib& dib, int32_t y, size_t count) {
    // Nothing checks count, so callers must keep it within the stride.
    const uint8_t* row = dib.RowAddress(y);
    return std::vector<uint8_t>(row, row + count);
}

TEST(DibRows, EachDepthStoresItsOwnForm) {
    // Two pixels: grey 128 and (200, 100, 50), stored at (0, 0).
    std::vector<uint8_t> rgbx = {128, 128, 128, 0x77, 200, 100, 50, 0x77};
    // The same two pixels, blue first and without a fourth byte. The 0x77 in the other form must
    // never reach the bitmap: at 32 bits that byte is stored as 0xFF.
    const std::vector<uint8_t> bgr = {128, 128, 128, 50, 100, 200};
    // 200, 100 and 50 keep 5, 6 and 5 bits: 25 << 11 | 25 << 5 | 6 = 0xCB26, stored low byte first
    // as 26 CB.
    const uint16_t packed = ((200 >> 3) << 11) | ((100 >> 2) << 5) | (50 >> 3);
    struct Case {
        int bits;
        std::vector<uint8_t> expected;
    };
    // At 4 bits the left pixel takes the high half of the byte. The dithered values use the
    // threshold of each pixel's own column, 0 and then 1. The 8-bit grey is written out as cube
    // index 142.
    const Case cases[] = {
        {1, {0xBF}}, // the first pixel is light, the second dark, the rest keep their white
        {4,
         {static_cast<uint8_t>(
             (DitherPixelTo4Bit(128, 128, 128, DitherThreshold(0, 0), nullptr) << 4) |
             DitherPixelTo4Bit(200, 100, 50, DitherThreshold(1, 0), nullptr))}},
        {8, {4 * 32 + 3 * 4 + 2, DitherPixelTo8Bit(200, 100, 50, DitherThreshold(1, 0))}},
        {16, {0x10, 0x84, static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8)}},
        {24, {128, 128, 128, 50, 100, 200}},
        {32, {128, 128, 128, 0xFF, 50, 100, 200, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        WU_Dib fromRgbx(4, 2, c.bits);
        fromRgbx.SetRow(0, 0, rgbx, 2);
        EXPECT_EQ(RowBytes(fromRgbx, 0, c.expected.size()), c.expected);
        WU_Dib fromBgr(4, 2, c.bits);
        fromBgr.SetRowFromBgr(0, 0, bgr, 2);
        EXPECT_EQ(RowBytes(fromBgr, 0, c.expected.size()), c.expected);
        // Row 1 (the bottom row, first in memory) is untouched.
        const auto other = RowBytes(fromRgbx, 1, c.expected.size());
        EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](uint8_t b) { return b == 0xFF; }));
    }
    // The grey of 16 bits: (128 >> 3) << 11 | (128 >> 2) << 5 | 128 >> 3 = 0x8410.
    EXPECT_EQ(0x8410, ((128 >> 3) << 11) | ((128 >> 2) << 5) | (128 >> 3));
}

TEST(DibRows, DitherPhaseIsTheBitmapPosition) {
    WU_Dib dib(64, 40, 8);
    const auto grey = RgbxPixels(10, 128, 128, 128);
    dib.SetRow(20, 35, grey, 10);
    for (int i = 0; i < 10; ++i) {
        // The threshold comes from the column and row in the bitmap, not from the index in the
        // pixels given. A row written in several pieces thus gets the same pattern as one written
        // at once.
        EXPECT_EQ(dib.RowAddress(35)[20 + i],
                  DitherPixelTo8Bit(128, 128, 128, DitherThreshold(20 + i, 35)));
    }
}

TEST(DibRows, OddColumnAtFourBitsFillsTheLowHalf) {
    WU_Dib dib(6, 1, 4);
    const auto black = RgbxPixels(3, 0, 0, 0);
    dib.SetRow(1, 0, black, 3);
    // Columns 1 to 3 turn black (0). Column 0 shares its byte with column 1 and must keep its
    // white high half, giving F0; columns 2 and 3 fill the next byte.
    EXPECT_EQ(RowBytes(dib, 0, 3), (std::vector<uint8_t>{0xF0, 0x00, 0xFF}));
}

TEST(DibRows, WritesAreClippedToTheBitmap) {
    struct Case {
        const char* name;
        int32_t x, y, count;
        size_t pixelsGiven;
        std::vector<uint8_t> row0; // bytes of row 0 afterwards (24 bits, width 3: 9 bytes)
    };
    const std::vector<uint8_t> white(9, 0xFF);
    // Only pixels that have both a source and a column are written. With x = -2 and 3 pixels, just
    // the third lands, in column 0; with x = 2 and 5 pixels, just the first. A count of 3 with one
    // pixel given writes one.
    const Case cases[] = {
        {"left of the bitmap", -2, 0, 3, 3, {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"past the right edge", 2, 0, 5, 5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
        {"count beyond the pixels given",
         0,
         0,
         3,
         1,
         {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"row above", 0, -1, 3, 3, white},
        {"row below", 0, 2, 3, 3, white},
        {"column past the end", 3, 0, 1, 1, white},
        {"negative count", 0, 0, -4, 3, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WU_Dib dib(3, 2, 24);
        const auto black = RgbxPixels(c.pixelsGiven, 0, 0, 0);
        dib.SetRow(c.x, c.y, black, c.count);
        EXPECT_EQ(RowBytes(dib, 0, 9), c.row0);
        // Checked in every case, so a write that ran over the end of a row or used a wrong row
        // number would show.
        EXPECT_EQ(RowBytes(dib, 1, 9), white);
    }
    WU_Dib empty;
    empty.SetRow(0, 0, RgbxPixels(1, 0, 0, 0), 1); // no block: nothing happens
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(DibDepth, OnlyTwentyFourBitsConvertAndOnlyDown) {
    WU_Dib source(5, 3, 24);
    for (int32_t y = 0; y < 3; ++y) {
        source.SetRow(0, y, RgbxPixels(5, static_cast<uint8_t>(60 * y), 128, 200), 5);
    }
    struct Case {
        int sourceBits, targetBits;
        bool made;
    };
    // Only 24 bits to 16, 8 or 4 gives a bitmap. The same depth, a greater one, 1 bit and other
    // source depths all give null.
    const Case cases[] = {{24, 16, true},  {24, 8, true},   {24, 4, true}, {24, 1, false},
                          {24, 24, false}, {24, 32, false}, {8, 4, false}, {32, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sourceBits << "->" << c.targetBits);
        const WU_Dib from = c.sourceBits == 24 ? source : WU_Dib(5, 3, c.sourceBits);
        const auto converted = from.ConvertDepth(c.targetBits);
        ASSERT_EQ(converted != nullptr, c.made);
        if (!converted) {
            continue;
        }
        EXPECT_EQ(converted->GetBitsPerPixel(), c.targetBits);
        EXPECT_EQ(converted->GetHeight(), 3);
        // Each row equals the same pixels stored straight into a bitmap of that depth.
        WU_Dib direct(5, 3, c.targetBits);
        for (int32_t y = 0; y < 3; ++y) {
            direct.SetRow(0, y, RgbxPixels(5, static_cast<uint8_t>(60 * y), 128, 200), 5);
        }
        // The whole block is compared, headers, table and padding included. At 4 bits both are
        // therefore 6 wide, with the sixth column left white.
        EXPECT_TRUE(std::ranges::equal(converted->Block(), direct.Block()));
    }
}

TEST(DibDraw, SourceBandAndWindow) {
    WU_Dib dib(8, 30, 8);
    RecordingWindow window;
    dib.SetWindow(&window);
    RecordingTarget target;
    // The source rectangle takes rows 10 to 19, as its bottom edge is exclusive, and draws them at
    // twice their size.
    dib.Draw(target, UT_IntRect{100, 100, 116, 120}, UT_IntRect{0, 10, 8, 20});
    ASSERT_EQ(target.calls.size(), 1u);
    const WU_DibBand& band = target.calls[0].band;
    EXPECT_EQ(band.rowCount, 10);
    // Row 19 is the lowest row of the band and so its first in memory; adding 9 strides climbs to
    // row 10.
    EXPECT_EQ(band.bottomRow, dib.RowAddress(19));
    EXPECT_EQ(band.bottomRow + 9 * band.stride, dib.RowAddress(10));
    EXPECT_EQ(band.palette, dib.GetPalette());
    EXPECT_EQ(band.sourceWidth, 8);
    ASSERT_EQ(window.validated.size(), 1u);
    // The window is told that the destination rectangle has been painted, not the source one.
    EXPECT_EQ(window.validated[0], (UT_IntRect{100, 100, 116, 120}));

    // A source reaching outside the bitmap hands on only rows and columns of the bitmap.
    dib.DrawAt(target, UT_IntPoint{5, 5}, UT_IntRect{-4, 25, 20, 40});
    ASSERT_EQ(target.calls.size(), 2u);
    // The destination keeps the size of the source as asked, 24 by 15, although the band is cut to
    // the 5 rows and 8 columns that exist.
    EXPECT_EQ(target.calls[1].destination, (UT_IntRect{5, 5, 29, 20}));
    EXPECT_EQ(target.calls[1].band.rowCount, 5);
    EXPECT_EQ(target.calls[1].band.bottomRow, dib.RowAddress(29));
    EXPECT_EQ(target.calls[1].band.sourceX, 0);
    EXPECT_EQ(target.calls[1].band.sourceWidth, 8);

    // Empty sources and empty bitmaps draw nothing.
    dib.Draw(target, UT_IntRect{0, 0, 8, 8}, UT_IntRect{0, 10, 8, 10});
    // This source is not empty in itself but starts at column 9 of a bitmap 8 wide, so nothing is
    // left after clipping.
    dib.Draw(target, UT_IntRect{0, 0, 8, 8}, UT_IntRect{9, 0, 12, 8});
    WU_Dib empty;
    empty.DrawScaled(target, 0, 0, 10, 10);
    EXPECT_EQ(target.calls.size(), 2u);

    dib.DrawScaled(target, 1, 2, 30, 40);
    ASSERT_EQ(target.calls.size(), 3u);
    // The last two arguments are a width and height, so the right edge is 1 + 30 and the bottom 2
    // + 40; the source is the whole bitmap.
    EXPECT_EQ(target.calls[2].destination, (UT_IntRect{1, 2, 31, 42}));
    EXPECT_EQ(target.calls[2].band.rowCount, 30);
}

TEST(DibCopy, AssignmentCopiesTheBlockAndPalette) {
    WU_Dib source(3, 2, 8);
    source.SetRow(0, 0, RgbxPixels(3, 10, 200, 30), 3);
    WU_Dib copy(source);
    EXPECT_TRUE(std::ranges::equal(copy.Block(), source.Block()));
    ASSERT_NE(copy.GetPalette(), nullptr);
    // The copy owns a palette of its own rather than pointing at the source's.
    EXPECT_NE(copy.GetPalette(), source.GetPalette());
    copy.Clear();
    // If the two shared one block, clearing the copy would clear the source as well and they would
    // still be equal.
    EXPECT_FALSE(std::ranges::equal(copy.Block(), source.Block()));
    // Assigning an empty bitmap must drop both the block and the palette held before.
    copy = WU_Dib();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetPalette(), nullptr);
}

} // namespace
