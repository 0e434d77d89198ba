/*
 * Supplies the parts of a raster that need no knowledge of its pixel storage, by passing the work
 * on to the virtual Draw and SetRow.
 */
#include "WindowsUtility/WU_Raster.h"

#include <algorithm>
#include <vector>

WU_RasterTarget::~WU_RasterTarget() = default;
WU_RasterWindow::~WU_RasterWindow() = default;
WU_Raster::~WU_Raster() = default;

void WU_Raster::DrawScaled(WU_RasterTarget& target, int32_t x, int32_t y, int32_t width,
                           int32_t height) {
    Draw(target, UT_IntRect{x, y, x + width, y + height}, GetRect());
}

void WU_Raster::SetRowFromBgrx(int32_t x, int32_t y, std::span<const uint8_t> pixels,
                               int32_t count) {
    // Works on a copy because the caller's pixels are read-only. Swapping bytes 0 and 2 turns
    // blue, green, red into red, green, blue; an incomplete last pixel is left unswapped.
    std::vector<uint8_t> rgbx(pixels.begin(), pixels.end());
    for (size_t i = 0; i + 3 < rgbx.size(); i += 4) {
        std::swap(rgbx[i], rgbx[i + 2]);
    }
    SetRow(x, y, rgbx, count);
}
