/*
 * Writes drawing calls down as lines of text in one list, in the order they arrive. The drawing
 * methods build their lines from small formatting helpers for numbers, colours, rectangles and
 * style names, so a value looks the same in whichever call it appears. Nothing is drawn and no
 * pen, brush or clip state is tracked: Save and Restore merely add their own lines. TextWidth is
 * the exception that returns a measurement and records nothing.
 */
#include "WindowsUtility/WU_RecordingSurface.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Without a format argument to_chars picks the shorter of plain and exponent notation: 10.0 gives
// "10" and 0.5 gives "0.5", but 100000.0 gives "1e+05". The longest such double takes 24
// characters, so the buffer suffices; the text is not null-terminated, hence the explicit end.
std::string Number(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string Hex2(uint8_t value) {
    constexpr char digits[] = "0123456789abcdef";
    // High four bits first: 0xa7 gives "a7".
    return {digits[value >> 4], digits[value & 15]};
}

std::string Colour(const UT_Colour& colour) {
    std::string text = "#" + Hex2(colour.red) + Hex2(colour.green) + Hex2(colour.blue);
    // Alpha is written only when the colour is not opaque: red with alpha 128 is "#ff000080".
    if (colour.alpha != 255) {
        text += Hex2(colour.alpha);
    }
    return text;
}

const char* PenStyleName(WU_PenStyle style) {
    switch (style) {
    case WU_PenStyle::Solid:
        return "solid";
    case WU_PenStyle::Dash:
        return "dash";
    case WU_PenStyle::Dot:
        return "dot";
    case WU_PenStyle::DashDot:
        return "dashdot";
    case WU_PenStyle::DashDotDot:
        return "dashdotdot";
    case WU_PenStyle::Null:
        return "null";
    }
    // Reached only by a value outside the enumeration. With no default label above, compilers can
    // warn when a new style lacks a name.
    return "?";
}

const char* HatchName(WU_HatchStyle hatch) {
    switch (hatch) {
    case WU_HatchStyle::Horizontal:
        return "horizontal";
    case WU_HatchStyle::Vertical:
        return "vertical";
    case WU_HatchStyle::ForwardDiagonal:
        return "forwarddiagonal";
    case WU_HatchStyle::BackwardDiagonal:
        return "backwarddiagonal";
    case WU_HatchStyle::Cross:
        return "cross";
    case WU_HatchStyle::DiagonalCross:
        return "diagonalcross";
    }
    return "?";
}

// Writes the two corners, not a width and height, and keeps their order even when left exceeds
// right.
std::string Rect(const WU_DeviceRect& rect) {
    return Number(rect.left) + " " + Number(rect.top) + " " + Number(rect.right) + " " +
           Number(rect.bottom);
}

} // namespace

void WU_RecordingSurface::SetPen(const WU_Pen& pen) {
    calls_.push_back(std::string("SetPen ") + PenStyleName(pen.style) + " " + Number(pen.width) +
                     " " + Colour(pen.colour));
}

void WU_RecordingSurface::SetBrush(const WU_Brush& brush) {
    switch (brush.style) {
    case WU_BrushStyle::Solid:
        calls_.push_back("SetBrush solid " + Colour(brush.colour));
        break;
    case WU_BrushStyle::Null:
        calls_.push_back("SetBrush null");
        break;
    case WU_BrushStyle::Hatched:
        calls_.push_back(std::string("SetBrush hatched ") + HatchName(brush.hatch) + " " +
                         Colour(brush.colour));
        break;
    case WU_BrushStyle::Pattern:
        // A pattern brush is recorded by its size alone, so two different patterns of 8x8 give the
        // same line. A missing pattern gets a line of its own instead of being dereferenced.
        calls_.push_back(brush.pattern == nullptr
                             ? std::string("SetBrush pattern none")
                             : "SetBrush pattern " + std::to_string(brush.pattern->width) + "x" +
                                   std::to_string(brush.pattern->height));
        break;
    }
}

void WU_RecordingSurface::SetRasterMix(WU_RasterMix mix) {
    // Indexed by the enumerator's value, so the names must stay in the order of WU_RasterMix and
    // grow with it.
    constexpr const char* names[] = {"copy", "and", "or", "xor"};
    calls_.push_back(std::string("SetRasterMix ") + names[static_cast<size_t>(mix)]);
}

