/*
 * Arithmetic, tolerant equality and text output for points and displacements in micrometres. The
 * compound operators do the work, and the binary ones apply them to a copy taken by value.
 * Equality goes through Near, one coordinate at a time.
 */
#include "GraphicSupport/RealPoint.h"

#include "GraphicSupport/GeometryTolerance.h"
#include "Unit/Length.h"

#include <cmath>
#include <ostream>

namespace {

// The limit itself counts as near, and NaN is near nothing. Nearness does not chain: 0 is near
// 0.08 and 0.08 near 0.16, but 0 is not near 0.16.
bool Near(double a, double b) {
    return std::fabs(a - b) <= kGeometryTolerance;
}

} // namespace

double RealVector::Length() const {
    // The squares are summed in square millimetres and the root is turned back into micrometres:
    // (3000, 4000) gives 9 + 16 = 25, root 5, length 5000.
    return std::sqrt(dy * dy * 1e-6 + dx * dx * 1e-6) * 1000.0;
}

::Angle RealVector::Angle() const {
    return ::Angle(dx * 0.001, dy * 0.001);
}

RealVector& RealVector::operator+=(const RealVector& v) {
    dx += v.dx;
    dy += v.dy;
    return *this;
}

RealVector& RealVector::operator-=(const RealVector& v) {
    dx -= v.dx;
    dy -= v.dy;
    return *this;
}

RealVector& RealVector::operator*=(double factor) {
    dx *= factor;
    dy *= factor;
    return *this;
}

RealVector operator+(RealVector a, const RealVector& b) {
    return a += b;
}

RealVector operator-(RealVector a, const RealVector& b) {
    return a -= b;
}

RealVector operator*(RealVector v, double factor) {
    return v *= factor;
}

RealVector operator*(double factor, RealVector v) {
    return v *= factor;
}

bool operator==(const RealVector& a, const RealVector& b) {
    return Near(a.dx, b.dx) && Near(a.dy, b.dy);
}

RealPoint& RealPoint::operator+=(const RealVector& v) {
    x += v.dx;
    y += v.dy;
    return *this;
}

void RealPoint::ScaleAbout(const RealPoint& centre, double fx, double fy) {
    // With centre 10 and factor 2, 14 becomes 18; factor 0 puts the point on the centre.
    x = centre.x + (x - centre.x) * fx;
    y = centre.y + (y - centre.y) * fy;
}

RealPoint operator+(RealPoint p, const RealVector& v) {
    return p += v;
}

RealVector operator-(const RealPoint& a, const RealPoint& b) {
    return RealVector(a.x - b.x, a.y - b.y);
}

bool operator==(const RealPoint& a, const RealPoint& b) {
    return Near(a.x, b.x) && Near(a.y, b.y);
}

std::ostream& operator<<(std::ostream& os, const RealPoint& p) {
    return os << Length(p.x) << ' ' << Length(p.y);
}

std::ostream& operator<<(std::ostream& os, const RealVector& v) {
    return os << Length(v.dx) << ' ' << Length(v.dy);
}
