// The drawing operations of page items: each draws into the slot of the current clip depth.

#include "rd/OutputDevice.h"

#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "RendaraUtility/RdDocumentHeader.h"
#include "Shape/ShapeKinds.h"
#include "Style/ResolvedColour.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleColours.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The same 0.3 mm as the thin outline below, in the other unit: SetStrokeFromStyle multiplies by
// 0.001 before the device gets it, while DrawThinOutline passes its constant on unchanged.
constexpr double kDefaultStrokeWidth = 300.0; // micrometres
constexpr double kThinOutlineWidth = 0.3;     // millimetres
// Distance of a Bézier control point from the end of a quarter arc, as a fraction of the radius.
// It is close to the usual 4/3 · (√2 − 1) ≈ 0.5523, so four cubic curves pass for an ellipse.
constexpr double kEllipseControl = 0.552775;
// Slack for comparing soft edges: an edge of this width or less counts as none in DrawFramedImage.
constexpr double kTolerance = 0.1; // micrometres

// The corners of a rectangle in order: (x0, y0) the minimum, (x1, y1) the maximum.
struct Corners {
    double x0, y0, x1, y1;
    // Sorting each axis on its own keeps widths and heights from going negative: a rectangle given
    // from x = 50 to x = 10 becomes x0 = 10, x1 = 50.
    explicit Corners(const RealRect& r)
        : x0(std::min(r.min.x, r.max.x)), y0(std::min(r.min.y, r.max.y)),
          x1(std::max(r.min.x, r.max.x)), y1(std::max(r.min.y, r.max.y)) {}
};

// Blend end points: mode 1 left to right along the bottom, mode 2 top to bottom along the left.
void BlendPoints(const RealRect& bounds, int32_t mode, RealPoint& p0, RealPoint& p1) {
    // Y grows upwards here, so the top is y1. For bounds (0, 0) to (100, 50), mode 1 gives (0, 0)
    // to (100, 0) and mode 2 gives (0, 50) to (0, 0).
    const Corners c(bounds);
    if (mode == 1) {
        p0 = RealPoint(c.x0, c.y0);
        p1 = RealPoint(c.x1, c.y0);
    } else if (mode == 2) {
        p0 = RealPoint(c.x0, c.y1);
        p1 = RealPoint(c.x0, c.y0);
    } else {
        p0 = p1 = RealPoint();
    }
}

// Both the pen width in SetStrokeFromStyle and the inset in DrawStyledOutline come from here. They
// have to agree, or the stroke would no longer end at the outline.
double StrokeWidthOf(const Style* style) {
    double width = kDefaultStrokeWidth;
    if (style != nullptr) {
        style->GetMeasure(style_attr::RenderLength, width);
    }
    return width;
}

// 1 - inset / extent, or 1 for an extent of nothing (scaling cannot move its edges).
double InsetFactor(double inset, double extent) {
    return extent == 0.0 ? 1.0 : 1.0 - inset / extent;
}

// Hands a shape's outline to the device as the current path.
class PathReceiver : public ShapeValueReceiver {
public:
    // Holds only a reference, so the device must outlive the receiver; ShapePath creates one for
    // the length of a single call.
    explicit PathReceiver(OutputDevice& device) : device_(device) {}
    void Rectangle(const double& x, const double& y, const double& w, const double& h) override {
        device_.RectPath(x, y, w, h);
    }
    void Ellipse(const RealPoint& centre, const double& rx, const double& ry) override {
        device_.EllipsePath(centre, rx, ry);
    }
    void Circle(const RealPoint& centre, const double& radius) override {
        device_.CirclePath(centre, radius);
    }
    void Line(const RealPoint& first, const RealPoint& second) override {
        device_.SegmentPath(first, second);
    }

private:
    OutputDevice& device_;
};

} // namespace

