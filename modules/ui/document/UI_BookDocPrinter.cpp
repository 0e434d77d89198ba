#include "ui/document/UI_BookDoc.h"

#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/WU_PrinterQuery.h"

#include <cmath>

// The paper is measured in whole millimetres, rounded: the sheet's size passes through whole
// device pixels, which would otherwise cut an A4 sheet to 296 mm. The printable area starts at
// the unprintable left and top margins and is as large as the printer's printable width and
// height.
UI_PrinterRects PrinterRectsFromMedia(const WU_PrinterMedia& media) {
    DeviceMetrics metrics;
    UI_PrinterRects rects;
    if (!WU_PrinterMetricsFromMedia(media, metrics).IsOk() || metrics.printableWidth <= 0 ||
        metrics.printableHeight <= 0) {
        return rects;
    }
    constexpr double kMicrometresPerMillimetre = 1000.0;
    const double millimetresPerPixelX = metrics.printableWidthMm / metrics.printableWidth;
    const double millimetresPerPixelY = metrics.printableHeightMm / metrics.printableHeight;
    const double paperWidth = std::round(metrics.physicalWidth * millimetresPerPixelX);
    const double paperHeight = std::round(metrics.physicalHeight * millimetresPerPixelY);
    rects.paper = RealRect(0, 0, paperWidth * kMicrometresPerMillimetre,
                           paperHeight * kMicrometresPerMillimetre);
    const double left = metrics.physicalOffsetX * millimetresPerPixelX;
    const double top = metrics.physicalOffsetY * millimetresPerPixelY;
    rects.printable = RealRect(left * kMicrometresPerMillimetre, top * kMicrometresPerMillimetre,
                               (left + metrics.printableWidthMm) * kMicrometresPerMillimetre,
                               (top + metrics.printableHeightMm) * kMicrometresPerMillimetre);
    return rects;
}
