/*
 * Converts points and rectangles both ways between a view's whole logical units and the model's
 * real lengths, through the FromValue and ToValue of the base class, whose unit kind sets the
 * scale. Each conversion fills a member of its own and returns a reference to it, so converting a
 * point leaves the rectangle results alone.
 */
#include "ui/kit/UI_ViewMapping.h"

#include "ui/kit/UI_MappingContext.h"

#include "Shape/Shape.h"

#include <algorithm>

// The unit's table of offered decimals doubles as the map from a mapping mode to its unit: the
// 0.1 mm mode gives LoMetric, the 0.01 mm mode HiMetric, every other mode no unit.
uint32_t UI_ViewMapping::UnitKindForMode(int mode) {
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return mode < 0 ? None : static_cast<uint32_t>(DefaultDecimals(static_cast<uint32_t>(mode)));
}

const RealPoint& UI_ViewMapping::ViewToDocPoint(const UT_IntPoint& point) {
    docPoint_ =
        RealPoint(FromValue(static_cast<float>(point.x)), FromValue(static_cast<float>(point.y)));
    return docPoint_;
}

const UT_IntPoint& UI_ViewMapping::DocToViewPoint(const RealPoint& point) {
    viewPoint_ =
        UT_IntPoint{UT_TruncateToInt32(ToValue(point.x)), UT_TruncateToInt32(ToValue(point.y))};
    return viewPoint_;
}

const RectangleShape& UI_ViewMapping::ViewToDocRect(const UT_IntRect& rect) {
    // Sorting the edges first keeps the extents from going negative: left 30 and right 10 give a
    // start of 10 units and a width of 20.
    const double x0 = FromValue(static_cast<float>(std::min(rect.left, rect.right)));
    const double y0 = FromValue(static_cast<float>(std::min(rect.top, rect.bottom)));
    const double x1 = FromValue(static_cast<float>(std::max(rect.left, rect.right)));
    const double y1 = FromValue(static_cast<float>(std::max(rect.top, rect.bottom)));
    docRect_ = RectangleShape(x0, y0, x1 - x0, y1 - y0);
    return docRect_;
}

const UT_IntRect& UI_ViewMapping::DocToViewRect(const Shape& shape) {
    const RealRect bounds = shape.Bounds();
    // Top takes the larger y of the bounds, because view y grows upward.
    viewRect_ = UT_IntRect{
        UT_TruncateToInt32(ToValue(bounds.min.x)), UT_TruncateToInt32(ToValue(bounds.max.y)),
        UT_TruncateToInt32(ToValue(bounds.max.x)), UT_TruncateToInt32(ToValue(bounds.min.y))};
    if (viewRect_.left > viewRect_.right) {
        std::swap(viewRect_.left, viewRect_.right);
    }
    if (viewRect_.top < viewRect_.bottom) {
        std::swap(viewRect_.top, viewRect_.bottom);
    }
    return viewRect_;
}
