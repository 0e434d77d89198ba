#include "WindowsUtility/WU_MetafilePlayer.h"

#include "Utility/UT_Utf8.h"
#include "Utility/UT_Windows1252.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_MetafileRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kFullTurn = 2 * std::numbers::pi;
// Segments of a whole ellipse when a filled arc figure is made a polygon.
constexpr double kSegmentsPerTurn = 64;
constexpr int kSegmentsPerCorner = 8;
constexpr double kSnap = 4096;
// The em height of text in a font record that leaves the height to the device, logical units.
constexpr double kDefaultTextHeight = 12;
constexpr int32_t kDefaultWeight = 400;
// Alignment flags: drawing from and moving the current position, the horizontal alignment and
// the vertical anchor.
constexpr int32_t kAlignUpdatePosition = 0x01;
constexpr int32_t kAlignHorizontal = 0x06;
constexpr int32_t kAlignRight = 0x02;
constexpr int32_t kAlignCentre = 0x06;
constexpr int32_t kAlignVertical = 0x18;
constexpr int32_t kAlignBottom = 0x08;
constexpr int32_t kAlignBaseline = 0x18;
constexpr WU_Pen kNoPen{WU_PenStyle::Null, 0, {}};
constexpr UT_Colour kBlack{0, 0, 0, 255};
constexpr UT_Colour kWhite{255, 255, 255, 255};

UT_Colour ColourOf(const int32_t* a) {
    return UT_Colour(static_cast<uint8_t>(a[0]), static_cast<uint8_t>(a[1]),
                     static_cast<uint8_t>(a[2]), 255);
}

WU_TextAnchor AnchorOf(int32_t align) {
    const int32_t vertical = align & kAlignVertical;
    return vertical == kAlignBaseline ? WU_TextAnchor::Baseline
           : vertical == kAlignBottom ? WU_TextAnchor::Bottom
                                      : WU_TextAnchor::Top;
}

// Metafile text is in the Windows-1252 code page; control characters, and the five bytes the
// code page leaves undefined, show as question marks.
std::string Windows1252ToUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const char16_t c = DecodeWindows1252(static_cast<uint8_t>(byte));
        text += c < 0x20 || (c >= 0x7F && c < 0xA0) ? u'?' : c;
    }
    return UT_Utf8FromUtf16(text);
}

struct Ellipse {
    double cx = 0;
    double cy = 0;
    double rx = 0;
    double ry = 0;

    // Points on the curve are kept to 1/4096 unit, so that the ends of quarters land on whole
    // units exactly instead of a rounding error away.
    WU_DevicePoint At(double angle) const {
        return {Snap(cx + rx * std::cos(angle)), Snap(cy + ry * std::sin(angle))};
    }
    static double Snap(double v) { return std::round(v * kSnap) / kSnap; }
    double AngleOf(const WU_DevicePoint& p) const {
        return std::atan2((p.y - cy) / ry, (p.x - cx) / rx);
    }
};

Ellipse EllipseIn(const WU_DeviceRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2, (r.right - r.left) / 2,
            (r.bottom - r.top) / 2};
}

