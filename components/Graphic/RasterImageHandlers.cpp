// The kinds measured by the engine's file information: raster files and Photo CD images.

#include "Graphic/ImageHandlers.h"

#include "Rendara/Rendara.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t WholeMillimetres(double micrometres) {
    const double millimetres = micrometres * 0.001 + 0.5;
    if (!std::isfinite(millimetres))
        return 0;
    const double held = std::clamp(millimetres, double{std::numeric_limits<int32_t>::min()},
                                   double{std::numeric_limits<int32_t>::max()});
    return static_cast<int32_t>(held);
}

namespace {

// The engine's size of the file, or the 100 mm square when it cannot read it.
int32_t MeasureWithEngine(const FileName& file, int32_t& a, int32_t& b, double& width,
                          double& height) {
    RD_ImageFileInfo info{};
    const std::string& path = file.FullPath();
    if (!path.empty() && MayOpenImageFile(path) && RD_image_file_info(path.c_str(), &info) != 0 &&
        std::isfinite(info.width) && std::isfinite(info.height)) {
        width = info.width * 1000.0;
        height = info.height * 1000.0;
        a = info.pixelsX;
        b = info.pixelsY;
        return 1;
    }
    width = height = kUnreadableImageSize;
    a = b = kUnreadableImageUnits;
    return 0;
}

} // namespace

int32_t RasterImageHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    return MeasureWithEngine(GetImageFileName(), a, b, width, height);
}

int32_t PhotoCdImageHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    return MeasureWithEngine(GetImageFileName(), a, b, width, height);
}
