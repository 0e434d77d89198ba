#pragma once

#include "Unit/Angle.h"

#include <iosfwd>

// A displacement in micrometres. Equality is tolerant (kGeometryTolerance per coordinate).
struct RealVector {
    double dx = 0.0;
    double dy = 0.0;

    constexpr RealVector() = default;
    constexpr RealVector(double x, double y) : dx(x), dy(y) {}
    void Set(double x, double y) {
        dx = x;
        dy = y;
    }

    double Length() const;
    ::Angle Angle() const;

    RealVector& operator+=(const RealVector& v);
    RealVector& operator-=(const RealVector& v);
    RealVector& operator*=(double factor);
};

RealVector operator+(RealVector a, const RealVector& b);
RealVector operator-(RealVector a, const RealVector& b);
RealVector operator*(RealVector v, double factor);
RealVector operator*(double factor, RealVector v);
bool operator==(const RealVector& a, const RealVector& b);

// A point in micrometres. Equality is tolerant (kGeometryTolerance per coordinate).
struct RealPoint {
    double x = 0.0;
    double y = 0.0;

    constexpr RealPoint() = default;
    constexpr RealPoint(double px, double py) : x(px), y(py) {}
    void Set(double px, double py) {
        x = px;
        y = py;
    }

    RealPoint& operator+=(const RealVector& v);
    // Moves the point away from (or toward) `centre` by the factors.
    void ScaleAbout(const RealPoint& centre, double fx, double fy);
};

RealPoint operator+(RealPoint p, const RealVector& v);
RealVector operator-(const RealPoint& a, const RealPoint& b);
bool operator==(const RealPoint& a, const RealPoint& b);

// Diagnostic text forms: each coordinate as a length in millimetres ("1.5 mm 2 mm").
std::ostream& operator<<(std::ostream& os, const RealPoint& p);
std::ostream& operator<<(std::ostream& os, const RealVector& v);
