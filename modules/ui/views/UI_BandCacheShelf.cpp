/*
 * Keeps rendered band caches for reuse across zoom steps. Put places an accepted cache at the
 * front of the list, and Take hands back the one with exactly equal bounds or makes a new one.
 * Putting the old size away before taking the new one leaves the old one ready for the step back.
 */
#include "ui/views/UI_BandCacheShelf.h"

#include "WindowsUtility/WU_BitmapCache.h"

#include <algorithm>

namespace {

constexpr int kBitsPerPixel = 32;
// The sizes of a zoom step and of the step back.
constexpr std::size_t kShelved = 2;

bool HoldsWhole(const WU_BitmapCache& cache) {
    const UT_IntRect area = cache.GetRect();
    return cache.IsValid() && cache.GetBitsPerPixel() == kBitsPerPixel &&
           area.right - area.left == cache.GetWidth() &&
           area.bottom - area.top == cache.GetHeight();
}

} // namespace

UI_BandCacheShelf::UI_BandCacheShelf() = default;

UI_BandCacheShelf::~UI_BandCacheShelf() = default;

void UI_BandCacheShelf::Put(std::unique_ptr<WU_BitmapCache> cache) {
    if (cache == nullptr || !HoldsWhole(*cache)) {
        return;
    }
    shelved_.insert(shelved_.begin(), std::move(cache));
    if (shelved_.size() > kShelved) {
        // New entries go in at the front, so the cut drops the oldest.
        shelved_.resize(kShelved);
    }
}

std::unique_ptr<WU_BitmapCache> UI_BandCacheShelf::Take(const UT_IntRect& bounds) {
    const auto found = std::ranges::find_if(
        shelved_, [&bounds](const auto& cache) { return cache->GetRect() == bounds; });
    std::unique_ptr<WU_BitmapCache> cache;
    if (found != shelved_.end()) {
        cache = std::move(*found);
        // The move left a null entry, which the search of a later Take would dereference.
        shelved_.erase(found);
    }
    // Only the latest put away stays: the size shown before this one, for the step back.
    if (shelved_.size() > 1) {
        shelved_.resize(1);
    }
    if (cache != nullptr) {
        cache->Clear();
        return cache;
    }
    return std::make_unique<WU_BitmapCache>(bounds, bounds, kBitsPerPixel);
}

void UI_BandCacheShelf::Empty() {
    shelved_.clear();
}
