/*
 * Checks the cache that holds the visible part of a larger raster: when Prepare keeps its bitmap
 * and when it replaces or drops it, and how area coordinates turn into bitmap rows and columns. A
 * recording target and window take the place of real ones, so the bands handed over can be
 * inspected.
 */
#include "WindowsUtility/WU_BitmapCache.h"

#include "BitmapTestSupport.h"

#include <gtest/gtest.h>

namespace {

const UT_IntRect bounds{0, 0, 1000, 2000};

TEST(BitmapCache, PrepareGrowsOnlyWhenNeeded) {
    WU_BitmapCache cache(bounds, UT_IntRect{0, 0, 100, 50}, 24);
    ASSERT_TRUE(cache.IsValid());
    const WU_Dib* first = cache.GetDib();
    // The cache reports the size of the whole raster, not of its 100 x 50 bitmap, which is asked
    // of GetDib.
    EXPECT_EQ(cache.GetWidth(), 1000);
    EXPECT_EQ(cache.GetHeight(), 2000);

    cache.SetRow(10, 300, RgbxPixels(1, 0, 0, 0), 1);
    EXPECT_TRUE(cache.Prepare(UT_IntRect{10, 300, 60, 340})); // smaller: same bitmap, cleared
    EXPECT_EQ(cache.GetDib(), first);
    EXPECT_EQ(cache.GetRect(), (UT_IntRect{10, 300, 60, 340}));
    EXPECT_EQ(cache.GetDib()->RowAddress(0)[0], 0xFF);

    EXPECT_TRUE(cache.Prepare(UT_IntRect{0, 0, 100, 80})); // lower than asked: replaced
    EXPECT_EQ(cache.GetDib()->GetHeight(), 80);
    EXPECT_EQ(cache.GetDib()->GetWidth(), 100);

    EXPECT_FALSE(cache.Prepare(UT_IntRect{5, 5, 500, 5})); // empty and larger: dropped
    EXPECT_FALSE(cache.IsValid());
    // With the bitmap gone, drawing, writing and clearing must all do nothing, and the target must
    // see no call.
    RecordingTarget target;
    cache.Draw(target, UT_IntRect{0, 0, 10, 10}, UT_IntRect{0, 0, 10, 10});
    cache.SetRow(0, 0, RgbxPixels(1, 0, 0, 0), 1);
    cache.Clear();
    EXPECT_TRUE(target.calls.empty());

    WU_BitmapCache none(bounds, UT_IntRect{}, 8);
    EXPECT_FALSE(none.IsValid());
}

TEST(BitmapCache, RowsAndDrawingInAreaCoordinates) {
    WU_BitmapCache cache(bounds, UT_IntRect{200, 100, 204, 103}, 24);
    RecordingWindow window;
    cache.SetWindow(&window);
    // Starts at area column 2 and runs past the area's right edge: two pixels land.
    cache.SetRow(202, 101, RgbxPixels(5, 1, 2, 3), 5);
    const uint8_t* row = cache.GetDib()->RowAddress(1);
    // Area columns 0 and 1 keep the white of a fresh bitmap; red, green, blue 1, 2, 3 is stored
    // blue first.
    EXPECT_EQ(std::vector<uint8_t>(row, row + 12),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 3, 2, 1, 3, 2, 1}));

    RecordingTarget target;
    // The source starts at row 102 and column 150, but the area covers rows 100 to 102 and columns
    // 200 to 203, which leaves one row of four pixels.
    cache.Draw(target, UT_IntRect{0, 0, 40, 40}, UT_IntRect{150, 102, 400, 500});
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].band.rowCount, 1); // area row 2 only
    EXPECT_EQ(target.calls[0].band.bottomRow, cache.GetDib()->RowAddress(2));
    EXPECT_EQ(target.calls[0].band.sourceX, 0);
    EXPECT_EQ(target.calls[0].band.sourceWidth, 4);
    EXPECT_EQ(window.validated.size(), 1u);

    cache.DrawAt(target, UT_IntPoint{0, 0}, UT_IntRect{0, 0, 100, 100}); // outside the area
    EXPECT_EQ(target.calls.size(), 1u);
}

} // namespace
