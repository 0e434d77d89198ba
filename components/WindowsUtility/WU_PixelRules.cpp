/*
 * Pure geometry on device points and rectangles, plus the dash lengths for styled pens. The
 * functions keep no state and return new values, so they can be called in any order.
 */
#include "WindowsUtility/WU_PixelRules.h"

#include <algorithm>
#include <cmath>

WU_DevicePoint WU_PixelCentre(const WU_DevicePoint& point) {
    return WU_DevicePoint{point.x + WU_HalfUnit, point.y + WU_HalfUnit};
}

WU_DevicePoint WU_Toward(const WU_DevicePoint& point, const WU_DevicePoint& target,
                         double distance) {
    const double dx = target.x - point.x;
    const double dy = target.y - point.y;
    const double length = std::hypot(dx, dy);
    // Coinciding points give no direction, and dividing by the zero length would yield NaN
    // coordinates.
    if (length == 0.0) {
        return point;
    }
    // From (0, 0) toward (3, 4) the length is 5, so a distance of 10 gives (6, 8) and -5 gives
    // (-3, -4).
    return WU_DevicePoint{point.x + dx / length * distance, point.y + dy / length * distance};
}

WU_DeviceRect WU_Normalised(const WU_DeviceRect& rect) {
    return WU_DeviceRect{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                         std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

std::span<const double> WU_DashPattern(WU_PenStyle style) {
    // Static because the returned span only points at the array, which must outlive the call.
    static constexpr double dash[] = {18, 6};
    static constexpr double dot[] = {3, 3};
    static constexpr double dashDot[] = {9, 6, 3, 6};
    static constexpr double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case WU_PenStyle::Dash:
        return dash;
    case WU_PenStyle::Dot:
        return dot;
    case WU_PenStyle::DashDot:
        return dashDot;
    case WU_PenStyle::DashDotDot:
        return dashDotDot;
    default:
        return {};
    }
}
