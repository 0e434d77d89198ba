/*
 * Saves a drawn Cairo image as a 24-bit bitmap file: its pixels are copied out, handed to
 * WU_DibFile as the rows of a device bitmap, and the finished file image is then written to disk.
 */
#include "WindowsUtility/WU_SurfaceBitmap.h"

#include <cstring>
#include <fstream>

WU_SurfaceBitmap::WU_SurfaceBitmap(const WU_CairoImageSurface& image)
    : width_(image.Width()), height_(image.Height()), rgb_(image.RgbPixels()) {}

bool WU_SurfaceBitmap::ReadRow(int32_t y, std::span<uint8_t> rgbx) const {
    if (y < 0 || y >= height_ || rgbx.size() < static_cast<size_t>(width_) * 4) {
        return false;
    }
    // The copied rows are packed at 3 bytes a pixel with no padding, so row 2 of an image 5 pixels
    // wide starts at byte 30.
    const uint8_t* row = rgb_.data() + static_cast<size_t>(y) * width_ * 3;
    for (int32_t x = 0; x < width_; ++x) {
        std::memcpy(&rgbx[static_cast<size_t>(x) * 4], row + static_cast<size_t>(x) * 3, 3);
        rgbx[static_cast<size_t>(x) * 4 + 3] = 0;
    }
    return true;
}

bool WU_WriteSurfaceBitmapFile(const WU_CairoImageSurface& image, const std::string& path,
                               double xDotsPerInch, double yDotsPerInch) {
    WU_DibFile file;
    if (!file.FromBitmap(WU_SurfaceBitmap(image), 24, false)) {
        return false;
    }
    file.SetResolution(xDotsPerInch, yDotsPerInch);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush brings a write error still waiting in the buffer, such as a full disk, into the
    // result; the stream's destructor could not report it.
    return out.is_open() && file.WriteTo(out) && static_cast<bool>(out.flush());
}
