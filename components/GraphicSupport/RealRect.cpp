/*
 * Rectangle operations whose comparisons allow for the geometry tolerance. Many first ask IsEmpty,
 * because an empty rectangle's corners are not real bounds. Corners may end up out of order by up
 * to the tolerance, and such a rectangle still counts as non-empty.
 */
#include "GraphicSupport/RealRect.h"

#include "GraphicSupport/GeometryTolerance.h"

#include <ostream>

namespace {

constexpr double t = kGeometryTolerance;

// One axis of Include: a value up to the tolerance above the minimum also replaces it.
void IncludeAxis(double value, double& low, double& high) {
    // With low 10 and high 20, a value of 10.05 moves low to 10.05, while 20.05 leaves high at 20.
    if (!(value - t > low)) {
        low = value;
    }
    if (value - t > high) {
        high = value;
    }
}

} // namespace

RealRect::RealRect() {
    // Without this both corners would be (0, 0), which is a real one-point rectangle.
    SetEmpty();
}

RealRect::RealRect(double x0, double y0, double x1, double y1) : min(x0, y0), max(x1, y1) {}

RealRect::RealRect(const RealPoint& p, const RealPoint& q) {
    SetBounds(p, q);
}

void RealRect::Set(double x0, double y0, double x1, double y1) {
    min.Set(x0, y0);
    max.Set(x1, y1);
}

void RealRect::SetEmpty() {
    min.Set(1000.0, 1000.0);
    max.Set(0.0, 0.0);
}

void RealRect::SetToPoint(const RealPoint& p) {
    min = p;
    max = p;
}

void RealRect::SetBounds(const RealPoint& p, const RealPoint& q) {
    // Starting from a point makes the rectangle non-empty, so Include widens it instead of
    // replacing it; the points may come in either order.
    SetToPoint(p);
    Include(q);
}

bool RealRect::IsEmpty() const {
    // Minimum 5.05 with maximum 5 is not empty, 5.2 with 5 is. The negated form also makes a NaN
    // corner count as empty.
    return !(max.x + t >= min.x && max.y + t >= min.y);
}

bool RealRect::Contains(const RealPoint& p) const {
    // The emptiness test is needed because both sides are widened: with minimum 5.15 and maximum
    // 5, the value 5.07 would pass the range tests alone.
    return min.x - t <= p.x && p.x <= max.x + t && min.y - t <= p.y && p.y <= max.y + t &&
           !IsEmpty();
}

bool RealRect::Intersects(const RealRect& r) const {
    return r.min.x - t <= max.x && r.max.x + t >= min.x && r.min.y - t <= max.y &&
           r.max.y + t >= min.y && !IsEmpty() && !r.IsEmpty();
}

void RealRect::Include(const RealPoint& p) {
    if (IsEmpty()) {
        SetToPoint(p);
        return;
    }
    IncludeAxis(p.x, min.x, max.x);
    IncludeAxis(p.y, min.y, max.y);
}

void RealRect::Union(const RealRect& r) {
    if (IsEmpty()) {
        if (r.IsEmpty()) {
            // Two empty operands give the canonical empty rectangle, whatever corners they had.
            SetEmpty();
        } else {
            *this = r;
        }
        return;
    }
    if (r.IsEmpty()) {
        return;
    }
    if (!(r.min.x - t > min.x)) {
        min.x = r.min.x;
    }
    if (!(r.min.y - t > min.y)) {
        min.y = r.min.y;
    }
    if (r.max.x - t > max.x) {
        max.x = r.max.x;
    }
    if (r.max.y - t > max.y) {
        max.y = r.max.y;
    }
}

void RealRect::Intersect(const RealRect& r) {
    const RealRect a = *this;
    IntersectionOf(a, r);
}

RealRect RealRect::Intersection(const RealRect& r) const {
    RealRect result;
    result.IntersectionOf(*this, r);
    return result;
}

void RealRect::IntersectionOf(const RealRect& a, const RealRect& b) {
    const RealRect first = a; // `a` or `b` may be this rectangle
    const RealRect second = b;
    // Takes the larger minimum and the smaller maximum; within the tolerance the first's minimum
    // and the second's maximum win. Spans 0 to 10 and 20 to 30 give 20 to 10, which is empty but
    // not canonical.
    min.x = second.min.x - t > first.min.x ? second.min.x : first.min.x;
    min.y = second.min.y - t > first.min.y ? second.min.y : first.min.y;
    max.x = second.max.x - t > first.max.x ? first.max.x : second.max.x;
    max.y = second.max.y - t > first.max.y ? first.max.y : second.max.y;
}

void RealRect::Offset(double dx, double dy) {
    *this += RealVector(dx, dy);
}

RealRect& RealRect::operator+=(const RealVector& v) {
    min += v;
    max += v;
    return *this;
}

void RealRect::ScaleAbout(const RealPoint& centre, double fx, double fy) {
    // The corners are not reordered afterwards, so a negative factor puts the minimum above the
    // maximum.
    min.ScaleAbout(centre, fx, fy);
    max.ScaleAbout(centre, fx, fy);
}

std::ostream& operator<<(std::ostream& os, const RealRect& r) {
    return os << r.min << ' ' << r.max;
}
