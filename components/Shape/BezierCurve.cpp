/*
 * Evaluates, splits, measures and draws cubic curves by repeated linear interpolation between
 * their control points. Length and Draw halve a curve until IsFlat accepts it or the depth limit
 * is reached, then use the straight chord. Splitting builds new curves through the constructor, so
 * SetPoints gives every piece its own bounds. Coordinates are micrometres, while flatness is
 * compared in square millimetres.
 */
#include "Shape/BezierCurve.h"

#include "WindowsUtility/WU_DeviceContext.h"

namespace {

// The arithmetic below is written out on coordinates so that it inlines: every curve
// operation halves curves over and over. Each expression is the one the point and vector
// operators evaluate, in the same order, so results are the same to the last bit.

RealPoint Lerp(const RealPoint& a, const RealPoint& b, double t) {
    return RealPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

RealVector Lerp(const RealVector& a, const RealVector& b, double t) {
    return RealVector(a.dx + (b.dx - a.dx) * t, a.dy + (b.dy - a.dy) * t);
}

// Squared distance in square millimetres for micrometre input, against 0.1 mm.
bool Near(const RealPoint& a, const RealPoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    // A distance of 50 gives 2500 * 1e-6 = 0.0025 and is near; 200 gives 0.04 and is not. A NaN
    // coordinate makes the comparison false, so such a curve never looks near and is stopped by
    // the depth limit.
    return dx * dx * 1e-6 + dy * dy * 1e-6 <= BezierCurve::kFlatnessSquared;
}

// RealSegment(start, end).Project(p): the nearest point to p on the line through the chord.
RealPoint ProjectOnChord(const RealPoint& start, const RealPoint& end, const RealPoint& p) {
    const double wx = p.x - start.x;
    const double wy = p.y - start.y;
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double squaredLength = dy * dy * 0.001 + dx * dx * 0.001;
    // A chord without length has no direction, and the division below would be by zero.
    if (squaredLength == 0.0) {
        return start;
    }
    // The scale factors cancel out. For a chord from (0,0) to (1000,0) and p at (250,70),
    // squaredLength is 1000 and the parameter is 0.25 / 1000 * 1000 = 0.25, giving (250,0). It is
    // not clamped, so the result may lie beyond either end.
    const double parameter = ((dy * wy * 1e-6 + dx * wx * 1e-6) / squaredLength) * 1000.0;
    return RealPoint(start.x + dx * parameter, start.y + dy * parameter);
}

} // namespace

// Points and bounds change together here. A Bézier curve stays within the hull of its control
// points, so this box encloses the curve, though it may be larger than needed.
void BezierCurve::SetPoints(const RealPoint& p0, const RealPoint& p1, const RealPoint& p2,
                            const RealPoint& p3) {
    p_[0] = p0;
    p_[1] = p1;
    p_[2] = p2;
    p_[3] = p3;
    bounds_.SetBounds(p0, p1);
    bounds_.Include(p2);
    bounds_.Include(p3);
}

BezierCurve BezierCurve::FromSegment(const RealSegment& s) {
    const RealPoint& start = s.Start();
    const RealVector& d = s.Direction();
    // Inner points at thirds make the parameter proportional to distance: PointAt(0.25) is a
    // quarter of the way along.
    return BezierCurve(start, start + d * (1.0 / 3.0), start + d * (2.0 / 3.0), start + d);
}

RealPoint BezierCurve::PointAt(double t) const {
    const RealPoint a = Lerp(p_[0], p_[1], t);
    const RealPoint b = Lerp(p_[1], p_[2], t);
    const RealPoint c = Lerp(p_[2], p_[3], t);
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
}

RealVector BezierCurve::DerivativeAt(double t) const {
    const RealVector a = p_[1] - p_[0];
    const RealVector b = p_[2] - p_[1];
    const RealVector c = p_[3] - p_[2];
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t) * 3.0;
}

std::pair<BezierCurve, BezierCurve> BezierCurve::SplitAt(double t) const {
    const RealPoint a = Lerp(p_[0], p_[1], t);
    const RealPoint b = Lerp(p_[1], p_[2], t);
    const RealPoint c = Lerp(p_[2], p_[3], t);
    const RealPoint ab = Lerp(a, b, t);
    const RealPoint bc = Lerp(b, c, t);
    const RealPoint mid = Lerp(ab, bc, t);
    // Both parts use the very same point `mid`, so no gap can open between them.
    return {BezierCurve(p_[0], a, ab, mid), BezierCurve(mid, bc, c, p_[3])};
}

bool BezierCurve::IsFlat() const {
    if (p_[0] == p_[1] && p_[2] == p_[3]) {
        return true;
    }
    // With both ends in one place there is no chord to project on, so the inner points are
    // measured against that place; a loop is thus not mistaken for a flat curve.
    if (p_[0] == p_[3]) {
        return Near(p_[1], p_[0]) && Near(p_[2], p_[0]);
    }
    return Near(p_[1], ProjectOnChord(p_[0], p_[3], p_[1])) &&
           Near(p_[2], ProjectOnChord(p_[0], p_[3], p_[2]));
}

double BezierCurve::Length(int depth) const {
    // The depth limit also bounds the work: at most 2^12 = 4096 chords when called with depth 0.
    if (depth >= kMaxSplitDepth || IsFlat()) {
        return (p_[3] - p_[0]).Length();
    }
    const auto [first, second] = Halves();
    return first.Length(depth + 1) + second.Length(depth + 1);
}

BezierCurve BezierCurve::Sub(double t0, double t1) const {
    BezierCurve part = *this;
    if (t0 > 0.0) {
        part = part.SplitAt(t0).second;
        if (t1 < 1.0 && t0 < 1.0) {
            // The first cut leaves only t0..1, so t1 is restated on that remainder: for 0.25 to
            // 0.75 it becomes 0.5 / 0.75 = 2/3. The test on t0 keeps the divisor above zero.
            t1 = (t1 - t0) / (1.0 - t0);
        }
    }
    if (t1 < 1.0) {
        part = part.SplitAt(t1).first;
    }
    return part;
}

void BezierCurve::Move(double dx, double dy) {
    const RealVector v(dx, dy);
    SetPoints(p_[0] + v, p_[1] + v, p_[2] + v, p_[3] + v);
}

void BezierCurve::Draw(WU_DeviceContext& context, int depth) const {
    if (depth >= kMaxSplitDepth || IsFlat()) {
        const RealVector d = p_[3] - p_[0];
        context.DrawLine(p_[0].x, p_[0].y, d.dx, d.dy);
        return;
    }
    const auto [first, second] = Halves();
    first.Draw(context, depth + 1);
    second.Draw(context, depth + 1);
}
