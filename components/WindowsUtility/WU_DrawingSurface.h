#pragma once

#include "Utility/UT_Colour.h"
#include "WindowsUtility/WU_Raster.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Points and rectangles on a drawing surface, in device units. Device point (x, y) names the
// pixel whose top-left corner it is; figures are drawn through pixel centres, so a one-unit pen
// from (0, 0) to (4, 0) covers exactly the pixels 0 to 3 of row 0, whatever the surface.
struct WU_DevicePoint {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const WU_DevicePoint&, const WU_DevicePoint&) = default;
};

// Left and top included, right and bottom excluded: the rectangle (0, 0, 4, 2) covers
// 4 x 2 pixels.
struct WU_DeviceRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    friend bool operator==(const WU_DeviceRect&, const WU_DeviceRect&) = default;
};

enum class WU_PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// The outline of figures. A width of 0 draws the thinnest line the device has (one unit).
struct WU_Pen {
    WU_PenStyle style = WU_PenStyle::Solid;
    double width = 0.0;
    UT_Colour colour{};

    friend bool operator==(const WU_Pen&, const WU_Pen&) = default;
};

enum class WU_BrushStyle : uint8_t { Solid, Null, Hatched, Pattern };
enum class WU_HatchStyle : uint8_t {
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross
};

// The picture a pattern brush repeats: width x height opaque pixels 0xFFRRGGBB, top row first.
struct WU_BrushPattern {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The inside of closed figures. A hatched brush draws its lines in its colour and leaves the
// rest of the figure as it was. A pattern brush tiles its picture one pixel to a device unit
// from the device origin, so neighbouring figures join seamlessly; without a picture it fills
// nothing.
struct WU_Brush {
    WU_BrushStyle style = WU_BrushStyle::Solid;
    UT_Colour colour{255, 255, 255, 255};
    WU_HatchStyle hatch = WU_HatchStyle::Horizontal;
    std::shared_ptr<const WU_BrushPattern> pattern = nullptr;

    friend bool operator==(const WU_Brush&, const WU_Brush&) = default;
};

// How a self-crossing polygon is filled: Alternate fills by the even-odd rule, Winding fills
// every area the outline goes round.
enum class WU_FillRule : uint8_t { Alternate, Winding };

// How what is drawn meets what is already there, channel by channel: Copy paints over it, And
// multiplies, Or screens and Xor takes the difference. On black, white and full primaries these
// are the bitwise operations of raster graphics (a mask anded in, a picture xored over it);
// between other values they are the nearest blend every surface can draw, PDF pages included.
enum class WU_RasterMix : uint8_t { Copy, And, Or, Xor };

// A font as a surface draws text in it. The face is a family name the font configuration
// resolves (its aliases put "Arial", "Times New Roman" and the like onto installed faces); the
// height is the em size in device units; the weight runs from 100 (thin) through 400 (normal)
// and 700 (bold) to 900.
struct WU_TextFont {
    std::string face;
    double height = 0.0;
    int32_t weight = 400;
    bool italic = false;

    friend bool operator==(const WU_TextFont&, const WU_TextFont&) = default;
};

// Which line of the text's cell the origin of a text call names; text always starts at the
// origin's x.
enum class WU_TextAnchor : uint8_t { Top, Baseline, Bottom };

// The one drawing interface below the user interface: everything the program draws on a
// screen, a printer page, an image or a test goes through it, always in device units. Mapping
// from lengths or logical units to device units is the device context's business
// (WU_DeviceContext), not the surface's.
//
// A surface holds a current pen, brush, fill rule, mix, position and clip; Save and Restore keep
// and bring back all of them, nested. A new surface has a black one-unit solid pen, a white
// solid brush, the Alternate rule, the Copy mix, position (0, 0) and no clip. Bitmaps arrive as
// bands of rows (WU_RasterTarget::StretchBand), drawn colour on colour without smoothing.
class WU_DrawingSurface : public WU_RasterTarget {
public:
    ~WU_DrawingSurface() override;

    virtual void SetPen(const WU_Pen& pen) = 0;
    virtual void SetBrush(const WU_Brush& brush) = 0;
    virtual void SetFillRule(WU_FillRule rule) = 0;
    // How every later figure, text and bitmap meets the picture.
    virtual void SetRasterMix(WU_RasterMix mix) = 0;

    // The current position, and a line from it with the pen; the end point itself is not
    // drawn, and becomes the current position.
    virtual void MoveTo(const WU_DevicePoint& point) = 0;
    virtual void LineTo(const WU_DevicePoint& point) = 0;

    // Closed figures: filled with the brush, outlined with the pen.
    virtual void Rectangle(const WU_DeviceRect& rect) = 0;
    // The ellipse inside `bounds`.
    virtual void Ellipse(const WU_DeviceRect& bounds) = 0;
    // Closed from the last point back to the first; fewer than two points draw nothing.
    virtual void Polygon(std::span<const WU_DevicePoint> points) = 0;

    // Open figures, outlined with the pen only; the current position does not move.
    virtual void Polyline(std::span<const WU_DevicePoint> points) = 0;
    // A start point, then three points (two controls and an end) per cubic curve; a count that
    // is not 1 + 3n draws nothing.
    virtual void PolyBezier(std::span<const WU_DevicePoint> points) = 0;

    // One line of UTF-8 text in `font` and `colour`, without a background; the pen, brush and
    // current position are neither used nor changed.
    virtual void Text(const WU_DevicePoint& origin, std::string_view text, const WU_TextFont& font,
                      const UT_Colour& colour, WU_TextAnchor anchor) = 0;
    // How far Text would advance drawing `text` in `font`, device units; 0 for what Text would
    // not draw.
    virtual double TextWidth(std::string_view text, const WU_TextFont& font) = 0;

    virtual void Save() = 0;
    // Without a matching Save, does nothing.
    virtual void Restore() = 0;
    // Narrows the clip to its intersection with `rect`.
    virtual void IntersectClip(const WU_DeviceRect& rect) = 0;
};
