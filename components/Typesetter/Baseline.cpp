/*
 * Finds points by scaling the parameter by the length and stepping along a unit vector, so 0.5 on
 * a baseline 200 long lies 100 from its start.
 */
#include "Typesetter/Baseline.h"

#include <algorithm>
#include <cmath>

StraightBaseline::StraightBaseline(RealPoint start, RealVector direction, double length)
    : start_(start), unit_(0.0, 0.0), length_(std::max(length, 0.0)) {
    const double norm = std::hypot(direction.dx, direction.dy);
    if (norm > 0.0) {
        unit_ = RealVector(direction.dx / norm, direction.dy / norm);
    }
}

RealPoint StraightBaseline::PointAt(double parameter) const {
    const double distance = parameter * length_;
    return {start_.x + unit_.dx * distance, start_.y + unit_.dy * distance};
}
