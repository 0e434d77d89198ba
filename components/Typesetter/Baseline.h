#pragma once

#include "GraphicSupport/RealPoint.h"
#include "Utility/UT_NodePool.h"

// The path a line's letters stand on. Letters are placed by parameter: the distance from the
// start of the path divided by its length, so a slanted or curved path needs nothing else.
class BaselinePath {
public:
    // A layout makes a baseline for every line segment.
    UT_POOLED_ALLOCATION

    virtual ~BaselinePath() = default;
    // Micrometres; 0 for a path with no room on it.
    virtual double Length() const = 0;
    virtual RealPoint PointAt(double parameter) const = 0;
};

// A straight baseline from a start point in a direction (made a unit vector; no direction
// gives a point), of a length in micrometres.
class StraightBaseline : public BaselinePath {
public:
    StraightBaseline(RealPoint start, RealVector direction, double length);

    double Length() const override { return length_; }
    RealPoint PointAt(double parameter) const override;

private:
    RealPoint start_;
    RealVector unit_;
    double length_;
};
