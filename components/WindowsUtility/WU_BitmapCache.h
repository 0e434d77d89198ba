#pragma once

#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_Raster.h"

#include <memory>

// A raster for the visible part of a larger area: a page view stores rows in area coordinates
// and the cache keeps a bitmap only for the cached rectangle, reusing it while the rectangle
// does not grow.
class WU_BitmapCache : public WU_Raster {
public:
    WU_BitmapCache(const UT_IntRect& bounds, const UT_IntRect& area, int bitsPerPixel);

    // Makes the cached area `rect`, growing the bitmap only when it is narrower or lower than
    // `rect`, and clears it to white. An empty rectangle drops the bitmap. True when valid.
    bool Prepare(const UT_IntRect& rect);

    bool IsValid() const { return dib_ != nullptr; }
    const WU_Dib* GetDib() const { return dib_.get(); }

    // WU_Raster, in area coordinates.
    void Draw(WU_RasterTarget& target, const UT_IntRect& destination,
              const UT_IntRect& source) override;
    void DrawAt(WU_RasterTarget& target, const UT_IntPoint& point,
                const UT_IntRect& source) override;
    void SetRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) override;
    void SetRowFromBgrx(int32_t x, int32_t y, std::span<const uint8_t> pixels,
                        int32_t count) override;
    void Clear() override;
    int32_t GetWidth() const override { return bounds_.right - bounds_.left; }
    int32_t GetHeight() const override { return bounds_.bottom - bounds_.top; }
    int GetBitsPerPixel() const override { return bitsPerPixel_; }
    UT_IntRect GetRect() const override { return area_; }
    void SetWindow(WU_RasterWindow* window) override;

private:
    // The part of `source` inside the cached area, in bitmap coordinates; false when none.
    bool ToBitmap(const UT_IntRect& source, UT_IntRect& out) const;
    // The pixels of a row from column x that reach no further than the cached area.
    int32_t ClipCount(int32_t x, int32_t count) const;

    UT_IntRect bounds_;
    UT_IntRect area_;
    std::unique_ptr<WU_Dib> dib_;
    int bitsPerPixel_ = 0;
    WU_RasterWindow* window_ = nullptr;
};