// A rectangle, ellipse or circle to fill and stroke.
struct OutputDevice::StyledOutline {
    // The kind decides which fields count: a rectangle uses rect alone, the others use centre, rx
    // and ry. A circle stores its radius in both rx and ry, because the blend bounds read both.
    enum class Kind { Rectangle, Ellipse, Circle } kind;
    RealRect rect;
    RealPoint centre;
    double rx = 0;
    double ry = 0;
};

void OutputDevice::SetColourFromResolved(const RealRect& bounds, const MeasurePair& colours) {
    const UT_Colour& a = colours.first;
    const UT_Colour& b = colours.second;
    // Two equal colours need no blend even when a mode is set. In the flat case only the first
    // colour is used.
    if (colours.blendMode != 0 && a != b) {
        RealPoint p0, p1;
        BlendPoints(bounds, colours.blendMode, p0, p1);
        SetColourBlend(a.RedFraction(), a.GreenFraction(), a.BlueFraction(), p0, b.RedFraction(),
                       b.GreenFraction(), b.BlueFraction(), p1);
    } else {
        SetColour(a.RedFraction(), a.GreenFraction(), a.BlueFraction());
    }
}

void OutputDevice::SetOpacityFromResolved(const RealRect& bounds, const ScaleFactor& opacities,
                                          const ScaleFactor& factor) {
    // The factor is reduced to one number that scales both ends of a blend: opacities 0.8 to 0.2
    // with a factor of 0.5 run from 0.4 to 0.1.
    const double f = factor.Value();
    if (opacities.kind == 1 || opacities.kind == 2) {
        RealPoint p0, p1;
        BlendPoints(bounds, opacities.kind, p0, p1);
        SetOpacityBlend(opacities.first * f, p0, opacities.second * f, p1);
    } else if (opacities.kind == 3) {
        // This kind takes no end points from the bounds. It blends between the edges of the path,
        // as DrawFramedImage needs for its ring.
        SetOpacityEdgeBlend(opacities.first * f, opacities.second * f);
    } else {
        SetOpacity(opacities.Value() * f);
    }
}

void OutputDevice::SetStrokeFromStyle(const Style* style) {
    const double width = StrokeWidthOf(style);
    RealArray dash;
    if (style != nullptr) {
        style->GetGraphicValue(style_attr::RenderLengths, dash);
    }
    SetDrawStroked();
    // Micrometres to millimetres: the default 300 becomes 0.3.
    SetStrokeWidth(width * 0.001);
    // The pattern's length count is its kind: one length is dotted, two are dash and gap.
    const auto lengths = dash.Values();
    // An empty pattern matches neither branch and leaves the stroke without a dash of its own.
    if (lengths.size() >= 2) {
        SetDash(lengths[0], lengths[1]);
    } else if (lengths.size() == 1) {
        // A dash of no length with round caps is a dot as wide as the stroke. The gap runs from
        // centre to centre, so the width is added: a stroke of 300 and a length of 200 give a step
        // of 500, with 200 clear between dots.
        SetDash(0, width + lengths[0]);
        SetRoundCaps();
    }
}

