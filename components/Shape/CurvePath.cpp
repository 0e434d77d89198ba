/*
 * Holds a chain of cubic curves with their joint bounds, total length and a flatness flag for
 * each, and finds where two such paths cross. Append keeps these in step, and the From functions
 * build on it after clearing. Intersect tries every pair of curves: one is halved down to chords,
 * then the other is halved against each chord, and the hits go into the caller's CrossingList.
 */
#include "Shape/CurvePath.h"

#include "Shape/Crossing.h"
#include "Shape/ShapeOutline.h"

#include <ostream>

namespace {

// A curve's flatness when the caller knows it already (1 or 0), or -1 to work it out.
bool Flat(const BezierCurve& curve, int known) {
    return known >= 0 ? known != 0 : curve.IsFlat();
}

// Segment against a curve over the parameter range a..b of the segment's own curve.
int32_t IntersectSegment(const RealSegment& segment, const BezierCurve& curve, int curveFlat,
                         double a, double b, CrossingList& list, int depth) {
    if (!segment.Bounds().Intersects(curve.Bounds())) {
        return 0;
    }
    // The known flag belongs to the whole curve, so the halves are passed -1 and work out their
    // own flatness.
    if (depth < BezierCurve::kMaxSplitDepth && !Flat(curve, curveFlat)) {
        const auto [first, second] = curve.Halves();
        return IntersectSegment(segment, first, -1, a, b, list, depth + 1) +
               IntersectSegment(segment, second, -1, a, b, list, depth + 1);
    }
    double u = 0.0;
    int side = 0;
    if (!segment.Intersect(RealSegment(curve.P0(), curve.P3()), u, side)) {
        return 0;
    }
    // The segment is never split, so u runs along all of it and maps onto a..b: for 0.5..0.75 and
    // u = 0.4 the parameter is 0.6. A repeated hit adds 0 to the count.
    return list.AddCrossing(segment.PointAt(u), a + (b - a) * u, side);
}

int32_t IntersectCurves(const BezierCurve& mine, int mineFlat, const BezierCurve& other,
                        int otherFlat, double a, double b, CrossingList& list, int depth) {
    if (!mine.Bounds().Intersects(other.Bounds())) {
        return 0;
    }
    if (depth >= BezierCurve::kMaxSplitDepth || Flat(mine, mineFlat)) {
        // Depth starts again at 0 because the other curve has its own halving limit. The chord
        // stands for the range a..b of `mine`, so recorded parameters refer to the original curve.
        return IntersectSegment(RealSegment(mine.P0(), mine.P3()), other, otherFlat, a, b, list, 0);
    }
    const double mid = (a + b) / 2.0;
    const auto [first, second] = mine.Halves();
    return IntersectCurves(first, -1, other, otherFlat, a, mid, list, depth + 1) +
           IntersectCurves(second, -1, other, otherFlat, mid, b, list, depth + 1);
}

} // namespace

// The curve's length as BezierCurve::Length measures it, with its flatness kept for Intersect.
void CurvePath::Append(const BezierCurve& curve) {
    const bool flat = curve.IsFlat();
    curves_.push_back(curve);
    flat_.push_back(flat ? 1 : 0);
    bounds_.Union(curve.Bounds());
    if (flat) {
        length_ += (curve.P3() - curve.P0()).Length();
    } else {
        // Flatness is already known to be false, so the first halving is done here and the halves
        // start at depth 1, without testing the whole curve twice.
        const auto [first, second] = curve.Halves();
        length_ += first.Length(1) + second.Length(1);
    }
}

void CurvePath::Clear() {
    curves_.clear();
    flat_.clear();
    bounds_.SetEmpty();
    length_ = 0.0;
}

void CurvePath::FromRect(const RealRect& r) {
    Clear();
    const RealPoint corners[4] = {r.min, RealPoint(r.max.x, r.min.y), r.max,
                                  RealPoint(r.min.x, r.max.y)};
    // The corner index wraps round, so the fourth side ends at the first corner and the outline is
    // closed.
    for (int i = 0; i < 4; ++i) {
        Append(BezierCurve::FromSegment(RealSegment(corners[i], corners[(i + 1) % 4])));
    }
}

void CurvePath::FromSegment(const RealSegment& s) {
    Clear();
    Append(BezierCurve::FromSegment(s));
}

