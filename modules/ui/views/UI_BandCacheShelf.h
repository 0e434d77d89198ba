#pragma once

#include "Utility/UT_IntRect.h"

#include <cstddef>
#include <memory>
#include <vector>

class WU_BitmapCache;

// The page view's caches of rendered bands put away at a zoom step, so that the step back takes
// the cache of its size again, its memory in place: a new cache is fresh memory, zeroed and then
// whitened page by page, which took a step on a loaded virtual machine up to 40 ms. Holds the
// caches of the last two sizes shown at most, and after a take only the latest put away; what it
// holds goes with it.
class UI_BandCacheShelf {
public:
    UI_BandCacheShelf();
    UI_BandCacheShelf(const UI_BandCacheShelf&) = delete;
    UI_BandCacheShelf& operator=(const UI_BandCacheShelf&) = delete;
    ~UI_BandCacheShelf();

    // Puts away a cache of 32 bits a pixel that holds the whole of its bounds; any other is
    // dropped.
    void Put(std::unique_ptr<WU_BitmapCache> cache);
    // A cache of 32 bits a pixel for the whole of `bounds`, cleared to white: one put away when
    // its size is that, else a new one (which may throw std::bad_alloc).
    std::unique_ptr<WU_BitmapCache> Take(const UT_IntRect& bounds);
    // Gives back the memory of every cache put away (a machine short of memory).
    void Empty();
    std::size_t Count() const { return shelved_.size(); }

private:
    // The latest put away first.
    std::vector<std::unique_ptr<WU_BitmapCache>> shelved_;
};