WU_DeviceRect Ordered(const WU_DevicePoint& a, const WU_DevicePoint& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Points along the ellipse from `start`, turning `sweep` radians (negative: counter-clockwise
// on a device whose y grows downward).
void AppendArcPoints(std::vector<WU_DevicePoint>& out, const Ellipse& e, double start, double sweep,
                     int segments) {
    for (int i = 0; i <= segments; ++i) {
        out.push_back(e.At(start + sweep * i / segments));
    }
}

} // namespace

WU_MetafilePlayer::WU_MetafilePlayer(const WU_MetafileProgram& program, WU_DeviceContext& context)
    : program_(program), context_(context), slots_(program.objectSlots, -1) {}

void WU_MetafilePlayer::Play() {
    if (context_.Surface() == nullptr) {
        return;
    }
    context_.SetBrush(state_.brush);
    context_.SetFillRule(WU_FillRule::Alternate);
    ApplyPen();
    for (const WU_MetafileCommand& command : program_.commands) {
        Step(command);
    }
    // States the metafile saved and never restored would otherwise be left on the caller's
    // context.
    while (!saved_.empty()) {
        saved_.pop_back();
        context_.RestoreState();
    }
}

WU_DevicePoint WU_MetafilePlayer::Device(double x, double y) const {
    return context_.Metrics().LogicalToDevice(x, y);
}

WU_DeviceRect WU_MetafilePlayer::DeviceRect(const int32_t* a) const {
    return Ordered(Device(a[0], a[1]), Device(a[2], a[3]));
}

std::vector<WU_DevicePoint> WU_MetafilePlayer::DevicePoints(uint32_t first, uint32_t count) const {
    std::vector<WU_DevicePoint> out;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const UT_IntPoint& p = program_.points[first + i];
        out.push_back(Device(p.x, p.y));
    }
    return out;
}

// Pen widths are logical units, so they follow the mapping in force when drawing.
void WU_MetafilePlayer::ApplyPen() {
    WU_Pen pen = state_.pen;
    pen.width = std::abs(Device(pen.width, 0).x - Device(0, 0).x);
    context_.SetPen(pen);
}

void WU_MetafilePlayer::Select(const WU_MetafileObject& object) {
    switch (object.kind) {
    case WU_MetafileObject::Kind::Pen:
        state_.pen = object.pen;
        ApplyPen();
        break;
    case WU_MetafileObject::Kind::Brush:
        state_.brush = object.brush;
        context_.SetBrush(state_.brush);
        break;
    case WU_MetafileObject::Kind::Font:
        state_.font = object.font;
        break;
    case WU_MetafileObject::Kind::Other:
        break;
    }
}

void WU_MetafilePlayer::FillOnly(std::span<const WU_DevicePoint> points) {
    WU_DrawingSurface& surface = *context_.Surface();
    surface.SetPen(kNoPen);
    surface.Polygon(points);
    ApplyPen();
}

void WU_MetafilePlayer::Step(const WU_MetafileCommand& c) {
    using Op = WU_MetafileOp;
    WU_DrawingSurface& surface = *context_.Surface();
    DeviceMetrics& metrics = context_.Metrics();
    switch (c.op) {
    case Op::SetWindowOrg:
        metrics.windowOrigin = {c.a[0], c.a[1]};
        break;
    case Op::SetViewportOrg:
        metrics.viewportOrigin = {c.a[0], c.a[1]};
        break;
    case Op::SetWindowExt:
        if (metrics.SetWindowExtent({c.a[0], c.a[1]})) {
            ApplyPen();
        }
        break;
    case Op::SetViewportExt:
        if (metrics.SetViewportExtent({c.a[0], c.a[1]})) {
            ApplyPen();
        }
        break;
    case Op::SetFillRule:
        context_.SetFillRule(c.a[0] != 0 ? WU_FillRule::Winding : WU_FillRule::Alternate);
        break;
    case Op::Save:
        saved_.push_back(state_);
        context_.SaveState();
        break;
    case Op::Restore:
        for (int32_t i = 0; i < c.a[0] && !saved_.empty(); ++i) {
            state_ = saved_.back();
            saved_.pop_back();
            context_.RestoreState();
        }
        break;
    case Op::Create:
        slots_[static_cast<size_t>(c.a[0])] = c.a[1];
        break;
    case Op::Select:
        Select(program_.objects[static_cast<size_t>(slots_[static_cast<size_t>(c.a[0])])]);
        break;
    case Op::Delete:
        slots_[static_cast<size_t>(c.a[0])] = -1;
        break;
    case Op::MoveTo:
        state_.x = c.a[0], state_.y = c.a[1];
        surface.MoveTo(Device(c.a[0], c.a[1]));
        break;
    case Op::LineTo:
        state_.x = c.a[0], state_.y = c.a[1];
        surface.LineTo(Device(c.a[0], c.a[1]));
        break;
    case Op::Rectangle:
        surface.Rectangle(DeviceRect(c.a));
        break;
    case Op::FillRect:
        FillRect(c);
        break;
    case Op::Ellipse:
        surface.Ellipse(DeviceRect(c.a));
        break;
    case Op::RoundRect:
        RoundRect(c);
        break;
    case Op::Arc:
    case Op::Pie:
    case Op::Chord:
        ArcFigure(c);
        break;
    case Op::Polygon:
        surface.Polygon(DevicePoints(c.first, c.count));
        break;
    case Op::Polyline:
        surface.Polyline(DevicePoints(c.first, c.count));
        break;
    case Op::PolyPolygon:
        PolyPolygon(c);
        break;
    case Op::ClipRect:
        context_.IntersectClipRect(UT_IntRect{c.a[0], c.a[1], c.a[2], c.a[3]});
        break;
    case Op::Bitmap:
        Bitmap(c);
        break;
    case Op::Text:
        Text(c);
        break;
    case Op::SetTextColour:
        state_.textColour = ColourOf(c.a);
        break;
    case Op::SetBackColour:
        state_.backColour = ColourOf(c.a);
        break;
    case Op::SetTextAlign:
        state_.textAlign = c.a[0];
        break;
    }
}

