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
        if (source_->GetBitsPerPixel() == 4) {
            part.left -= part.left % 2;
            part.right += part.right % 2;
        }
    }
    if (IsEmptyRect(image_)) {
        image_ = part;
    } else if (!IsEmptyRect(part)) {
        image_.left = std::min(image_.left, part.left);
        image_.top = std::min(image_.top, part.top);
        image_.right = std::max(image_.right, part.right);
        image_.bottom = std::max(image_.bottom, part.bottom);
    }
    ResetFlush();
}

void RasterTarget::UpdateFromSource() {
    image_ = source_ != nullptr ? source_->GetRect() : UT_IntRect{};
    ResetFlush();
}

bool RasterTarget::WriteRow(int32_t row, std::span<const uint8_t> rgb) {
    const int64_t y = int64_t{image_.top} + row;
    if (row < 0 || y >= image_.bottom) {
        return false;
    }
    if (source_ == nullptr) {
        return true;
    }
    // The bitmap takes red, green, blue and a spare byte a pixel.
    const int32_t width = image_.right - image_.left;
    const size_t count = std::min(rgb.size() / 3, static_cast<size_t>(std::max(width, 0)));
    std::vector<uint8_t>& rgbx = rowScratch_;
    rgbx.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        rgbx[4 * i] = rgb[3 * i];
        rgbx[4 * i + 1] = rgb[3 * i + 1];
        rgbx[4 * i + 2] = rgb[3 * i + 2];
        rgbx[4 * i + 3] = 0;
    }
    source_->SetRow(image_.left, static_cast<int32_t>(y), rgbx, static_cast<int32_t>(count));
    return true;
}

void RasterTarget::CountRow() {
    ++pending_;
    if (window_ != nullptr && source_ != nullptr && pending_ >= kRowsPerBand) {
        FlushBand();
    }
}

void RasterTarget::FlushBand() {
    if (window_ != nullptr && source_ != nullptr && pending_ > 0) {
        const UT_IntRect band{flushX_, flushY_, flushX_ + (image_.right - image_.left),
                              flushY_ + pending_};
        source_->DrawAt(*window_, UT_IntPoint{flushX_, flushY_}, band);
    }
    flushY_ += pending_;
    pending_ = 0;
}

void RasterTarget::ResetFlush() {
    pending_ = 0;
    flushX_ = image_.left;
    flushY_ = image_.top;
}
