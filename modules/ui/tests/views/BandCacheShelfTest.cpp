// The page view's caches put away at a zoom step: which are kept, which a take finds again, and
// that a cache found again is white, as a new one is.

#include "ui/views/UI_BandCacheShelf.h"

#include "WindowsUtility/WU_BitmapCache.h"
#include "WindowsUtility/WU_Dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace {

bool AllWhite(const WU_BitmapCache& cache) {
    const WU_Dib& dib = *cache.GetDib();
    const std::span<const uint8_t> pixels =
        dib.Block().subspan(dib.PixelOffset(), dib.PixelAreaSize());
    return std::ranges::all_of(pixels, [](uint8_t byte) { return byte == 0xFF; });
}

UT_IntRect Size(int32_t width, int32_t height) {
    return UT_IntRect{0, 0, width, height};
}

std::unique_ptr<WU_BitmapCache> Cache(const UT_IntRect& bounds) {
    return std::make_unique<WU_BitmapCache>(bounds, bounds, 32);
}

TEST(BandCacheShelf, AStepBackTakesTheCacheOfItsSizeAgainWhitened) {
    UI_BandCacheShelf shelf;
    std::unique_ptr<WU_BitmapCache> small = Cache(Size(40, 50));
    const std::vector<uint8_t> ink(4 * 40, 0);
    small->SetRow(0, 10, ink, 40);
    ASSERT_FALSE(AllWhite(*small));
    const WU_BitmapCache* kept = small.get();
    shelf.Put(std::move(small));
    shelf.Put(Cache(Size(50, 62)));
    ASSERT_EQ(shelf.Count(), 2u);

    const std::unique_ptr<WU_BitmapCache> again = shelf.Take(Size(40, 50));
    EXPECT_EQ(again.get(), kept);
    EXPECT_TRUE(AllWhite(*again));
    // The size shown before, for the next step back, stays.
    EXPECT_EQ(shelf.Count(), 1u);
}

TEST(BandCacheShelf, OnlyWholeCachesOfTheLastTwoSizesAreKept) {
    UI_BandCacheShelf shelf;
    // A machine short of memory keeps 8 bits a pixel, and only the visible part.
    shelf.Put(std::make_unique<WU_BitmapCache>(Size(40, 50), Size(40, 50), 8));
    shelf.Put(std::make_unique<WU_BitmapCache>(Size(40, 50), Size(40, 20), 32));
    shelf.Put(nullptr);
    EXPECT_EQ(shelf.Count(), 0u);

    shelf.Put(Cache(Size(30, 30)));
    shelf.Put(Cache(Size(40, 40)));
    shelf.Put(Cache(Size(50, 50)));
    ASSERT_EQ(shelf.Count(), 2u);
    // The oldest went: a take of its size makes a new cache, and only the latest stays.
    const std::unique_ptr<WU_BitmapCache> made = shelf.Take(Size(30, 30));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRect(), Size(30, 30));
    EXPECT_EQ(shelf.Count(), 1u);
    EXPECT_EQ(shelf.Take(Size(50, 50))->GetRect(), Size(50, 50));
    EXPECT_EQ(shelf.Count(), 0u);
}

} // namespace
