/*
 * Presents a large area as a raster while holding pixels only for one rectangle of it. Calls
 * arrive in area coordinates and are moved into the bitmap by subtracting the top left corner of
 * area_. Prepare moves that rectangle and reuses the bitmap when it is large enough, so the bitmap
 * may be larger than area_. While there is no bitmap, drawing and storing quietly do nothing.
 */
#include "WindowsUtility/WU_BitmapCache.h"

#include <algorithm>

namespace {

bool IsEmptyRect(const UT_IntRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace

WU_BitmapCache::WU_BitmapCache(const UT_IntRect& bounds, const UT_IntRect& area, int bitsPerPixel)
    : bounds_(bounds), area_(area), bitsPerPixel_(bitsPerPixel) {
    if (!IsEmptyRect(area)) {
        auto dib =
            std::make_unique<WU_Dib>(area.right - area.left, area.bottom - area.top, bitsPerPixel);
        if (!dib->IsEmpty()) {
            dib_ = std::move(dib);
        }
    }
}

bool WU_BitmapCache::Prepare(const UT_IntRect& rect) {
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // A bitmap of 800 x 600 serves a request for 640 x 480 as it is; a request for 640 x 700
    // replaces it with one of just that size.
    if (dib_ == nullptr || dib_->GetWidth() < width || dib_->GetHeight() < height) {
        // The old bitmap goes first, so the two are not held in memory together.
        dib_.reset();
        if (!IsEmptyRect(rect)) {
            auto dib = std::make_unique<WU_Dib>(width, height, bitsPerPixel_);
            if (!dib->IsEmpty()) {
                // A new bitmap knows nothing of the window given to SetWindow earlier, so it is
                // passed on here.
                dib->SetWindow(window_);
                dib_ = std::move(dib);
            }
        }
    }
    if (dib_ == nullptr) {
        return false;
    }
    area_ = rect;
    dib_->Clear();
    return true;
}

bool WU_BitmapCache::ToBitmap(const UT_IntRect& source, UT_IntRect& out) const {
    const UT_IntRect inside = IntersectIntRects(source, area_);
    if (IsEmptyRect(inside)) {
        return false;
    }
    // With area_ starting at (100, 50), a source from x 120 to 180 becomes 20 to 80.
    out = UT_IntRect{inside.left - area_.left, inside.top - area_.top, inside.right - area_.left,
                     inside.bottom - area_.top};
    return true;
}

void WU_BitmapCache::Draw(WU_RasterTarget& target, const UT_IntRect& destination,
                          const UT_IntRect& source) {
    UT_IntRect local;
    if (dib_ != nullptr && ToBitmap(source, local)) {
        dib_->Draw(target, destination, local);
    }
}

void WU_BitmapCache::DrawAt(WU_RasterTarget& target, const UT_IntPoint& point,
                            const UT_IntRect& source) {
    UT_IntRect local;
    if (dib_ != nullptr && ToBitmap(source, local)) {
        dib_->DrawAt(target, point, local);
    }
}

void WU_BitmapCache::SetRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) {
    if (dib_ != nullptr) {
        dib_->SetRow(x - area_.left, y - area_.top, pixels, ClipCount(x, count));
    }
}

void WU_BitmapCache::SetRowFromBgrx(int32_t x, int32_t y, std::span<const uint8_t> pixels,
                                    int32_t count) {
    if (dib_ != nullptr) {
        dib_->SetRowFromBgrx(x - area_.left, y - area_.top, pixels, ClipCount(x, count));
    }
}

int32_t WU_BitmapCache::ClipCount(int32_t x, int32_t count) const {
    // The limit is the edge of area_, not of the bitmap, which may be wider after reuse. With the
    // edge at 300, 80 pixels from x = 250 are cut to 50; from x = 300 on, the result is zero or
    // negative. The difference is taken in 64 bits so that it cannot overflow.
    const int64_t limit = int64_t{area_.right} - x;
    return static_cast<int32_t>(std::min<int64_t>(count, limit));
}

void WU_BitmapCache::Clear() {
    if (dib_ != nullptr) {
        dib_->Clear();
    }
}

void WU_BitmapCache::SetWindow(WU_RasterWindow* window) {
    window_ = window;
    if (dib_ != nullptr) {
        dib_->SetWindow(window);
    }
}
