#pragma once

#include "Shape/BezierCurve.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

struct Crossing;
class CrossingList;
class ShapeOutline;

// A chain of cubic curves with their joint bounds and total length. Paths and rectangle edges
// meet as curve paths when they are intersected.
class CurvePath {
public:
    static constexpr size_t kStartCapacity = 10;

    CurvePath() {
        curves_.reserve(kStartCapacity);
        flat_.reserve(kStartCapacity);
    }

    void Append(const BezierCurve& curve);
    void Clear();
    // The four edges of the rectangle as straight curves: top, right, bottom, left.
    void FromRect(const RealRect& r);
    void FromSegment(const RealSegment& s);

    size_t Count() const { return curves_.size(); }
    const BezierCurve& operator[](size_t i) const { return curves_[i]; }
    const RealRect& Bounds() const { return bounds_; }
    double Length() const { return length_; }

    // t runs over the whole chain, each curve taking an equal share. An empty path answers
    // the zero point and vector.
    RealPoint PointAt(double t) const;
    RealVector DirectionAt(double t) const;
    // The part between two crossings of this path, into `result`.
    void SubPath(const Crossing& a, const Crossing& b, CurvePath& result) const;
    void Move(double dx, double dy);
    void Draw(WU_DeviceContext& context) const;
    // Adds to `list` where this path crosses `other`; the number added.
    int32_t Intersect(const CurvePath& other, CrossingList& list) const;

private:
    size_t LocalCurve(double t, double& local) const;

    std::vector<BezierCurve> curves_;
    // 1 where the curve of the same index is flat: worked out once, asked for at every cut.
    std::vector<uint8_t> flat_;
    RealRect bounds_;
    double length_ = 0.0;
};

// The outline as curves: a straight path as one straight curve, a curve outline as its path.
// False for any other outline.
bool ToCurvePath(const ShapeOutline& outline, CurvePath& result);

std::ostream& operator<<(std::ostream& os, const CurvePath& path);
