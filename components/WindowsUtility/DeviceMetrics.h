#pragma once

#include "Utility/UT_IntRect.h"
#include "WindowsUtility/WU_DrawingSurface.h"

#include <cstdint>

enum class WU_DeviceKind : uint8_t { Display, Printer, Image, Document };

// How logical units map to device units. The fixed modes derive their extents from the
// device's printable size; only Isotropic and Anisotropic take extents from the caller.
enum class WU_MappingMode : uint8_t {
    Text = 1,  // one logical unit is one device unit, y down
    LoMetric,  // 0.1 mm, y up
    HiMetric,  // 0.01 mm, y up
    LoEnglish, // 0.01 inch, y up
    HiEnglish, // 0.001 inch, y up
    Twips,     // 1/1440 inch, y up
    Isotropic,
    Anisotropic,
};

struct WU_Extent {
    int32_t cx = 1;
    int32_t cy = 1;

    friend bool operator==(const WU_Extent&, const WU_Extent&) = default;
};

// Everything a device context knows of its device, as plain values: what the window system's
// device capabilities and mapping state were. Every conversion of WU_DeviceContext is
// arithmetic on this record, so it is tested with made-up devices and no screen or printer.
struct DeviceMetrics {
    WU_DeviceKind kind = WU_DeviceKind::Display;
    // Logical pixels per inch.
    int32_t pixelsPerInchX = 96;
    int32_t pixelsPerInchY = 96;
    int32_t bitsPerPixel = 32;
    int32_t planes = 1;
    // The printable area in millimetres and in device units.
    double printableWidthMm = 0.0;
    double printableHeightMm = 0.0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    // The whole sheet and the unprintable left and top margins, device units; 0 for a device
    // without a sheet.
    int32_t physicalWidth = 0;
    int32_t physicalHeight = 0;
    int32_t physicalOffsetX = 0;
    int32_t physicalOffsetY = 0;

    WU_MappingMode mappingMode = WU_MappingMode::Text;
    UT_IntPoint windowOrigin{};
    UT_IntPoint viewportOrigin{};
    WU_Extent windowExtent{};
    WU_Extent viewportExtent{};
    // The clip, device units: the device's own area until it is narrowed.
    UT_IntRect clipBox{};

    bool IsPrinter() const { return kind == WU_DeviceKind::Printer; }

    // A device of width x height device units at the given resolution, printable throughout.
    static DeviceMetrics ForRaster(WU_DeviceKind kind, int32_t width, int32_t height,
                                   int32_t pixelsPerInch, int32_t bitsPerPixel);

    // Sets the mode and, for the fixed modes, the extents it implies. False, with nothing
    // changed, when a fixed mode meets a device that reports no printable size.
    [[nodiscard]] bool SetMappingMode(WU_MappingMode mode);
    // Only in Isotropic and Anisotropic; a zero extent is refused (false, nothing changed).
    // Isotropic keeps one scale on both axes by shrinking the larger viewport extent.
    [[nodiscard]] bool SetWindowExtent(const WU_Extent& extent);
    [[nodiscard]] bool SetViewportExtent(const WU_Extent& extent);

    WU_DevicePoint LogicalToDevice(double x, double y) const;
    WU_DevicePoint DeviceToLogical(double x, double y) const;

private:
    void AdjustIsotropic();
};
