#pragma once

#include "Unit/MeasureUnit.h"
#include "Utility/UT_IntRect.h"
#include "Utility/UT_PaperSize.h"
#include "Utility/UT_TypedError.h"
#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/WU_DrawingSurface.h"
#include "WindowsUtility/WU_Raster.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct RealPoint;
class WU_PrinterQuery;

// A device to measure and draw on: the metrics of a screen, printer, image or document, and the
// drawing surface its figures go to (none for a device that is only measured). Converts between
// device units and lengths in micrometres, and maps logical units to device units by the
// metrics' mapping before anything reaches the surface.
//
// Conversions that divide by a resolution, a size or the unit scale return a status instead of
// an infinite or undefined number when the device reports zero.
class WU_DeviceContext : public WU_RasterTarget {
public:
    // The screen, as WU_GetScreenMetrics describes it; nothing to draw on.
    WU_DeviceContext();
    // Draws on `surface` (borrowed; null for none).
    explicit WU_DeviceContext(const DeviceMetrics& metrics, WU_DrawingSurface* surface = nullptr);
    WU_DeviceContext(const DeviceMetrics& metrics, std::unique_ptr<WU_DrawingSurface> surface);
    ~WU_DeviceContext() override;
    WU_DeviceContext(const WU_DeviceContext&) = delete;
    WU_DeviceContext& operator=(const WU_DeviceContext&) = delete;

    // Measures the printer `destination` (the default printer when empty) by its default paper;
    // the context then has no surface: print output is rendered elsewhere. On failure nothing
    // changes, and the caller keeps to its paper setup.
    [[nodiscard]] UT_TypedError OpenPrinter(std::string_view destination);
    [[nodiscard]] UT_TypedError OpenPrinter(std::string_view destination, WU_PrinterQuery& query);

    const DeviceMetrics& Metrics() const { return metrics_; }
    DeviceMetrics& Metrics() { return metrics_; }
    WU_DrawingSurface* Surface() const { return surface_; }

    // Stores the unit and computes the pixels per millimetre under the current mapping. On a
    // status the scale is 0 and every ToDevice answers 0.
    [[nodiscard]] UT_TypedError SetUnit(const MeasureUnit& unit);
    [[nodiscard]] UT_TypedError ComputeUnitScale(const MeasureUnit& unit, float& x, float& y) const;
    const MeasureUnit& GetUnit() const { return unit_; }
    float PixelsPerMmX() const { return pixelsPerMmX_; }
    float PixelsPerMmY() const { return pixelsPerMmY_; }

    // Bits per pixel times colour planes.
    virtual int BitsPerPixel() const;
    // 1 for 4 bits per pixel, 2 for 8, 3 for 16, 4 for more than 16, 0 for any other depth.
    int ColourDepthClass() const;

    // Through the vertical resolution, rounded half away from zero.
    int32_t PointsToPixels(float points) const;
    [[nodiscard]] UT_TypedError PixelsToPoints(int32_t pixels, int32_t& points) const;
    // Pixels as micrometres through the resolution of the axis.
    [[nodiscard]] UT_TypedError PixelsToLengthX(double pixels, double& length) const;
    [[nodiscard]] UT_TypedError PixelsToLengthY(double pixels, double& length) const;
    // Device units as micrometres through the unit scale.
    [[nodiscard]] UT_TypedError FromDeviceX(double units, double& length) const;
    [[nodiscard]] UT_TypedError FromDeviceY(double units, double& length) const;
    // Micrometres as device units through the unit scale: plus 0.5, truncated toward zero
    // (so -1.4 units give 0), saturating at the ends of the 32-bit range.
    int32_t ToDeviceX(double length) const;
    int32_t ToDeviceY(double length) const;
    double ToDeviceXUnrounded(double length) const;
    double ToDeviceYUnrounded(double length) const;

    // The printer's sheet, printable area and unprintable margins, micrometres. NoMedia (with
    // the output unchanged) for a device that reports no sheet.
    [[nodiscard]] UT_TypedError GetPhysicalPage(UT_PaperSize& paper) const;
    void GetPrintableSize(UT_PaperSize& paper) const;
    [[nodiscard]] UT_TypedError GetPrintOffsetX(double& offset) const;
    [[nodiscard]] UT_TypedError GetBottomMargin(double& margin) const;
    // A custom size, landscape when the width exceeds the height by more than the geometry
    // tolerance.
    static void MakePaperSize(UT_PaperSize& paper, double width, double height);

    // Drawing in logical units. Without a surface these do nothing.
    void SetPen(const WU_Pen& pen);
    void SetBrush(const WU_Brush& brush);
    void SetFillRule(WU_FillRule rule);
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Rectangle(const UT_IntRect& rect);
    void Ellipse(const UT_IntRect& bounds);
    void Polygon(std::span<const UT_IntPoint> points);
    void Polyline(std::span<const UT_IntPoint> points);
    void PolyBezier(std::span<const UT_IntPoint> points);
    // Keeps the mapping and the clip with the surface's pen, brush and position.
    void SaveState();
    void RestoreState();
    void IntersectClipRect(const UT_IntRect& rect);
    // WU_RasterTarget: bitmaps drawn into a logical destination rectangle.
    void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) override;

    // Drawing in micrometres: each value becomes whole logical units through the horizontal
    // resolution (for both axes), rounded half away from zero.
    void DrawLine(double x, double y, double dx, double dy);
    void DrawRectangle(double x, double y, double width, double height);
    void DrawPolygon(std::span<const RealPoint> points);
    void DrawPolyline(std::span<const RealPoint> points);
    // Micrometres as whole logical units, as the drawing operations take them.
    int32_t LengthToLogical(double length) const;

private:
    WU_DevicePoint ToDevice(const UT_IntPoint& point) const;
    WU_DeviceRect ToDevice(const UT_IntRect& rect) const;
    std::vector<WU_DevicePoint> ToDevice(std::span<const UT_IntPoint> points) const;
    std::vector<UT_IntPoint> ToLogical(std::span<const RealPoint> points) const;

    DeviceMetrics metrics_;
    std::unique_ptr<WU_DrawingSurface> ownedSurface_;
    WU_DrawingSurface* surface_ = nullptr;
    MeasureUnit unit_{MeasureUnit::None};
    float pixelsPerMmX_ = 0.0f;
    float pixelsPerMmY_ = 0.0f;
    std::vector<DeviceMetrics> saved_;
};

// The metrics a screen device context starts from: fixed defaults (96 pixels per inch, 32 bits)
// until the user interface reports the real screen.
const DeviceMetrics& WU_GetScreenMetrics();
void WU_SetScreenMetrics(const DeviceMetrics& metrics);
// For tests: back to the fixed defaults.
void WU_ResetScreenMetrics();
