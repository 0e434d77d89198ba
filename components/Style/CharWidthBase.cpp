/*
 * Equality wants the same source, state and factor, but lets measured widths differ by up to
 * kGeometryTolerance.
 */
#include "Style/CharWidthBase.h"

#include "GraphicSupport/GeometryTolerance.h"

#include <cmath>

bool operator==(const CharWidthBase& a, const CharWidthBase& b) {
    return a.source_ == b.source_ && a.state_ == b.state_ && a.factor_ == b.factor_ &&
           std::fabs(a.cachedWidth_ - b.cachedWidth_) <= kGeometryTolerance;
}
