#pragma once

#include "WindowsUtility/WU_DrawingSurface.h"

#include <string>
#include <vector>

// A surface that keeps every call as one line of text, for tests of code that draws:
// "MoveTo 10 20", "Rectangle 0 0 4 2", "SetPen solid 1 #ff0000", "Polygon 0 0, 4 0, 2 3",
// "StretchBand 0 0 8 4 from 24 bits 0 8x4", "Text 10 20 top \"Hi\" Arial 12 400 upright #000000".
// Numbers are written in their shortest exact form, whatever the process locale. Text is
// measured as half its height for each character, so that tests can work positions out.
class WU_RecordingSurface : public WU_DrawingSurface {
public:
    void SetPen(const WU_Pen& pen) override;
    void SetBrush(const WU_Brush& brush) override;
    void SetFillRule(WU_FillRule rule) override;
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

    const std::vector<std::string>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    void Points(const char* name, std::span<const WU_DevicePoint> points);

    std::vector<std::string> calls_;
};
