/*
 * Builds segments, projects points on their lines and finds where two segments cross. The
 * two-point forms pass through SetStartAndDirection, which also derives the bounds; the end is
 * computed from start and direction when asked for. Moving shifts start and bounds together, so
 * the box need not be rebuilt.
 */
#include "GraphicSupport/RealSegment.h"

#include <ostream>

namespace {

// Products of micrometre coordinates, taken in square millimetres.
double Cross(const RealVector& a, const RealVector& b) {
    return a.dx * b.dy * 1e-6 - a.dy * b.dx * 1e-6;
}

// Whether `value` lies between 0 and `limit`, both included, whatever the sign of `limit`.
bool BetweenZeroAnd(double value, double limit) {
    return limit > 0.0 ? value >= 0.0 && value <= limit : value <= 0.0 && value >= limit;
}

} // namespace

RealSegment::RealSegment() {
    // A default rectangle is empty, so the bounds must be set to the start point here.
    bounds_.SetToPoint(start_);
}

RealSegment::RealSegment(const RealPoint& p, const RealPoint& q) {
    SetFromTwoPoints(p, q);
}

void RealSegment::SetFromTwoPoints(const RealPoint& p, const RealPoint& q) {
    SetStartAndDirection(p, q - p);
}

void RealSegment::SetStartAndDirection(const RealPoint& start, const RealVector& direction) {
    start_ = start;
    direction_ = direction;
    bounds_.SetBounds(start, start + direction);
}

RealPoint RealSegment::PointAt(double t) const {
    return start_ + direction_ * t;
}

RealPoint RealSegment::Project(const RealPoint& p) const {
    const RealVector w = p - start_;
    const RealVector& d = direction_;
    const double squaredLength = d.dy * d.dy * 0.001 + d.dx * d.dx * 0.001;
    if (squaredLength == 0.0) {
        return start_;
    }
    // The factors 1e-6, 0.001 and 1000 cancel out, leaving the dot product over the squared
    // length. For d = (1000, 0) and w = (250, 400) that is 0.25 / 1000 * 1000 = 0.25.
    const double parameter = ((d.dy * w.dy * 1e-6 + d.dx * w.dx * 1e-6) / squaredLength) * 1000.0;
    return PointAt(parameter);
}

bool RealSegment::Intersect(const RealSegment& other, double& parameter, int& orientation) const {
    const RealVector& u = direction_;
    const RealVector& v = other.direction_;
    const RealVector w = start_ - other.start_;
    const double e = Cross(u, v);
    if (e == 0.0) {
        return false;
    }
    // Range tests come before the division, and the outputs stay untouched on false. For u =
    // (2000, 0), v = (0, 2000) and w = (-500, 1000), e is 4, s is 1 and r is 2: the crossing lies
    // at 0.25 here and halfway along the other.
    const double s = Cross(v, w);
    if (!BetweenZeroAnd(s, e)) {
        return false;
    }
    const double r = Cross(u, w);
    if (!BetweenZeroAnd(r, e)) {
        return false;
    }
    parameter = s / e;
    orientation = e < 0.0 ? 1 : 0;
    return true;
}

void RealSegment::Offset(double dx, double dy) {
    *this += RealVector(dx, dy);
}

RealSegment& RealSegment::operator+=(const RealVector& v) {
    start_ += v;
    bounds_ += v;
    return *this;
}

void RealSegment::SetStoredFields(const RealPoint& start, const RealVector& direction,
                                  const RealRect& bounds) {
    // The bounds are taken as given, not derived, so the caller must pass a box that fits the
    // segment.
    start_ = start;
    direction_ = direction;
    bounds_ = bounds;
}

std::ostream& operator<<(std::ostream& os, const RealSegment& s) {
    return os << s.Start() << ' ' << s.End();
}
