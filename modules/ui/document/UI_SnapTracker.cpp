/*
 * Turns mouse movement into a moved or resized rectangle. Begin stores the rectangle, the press
 * point and the handle; each Move builds a new proposal from that stored start, passes it through
 * AdjustRect and, if the result differs, reports it through OnChangedRect, which keeps a logical
 * copy. Proportions are settled in device pixels, whereas grid, guides and bounds work in logical
 * units, so the adjustment converts there and back. Begin must precede Move, and End or Cancel
 * closes the gesture.
 */
#include "ui/document/UI_SnapTracker.h"

#include "ui/document/UI_Guide.h"
#include "ui/kit/UI_MainFramePreferences.h"
#include "ui/kit/UI_ViewMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Lengths become whole logical units by adding a half and truncating.
int32_t RoundLength(double value) {
    return UT_TruncateToInt32(value + 0.5);
}

} // namespace

// With a grid of 10, 14 becomes 10 and 15 becomes 20, while -16 becomes -20 and -15 becomes -10.
int32_t UI_RoundToGrid(int32_t grid, int32_t value) {
    if (grid <= 0) {
        return value;
    }
    // The sums are done in 64 bits because adding a whole step to a value near the 32-bit limit
    // would overflow; the clamp at the end brings the result back into range.
    const int64_t g = grid;
    const int64_t v = value;
    int64_t rounded = 0;
    if (v >= 0) {
        // Up from the remainder of half a step (integer division) on.
        const int64_t rest = v % g;
        rounded = rest < g / 2 ? v - rest : v - rest + g;
    } else {
        // Below zero a truncating remainder would round toward zero, away from a nearer line:
        // measure from the grid line below and take the nearer one, half a step going up.
        int64_t below = v / g * g;
        // Division truncates toward zero, so for -14 and a grid of 10 it gives -10, which lies
        // above the value; one more step down gives -20, and the remainder is then 6, never
        // negative.
        if (below > v) {
            below -= g;
        }
        const int64_t rest = v - below;
        rounded = 2 * rest < g ? below : below + g;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

UI_SnapTracker::UI_SnapTracker(const UI_MappingContext& context) : context_(context) {}

UI_SnapTracker::~UI_SnapTracker() = default;

// The rectangle is ordered first because HasHandle and HitTest compare its edges as left before
// right and top before bottom.
void UI_SnapTracker::SetRect(const UT_IntRect& deviceRect) {
    rect_ = deviceRect;
    NormaliseRect(rect_);
}

// The preferences are read once, at this call, so a later change of them reaches the tracker only
// through another call.
void UI_SnapTracker::TakePreferences(const UI_ViewMapping& mapping) {
    const UI_EditingPreferences& prefs = UI_GetEditingPreferences();
    grid_ = prefs.snapToGrid ? RoundLength(mapping.ToValue(prefs.gridSize)) : 0;
    tolerance_ = prefs.snapToGuides ? RoundLength(mapping.ToValue(prefs.guideTolerance)) : 0;
}

// With handles of 7 pixels a top or bottom handle needs a width of 21, just enough for two corners
// and the one between them. Corners are there at any size; the inside and a miss have no handle.
bool UI_SnapTracker::HasHandle(int handle) const {
    if (handle == UI_HitTop || handle == UI_HitBottom) {
        return rect_.right - rect_.left >= 3 * kHandleSize;
    }
    if (handle == UI_HitLeft || handle == UI_HitRight) {
        return rect_.bottom - rect_.top >= 3 * kHandleSize;
    }
    return handle >= UI_HitTopLeft && handle <= UI_HitBottomLeft;
}

UT_IntRect UI_SnapTracker::HandleRect(int handle) const {
    // Squares inside the rectangle, whose edges are drawn at left/top and right/bottom.
    const int32_t left = rect_.left;
    // The extra 1 makes the square cover the pixel of the right edge itself: for left 0 and right
    // 99 it starts at 93 and ends before 100, and the middle one starts at 46.
    const int32_t right = rect_.right + 1 - kHandleSize;
    const int32_t top = rect_.top;
    const int32_t bottom = rect_.bottom + 1 - kHandleSize;
    const int32_t midX = (rect_.left + rect_.right + 1 - kHandleSize) / 2;
    const int32_t midY = (rect_.top + rect_.bottom + 1 - kHandleSize) / 2;
    int32_t x = left;
    int32_t y = top;
    switch (handle) {
    case UI_HitTopRight:
        x = right;
        break;
    case UI_HitBottomRight:
        x = right;
        y = bottom;
        break;
    case UI_HitBottomLeft:
        y = bottom;
        break;
    case UI_HitTop:
        x = midX;
        break;
    case UI_HitRight:
        x = right;
        y = midY;
        break;
    case UI_HitBottom:
        x = midX;
        y = bottom;
        break;
    case UI_HitLeft:
        y = midY;
        break;
    default:
        break;
    }
    return UT_IntRect{x, y, x + kHandleSize, y + kHandleSize};
}

int UI_SnapTracker::HitTest(const UT_IntPoint& point) const {
    // The loop follows the order of the enumeration, so where squares overlap in a small rectangle
    // the lower number wins, and corners come before sides.
    for (int handle = UI_HitTopLeft; handle <= UI_HitLeft; ++handle) {
        const UT_IntRect r = HandleRect(handle);
        if (HasHandle(handle) && point.x >= r.left && point.x < r.right && point.y >= r.top &&
            point.y < r.bottom) {
            return handle;
        }
    }
    if (point.x >= rect_.left && point.x < rect_.right && point.y >= rect_.top &&
        point.y < rect_.bottom) {
        return UI_HitMiddle;
    }
    return UI_HitNothing;
}

// The start rectangle taken here is the base of every later Move and what Cancel restores. Both
// direction locks are cleared so that a new move can choose its axis afresh.
void UI_SnapTracker::Begin(int handle, const UT_IntPoint& press, bool proportional) {
    tracking_ = true;
    handle_ = handle;
    press_ = press;
    startRect_ = rect_;
    proportional_ = proportional;
    lockHorizontal_ = false;
    lockVertical_ = false;
    const int32_t height = std::abs(rect_.bottom - rect_.top);
    // A rectangle without height has no usable ratio: the corners then go unconstrained.
    aspect_ = height > 0 ? std::abs(rect_.right - rect_.left) / static_cast<double>(height) : 0.0;
}

// The order matters: the rectangle is emptied first because Begin copies it as the start, and the
// ratio is set last because Begin computes 0 for a rectangle without height. A ratio of 1 makes a
// proportional rubber band a square.
void UI_SnapTracker::BeginRubberBand(const UT_IntPoint& press, bool proportional) {
    rect_ = UT_IntRect{press.x, press.y, press.x, press.y};
    Begin(UI_HitBottomRight, press, proportional);
    aspect_ = 1.0;
}

bool UI_SnapTracker::Move(const UT_IntPoint& point) {
    if (!tracking_) {
        return false;
    }
    // The distance is taken from the press, not from the previous position, so snapping in one
    // step does not add up over the following ones.
    const int32_t dx = point.x - press_.x;
    const int32_t dy = point.y - press_.y;
    UT_IntRect next = startRect_;
    const auto moveLeft = [&] { next.left += dx; };
    const auto moveRight = [&] { next.right += dx; };
    const auto moveTop = [&] { next.top += dy; };
    const auto moveBottom = [&] { next.bottom += dy; };
    switch (handle_) {
    case UI_HitTopLeft:
        moveLeft();
        moveTop();
        break;
    case UI_HitTopRight:
        moveRight();
        moveTop();
        break;
    case UI_HitBottomRight:
        moveRight();
        moveBottom();
        break;
    case UI_HitBottomLeft:
        moveLeft();
        moveBottom();
        break;
    case UI_HitTop:
        moveTop();
        break;
    case UI_HitRight:
        moveRight();
        break;
    case UI_HitBottom:
        moveBottom();
        break;
    case UI_HitLeft:
        moveLeft();
        break;
    case UI_HitMiddle:
        moveLeft();
        moveRight();
        moveTop();
        moveBottom();
        break;
    default:
        return false;
    }
    // Dragging an edge past the opposite one turns the rectangle inside out, so it is ordered
    // again before it is adjusted and compared.
    NormaliseRect(next);
    AdjustRect(handle_, next);
    // A pointer movement that snapping swallows ends here, without a call of OnChangedRect.
    if (next == rect_) {
        return false;
    }
    rect_ = next;
    OnChangedRect(rect_);
    return true;
}

bool UI_SnapTracker::End() {
    tracking_ = false;
    proportional_ = false;
    return !(rect_ == startRect_);
}

// OnChangedRect is called for the restored rectangle too, so that the logical copy goes back along
// with the pixels; without a change there is nothing to report.
void UI_SnapTracker::Cancel() {
    tracking_ = false;
    proportional_ = false;
    if (!(rect_ == startRect_)) {
        rect_ = startRect_;
        OnChangedRect(rect_);
    }
}

void UI_SnapTracker::Constrain(int handle, UT_IntRect& rect) {
    const UT_IntRect& s = startRect_;
    if (handle == UI_HitMiddle) {
        // The first real movement picks the axis with the larger distance, horizontal on a tie,
        // and the lock then holds until the next Begin, even if the pointer later strays further
        // along the other axis.
        if (!lockHorizontal_ && !lockVertical_) {
            const int32_t dx = std::abs(rect.left - s.left);
            const int32_t dy = std::abs(rect.top - s.top);
            if (dx > 0 || dy > 0) {
                (dx < dy ? lockVertical_ : lockHorizontal_) = true;
            }
        }
        if (lockHorizontal_) {
            rect.top = s.top;
            rect.bottom = s.bottom;
        } else if (lockVertical_) {
            rect.left = s.left;
            rect.right = s.right;
        }
        return;
    }
    // Side handles leave the ratio alone, as does a start rectangle without height, whose stored
    // ratio is 0.
    if (handle < UI_HitTopLeft || handle > UI_HitBottomLeft || aspect_ <= 0.0) {
        return;
    }
    const int32_t w = std::abs(rect.right - rect.left);
    const int32_t h = std::abs(rect.bottom - rect.top);
    const double ratio = h > 0 ? static_cast<double>(w) / h : 0.0;
    int32_t width = w;
    int32_t height = h;
    // The side that is too long for the ratio gives way. With a ratio of 2, a proposal of 100 by
    // 80 becomes 100 by 50, and one of 200 by 50 becomes 100 by 50. A height of 0 counts as ratio
    // 0, so 100 by 0 grows to 100 by 50.
    if (aspect_ >= ratio) {
        height = RoundLength(w / aspect_);
    } else {
        width = RoundLength(aspect_ * h);
    }
    // At most one of the two lengths was changed above. The correction goes to the edge on the
    // handle's side, so the opposite corner stays put.
    if (width != w) {
        if (handle == UI_HitTopRight || handle == UI_HitBottomRight) {
            rect.right = rect.left + width;
        } else {
            rect.left = rect.right - width;
        }
    } else if (height != h) {
        if (handle == UI_HitBottomRight || handle == UI_HitBottomLeft) {
            rect.bottom = rect.top + height;
        } else {
            rect.top = rect.bottom - height;
        }
    }
}

// Only the edges that the handle drags are tried against the guides, vertical guides for left and
// right and horizontal ones for top and bottom. An edge further away than the tolerance stays
// where the grid put it.
void UI_SnapTracker::SnapToGuides(int handle, UT_IntRect& r) const {
    const auto snapEdge = [&](int32_t& edge, bool vertical) {
        const int32_t d = UI_NearestGuideOffset(*guides_, edge, vertical);
        if (d != 0 && std::abs(d) <= tolerance_) {
            edge += d;
        }
    };
    // Both edges of an axis move by the smaller offset (the second edge's on a tie).
    const auto snapPair = [&](int32_t& first, int32_t& second, bool vertical) {
        const int32_t d1 = UI_NearestGuideOffset(*guides_, first, vertical);
        const int32_t d2 = UI_NearestGuideOffset(*guides_, second, vertical);
        // One offset serves both edges so that a move keeps its size: with offsets 8 and -3 and a
        // tolerance of 5, both edges move by -3.
        const int32_t d = std::abs(d1) < std::abs(d2) ? d1 : d2;
        if (d != 0 && std::abs(d) <= tolerance_) {
            first += d;
            second += d;
        }
    };
    switch (handle) {
    case UI_HitTopLeft:
        snapEdge(r.left, true);
        snapEdge(r.top, false);
        break;
    case UI_HitTopRight:
        snapEdge(r.right, true);
        snapEdge(r.top, false);
        break;
    case UI_HitBottomRight:
        snapEdge(r.right, true);
        snapEdge(r.bottom, false);
        break;
    case UI_HitBottomLeft:
        snapEdge(r.left, true);
        snapEdge(r.bottom, false);
        break;
    case UI_HitTop:
        snapEdge(r.top, false);
        break;
    case UI_HitRight:
        snapEdge(r.right, true);
        break;
    case UI_HitBottom:
        snapEdge(r.bottom, false);
        break;
    case UI_HitLeft:
        snapEdge(r.left, true);
        break;
    case UI_HitMiddle:
        snapPair(r.left, r.right, true);
        snapPair(r.top, r.bottom, false);
        break;
    default:
        break;
    }
}

// All four edges are rounded, not just the dragged ones, so an edge that started off the grid
// moves onto it as well.
void UI_SnapTracker::RoundToGrid(UT_IntRect& r) const {
    if (grid_ > 0) {
        r.left = UI_RoundToGrid(grid_, r.left);
        r.top = UI_RoundToGrid(grid_, r.top);
        r.right = UI_RoundToGrid(grid_, r.right);
        r.bottom = UI_RoundToGrid(grid_, r.bottom);
    }
}

void UI_SnapTracker::ClampToBounds(UT_IntRect& r) const {
    if (bounds_) {
        const UT_IntRect& b = *bounds_;
        const auto clampX = [&](int32_t& x) {
            // The right bound itself is excluded: bounds from 0 to 100 allow 0 to 99. The max
            // keeps the upper limit from falling below the lower one, which std::clamp does not
            // allow, when the bounds are empty.
            x = std::clamp(x, b.left, std::max(b.left, b.right - 1));
        };
        const auto clampY = [&](int32_t& y) {
            y = std::clamp(y, std::min(b.bottom - 1, b.top), b.top);
        };
        clampX(r.left);
        clampX(r.right);
        clampY(r.top);
        clampY(r.bottom);
    }
}

// The corners are converted as they are and not reordered, so in the result top is normally the
// larger number, as ClampToBounds expects.
UT_IntRect UI_SnapTracker::ToLogical(const UT_IntRect& d) const {
    const UT_IntPoint a = context_.DPtoLP(UT_IntPoint{d.left, d.top});
    const UT_IntPoint b = context_.DPtoLP(UT_IntPoint{d.right, d.bottom});
    return UT_IntRect{a.x, a.y, b.x, b.y};
}

UT_IntRect UI_SnapTracker::ToDevice(const UT_IntRect& l) const {
    const UT_IntPoint a = context_.LPtoDP(UT_IntPoint{l.left, l.top});
    const UT_IntPoint b = context_.LPtoDP(UT_IntPoint{l.right, l.bottom});
    return UT_IntRect{a.x, a.y, b.x, b.y};
}

void UI_SnapTracker::AdjustRect(int handle, UT_IntRect& deviceRect) {
    if (proportional_) {
        Constrain(handle, deviceRect);
    }
    // A tolerance of 0 switches guides off even when the page has some.
    const bool guides = guides_ != nullptr && !guides_->empty() && tolerance_ > 0;
    // With nothing to snap to, the pixels are left as they are; a trip through logical units and
    // back could shift them by rounding.
    if (grid_ <= 0 && !bounds_ && !guides) {
        return;
    }
    UT_IntRect logical = ToLogical(deviceRect);
    RoundToGrid(logical);
    // Guides come after the grid so that a nearby guide overrides a grid line, and the bounds come
    // last so that neither can push an edge outside.
    if (guides) {
        SnapToGuides(handle, logical);
    }
    ClampToBounds(logical);
    deviceRect = ToDevice(logical);
    NormaliseRect(deviceRect);
}

// The logical rectangle is worked out again from pixels, which may be coarser than logical units;
// rounding and clamping once more brings the values back onto the grid and inside the bounds.
void UI_SnapTracker::OnChangedRect(const UT_IntRect& deviceRect) {
    UT_IntRect logical = ToLogical(deviceRect);
    RoundToGrid(logical);
    ClampToBounds(logical);
    logical_ = logical;
}