// A block filled with the brush, black or white, inverted when asked, in the record's mix.
void WU_MetafilePlayer::FillRect(const WU_MetafileCommand& c) {
    const auto operand = static_cast<WU_RasterOperand>(c.a[5]);
    WU_Brush brush = operand == WU_RasterOperand::Black   ? WU_Brush{WU_BrushStyle::Solid, kBlack}
                     : operand == WU_RasterOperand::White ? WU_Brush{WU_BrushStyle::Solid, kWhite}
                                                          : state_.brush;
    if (c.a[6] != 0) {
        brush = WU_InvertedBrush(brush);
    }
    const auto mix = static_cast<WU_RasterMix>(c.a[4]);
    WU_DrawingSurface& surface = *context_.Surface();
    surface.SetBrush(brush);
    surface.SetPen(kNoPen);
    if (mix != WU_RasterMix::Copy) {
        surface.SetRasterMix(mix);
    }
    surface.Rectangle(DeviceRect(c.a));
    if (mix != WU_RasterMix::Copy) {
        surface.SetRasterMix(WU_RasterMix::Copy);
    }
    surface.SetBrush(state_.brush);
    ApplyPen();
}

void WU_MetafilePlayer::Bitmap(const WU_MetafileCommand& c) {
    const auto mix = static_cast<WU_RasterMix>(c.count);
    WU_DrawingSurface& surface = *context_.Surface();
    if (mix != WU_RasterMix::Copy) {
        surface.SetRasterMix(mix);
    }
    program_.bitmaps[c.first]->Draw(context_, UT_IntRect{c.a[0], c.a[1], c.a[2], c.a[3]},
                                    UT_IntRect{c.a[4], c.a[5], c.a[6], c.a[7]});
    if (mix != WU_RasterMix::Copy) {
        surface.SetRasterMix(WU_RasterMix::Copy);
    }
}

// The font height is logical units on the vertical axis, so it follows the mapping in force.
// A cell height is taken as the em height: close enough for the faces pictures use.
WU_TextFont WU_MetafilePlayer::TextFont() const {
    const WU_MetafileFont& font = state_.font;
    const double logical = font.height == 0 ? kDefaultTextHeight : std::abs(font.height);
    return WU_TextFont{Windows1252ToUtf8(font.face),
                       std::abs(Device(0, logical).y - Device(0, 0).y),
                       font.weight <= 0 ? kDefaultWeight : font.weight, font.italic};
}

