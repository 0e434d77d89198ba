#pragma once

#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/WU_DrawingSurface.h"

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

struct _cairo_surface;
class WU_Dib;

// The drawing interface on Cairo, so that pages, previews and tests draw without a display.
// Device units are pixels of an image surface, or pixels at a chosen resolution on a PDF page.
// Strokes run through pixel centres with butt caps, and an open figure stops half a unit short
// of its last point, so that a one-unit pen covers whole pixels and leaves the end pixel out.
class WU_CairoSurface : public WU_DrawingSurface {
public:
    ~WU_CairoSurface() override;
    WU_CairoSurface(const WU_CairoSurface&) = delete;
    WU_CairoSurface& operator=(const WU_CairoSurface&) = delete;

    // False when Cairo could not make the surface; drawing on it then does nothing.
    bool IsValid() const;

    void SetPen(const WU_Pen& pen) override;
    void SetBrush(const WU_Brush& brush) override;
    void SetFillRule(WU_FillRule rule) override;
    // Multiply, screen and difference, Cairo's own blend operators.
    void SetRasterMix(WU_RasterMix mix) override;
    void MoveTo(const WU_DevicePoint& point) override;
    void LineTo(const WU_DevicePoint& point) override;
    void Rectangle(const WU_DeviceRect& rect) override;
    void Ellipse(const WU_DeviceRect& bounds) override;
    void Polygon(std::span<const WU_DevicePoint> points) override;
    void Polyline(std::span<const WU_DevicePoint> points) override;
    void PolyBezier(std::span<const WU_DevicePoint> points) override;
    // Glyphs from the face fontconfig chooses, smoothed at the edges.
    void Text(const WU_DevicePoint& origin, std::string_view text, const WU_TextFont& font,
              const UT_Colour& colour, WU_TextAnchor anchor) override;
    // The glyphs' advances, as hinted for this surface.
    double TextWidth(std::string_view text, const WU_TextFont& font) override;
    void Save() override;
    void Restore() override;
    void IntersectClip(const WU_DeviceRect& rect) override;
    void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) override;

protected:
    // Draws on `surface` (taken over), `unitsToSurface` surface units to one device unit.
    WU_CairoSurface(_cairo_surface* surface, double unitsToSurface);
    _cairo_surface* Target() const;
    // Ends drawing: no further call draws.
    void Release();

private:
    struct Handles;
    struct State {
        WU_Pen pen;
        WU_Brush brush;
        WU_FillRule rule = WU_FillRule::Alternate;
        WU_DevicePoint position;
    };
    struct GlyphRun;
    bool SetGlyphs(std::string_view text, const WU_TextFont& font, const WU_DevicePoint& origin,
                   WU_TextAnchor anchor, GlyphRun& run);
    void Fill();
    void Stroke();
    void OpenPath(std::span<const WU_DevicePoint> points);

    std::unique_ptr<Handles> handles_;
    State state_;
    std::vector<State> saved_;
};

// A white image of width x height pixels (24-bit colour).
class WU_CairoImageSurface : public WU_CairoSurface {
public:
    WU_CairoImageSurface(int32_t width, int32_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The pixel at (x, y); black outside the image.
    UT_Colour PixelAt(int32_t x, int32_t y) const;
    // Rows of red, green, blue bytes, top row first.
    std::vector<uint8_t> RgbPixels() const;
    // Row y's pixels as drawn so far, 0x00RRGGBB each; empty outside the image.
    std::span<const uint32_t> Row(int32_t y) const;
    // The image as a device at `pixelsPerInch`.
    DeviceMetrics Metrics(int32_t pixelsPerInch) const;
    // The image as a device whose mapping puts a picture of the given size onto its pixels
    // exactly: anisotropic extents in hundredths of a millimetre against pixels, so that no
    // resolution in whole pixels an inch rounds the scale.
    DeviceMetrics PictureMetrics(double widthMm, double heightMm) const;
    // Copies the image into a bitmap of its size (24-bit).
    void CopyInto(WU_Dib& bitmap) const;
    [[nodiscard]] UT_TypedError WritePng(const std::filesystem::path& path) const;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// A PDF file whose pages are width x height device units at `pixelsPerInch`.
class WU_CairoPdfSurface : public WU_CairoSurface {
public:
    WU_CairoPdfSurface(const std::filesystem::path& path, int32_t width, int32_t height,
                       int32_t pixelsPerInch);
    ~WU_CairoPdfSurface() override;

    DeviceMetrics Metrics() const { return metrics_; }
    // Ends the page; drawing goes on on a new one.
    void ShowPage();
    // Writes out the file. A status when the file could not be written; the surface draws
    // nothing afterwards.
    [[nodiscard]] UT_TypedError Finish();

private:
    DeviceMetrics metrics_;
};
