#pragma once

#include "WindowsUtility/WU_DrawingSurface.h"

#include <vector>

class QPainter;

// The drawing interface on a QPainter, so that bitmaps, geometry and previews draw into
// widgets exactly as they draw into images and PDF pages: strokes through pixel centres with
// flat caps, open figures stopping half a unit short of their last point, rectangles filling
// whole pixels, bitmaps scaled without smoothing. The painter is borrowed and must be active;
// its state is restored when the surface goes.
class WU_QtPainterSurface : public WU_DrawingSurface {
public:
    explicit WU_QtPainterSurface(QPainter& painter);
    ~WU_QtPainterSurface() override;
    WU_QtPainterSurface(const WU_QtPainterSurface&) = delete;
    WU_QtPainterSurface& operator=(const WU_QtPainterSurface&) = delete;

    void SetPen(const WU_Pen& pen) override;
    void SetBrush(const WU_Brush& brush) override;
    void SetFillRule(WU_FillRule rule) override;
    // Qt's multiply, screen and difference composition modes.
    void SetRasterMix(WU_RasterMix mix) override;
    void MoveTo(const WU_DevicePoint& point) override;
    void LineTo(const WU_DevicePoint& point) override;
    void Rectangle(const WU_DeviceRect& rect) override;
    void Ellipse(const WU_DeviceRect& bounds) override;
    void Polygon(std::span<const WU_DevicePoint> points) override;
    void Polyline(std::span<const WU_DevicePoint> points) override;
    void PolyBezier(std::span<const WU_DevicePoint> points) override;
    void Text(const WU_DevicePoint& origin, std::string_view text, const WU_TextFont& font,
              const UT_Colour& colour, WU_TextAnchor anchor) override;
    double TextWidth(std::string_view text, const WU_TextFont& font) override;
    void Save() override;
    void Restore() override;
    void IntersectClip(const WU_DeviceRect& rect) override;
    void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) override;

private:
    struct State {
        WU_Pen pen;
        WU_Brush brush;
        WU_FillRule rule = WU_FillRule::Alternate;
        WU_DevicePoint position;
    };

    QPainter& painter_;
    State state_;
    std::vector<State> saved_;
};
