#pragma once

#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DibFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The rows of a drawn image surface, as the bitmap file writer reads a device's bitmap: a
// copy of the surface's pixels taken once, so the surface may go on being drawn.
class WU_SurfaceBitmap final : public WU_DeviceBitmap {
public:
    explicit WU_SurfaceBitmap(const WU_CairoImageSurface& image);

    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    int GetPlanes() const override { return 1; }
    int GetBitsPerPixel() const override { return 24; }
    bool ReadRow(int32_t y, std::span<uint8_t> rgbx) const override;

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> rgb_;
};

// Writes a drawn image as a 24-bit bitmap file with that resolution; false when the file image
// cannot be made or the file cannot be written.
[[nodiscard]] bool WU_WriteSurfaceBitmapFile(const WU_CairoImageSurface& image,
                                             const std::string& path, double xDotsPerInch,
                                             double yDotsPerInch);
