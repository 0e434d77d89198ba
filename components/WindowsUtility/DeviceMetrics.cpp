/*
 * Converts between logical and device coordinates using plain values that describe a device.
 * ForRaster fills in the size and resolution, the setters then choose a mode and its extents, and
 * the two conversions apply the ratio of viewport to window extent around the origins. The setters
 * check their input before changing anything, because the conversions divide by the extents
 * without looking.
 */
#include "WindowsUtility/DeviceMetrics.h"

#include "Utility/UT_TextHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double MillimetresPerInch = 25.4;

// Logical units per millimetre of the fixed mapping modes.
double UnitsPerMillimetre(WU_MappingMode mode) {
    switch (mode) {
    case WU_MappingMode::LoMetric:
        return 10.0;
    case WU_MappingMode::HiMetric:
        return 100.0;
    case WU_MappingMode::LoEnglish:
        return 100.0 / MillimetresPerInch;
    case WU_MappingMode::HiEnglish:
        return 1000.0 / MillimetresPerInch;
    case WU_MappingMode::Twips:
        return 1440.0 / MillimetresPerInch;
    default:
        return 0.0;
    }
}

bool TakesExtents(WU_MappingMode mode) {
    return mode == WU_MappingMode::Isotropic || mode == WU_MappingMode::Anisotropic;
}

} // namespace

DeviceMetrics DeviceMetrics::ForRaster(WU_DeviceKind kind, int32_t width, int32_t height,
                                       int32_t pixelsPerInch, int32_t bitsPerPixel) {
    DeviceMetrics metrics;
    metrics.kind = kind;
    metrics.pixelsPerInchX = pixelsPerInch;
    metrics.pixelsPerInchY = pixelsPerInch;
    metrics.bitsPerPixel = bitsPerPixel;
    metrics.printableWidth = width;
    metrics.printableHeight = height;
    // Without a resolution the millimetre sizes stay 0, which later makes SetMappingMode refuse
    // the fixed modes. At 96 pixels per inch, 1920 pixels are 508 mm.
    if (pixelsPerInch > 0) {
        metrics.printableWidthMm = width * MillimetresPerInch / pixelsPerInch;
        metrics.printableHeightMm = height * MillimetresPerInch / pixelsPerInch;
    }
    metrics.clipBox = UT_IntRect{0, 0, width, height};
    return metrics;
}

bool DeviceMetrics::SetMappingMode(WU_MappingMode mode) {
    if (mode == WU_MappingMode::Text) {
        windowExtent = WU_Extent{};
        viewportExtent = WU_Extent{};
    } else if (!TakesExtents(mode)) {
        const double perMm = UnitsPerMillimetre(mode);
        const int32_t cx = RoundHalfAway(printableWidthMm * perMm);
        const int32_t cy = RoundHalfAway(printableHeightMm * perMm);
        // Test everything before assigning, so a refusal leaves the old mode and extents in place.
        // A width of 508 mm in LoMetric gives cx = 5080 over 1920 pixels; the negated viewport
        // height below makes y point up.
        if (cx <= 0 || cy <= 0 || printableWidth <= 0 || printableHeight <= 0) {
            return false;
        }
        windowExtent = WU_Extent{cx, cy};
        viewportExtent = WU_Extent{printableWidth, -printableHeight};
    } else if (mode == WU_MappingMode::Isotropic) {
        // The mode must be set first, since AdjustIsotropic does nothing in any other mode.
        mappingMode = mode;
        AdjustIsotropic();
        return true;
    }
    mappingMode = mode;
    return true;
}

bool DeviceMetrics::SetWindowExtent(const WU_Extent& extent) {
    if (!TakesExtents(mappingMode) || extent.cx == 0 || extent.cy == 0) {
        return false;
    }
    windowExtent = extent;
    AdjustIsotropic();
    return true;
}

bool DeviceMetrics::SetViewportExtent(const WU_Extent& extent) {
    if (!TakesExtents(mappingMode) || extent.cx == 0 || extent.cy == 0) {
        return false;
    }
    // The adjustment overwrites the requested viewport, so in Isotropic set the window extent
    // first: a later window change works from the already shrunk viewport.
    viewportExtent = extent;
    AdjustIsotropic();
    return true;
}

void DeviceMetrics::AdjustIsotropic() {
    if (mappingMode != WU_MappingMode::Isotropic) {
        return;
    }
    // One logical unit spans the same distance on both axes: the axis whose viewport would
    // give the larger scale is shrunk to the other's, keeping its sign.
    const double sx = std::abs(double(viewportExtent.cx) / windowExtent.cx);
    const double sy = std::abs(double(viewportExtent.cy) / windowExtent.cy);
    if (sx > sy) {
        // For window 100 x 100 and viewport 300 x -200 the scales are 3 and 2, so cx becomes 200.
        // The minimum of 1 keeps a tiny scale from rounding the extent to 0, which DeviceToLogical
        // would divide by.
        const int32_t cx = std::max(1, RoundHalfAway(std::abs(double(windowExtent.cx)) * sy));
        viewportExtent.cx = viewportExtent.cx < 0 ? -cx : cx;
    } else if (sy > sx) {
        const int32_t cy = std::max(1, RoundHalfAway(std::abs(double(windowExtent.cy)) * sx));
        viewportExtent.cy = viewportExtent.cy < 0 ? -cy : cy;
    }
}

// The double arguments keep the whole calculation in floating point, so fractions survive. With
// window 5080, viewport 1920 and both origins 0, x = 254 gives 96, and DeviceToLogical turns 96
// back into 254.
WU_DevicePoint DeviceMetrics::LogicalToDevice(double x, double y) const {
    // Extents are never 0: the setters refuse it and the fixed modes check the device size.
    return WU_DevicePoint{
        (x - windowOrigin.x) * viewportExtent.cx / windowExtent.cx + viewportOrigin.x,
        (y - windowOrigin.y) * viewportExtent.cy / windowExtent.cy + viewportOrigin.y};
}

WU_DevicePoint DeviceMetrics::DeviceToLogical(double x, double y) const {
    return WU_DevicePoint{
        (x - viewportOrigin.x) * windowExtent.cx / viewportExtent.cx + windowOrigin.x,
        (y - viewportOrigin.y) * windowExtent.cy / viewportExtent.cy + windowOrigin.y};
}
