#pragma once

#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"

#include <iosfwd>

// A straight segment: a start, a direction (end minus start) and its bounding box, kept in step.
class RealSegment {
public:
    // Starts at (0, 0) with no direction; the bounds are that single point.
    RealSegment();
    RealSegment(const RealPoint& p, const RealPoint& q);

    void SetFromTwoPoints(const RealPoint& p, const RealPoint& q);
    void SetStartAndDirection(const RealPoint& start, const RealVector& direction);

    const RealPoint& Start() const { return start_; }
    const RealVector& Direction() const { return direction_; }
    RealPoint End() const { return start_ + direction_; }
    const RealRect& Bounds() const { return bounds_; }

    // start + direction x t.
    RealPoint PointAt(double t) const;
    // The point of the segment's line nearest to `p` (not limited to the segment). A segment
    // without length answers its start.
    RealPoint Project(const RealPoint& p) const;
    // Whether the two segments cross, ends included. On true, `parameter` is the crossing's
    // place along this segment (0 at the start, 1 at the end) and `orientation` is 1 when the
    // other segment crosses from left to right as seen along this one (y up), else 0. Parallel
    // segments never cross. The tests are exact, without the tolerance.
    bool Intersect(const RealSegment& other, double& parameter, int& orientation) const;

    // Moves the start and the bounds; the direction stays.
    void Offset(double dx, double dy);
    RealSegment& operator+=(const RealVector& v);

    double Length() const { return direction_.Length(); }
    ::Angle Angle() const { return direction_.Angle(); }

    // Start and direction equal within the tolerance.
    friend bool operator==(const RealSegment& a, const RealSegment& b) {
        return a.start_ == b.start_ && a.direction_ == b.direction_;
    }

    // Restores the stored fields as they were written; only the stream readers use this.
    void SetStoredFields(const RealPoint& start, const RealVector& direction,
                         const RealRect& bounds);

private:
    RealPoint start_;
    RealVector direction_;
    RealRect bounds_;
};

// The start point and the end point.
std::ostream& operator<<(std::ostream& os, const RealSegment& s);