void WU_RecordingSurface::SetFillRule(WU_FillRule rule) {
    calls_.push_back(rule == WU_FillRule::Winding ? "SetFillRule winding"
                                                  : "SetFillRule alternate");
}

void WU_RecordingSurface::MoveTo(const WU_DevicePoint& point) {
    calls_.push_back("MoveTo " + Number(point.x) + " " + Number(point.y));
}

void WU_RecordingSurface::LineTo(const WU_DevicePoint& point) {
    calls_.push_back("LineTo " + Number(point.x) + " " + Number(point.y));
}

void WU_RecordingSurface::Rectangle(const WU_DeviceRect& rect) {
    calls_.push_back("Rectangle " + Rect(rect));
}

void WU_RecordingSurface::Ellipse(const WU_DeviceRect& bounds) {
    calls_.push_back("Ellipse " + Rect(bounds));
}

// Common to the three point-list calls, which differ only in the name. A space precedes the first
// point and a comma the later ones; an empty list leaves the bare name.
void WU_RecordingSurface::Points(const char* name, std::span<const WU_DevicePoint> points) {
    std::string text = name;
    for (size_t i = 0; i < points.size(); ++i) {
        text += (i == 0 ? " " : ", ") + Number(points[i].x) + " " + Number(points[i].y);
    }
    calls_.push_back(std::move(text));
}

void WU_RecordingSurface::Polygon(std::span<const WU_DevicePoint> points) {
    Points("Polygon", points);
}

void WU_RecordingSurface::Polyline(std::span<const WU_DevicePoint> points) {
    Points("Polyline", points);
}

void WU_RecordingSurface::PolyBezier(std::span<const WU_DevicePoint> points) {
    Points("PolyBezier", points);
}

void WU_RecordingSurface::Text(const WU_DevicePoint& origin, std::string_view text,
                               const WU_TextFont& font, const UT_Colour& colour,
                               WU_TextAnchor anchor) {
    const char* anchorName = anchor == WU_TextAnchor::Baseline ? "baseline"
                             : anchor == WU_TextAnchor::Bottom ? "bottom"
                                                               : "top";
    // The order is origin, anchor, quoted text, face, height, weight, slant and colour. Tests
    // compare whole lines, so changing the order or spacing here changes what they must expect.
    calls_.push_back("Text " + Number(origin.x) + " " + Number(origin.y) + " " + anchorName +
                     " \"" + std::string(text) + "\" " + font.face + " " + Number(font.height) +
                     " " + std::to_string(font.weight) + (font.italic ? " italic " : " upright ") +
                     Colour(colour));
}

double WU_RecordingSurface::TextWidth(std::string_view text, const WU_TextFont& font) {
    // Counts characters, not bytes, in UTF-8 by skipping continuation bytes, whose top two bits
    // are 10. "é" is C3 A9: C3 counts and A9 does not, so "Hé" at height 12 measures 2 x 12 / 2 =
    // 12.
    const auto characters = std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
    });
    return static_cast<double>(characters) * font.height / 2;
}

void WU_RecordingSurface::Save() {
    calls_.push_back("Save");
}

void WU_RecordingSurface::Restore() {
    calls_.push_back("Restore");
}

void WU_RecordingSurface::IntersectClip(const WU_DeviceRect& rect) {
    calls_.push_back("IntersectClip " + Rect(rect));
}

// Records the destination's corners, then bit depth, first source column, and columns by rows. The
// band's pixels, stride, colour table and palette are not read, so bands differing only in those
// give equal lines.
void WU_RecordingSurface::StretchBand(const UT_IntRect& destination, const WU_DibBand& band) {
    calls_.push_back("StretchBand " + std::to_string(destination.left) + " " +
                     std::to_string(destination.top) + " " + std::to_string(destination.right) +
                     " " + std::to_string(destination.bottom) + " from " +
                     std::to_string(band.bitsPerPixel) + " bits " + std::to_string(band.sourceX) +
                     " " + std::to_string(band.sourceWidth) + "x" + std::to_string(band.rowCount));
}