void OutputDevice::DrawThinOutline(const RealRect& rect) {
    const Corners c(rect);
    // The save and restore keep the black colour and the pen width from reaching later drawing.
    // Unlike a styled stroke, this line is centred on the edge of the rectangle, not moved inside
    // it.
    OpSave();
    SetDrawStroked();
    SetStrokeWidth(kThinOutlineWidth);
    SetColour(0, 0, 0);
    RectPath(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
    DrawPathToSlot();
    OpRestore();
}

// Lays the path moved inwards by the inset and draws nothing itself. The fill passes 0; the stroke
// passes half its width, so that a line centred on the path stays within the outline.
void OutputDevice::OutlinePath(const StyledOutline& outline, double inset) {
    switch (outline.kind) {
    case StyledOutline::Kind::Rectangle: {
        const Corners c(outline.rect);
        RealRect r(c.x0, c.y0, c.x1, c.y1);
        if (inset != 0.0) {
            const RealPoint centre((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
            // Scaling about the centre moves two opposite edges, hence twice the inset. A width of
            // 1000 with an inset of 150 gives 1 - 300 / 1000 = 0.7, so 700 remain and each side
            // moves by 150.
            r.ScaleAbout(centre, InsetFactor(2 * inset, c.x1 - c.x0),
                         InsetFactor(2 * inset, c.y1 - c.y0));
        }
        RectPath(r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y);
        break;
    }
    case StyledOutline::Kind::Ellipse:
        EllipsePath(outline.centre, outline.rx - inset, outline.ry - inset);
        break;
    case StyledOutline::Kind::Circle:
        // A stroke wider than the circle draws a dot, not an arc of negative radius.
        CirclePath(outline.centre, std::max(0.0, outline.rx - inset));
        break;
    }
}

void OutputDevice::DrawStyledOutline(const StyledOutline& outline, const Style* style) {
    ResolvedColour fill;
    ResolvedColour stroke;
    ScaleFactor fillFactor;
    ScaleFactor strokeFactor;
    bool hasFill = false;
    // Without a style the outline is only stroked, with the default width and the colour of an
    // untouched ResolvedColour.
    bool hasStroke = style == nullptr;
    if (style != nullptr) {
        hasFill = ResolveStyleSecondPaletteColour(*style, fill);
        if (hasFill) {
            GetStyleSecondTint(*style, fillFactor);
        }
        hasStroke = ResolveStyleThirdPaletteColour(*style, stroke);
        if (hasStroke) {
            GetStyleThirdTint(*style, strokeFactor);
        }
        // The main colour is used only when the style gives neither a fill nor a stroke colour. It
        // strokes a circle but fills a rectangle or an ellipse. If it is missing too, the method
        // returns before OpSave, so no restore is owed.
        if (!hasFill && !hasStroke) {
            ResolvedColour main;
            ScaleFactor mainFactor;
            if (!ResolveStylePaletteColour(*style, main)) {
                return;
            }
            ResolveStyleTint(*style, mainFactor);
            const bool asStroke = outline.kind == StyledOutline::Kind::Circle;
            (asStroke ? stroke : fill) = main;
            (asStroke ? strokeFactor : fillFactor) = mainFactor;
            (asStroke ? hasStroke : hasFill) = true;
        }
    }
    // Taken from the outline before any inset, so that the blends of fill and stroke span the same
    // extent. A circle of radius 40 about (100, 100) gives 60 to 140 on both axes.
    const RealRect bounds =
        outline.kind == StyledOutline::Kind::Rectangle
            ? outline.rect
            : RealRect(outline.centre.x - outline.rx, outline.centre.y - outline.ry,
                       outline.centre.x + outline.rx, outline.centre.y + outline.ry);
    OpSave();
    // The fill goes first because the stroke lies inside the outline and would otherwise be
    // covered by it.
    if (hasFill) {
        SetDrawOddEven();
        SetColourFromResolved(bounds, fill.Colours());
        SetOpacityFromResolved(bounds, fill.Opacities(), fillFactor);
        OpFinishEdge();
        OutlinePath(outline, 0);
        DrawPathToSlot();
    }
    if (hasStroke) {
        SetStrokeFromStyle(style);
        SetColourFromResolved(bounds, stroke.Colours());
        SetOpacityFromResolved(bounds, stroke.Opacities(), strokeFactor);
        if (outline.kind != StyledOutline::Kind::Rectangle) {
            OpFinishEdge();
        }
        OutlinePath(outline, StrokeWidthOf(style) / 2);
        DrawPathToSlot();
    }
    OpRestore();
}

void OutputDevice::DrawStyledRectangle(const RealRect& rect, const Style* style) {
    DrawStyledOutline({StyledOutline::Kind::Rectangle, rect, {}, 0, 0}, style);
}

void OutputDevice::DrawStyledEllipse(const RealPoint& centre, double rx, double ry,
                                     const Style* style) {
    DrawStyledOutline({StyledOutline::Kind::Ellipse, {}, centre, rx, ry}, style);
}

void OutputDevice::DrawStyledCircle(const RealPoint& centre, double radius, const Style* style) {
    DrawStyledOutline({StyledOutline::Kind::Circle, {}, centre, radius, radius}, style);
}

void OutputDevice::DrawStyledLine(const RealPoint& from, const RealPoint& to, const Style* style) {
    ResolvedColour colour;
    ScaleFactor factor;
    if (style != nullptr) {
        colour.Colours().first = UT_Colour(255, 255, 255, 255);
        // The single | is deliberate: with || a colour that was found would skip the call that
        // reads the tint. Either one is enough to count as a stroke, and the main colour and tint
        // are asked only when both are absent.
        const bool stroke =
            ResolveStyleThirdPaletteColour(*style, colour) | GetStyleThirdTint(*style, factor);
        if (!stroke &&
            !(ResolveStylePaletteColour(*style, colour) | ResolveStyleTint(*style, factor))) {
            return;
        }
    }
    // The ends may come in either order, since BlendPoints sorts them. A line from x = 80 to x =
    // 20 with mode 1 still blends from 20 to 80.
    const RealRect bounds(from, to);
    OpSave();
    SetStrokeFromStyle(style);
    SetColourFromResolved(bounds, colour.Colours());
    SetOpacityFromResolved(bounds, colour.Opacities(), factor);
    SegmentPath(from, to);
    DrawPathToSlot();
    OpRestore();
}

void OutputDevice::EllipsePath(const RealPoint& c, double rx, double ry) {
    const double k = kEllipseControl;
    // Starts at the leftmost point and goes through the greatest y, the rightmost point and the
    // least y. With centre (0, 0), rx = 100 and ry = 50, the first curve leaves (-100, 0) with
    // controls near (-100, 27.6) and (-55.3, 50) and ends at (0, 50).
    MoveTo(RealPoint(c.x - rx, c.y));
    CurveTo(RealPoint(c.x - rx, c.y + k * ry), RealPoint(c.x - k * rx, c.y + ry),
            RealPoint(c.x, c.y + ry));
    CurveTo(RealPoint(c.x + k * rx, c.y + ry), RealPoint(c.x + rx, c.y + k * ry),
            RealPoint(c.x + rx, c.y));
    CurveTo(RealPoint(c.x + rx, c.y - k * ry), RealPoint(c.x + k * rx, c.y - ry),
            RealPoint(c.x, c.y - ry));
    CurveTo(RealPoint(c.x - k * rx, c.y - ry), RealPoint(c.x - rx, c.y - k * ry),
            RealPoint(c.x - rx, c.y));
    OpCloseEdge();
}

void OutputDevice::ShapePath(const Shape& shape) {
    // The shape calls back with its own geometry, so this method needs no switch over shape kinds.
    // The path is left current for the clip or draw that follows.
    PathReceiver receiver(*this);
    shape.GiveValues(receiver);
}

void OutputDevice::ClipFromPath(const Shape& shape, const ScaleFactor* opacities) {
    // The shape serves only for the bounds of an opacity blend; the caller must already have laid
    // the path to clip to. Null opacities leave the current opacity as it is.
    if (opacities != nullptr) {
        SetOpacityFromResolved(shape.Bounds(), *opacities, ScaleFactor());
    }
    OpMakeClip();
}

void OutputDevice::IntersectClipWithPath(const Shape& shape, const ScaleFactor* opacities) {
    if (opacities != nullptr) {
        SetOpacityFromResolved(shape.Bounds(), *opacities, ScaleFactor());
    }
    // Narrows the clip that ClipFromPath made, so it has to come second.
    OpIntersectClip();
}

void OutputDevice::DrawPicture(Image& image, const RealRect& frame, const Shape& placement,
                               ImageDrawing drawing) {
    if (drawing == ImageDrawing::File) {
        DrawImageFile(image, frame, placement);
    } else {
        DrawEngineDocument(image, frame, placement);
    }
}

void OutputDevice::DrawFramedImage(Image& image, const RealRect& frame, const Shape& placement,
                                   const Shape& itemShape, const Style* style, ImageDrawing drawing,
                                   int32_t displayQuality) {
    const RectangleShape frameShape(frame);
    const Corners frameCorners(frame);
    const auto framePath = [&] {
        RectPath(frameCorners.x0, frameCorners.y0, frameCorners.x1 - frameCorners.x0,
                 frameCorners.y1 - frameCorners.y0);
    };
    OpSave();
    if (displayQuality == 0) {
        SetImageTransformStyle("box", 1, 1, 0);
    }
    // The soft edge is at most half the shape across, where the inner shape shrinks to nothing.
    const Corners shapeCorners(itemShape.Bounds());
    const double halfWidth = (shapeCorners.x1 - shapeCorners.x0) / 2;
    const double halfHeight = (shapeCorners.y1 - shapeCorners.y0) / 2;
    double edge = 0;
    // Both limits apply in turn, so the smaller half wins: for a shape of 1000 by 400, an edge of
    // 300 is cut to 200.
    if (style != nullptr && style->GetMeasure(style_attr::FrameMeasure, edge)) {
        if (halfWidth + kTolerance < edge) {
            edge = halfWidth;
        }
        if (halfHeight + kTolerance < edge) {
            edge = halfHeight;
        }
    }
    ScaleFactor factor;
    if (style != nullptr) {
        ResolveStyleTint(*style, factor);
    }
    // Beyond this test neither half can be zero: with a half of 0, a larger edge was cut to 0
    // above. The divisions in the scaling below depend on that.
    std::unique_ptr<Shape> inner = edge > kTolerance ? itemShape.Clone() : nullptr;
    if (inner == nullptr) {
        // When the frame is exactly the bounds of the shape, clipping to the frame would cut
        // nothing more, so one clip is enough.
        if (frame == itemShape.Bounds()) {
            ShapePath(itemShape);
            ClipFromPath(itemShape, &factor);
        } else {
            framePath();
            ClipFromPath(frameShape, nullptr);
            ShapePath(itemShape);
            // Only the second clip carries the tint, so it is applied once to the overlap of frame
            // and shape.
            IntersectClipWithPath(itemShape, &factor);
        }
        DrawPicture(image, frame, placement, drawing);
    } else {
        const RealPoint centre((shapeCorners.x0 + shapeCorners.x1) / 2,
                               (shapeCorners.y0 + shapeCorners.y1) / 2);
        // Each side moves in by the edge: 1000 across with an edge of 100 gives 1 - 100 / 500 =
        // 0.8, leaving 800.
        inner->ScaleAbout(centre, 1 - edge / halfWidth, 1 - edge / halfHeight);
        // Inner shape and ring share a border; smoothing both clips there would cover the same
        // pixels partly twice and show a seam.
        SetAntialiasing(0);
        framePath();
        ClipFromPath(frameShape, nullptr);
        ShapePath(*inner);
        IntersectClipWithPath(*inner, &factor);
        DrawPicture(image, frame, placement, drawing);
        // The ring between the inner shape and the outline fades out towards the outline.
        framePath();
        // The clip has to start afresh for the ring: cut by the inner shape, it would have no area
        // left.
        ClipFromPath(frameShape, nullptr);
        ShapePath(*inner);
        // Keeps the inner outline and the outer one apart as two edges of one path, the inner
        // first, matching the order of the opacities in ring.
        OpFinishEdge();
        ShapePath(itemShape);
        const ScaleFactor ring{factor.Value(), 0.0f, 3};
        IntersectClipWithPath(itemShape, &ring);
        DrawPicture(image, frame, placement, drawing);
        // Switches smoothing on whatever it was before; no earlier value is kept.
        SetAntialiasing(1);
    }
    OpRestore();
}

bool OutputDevice::PlaceImage(Image& image, const RealRect& frame, const Shape& placement,
                              const RealPoint& offset) {
    const RealRect& f = frame;
    const RealRect p = placement.Bounds();
    const ImageLink& link = image.Link();
    const double sx0 = link.xScale;
    const double sy0 = link.yScale;
    const RealPoint l = link.Bounds();
    // Maps the corners of the placement to those of the frame. With a link scale of 2, link bound
    // 10, placement 100 to 300, frame 0 to 400 and no offset, sx is 2 · 400 / 200 = 4 and tx is
    // -(10 + 50) · 4 = -240. Picture x = 60 then lands at 0 and x = 160 at 400.
    const double sx = sx0 * ((f.max.x - f.min.x) / (p.max.x - p.min.x));
    const double sy = sy0 * ((f.max.y - f.min.y) / (p.max.y - p.min.y));
    const double tx = f.min.x - (l.x + p.min.x / sx0 + offset.x) * sx;
    const double ty = f.min.y - (l.y + p.min.y / sy0 + offset.y) * sy;
    // A placement of no size or a link without scale places the picture nowhere; the numbers
    // would not be numbers in the script.
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(tx) || !std::isfinite(ty)) {
        return false;
    }
    // The shift comes before the scale because tx and ty already contain the factor.
    Translate(RealPoint(tx, ty));
    Scale(sx, sy);
    return true;
}

void OutputDevice::DrawImageFile(Image& image, const RealRect& frame, const Shape& placement) {
    OpSave();
    if (PlaceImage(image, frame, placement, RealPoint())) {
        // A reference into the device, so setting it to 1 tells the next image at this clip depth
        // that the slot has been used. An image that could not be placed leaves it unchanged.
        int32_t& flag = SlotFlag(ClipDepth());
        OpImage(image.DrawnFileName(), ClipDepth(), flag != 0);
        flag = 1;
    }
    OpRestore();
}

void OutputDevice::DrawEngineDocument(Image& image, const RealRect& frame, const Shape& placement) {
    RdDocumentHeader document{FileName(image.DrawnFileName())};
    if (!document.IsValid()) {
        return;
    }
    OpSave();
    // Unlike a plain image file, the document has an origin of its own, which PlaceImage adds to
    // the picture coordinates before scaling.
    if (PlaceImage(image, frame, placement, RealPoint(document.OriginX(), document.OriginY()))) {
        int32_t& flag = SlotFlag(ClipDepth());
        OpDocumentImage(document, ClipDepth(), flag != 0);
        flag = 1;
    }
    OpRestore();
}

void OutputDevice::SetTextColour(const AttributeGetter* style) {
    ResolvedColour colour;
    double opacity = 1.0;
    if (style != nullptr && ResolveStylePaletteColour(*style, colour)) {
        // Text takes only the first colour and the first opacity, even where the style defines a
        // blend.
        const UT_Colour& c = colour.Colours().first;
        SetColour(c.RedFraction(), c.GreenFraction(), c.BlueFraction());
        opacity = colour.Opacities().first;
    } else {
        SetColour(0, 0, 0);
    }
    ScaleFactor factor;
    if (style != nullptr && ResolveStyleTint(*style, factor)) {
        // The tint multiplies the opacity of the colour: 0.8 with a tint of 0.5 gives 0.4. It also
        // applies to the black used when no colour is found.
        opacity *= factor.first;
    }
    SetOpacity(opacity);
}

void OutputDevice::DrawRectangleClip(const RealRect& rect, const Style* style) {
    // The opacity is set before the clip is made; without a style the current one stays. There is
    // no save here, so the clip remains in force for the caller.
    if (style != nullptr) {
        ScaleFactor factor;
        ResolveStyleTint(*style, factor);
        SetOpacityFromResolved(rect, ScaleFactor(), factor);
    }
    const Corners c(rect);
    RectPath(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
    OpMakeClip();
}
