#include "Style/PlacementGeometry.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/ShapeKinds.h"

#include <cmath>

namespace {

bool SameChoice(const UT_LengthChoice& a, const UT_LengthChoice& b) {
    return a.GetMode() == b.GetMode() &&
           std::fabs(a.GetLength() - b.GetLength()) <= kGeometryTolerance;
}

// The start of a stretch of `size` inside [min, max] as the choice aligns it; a mode that aligns
// nothing leaves `start` as it was.
double Align(double size, double min, double max, const UT_LengthChoice& choice, double start) {
    switch (choice.GetMode()) {
    case 0:
        return min + ((max - min) - size) / 2;
    case 1:
        return min;
    case 2:
        return max - size;
    case UT_LengthChoice::GivenLength:
        return choice.GetLength();
    default:
        return start;
    }
}

// Scales the content by the smaller of the two ratios and aligns it along the axis that has room.
void FitInside(const PlacementGeometry& placement, double width, double height, const RealRect& f,
               RectangleShape& result) {
    const double sx = (f.max.x - f.min.x) / width;
    const double sy = (f.max.y - f.min.y) / height;
    if (sy >= sx) {
        const double h = sx * height;
        const double y0 = Align(h, f.min.y, f.max.y, placement.vertical, f.min.y);
        result.SetRect(RealRect(f.min.x, y0, f.max.x, y0 + h));
    } else {
        const double w = sy * width;
        const double x0 = Align(w, f.min.x, f.max.x, placement.horizontal, f.min.x);
        result.SetRect(RealRect(x0, f.min.y, x0 + w, f.max.y));
    }
}

// Places the content unscaled and keeps what the frame shows of it.
void FitNatural(const PlacementGeometry& placement, double width, double height, const RealRect& f,
                RectangleShape& content, RectangleShape& result) {
    const double x0 = Align(width, f.min.x, f.max.x, placement.horizontal, f.min.x);
    const double y0 = Align(height, f.min.y, f.max.y, placement.vertical, f.min.y);
    const RealRect placed(x0, y0, x0 + width, y0 + height);
    RealRect visible = placed.Intersection(f);
    result.SetRect(placed);
    if (!visible.IsEmpty()) {
        result.SetRect(visible);
        visible.Offset(-x0, -y0);
    }
    content.SetRect(visible);
}

// Scales the content by the larger ratio so that it covers the frame; the content keeps the part
// the frame shows. A frame of no size shows the content whole rather than dividing by nothing.
void FitFill(const PlacementGeometry& placement, double width, double height,
             const RectangleShape& frame, RectangleShape& content, RectangleShape& result) {
    const RealRect& f = frame.Rect();
    result = frame;
    const double sx = (f.max.x - f.min.x) / width;
    const double sy = (f.max.y - f.min.y) / height;
    const double s = sy > sx ? sy : sx;
    if (!(s > 0.0) || !std::isfinite(1.0 / s)) {
        return;
    }
    double x0 = f.min.x;
    double y0 = f.min.y;
    if (sy > sx) {
        x0 = Align(s * width, f.min.x, f.max.x, placement.horizontal, x0);
    } else {
        y0 = Align(s * height, f.min.y, f.max.y, placement.vertical, y0);
    }
    content = frame;
    content.Move(-f.min.x, -f.min.y);
    content.ScaleAbout(RealPoint(0.0, 0.0), 1.0 / s, 1.0 / s);
    content.Move((f.min.x - x0) / s, (f.min.y - y0) / s);
}

} // namespace

void PlacementGeometry::Fit(double width, double height, const RectangleShape& frame,
                            RectangleShape& content, RectangleShape& result,
                            bool fillAsInside) const {
    content.SetRect(RealRect(0.0, 0.0, width, height));
    if (std::fabs(width) <= kGeometryTolerance || std::fabs(height) <= kGeometryTolerance ||
        fitMode == kKeepPlacement) {
        result = frame;
        return;
    }
    if (fitMode == kFitInside || (fitMode == kFill && fillAsInside)) {
        FitInside(*this, width, height, frame.Rect(), result);
    } else if (fitMode == kNaturalSize) {
        FitNatural(*this, width, height, frame.Rect(), content, result);
    } else if (fitMode == kFill) {
        FitFill(*this, width, height, frame, content, result);
    }
}

bool PlacementGeometry::Equal(const PlacementGeometry& a, const PlacementGeometry& b) {
    return SameChoice(a.horizontal, b.horizontal) && SameChoice(a.vertical, b.vertical) &&
           a.fitMode == b.fitMode;
}

void WritePlacementRecord(coll::BinaryOutStream& stream, const PlacementGeometry& value) {
    WriteLengthChoicePair(stream, value.horizontal, value.vertical);
    stream.Put(value.fitMode);
}

void ReadPlacementRecord(coll::BinaryInStream& stream, PlacementGeometry& value) {
    ReadLengthChoicePair(stream, value.horizontal, value.vertical);
    int32_t fitMode = 0;
    stream.Get(fitMode);
    if (!stream.Fail()) {
        value.fitMode = fitMode;
    }
}
