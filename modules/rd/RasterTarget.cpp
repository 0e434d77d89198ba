/*
 * Collects rendered rows in a bitmap and passes them on to a window band by band. The image
 * rectangle decides where rows land: WriteBand clips against it, writes into the bitmap and raises
 * the pending count, then FlushBand draws those rows and moves on. Bands must arrive from the top
 * down, because the flush position advances by the pending count and not by the row given.
 * Changing the rectangle restarts the flush at its top.
 */
#include "rd/RasterTarget.h"

#include "WindowsUtility/WU_Raster.h"

#include <algorithm>

namespace {

bool IsEmptyRect(const UT_IntRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

void RasterTarget::SetSource(WU_Raster* bitmap) {
    source_ = bitmap;
    image_ = bitmap != nullptr ? bitmap->GetRect() : UT_IntRect{};
    ResetFlush();
}

void RasterTarget::SetScale(float yResolution, float xResolution) {
    yResolution_ = yResolution;
    xResolution_ = xResolution;
}

void RasterTarget::ClearRect() {
    image_ = UT_IntRect{};
    ResetFlush();
}

void RasterTarget::AddUpdateRect(const UT_IntRect& rect) {
    UT_IntRect part = rect;
    if (source_ != nullptr) {
        part = IntersectIntRects(rect, source_->GetRect());
        // Columns 3 to 7 become 2 to 8, for example.
        if (source_->GetBitsPerPixel() == 4) {
            part.left -= part.left % 2;
            part.right += part.right % 2;
        }
    }
    if (IsEmptyRect(image_)) {
        image_ = part;
    } else if (!IsEmptyRect(part)) {
        // The result is the bounding box, so it also takes in whatever lies between the two parts.
        image_.left = std::min(image_.left, part.left);
        image_.top = std::min(image_.top, part.top);
        image_.right = std::max(image_.right, part.right);
        image_.bottom = std::max(image_.bottom, part.bottom);
    }
    ResetFlush();
}

void RasterTarget::NarrowTo(const UT_IntRect& rect) {
    const UT_IntRect part = IntersectIntRects(image_, rect);
    // Cleared first, as AddUpdateRect would otherwise join the part to the old rectangle.
    ClearRect();
    AddUpdateRect(part);
}

void RasterTarget::UpdateFromSource() {
    image_ = source_ != nullptr ? source_->GetRect() : UT_IntRect{};
    ResetFlush();
}

int32_t RasterTarget::WriteBand(int32_t row, int32_t count, const uint8_t* bgrx, size_t stride) {
    const int64_t top = int64_t{image_.top} + row;
    if (row < 0 || count <= 0 || top >= image_.bottom) {
        return 0;
    }
    // With the rectangle at rows 10 to 50, row 32 and count 16 start at 42 and leave 8 rows.
    const auto inside = static_cast<int32_t>(std::min<int64_t>(count, image_.bottom - top));
    if (source_ != nullptr) {
        const int32_t width = std::max(image_.right - image_.left, 0);
        for (int32_t y = 0; y < inside; ++y) {
            const std::span<const uint8_t> pixels(bgrx + stride * static_cast<size_t>(y),
                                                  std::min(stride, size_t{4} * width));
            source_->SetRowFromBgrx(image_.left, static_cast<int32_t>(top) + y, pixels, width);
        }
    }
    // A band is shown at once, whatever its height.
    pending_ += inside;
    if (window_ != nullptr && source_ != nullptr) {
        FlushBand();
    }
    return inside;
}

void RasterTarget::FlushBand() {
    if (window_ != nullptr && source_ != nullptr && pending_ > 0) {
        const UT_IntRect band{flushX_, flushY_, flushX_ + (image_.right - image_.left),
                              flushY_ + pending_};
        source_->DrawAt(*window_, UT_IntPoint{flushX_, flushY_}, band);
    }
    // Moves on without a window too, so later bands still line up with their rows.
    flushY_ += pending_;
    pending_ = 0;
}

void RasterTarget::ResetFlush() {
    pending_ = 0;
    flushX_ = image_.left;
    flushY_ = image_.top;
}
