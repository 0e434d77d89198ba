#pragma once

#include "GraphicSupport/RealPoint.h"
#include "Shape/ShapeKinds.h"
#include "Unit/MeasureUnit.h"
#include "Utility/UT_IntRect.h"

class Shape;

// The mapping of a zoom view between lengths of the model (micrometres) and the view's logical
// units, which are the unit of its mapping mode: 0.1 mm in the lo-metric mode, 0.01 mm in the
// hi-metric mode, and nothing (every length 0) in any other. Logical y grows upward, as the
// model's does; the flip to the device's downward y happens once, in the device context's
// mapping (UI_ZoomView::ApplyMapping and the page view's origin).
//
// Each conversion answers a reference to a result the mapping keeps, which the next call of
// the same conversion overwrites: callers copy the value out before converting again.
class UI_ViewMapping : public MeasureUnit {
public:
    UI_ViewMapping() : MeasureUnit(LoMetric) {}

    // The unit kind that goes with a mapping mode (UI_MapMode...).
    static uint32_t UnitKindForMode(int mode);
    void SetFromMode(int mode) { kind = UnitKindForMode(mode); }

    const RealPoint& ViewToDocPoint(const UT_IntPoint& point);
    // Truncated toward zero, never rounded.
    const UT_IntPoint& DocToViewPoint(const RealPoint& point);
    // The corners are put in order first: the shape runs from the smaller to the larger x and y.
    const RectangleShape& ViewToDocRect(const UT_IntRect& rect);
    // The shape's bounds, each corner truncated toward zero, then ordered with left <= right and
    // top >= bottom (view y grows upward).
    const UT_IntRect& DocToViewRect(const Shape& shape);

private:
    RectangleShape docRect_;
    RealPoint docPoint_;
    UT_IntRect viewRect_;
    UT_IntPoint viewPoint_;
};
