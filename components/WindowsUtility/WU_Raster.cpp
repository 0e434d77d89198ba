#include "WindowsUtility/WU_Raster.h"

WU_RasterTarget::~WU_RasterTarget() = default;
WU_RasterWindow::~WU_RasterWindow() = default;
WU_Raster::~WU_Raster() = default;

void WU_Raster::DrawScaled(WU_RasterTarget& target, int32_t x, int32_t y, int32_t width,
                           int32_t height) {
    Draw(target, UT_IntRect{x, y, x + width, y + height}, GetRect());
}