// Spreads t evenly over the curves, whatever their lengths: with 4 curves, t = 0.625 gives 2.5, so
// index 2 and local 0.5. The path must not be empty, which callers check first.
size_t CurvePath::LocalCurve(double t, double& local) const {
    const double n = static_cast<double>(curves_.size());
    double whole = n * t;
    // Out-of-range or non-finite t keeps to the first or last curve.
    whole = whole > 0.0 ? whole : 0.0;
    // The range is tested before the cast, as converting a value too large for size_t is
    // undefined. t = 1 falls to the last curve with local 1.
    size_t index = whole < n ? static_cast<size_t>(whole) : curves_.size();
    if (index >= curves_.size()) {
        index = curves_.size() - 1;
    }
    // Taken from the unclamped t, so local lies below 0 or above 1 when t is out of range.
    local = n * t - static_cast<double>(index);
    return index;
}

RealPoint CurvePath::PointAt(double t) const {
    if (curves_.empty()) {
        return RealPoint();
    }
    double local = 0.0;
    const size_t index = LocalCurve(t, local);
    return curves_[index].PointAt(local);
}

// The result is the derivative by the curve's local parameter, not a unit vector; its length
// varies with the curve's size.
RealVector CurvePath::DirectionAt(double t) const {
    if (curves_.empty()) {
        return RealVector();
    }
    double local = 0.0;
    const size_t index = LocalCurve(t, local);
    return curves_[index].DerivativeAt(local);
}

void CurvePath::SubPath(const Crossing& a, const Crossing& b, CurvePath& result) const {
    // Cleared before anything is read, so `result` must be a different path from this one. It
    // stays empty when either index is out of range.
    result.Clear();
    const auto valid = [this](int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < curves_.size();
    };
    if (!valid(a.curveIndex) || !valid(b.curveIndex)) {
        return;
    }
    if (a.curveIndex < b.curveIndex) {
        // From curve 1 at 0.5 to curve 3 at 0.25 this gives the second half of curve 1, all of
        // curve 2 and the first quarter of curve 3.
        result.Append(curves_[static_cast<size_t>(a.curveIndex)].Sub(a.t, 1.0));
        for (int32_t i = a.curveIndex + 1; i < b.curveIndex; ++i) {
            result.Append(curves_[static_cast<size_t>(i)]);
        }
        result.Append(curves_[static_cast<size_t>(b.curveIndex)].Sub(0.0, b.t));
    } else {
        result.Append(curves_[static_cast<size_t>(b.curveIndex)].Sub(a.t, b.t));
    }
}

void CurvePath::Move(double dx, double dy) {
    for (size_t i = 0; i < curves_.size(); ++i) {
        curves_[i].Move(dx, dy);
        // Rounding of the moved coordinates can tip a borderline curve, so the flag is worked out
        // afresh. The length is kept, since moving does not change it.
        flat_[i] = curves_[i].IsFlat() ? 1 : 0;
    }
    bounds_.Offset(dx, dy);
}

void CurvePath::Draw(WU_DeviceContext& context) const {
    for (const BezierCurve& curve : curves_) {
        curve.Draw(context);
    }
}

int32_t CurvePath::Intersect(const CurvePath& other, CrossingList& list) const {
    if (!bounds_.Intersects(other.bounds_)) {
        return 0;
    }
    int32_t added = 0;
    for (size_t i = 0; i < curves_.size(); ++i) {
        // Crossings are recorded by the curve of this path, not of `other`. Taking these curves in
        // rising order is what lets the list place new crossings by looking back only a little.
        list.SetCurrentIndex(static_cast<int32_t>(i));
        for (size_t j = 0; j < other.curves_.size(); ++j) {
            added += IntersectCurves(curves_[i], flat_[i], other.curves_[j], other.flat_[j], 0.0,
                                     1.0, list, 0);
        }
    }
    return added;
}

// For an outline of neither kind the answer is false and `result` keeps what it held.
bool ToCurvePath(const ShapeOutline& outline, CurvePath& result) {
    if (const auto* path = dynamic_cast<const PathOutline*>(&outline)) {
        result.FromSegment(path->Segment());
        return true;
    }
    if (const auto* curve = dynamic_cast<const CurveOutline*>(&outline)) {
        result = curve->Path();
        return true;
    }
    return false;
}

// Writes the count, then one line of four points for each curve, with no line end after the last.
std::ostream& operator<<(std::ostream& os, const CurvePath& path) {
    os << path.Count();
    for (size_t i = 0; i < path.Count(); ++i) {
        const BezierCurve& c = path[i];
        os << '\n' << c.P0() << ' ' << c.P1() << ' ' << c.P2() << ' ' << c.P3();
    }
    return os;
}
