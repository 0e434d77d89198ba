/*
 * Does edge arithmetic for integer rectangles: ordering, intersecting and linear mapping. Mapping
 * is computed in double for each axis by MapCoordinate and returns to integers through
 * UT_TruncateToInt32, so results too large for 32 bits saturate.
 */
#include "Utility/UT_IntRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

int32_t UT_TruncateToInt32(double value) {
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    // NaN is handled first because clamping would pass it on to the cast.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

namespace {

int32_t MapCoordinate(int32_t value, int32_t fromLow, int32_t fromHigh, int32_t toLow,
                      int32_t toHigh) {
    // Subtracting in double avoids overflow when the edges lie further apart than int32_t can
    // hold.
    const double fromExtent = static_cast<double>(fromHigh) - fromLow;
    if (fromExtent == 0.0) {
        return toLow;
    }
    const double toExtent = static_cast<double>(toHigh) - toLow;
    // Mapping 5 from 0..10 onto 0..25 gives 2.5 * 5 + 0.5 = 13.
    return UT_TruncateToInt32(toLow +
                              toExtent / fromExtent * (static_cast<double>(value) - fromLow) + 0.5);
}

} // namespace

void NormaliseRect(UT_IntRect& rect) {
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
    }
    if (rect.bottom < rect.top) {
        std::swap(rect.top, rect.bottom);
    }
}

UT_IntRect IntersectIntRects(const UT_IntRect& a, const UT_IntRect& b) {
    const UT_IntRect common{std::max(a.left, b.left), std::max(a.top, b.top),
                            std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // A rectangle whose edges are out of order also ends here and counts as empty.
    if (common.left >= common.right || common.top >= common.bottom) {
        return UT_IntRect{};
    }
    return common;
}

void MapPointBetweenRects(UT_IntPoint& out, const UT_IntRect& from, const UT_IntRect& to,
                          const UT_IntPoint& point) {
    out.x = MapCoordinate(point.x, from.left, from.right, to.left, to.right);
    out.y = MapCoordinate(point.y, from.top, from.bottom, to.top, to.bottom);
}

void IntersectAndMapRect(UT_IntRect& out, const UT_IntRect& from, const UT_IntRect& to,
                         const UT_IntRect& clip) {
    // Without overlap this is all zeros, so both corners map to the same point and the output has
    // no extent.
    const UT_IntRect common = IntersectIntRects(from, clip);
    UT_IntPoint topLeft;
    UT_IntPoint bottomRight;
    MapPointBetweenRects(topLeft, from, to, {common.left, common.top});
    MapPointBetweenRects(bottomRight, from, to, {common.right, common.bottom});
    out = UT_IntRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