// The text's width (its spacings' sum when it has them, else as the surface measures it) sets
// where it starts for its alignment, and how far the current position moves when drawn from it.
void WU_MetafilePlayer::Text(const WU_MetafileCommand& c) {
    WU_DrawingSurface& surface = *context_.Surface();
    const WU_TextFont font = TextFont();
    const double unitX = Device(1, 0).x - Device(0, 0).x;
    double width = 0;
    if (c.count > 0) {
        const auto spacings = std::span(program_.spacings).subspan(c.a[7], c.count);
        for (const int32_t spacing : spacings) {
            width += spacing * std::abs(unitX);
        }
    } else {
        width = surface.TextWidth(Windows1252ToUtf8(program_.texts[c.first]), font);
    }
    const int32_t align = state_.textAlign;
    const bool fromPosition = (align & kAlignUpdatePosition) != 0;
    const WU_DevicePoint at = fromPosition ? Device(state_.x, state_.y) : Device(c.a[0], c.a[1]);
    const int32_t horizontal = align & kAlignHorizontal;
    const double before = horizontal == kAlignCentre  ? width / 2
                          : horizontal == kAlignRight ? width
                                                      : 0;
    if (fromPosition && horizontal != kAlignCentre && unitX != 0) {
        state_.x += (horizontal == kAlignRight ? -width : width) / unitX;
    }
    TextRectangle(c);
    const bool clipped = (c.a[2] & WU_TextClipped) != 0;
    if (clipped) {
        surface.Save();
        surface.IntersectClip(DeviceRect(c.a + 3));
    }
    DrawText(c, {at.x - before, at.y}, font);
    if (clipped) {
        surface.Restore();
    }
}

// An opaque text record fills its rectangle with the back colour before its text.
void WU_MetafilePlayer::TextRectangle(const WU_MetafileCommand& c) {
    if ((c.a[2] & WU_TextOpaque) == 0) {
        return;
    }
    WU_DrawingSurface& surface = *context_.Surface();
    surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, state_.backColour});
    surface.SetPen(kNoPen);
    surface.Rectangle(DeviceRect(c.a + 3));
    surface.SetBrush(state_.brush);
    ApplyPen();
}

// A text with spacings is drawn a character at a time, each where the spacings before it put it.
void WU_MetafilePlayer::DrawText(const WU_MetafileCommand& c, const WU_DevicePoint& start,
                                 const WU_TextFont& font) {
    WU_DrawingSurface& surface = *context_.Surface();
    const std::string& text = program_.texts[c.first];
    const WU_TextAnchor anchor = AnchorOf(state_.textAlign);
    if (c.count == 0) {
        surface.Text(start, Windows1252ToUtf8(text), font, state_.textColour, anchor);
        return;
    }
    const double unitX = std::abs(Device(1, 0).x - Device(0, 0).x);
    double x = start.x;
    for (size_t i = 0; i < text.size(); ++i) {
        surface.Text({x, start.y}, Windows1252ToUtf8(std::string_view(text).substr(i, 1)), font,
                     state_.textColour, anchor);
        x += program_.spacings[c.a[7] + i] * unitX;
    }
}

