#pragma once

#include "GraphicSupport/RealRect.h"
#include "GraphicSupport/RealSegment.h"

#include <utility>

class WU_DeviceContext;

// A cubic curve of four control points, with the bounding box of the points.
//
// Curves are measured, drawn and intersected by halving them until they are flat within
// 0.1 mm. Halving stops at kMaxSplitDepth whatever the curve looks like: a real curve on a page
// is flat long before that, and one that is not (non-finite or absurdly large points from a
// damaged file) is then taken as its chord instead of recursing without end.
class BezierCurve {
public:
    static constexpr int kMaxSplitDepth = 12;
    // Square millimetres: a control point nearer than 0.1 mm to the chord counts as on it.
    static constexpr double kFlatnessSquared = 0.01;

    BezierCurve() = default;
    BezierCurve(const RealPoint& p0, const RealPoint& p1, const RealPoint& p2,
                const RealPoint& p3) {
        SetPoints(p0, p1, p2, p3);
    }

    void SetPoints(const RealPoint& p0, const RealPoint& p1, const RealPoint& p2,
                   const RealPoint& p3);
    // A straight curve along the segment, its inner points at thirds.
    static BezierCurve FromSegment(const RealSegment& s);

    const RealPoint& P0() const { return p_[0]; }
    const RealPoint& P1() const { return p_[1]; }
    const RealPoint& P2() const { return p_[2]; }
    const RealPoint& P3() const { return p_[3]; }
    const RealRect& Bounds() const { return bounds_; }

    RealPoint PointAt(double t) const;
    RealVector DerivativeAt(double t) const;
    std::pair<BezierCurve, BezierCurve> SplitAt(double t) const;
    std::pair<BezierCurve, BezierCurve> Halves() const { return SplitAt(0.5); }
    bool IsFlat() const;
    double Length(int depth = 0) const;
    // The part from t0 to t1.
    BezierCurve Sub(double t0, double t1) const;
    void Move(double dx, double dy);
    void Draw(WU_DeviceContext& context, int depth = 0) const;

    // Same four control points (within the tolerance).
    friend bool operator==(const BezierCurve& a, const BezierCurve& b) {
        return a.p_[0] == b.p_[0] && a.p_[1] == b.p_[1] && a.p_[2] == b.p_[2] && a.p_[3] == b.p_[3];
    }

private:
    RealPoint p_[4];
    RealRect bounds_{0.0, 0.0, 0.0, 0.0};
};
