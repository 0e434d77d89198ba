#pragma once

#include "GraphicSupport/RealPoint.h"

#include <iosfwd>

// A rectangle of a minimum and a maximum corner, in micrometres. Comparisons are tolerant: a
// rectangle is empty only when its minimum exceeds its maximum by more than kGeometryTolerance
// on an axis. The canonical empty rectangle is minimum (1000, 1000), maximum (0, 0); any other
// rectangle whose minimum exceeds its maximum is empty too and keeps its corners as they are.
class RealRect {
public:
    // Empty.
    RealRect();
    // The corners taken unchanged, not ordered.
    RealRect(double x0, double y0, double x1, double y1);
    // The bounding box of two points.
    RealRect(const RealPoint& p, const RealPoint& q);

    void Set(double x0, double y0, double x1, double y1);
    void SetEmpty();
    void SetToPoint(const RealPoint& p);
    void SetBounds(const RealPoint& p, const RealPoint& q);

    bool IsEmpty() const;
    bool Contains(const RealPoint& p) const;
    bool Intersects(const RealRect& r) const;

    // Widens the rectangle to take in `p`; an empty rectangle becomes the point.
    void Include(const RealPoint& p);
    // Widens the rectangle to take in `r`; an empty operand changes nothing.
    void Union(const RealRect& r);
    void Intersect(const RealRect& r);
    RealRect Intersection(const RealRect& r) const;
    void IntersectionOf(const RealRect& a, const RealRect& b);

    void Offset(double dx, double dy);
    RealRect& operator+=(const RealVector& v);
    void ScaleAbout(const RealPoint& centre, double fx, double fy);

    // Both corners equal within the tolerance.
    friend bool operator==(const RealRect& a, const RealRect& b) {
        return a.min == b.min && a.max == b.max;
    }

    RealPoint min;
    RealPoint max;
};

std::ostream& operator<<(std::ostream& os, const RealRect& r);