// Arcs are drawn counter-clockwise as seen on the device, from the ray through the start point
// to the ray through the end point; the same two rays close a pie through the centre and a chord
// straight across.
void WU_MetafilePlayer::ArcFigure(const WU_MetafileCommand& c) {
    const Ellipse e = EllipseIn(DeviceRect(c.a));
    if (!(e.rx > 0) || !(e.ry > 0)) {
        return;
    }
    const double start = e.AngleOf(Device(c.a[4], c.a[5]));
    const double end = e.AngleOf(Device(c.a[6], c.a[7]));
    double turn = start - end;
    while (turn <= 0) {
        turn += kFullTurn;
    }
    const double sweep = -turn;
    WU_DrawingSurface& surface = *context_.Surface();
    if (c.op == WU_MetafileOp::Arc) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(turn / kQuarterTurn - 1e-9)));
        const double step = sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        std::vector<WU_DevicePoint> curve{e.At(start)};
        for (int i = 0; i < pieces; ++i) {
            const double a0 = start + step * i;
            const double a1 = a0 + step;
            curve.push_back({e.cx + e.rx * (std::cos(a0) - k * std::sin(a0)),
                             e.cy + e.ry * (std::sin(a0) + k * std::cos(a0))});
            curve.push_back({e.cx + e.rx * (std::cos(a1) + k * std::sin(a1)),
                             e.cy + e.ry * (std::sin(a1) - k * std::cos(a1))});
            curve.push_back(e.At(a1));
        }
        surface.PolyBezier(curve);
        return;
    }
    std::vector<WU_DevicePoint> outline;
    const int segments =
        std::max(4, static_cast<int>(std::ceil(turn / kFullTurn * kSegmentsPerTurn)));
    AppendArcPoints(outline, e, start, sweep, segments);
    if (c.op == WU_MetafileOp::Pie) {
        outline.push_back({e.cx, e.cy});
    }
    surface.Polygon(outline);
}

void WU_MetafilePlayer::RoundRect(const WU_MetafileCommand& c) {
    const WU_DeviceRect r = DeviceRect(c.a);
    const double scaleX = std::abs(Device(1, 0).x - Device(0, 0).x);
    const double scaleY = std::abs(Device(0, 1).y - Device(0, 0).y);
    const double rx = std::min(std::abs(c.a[4]) * scaleX / 2, (r.right - r.left) / 2);
    const double ry = std::min(std::abs(c.a[5]) * scaleY / 2, (r.bottom - r.top) / 2);
    if (!(rx > 0) || !(ry > 0)) {
        context_.Surface()->Rectangle(r);
        return;
    }
    // Corners clockwise from the top right, each a quarter of an ellipse.
    const Ellipse corners[] = {{r.right - rx, r.top + ry, rx, ry},
                               {r.right - rx, r.bottom - ry, rx, ry},
                               {r.left + rx, r.bottom - ry, rx, ry},
                               {r.left + rx, r.top + ry, rx, ry}};
    std::vector<WU_DevicePoint> outline;
    for (int i = 0; i < 4; ++i) {
        AppendArcPoints(outline, corners[i], -kQuarterTurn + i * kQuarterTurn, kQuarterTurn,
                        kSegmentsPerCorner);
    }
    context_.Surface()->Polygon(outline);
}

// The surface fills one polygon at a time, so the polygons are joined into one for the fill
// (each joined at its first point, the joins walked out and back so they add no area under
// either fill rule) and then outlined one by one.
void WU_MetafilePlayer::PolyPolygon(const WU_MetafileCommand& c) {
    std::vector<std::vector<WU_DevicePoint>> polygons;
    uint32_t next = static_cast<uint32_t>(c.a[0]);
    for (uint32_t i = 0; i < c.count; ++i) {
        const uint32_t size = program_.polygonSizes[c.first + i];
        if (size > 0) {
            polygons.push_back(DevicePoints(next, size));
        }
        next += size;
    }
    if (polygons.empty()) {
        return;
    }
    std::vector<WU_DevicePoint> joined;
    for (const auto& polygon : polygons) {
        joined.insert(joined.end(), polygon.begin(), polygon.end());
        joined.push_back(polygon.front());
    }
    for (size_t i = polygons.size() - 1; i-- > 1;) {
        joined.push_back(polygons[i].front());
    }
    WU_DrawingSurface& surface = *context_.Surface();
    if (state_.brush.style != WU_BrushStyle::Null) {
        FillOnly(joined);
    }
    if (state_.pen.style != WU_PenStyle::Null) {
        surface.SetBrush(WU_Brush{WU_BrushStyle::Null, {}, WU_HatchStyle::Horizontal, nullptr});
        for (const auto& polygon : polygons) {
            surface.Polygon(polygon);
        }
        surface.SetBrush(state_.brush);
    }
}
