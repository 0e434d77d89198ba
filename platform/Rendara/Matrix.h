/*
 * Affine maps and the bounding boxes they carry between spaces. Chains are built with After, whose
 * argument runs first, and Box::Transformed sends corners through Apply and gathers the results
 * with Add. A Box with its sides inverted means "nothing", and the box methods keep to that
 * convention.
 */
#pragma once

#include <cmath>

namespace rendara {

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The transform that applies `first` and then `*this`.
    Matrix After(const Matrix& first) const {
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    void Apply(double& x, double& y) const {
        // The new x waits in nx because the line for y still needs the old one.
        const double nx = a * x + c * y + tx;
        y = b * x + d * y + ty;
        x = nx;
    }
    // For directions and distances: the translation is left out.
    void ApplyVector(double& x, double& y) const {
        const double nx = a * x + c * y;
        y = b * x + d * y;
        x = nx;
    }
    double Determinant() const { return a * d - b * c; }
    // The inverse; false when there is none.
    bool Invert(Matrix& out) const {
        const double det = Determinant();
        // A nearly flat map is refused too: scaling both axes by 1e-160 gives a determinant near
        // 1e-320.
        if (!IsFinite() || !std::isfinite(det) || std::fabs(det) < 1e-300)
            return false;
        out = Matrix{
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
        // The division can still overflow, so out may have been written although the result is
        // false.
        return out.IsFinite();
    }
    bool IsFinite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(tx) && std::isfinite(ty);
    }
    static Matrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// An axis-aligned box; empty until a point is added.
struct Box {
    // Inverted on purpose, so that a fresh box tests as empty.
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;

    bool IsEmpty() const { return x1 < x0 || y1 < y0; }
    void Add(double x, double y) {
        if (IsEmpty()) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::fmin(x0, x);
        y0 = std::fmin(y0, y);
        x1 = std::fmax(x1, x);
        y1 = std::fmax(y1, y);
    }
    void Add(const Box& other) {
        if (other.IsEmpty())
            return;
        Add(other.x0, other.y0);
        Add(other.x1, other.y1);
    }
    // A negative amount shrinks the box, and shrinking past its middle leaves it empty.
    void Grow(double by) {
        if (IsEmpty())
            return;
        x0 -= by;
        y0 -= by;
        x1 += by;
        y1 += by;
    }
    // Boxes that share just an edge or a corner count as meeting.
    bool Intersects(const Box& other) const {
        return !IsEmpty() && !other.IsEmpty() && x0 <= other.x1 && other.x0 <= x1 &&
               y0 <= other.y1 && other.y0 <= y1;
    }
    Box Transformed(const Matrix& m) const {
        Box out;
        if (IsEmpty())
            return out;
        const double xs[2] = {x0, x1};
        const double ys[2] = {y0, y1};
        // All four corners are needed, since a rotation can make any of them the extreme: a
        // quarter turn takes (0,0)-(2,1) to (-1,0)-(0,2).
        for (double x : xs)
            for (double y : ys) {
                double px = x, py = y;
                m.Apply(px, py);
                out.Add(px, py);
            }
        return out;
    }
};

} // namespace rendara
