#pragma once

#include "ui/document/UI_SnapTracker.h"

#include "Shape/ShapeKinds.h"

class UI_PageItemBox;
class UI_ViewMapping;

// The tracker of an item box: it starts on the box's view rectangle, and the box takes every
// rectangle the tracker changes to as its geometry, so the box follows the pointer.
class UI_BoxTracker : public UI_SnapTracker {
public:
    // The box (null for none) and the mapping are borrowed; `bounds` in logical units.
    UI_BoxTracker(const UI_MappingContext& context, UI_PageItemBox* box, UI_ViewMapping& mapping,
                  const std::optional<UT_IntRect>& bounds);

    UI_PageItemBox* Box() const { return box_; }
    // The box's view rectangle, logical units, when the tracker was made.
    const UT_IntRect& StartLogical() const { return startLogical_; }
    // The box's exact geometry when the tracker was made, micrometres.
    const RectangleShape& StartBounds() const { return startBounds_; }

protected:
    void OnChangedRect(const UT_IntRect& deviceRect) override;

private:
    UI_PageItemBox* box_;
    UI_ViewMapping& mapping_;
    UT_IntRect startLogical_;
    RectangleShape startBounds_;
};
