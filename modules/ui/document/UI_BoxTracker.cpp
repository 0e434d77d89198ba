/*
 * Ties a tracker to one item box: the box's bounds are mapped to logical and then device units for
 * the starting rectangle, and changed rectangles go back into the box through the same mapping.
 */
#include "ui/document/UI_BoxTracker.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_ViewMapping.h"

UI_BoxTracker::UI_BoxTracker(const UI_MappingContext& context, UI_PageItemBox* box,
                             UI_ViewMapping& mapping, const std::optional<UT_IntRect>& bounds)
    : UI_SnapTracker(context), box_(box), mapping_(mapping) {
    SetBounds(bounds);
    TakePreferences(mapping);
    if (box_ != nullptr) {
        startBounds_ = box_->ReadBounds();
        startLogical_ = mapping_.DocToViewRect(box_->ReadBounds());
        const UT_IntPoint a = context.LPtoDP(UT_IntPoint{startLogical_.left, startLogical_.top});
        const UT_IntPoint b =
            context.LPtoDP(UT_IntPoint{startLogical_.right, startLogical_.bottom});
        SetRect(UT_IntRect{a.x, a.y, b.x, b.y});
    }
}

void UI_BoxTracker::OnChangedRect(const UT_IntRect& deviceRect) {
    UI_SnapTracker::OnChangedRect(deviceRect);
    // Logical() is read after the base class has handled the new rectangle; without a box or a
    // logical rectangle nothing is written.
    if (box_ != nullptr && Logical()) {
        (void)box_->SetBoundsFromView(*Logical(), mapping_);
        box_->Document().UpdateFrameInformation(box_);
    }
}
