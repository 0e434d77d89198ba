/*
 * Makes the kinds of glue from their widths and order, and reports how far a glue was set from its
 * natural width.
 */
#include "Typesetter/TypesetItem.h"

void TypesetItem::SetMaximum(double maximum) {
    maximum_ = maximum;
    if (order_ != static_cast<int32_t>(ItemOrder::Word) &&
        order_ != static_cast<int32_t>(ItemOrder::Finite)) {
        order_ = static_cast<int32_t>(ItemOrder::Finite);
    }
}

std::unique_ptr<GlueItem> GlueItem::Fixed(double width) {
    return std::make_unique<GlueItem>(width, width, width, ItemOrder::Rigid);
}

std::unique_ptr<GlueItem> GlueItem::Stretchable(double minimum, double natural, double maximum) {
    return std::make_unique<GlueItem>(minimum, natural, maximum, ItemOrder::Finite);
}

std::unique_ptr<GlueItem> GlueItem::Fill(double minimum, double natural, ItemOrder order) {
    // The maximum of 0 is not a limit: for fill orders neither Stretchability nor SetWidth looks
    // at it.
    return std::make_unique<GlueItem>(minimum, natural, 0.0, order);
}

int32_t GlueItem::DeviationPerMille() const {
    // A glue of no natural width or no room to stretch has no share to report against.
    if (Current() <= Natural() + kLengthTolerance) {
        // Shrinking is measured against the natural width and comes out positive: 200 set to 150
        // gives 250.
        return Natural() == 0.0
                   ? 0
                   : static_cast<int32_t>(1000.0 * (Natural() - Current()) / Natural());
    }
    const bool bounded = Order() == static_cast<int32_t>(ItemOrder::Word) ||
                         Order() == static_cast<int32_t>(ItemOrder::Finite);
    if (bounded && Maximum() > Natural()) {
        // Stretching is measured against the room up to the maximum: natural 200, maximum 300 and
        // current 250 give 500.
        return static_cast<int32_t>(1000.0 * (Current() - Natural()) / (Maximum() - Natural()));
    }
    return 100;
}
