#pragma once

#include "ui/kit/UI_MappingContext.h"

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class UI_Guide;
class UI_ViewMapping;

// Where a press lands on a tracker: its corner and side handles, the inside (a move), or
// nothing.
enum UI_TrackerHit : int {
    UI_HitNothing = -1,
    UI_HitTopLeft = 0,
    UI_HitTopRight = 1,
    UI_HitBottomRight = 2,
    UI_HitBottomLeft = 3,
    UI_HitTop = 4,
    UI_HitRight = 5,
    UI_HitBottom = 6,
    UI_HitLeft = 7,
    UI_HitMiddle = 8,
};

// How a tracker is drawn, bits: its rectangle solid or dotted, a hatched band around it, and
// the handles inside its corners and sides (only a tracker with handles can be resized).
enum UI_TrackerStyle : int {
    UI_TrackerSolidLine = 1,
    UI_TrackerDottedLine = 2,
    UI_TrackerHatchedBorder = 4,
    UI_TrackerResizeInside = 8,
};

// A value rounded to a multiple of `grid`: a positive value goes up from a remainder of half a
// step (integer division) on, a negative one to the nearer multiple (half a step going up); the
// value itself when the grid is 0 or less.
int32_t UI_RoundToGrid(int32_t grid, int32_t value);

// A rectangle the user moves or resizes with the mouse in a page view, snapping its edges to a
// grid, to the page's guides and into a bounding rectangle, and keeping its proportions (or its
// direction of movement) while Shift was held at the press. The view drives it from its own
// mouse and key events (Begin, Move, then End or Cancel), so it never runs a loop of its own.
//
// The rectangle is in device pixels, ordered (left < right, top < bottom); grid, tolerance,
// bounds and the tracked rectangle are in the view's logical units, whose y grows upward.
class UI_SnapTracker {
public:
    // Handles are squares of this many pixels on the rectangle's corners and sides.
    static constexpr int32_t kHandleSize = 7;

    // `context` is the view's prepared mapping: it converts between pixels and logical units.
    explicit UI_SnapTracker(const UI_MappingContext& context);
    virtual ~UI_SnapTracker();
    UI_SnapTracker(const UI_SnapTracker&) = delete;
    UI_SnapTracker& operator=(const UI_SnapTracker&) = delete;

    void SetRect(const UT_IntRect& deviceRect);
    const UT_IntRect& Rect() const { return rect_; }
    // Sets the grid and the guide tolerance, logical units (0: off).
    void SetGrid(int32_t grid) { grid_ = grid; }
    void SetTolerance(int32_t tolerance) { tolerance_ = tolerance; }
    // The rectangle the tracked corners stay inside, logical units.
    void SetBounds(const std::optional<UT_IntRect>& logical) { bounds_ = logical; }
    // The page's guides (borrowed; null for none).
    void SetGuides(const std::vector<std::unique_ptr<UI_Guide>>* guides) { guides_ = guides; }
    // Grid and tolerance from the process-wide editing preferences, through the view's
    // mapping; a setting that is off gives 0.
    void TakePreferences(const UI_ViewMapping& mapping);

    // The handle or the inside at a device point; corners before sides before the inside.
    int HitTest(const UT_IntPoint& point) const;
    // Whether the rectangle has room for a handle: a side's handle needs the side three handles
    // long, so a small box keeps its corners apart.
    bool HasHandle(int handle) const;
    // A handle's square, inside the rectangle at its corner or the middle of its side.
    UT_IntRect HandleRect(int handle) const;

    // Starts tracking `handle` (a rubber band: the bottom-right corner of an empty rectangle
    // at the point) from the press point.
    void Begin(int handle, const UT_IntPoint& press, bool proportional);
    void BeginRubberBand(const UT_IntPoint& press, bool proportional);
    // The pointer moved: the rectangle follows, adjusted; true when it changed.
    bool Move(const UT_IntPoint& point);
    // Tracking ends where the rectangle is; true when it differs from the start.
    bool End();
    // Tracking ends with the rectangle back where it started.
    void Cancel();
    bool IsTracking() const { return tracking_; }
    int TrackedHandle() const { return handle_; }
    const UT_IntRect& StartRect() const { return startRect_; }
    // The last changed rectangle, logical units (y up: top > bottom).
    const std::optional<UT_IntRect>& Logical() const { return logical_; }

protected:
    // Snaps a rectangle the pointer proposes: proportions, grid, guides, bounds.
    virtual void AdjustRect(int handle, UT_IntRect& deviceRect);
    // The rectangle changed; stores it in logical units, snapped.
    virtual void OnChangedRect(const UT_IntRect& deviceRect);
    const UI_MappingContext& Context() const { return context_; }

private:
    void Constrain(int handle, UT_IntRect& rect);
    void SnapToGuides(int handle, UT_IntRect& logical) const;
    UT_IntRect ToLogical(const UT_IntRect& device) const;
    UT_IntRect ToDevice(const UT_IntRect& logical) const;
    void RoundToGrid(UT_IntRect& logical) const;
    void ClampToBounds(UT_IntRect& logical) const;

    UI_MappingContext context_;
    UT_IntRect rect_;
    int32_t grid_ = 0;
    int32_t tolerance_ = 0;
    std::optional<UT_IntRect> bounds_;
    const std::vector<std::unique_ptr<UI_Guide>>* guides_ = nullptr;
    std::optional<UT_IntRect> logical_;
    bool tracking_ = false;
    int handle_ = UI_HitNothing;
    UT_IntPoint press_;
    UT_IntRect startRect_;
    bool proportional_ = false;
    bool lockHorizontal_ = false;
    bool lockVertical_ = false;
    double aspect_ = 0.0;
};
