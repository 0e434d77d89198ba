/*
 * Scrolls a zoomable view whose content size is kept in logical units and, converted through the
 * current mapping, in device pixels. A change of size or zoom recomputes the device sizes, and
 * UpdateBars then asks UI_ComputeScrollBars which bars are needed and sets their policy, range and
 * steps. The bars hold the scroll position, and OnPrepareDC turns their values into the drawing
 * origin. Scroll commands end in ScrollToDevicePosition, whose changes of the bars reach
 * scrollContentsBy. In scale-to-fit mode the content takes the client size instead and needs no
 * bars.
 */
#include "ui/views/UI_ZoomScrollView.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

// Overflows up to these many pixels show no bar.
constexpr int32_t kHorizontalSlack = 5;
constexpr int32_t kVerticalSlack = 6;

// Relies on bars that start at 0 and have a maximum of at least 0, as UpdateBars sets them;
// std::clamp needs its bounds in order.
int32_t ClampToBar(int64_t value, const QScrollBar& bar) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, bar.maximum()));
}

// Gives the unclamped target of one axis. The 64-bit type keeps a step near the end of the int
// range from overflowing before the caller clamps it.
int64_t Stepped(int code, int64_t current, int32_t line, int32_t page, int position) {
    switch (code) {
    case UI_ScrollLineUp:
        return current - line;
    case UI_ScrollLineDown:
        return current + line;
    case UI_ScrollPageUp:
        return current - page;
    case UI_ScrollPageDown:
        return current + page;
    case UI_ScrollTop:
        return 0;
    case UI_ScrollBottom:
        // Beyond the end on purpose; ClampToBar cuts it to the bar's maximum.
        return INT_MAX;
    case UI_ScrollThumbPosition:
    case UI_ScrollThumbTrack:
        return position;
    default:
        return current;
    }
}

} // namespace

// Decides both bars together, because each takes room from the other axis. With a total of 303 x
// 300, a client of 300 x 200 and bars of 16, the ranges start as 3 and 100. 3 is within the slack,
// so there is no horizontal bar yet; 100 needs the vertical one, whose width lifts the x range to
// 19. That now calls for the horizontal bar, and the y range becomes 116.
UI_ScrollBarState UI_ComputeScrollBars(UT_IntPoint total, UT_IntPoint client, UT_IntPoint bars,
                                       UT_IntPoint position) {
    UI_ScrollBarState state;
    state.range = UT_IntPoint{total.x - client.x, total.y - client.y};
    state.position = position;
    state.horizontal = state.range.x > kHorizontalSlack;
    if (!state.horizontal) {
        state.position.x = 0;
    } else {
        // The horizontal bar covers the bottom of the client, so the content must scroll further
        // by its height. This comes before the vertical test, which has to count it.
        state.range.y += bars.y;
    }
    state.vertical = state.range.y > kVerticalSlack;
    if (!state.vertical) {
        state.position.y = 0;
    } else {
        state.range.x += bars.x;
    }
    // The vertical bar's room can make the horizontal bar needed after all.
    if (state.vertical && !state.horizontal && state.range.x > kHorizontalSlack) {
        state.horizontal = true;
        state.range.y += bars.y;
    }
    // A position past the new end, as after the content shrinks, is pulled back to the end.
    if (state.range.x > kHorizontalSlack && state.position.x >= state.range.x) {
        state.position.x = state.range.x;
    }
    if (state.range.y > kVerticalSlack && state.position.y >= state.range.y) {
        state.position.y = state.range.y;
    }
    return state;
}

UI_ZoomScrollView::UI_ZoomScrollView(QWidget* parent) : UI_ZoomView(parent) {}

UI_ZoomScrollView::~UI_ZoomScrollView() = default;

void UI_ZoomScrollView::ComputeDeviceSizes() {
    UI_MappingContext context = ScreenContext();
    ApplyMapping(context);
    totalDev_ = context.LPtoDP(totalLog_);
    // A mapping whose y axis points up gives a negative height, while the bars and comparisons
    // need a size.
    totalDev_.y = std::abs(totalDev_.y);
    // A page is a tenth of the content and a line a hundredth: 800 pixels give 80 and 8.
    pageDev_ = UT_IntPoint{totalDev_.x / 10, totalDev_.y / 10};
    lineDev_ = UT_IntPoint{totalDev_.x / 100, totalDev_.y / 100};
}

void UI_ZoomScrollView::SetScrollSizes(int32_t cx, int32_t cy) {
    // Read first, while the old sizes and mapping still hold; the logical point is what survives
    // the change. Going to 0 next keeps the old device offset out of UpdateBars.
    const UT_IntPoint logical = GetScrollPosition();
    ScrollToDevicePosition(UT_IntPoint{});
    totalLog_ = UT_IntPoint{cx, cy};
    ComputeDeviceSizes();
    UpdateBars();
    viewport()->update();
    // Comes after UpdateBars, because the target is clamped to the new ranges.
    ScrollToPosition(logical);
}

int UI_ZoomScrollView::SetZoomPercent(int percent) {
    const UT_IntPoint logical = GetScrollPosition();
    ScrollToDevicePosition(UT_IntPoint{});
    // The zoom changes between reading the logical position and restoring it, so the way back to
    // pixels uses the new mapping.
    const int previous = UI_ZoomView::SetZoomPercent(percent);
    ComputeDeviceSizes();
    UpdateBars();
    viewport()->update();
    ScrollToPosition(logical);
    return previous;
}

void UI_ZoomScrollView::SetScaleToFitSize(int32_t cx, int32_t cy) {
    // The mode goes first: GetScrollPosition, OnPrepareDC and resizeEvent all branch on it.
    SetZoomMode(UI_MapModeScaleToFit);
    totalLog_ = UT_IntPoint{cx, cy};
    ScrollToDevicePosition(UT_IntPoint{});
    horizontalScrollBar()->setEnabled(false);
    verticalScrollBar()->setEnabled(false);
    // Content as large as the client leaves a range of 0 on both axes, so UpdateBars turns the
    // bars off.
    totalDev_ = TrueClientSize();
    UpdateBars();
    viewport()->update();
}

UT_IntPoint UI_ZoomScrollView::GetScrollPosition() const {
    if (GetZoomMode() == UI_MapModeScaleToFit) {
        return UT_IntPoint{};
    }
    const UT_IntPoint device = GetDeviceScrollPosition();
    if (GetZoomMode() == UI_MapModeText) {
        return device;
    }
    UI_MappingContext context = ScreenContext();
    ApplyMapping(context);
    return context.DPtoLP(device);
}

void UI_ZoomScrollView::ScrollToPosition(UT_IntPoint logical) {
    UT_IntPoint device = logical;
    if (GetZoomMode() != UI_MapModeText) {
        UI_MappingContext context = ScreenContext();
        ApplyMapping(context);
        device = context.LPtoDP(logical);
    }
    ScrollToDevicePosition(UT_IntPoint{ClampToBar(device.x, *horizontalScrollBar()),
                                       ClampToBar(device.y, *verticalScrollBar())});
}

UT_IntPoint UI_ZoomScrollView::GetDeviceScrollPosition() const {
    UT_IntPoint position{horizontalScrollBar()->value(), verticalScrollBar()->value()};
    if (centre_) {
        const QSize client = viewport()->size();
        if (totalDev_.x < client.width()) {
            // Centred content that is narrower than the viewport has a negative position: 300
            // pixels in 500 give -100, the counterpart of the origin 100 set in OnPrepareDC. The
            // bars themselves stay at 0 or above.
            position.x = -((client.width() - totalDev_.x) / 2);
        }
        if (totalDev_.y < client.height()) {
            position.y = -((client.height() - totalDev_.y) / 2);
        }
    }
    return position;
}

void UI_ZoomScrollView::ScrollToDevicePosition(UT_IntPoint device) {
    // The bars move the viewport's picture and child windows (scrollContentsBy).
    horizontalScrollBar()->setValue(device.x);
    verticalScrollBar()->setValue(device.y);
}

bool UI_ZoomScrollView::HasHorizontalBar() const {
    // Asks for the policy and enabled state that UpdateBars sets, not for visibility, so the
    // answer also holds while the view is hidden.
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
           horizontalScrollBar()->isEnabled();
}

bool UI_ZoomScrollView::HasVerticalBar() const {
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && verticalScrollBar()->isEnabled();
}

UT_IntPoint UI_ZoomScrollView::TrueClientSize() const {
    // Measured from the whole widget, bars included, so it does not change as bars come and go.
    // UI_ComputeScrollBars adds the bars' room itself; the viewport's size would count it twice.
    const int frame = 2 * frameWidth();
    return UT_IntPoint{width() - frame, height() - frame};
}

UT_IntPoint UI_ZoomScrollView::BarSizes() const {
    // x is the width a vertical bar takes, y the height a horizontal bar takes.
    return UT_IntPoint{verticalScrollBar()->sizeHint().width(),
                       horizontalScrollBar()->sizeHint().height()};
}

void UI_ZoomScrollView::UpdateBars() {
    // Changing a bar policy can resize the viewport, and resizeEvent leads back here. The flag
    // stops that round, so each way out below has to clear it.
    if (insideUpdate_) {
        return;
    }
    insideUpdate_ = true;
    const UT_IntPoint client = TrueClientSize();
    const UT_IntPoint bars = BarSizes();
    // A client smaller than a bar has no room for one. Both are turned off, except at zero size,
    // where the bars stay as they are.
    if (client.x < bars.x || client.y < bars.y) {
        if (client.x > 0 && client.y > 0) {
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        insideUpdate_ = false;
        return;
    }
    // Raw bar values, not GetDeviceScrollPosition, which can be negative for centred content.
    const UT_IntPoint current{horizontalScrollBar()->value(), verticalScrollBar()->value()};
    const UI_ScrollBarState state = UI_ComputeScrollBars(totalDev_, client, bars, current);
    const auto setBar = [](QScrollBar& bar, bool needed, int32_t range, int32_t page,
                           int32_t line) {
        bar.setEnabled(needed);
        // An unneeded bar gets an empty range, so an overflow within the slack cannot be scrolled.
        bar.setRange(0, needed ? std::max(range, 0) : 0);
        // Content under 10 pixels has a page of 0, and under 100 a line of 0; the bar gets at
        // least 1.
        bar.setPageStep(std::max(page, 1));
        bar.setSingleStep(std::max(line, 1));
    };
    setHorizontalScrollBarPolicy(state.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(state.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setBar(*horizontalScrollBar(), state.horizontal, state.range.x, pageDev_.x, lineDev_.x);
    setBar(*verticalScrollBar(), state.vertical, state.range.y, pageDev_.y, lineDev_.y);
    // After the ranges, because setValue cuts to the range the bar has at that moment.
    ScrollToDevicePosition(state.position);
    insideUpdate_ = false;
}

void UI_ZoomScrollView::FillOutsideRect(WU_DrawingSurface& surface, const WU_Brush& brush) const {
    const QSize client = viewport()->size();
    surface.Save();
    // Without a pen the rectangles get no outline.
    surface.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, {}});
    surface.SetBrush(brush);
    if (totalDev_.x < client.width()) {
        surface.Rectangle(WU_DeviceRect{double(totalDev_.x), 0.0, double(client.width()),
                                        double(client.height())});
    }
    // The lower strip ends where the right one begins, so the corner is filled once. For 300 x 200
    // in 500 x 400 the strips are x 300 to 500 at full height, and x 0 to 300 from y 200 to 400.
    // At zero width the first strip covers everything.
    const double right = std::min(totalDev_.x, client.width());
    if (totalDev_.y < client.height() && right > 0) {
        surface.Rectangle(WU_DeviceRect{0.0, double(totalDev_.y), right, double(client.height())});
    }
    surface.Restore();
}

bool UI_ZoomScrollView::OnScroll(int code, int position, bool doScroll) {
    const QScrollBar& h = *horizontalScrollBar();
    const QScrollBar& v = *verticalScrollBar();
    // The low byte of the code moves the horizontal axis and the next byte the vertical one; both
    // use the same position for thumb moves. An unknown code leaves its axis in place.
    const int64_t x = Stepped(code & 0xFF, h.value(), lineDev_.x, pageDev_.x, position);
    const int64_t y = Stepped((code >> 8) & 0xFF, v.value(), lineDev_.y, pageDev_.y, position);
    const UT_IntPoint offset{ClampToBar(x, h) - h.value(), ClampToBar(y, v) - v.value()};
    const bool scrolled = OnScrollBy(offset, doScroll);
    if (scrolled && doScroll && viewport()->isVisible()) {
        // repaint draws at once instead of waiting for the event loop, so the picture keeps up
        // with the scrolling.
        viewport()->repaint();
    }
    return scrolled;
}

bool UI_ZoomScrollView::OnScrollBy(UT_IntPoint offset, bool doScroll) {
    QScrollBar& h = *horizontalScrollBar();
    QScrollBar& v = *verticalScrollBar();
    // An axis without a bar keeps its value whatever the offset says. With doScroll false the
    // method just tells whether a scroll would move something.
    const int32_t x = HasHorizontalBar() ? ClampToBar(int64_t{h.value()} + offset.x, h) : h.value();
    const int32_t y = HasVerticalBar() ? ClampToBar(int64_t{v.value()} + offset.y, v) : v.value();
    if (x == h.value() && y == v.value()) {
        return false;
    }
    if (doScroll) {
        ScrollToDevicePosition(UT_IntPoint{x, y});
    }
    return true;
}

void UI_ZoomScrollView::CalcWindowRect(UT_IntRect& rect, Adjust adjust) const {
    if (adjust == Adjust::Border) {
        const int frame = frameWidth();
        rect = UT_IntRect{rect.left - frame, rect.top - frame, rect.right + frame,
                          rect.bottom + frame};
        return;
    }
    const UT_IntPoint bars = BarSizes();
    const UT_IntPoint client{rect.right - rect.left, rect.bottom - rect.top};
    // The vertical bar takes width, so content that is too high widens the rectangle: 300 x 400 in
    // a client of 300 x 200 with bars of 16 moves the right edge by 16 and leaves the bottom.
    if (totalDev_.y > client.y) {
        rect.right += bars.x;
    }
    if (totalDev_.x > client.x) {
        rect.bottom += bars.y;
    }
}

void UI_ZoomScrollView::OnPrepareDC(UI_MappingContext& context) {
    if (GetZoomMode() == UI_MapModeScaleToFit) {
        // The logical size is mapped onto the client size, with x and y scaled independently.
        context.SetMapMode(UI_MapModeAnisotropic);
        context.SetWindowExt(totalLog_.x, totalLog_.y);
        context.SetViewportExt(totalDev_.x, totalDev_.y);
    } else {
        ApplyMapping(context);
    }
    // A printing context keeps its own origin, as the scroll position concerns the screen.
    if (!context.IsPrinting()) {
        const UT_IntPoint scroll{horizontalScrollBar()->value(), verticalScrollBar()->value()};
        UT_IntPoint origin{-scroll.x, -scroll.y};
        if (centre_) {
            const QSize client = viewport()->size();
            if (totalDev_.x < client.width()) {
                origin.x = (client.width() - totalDev_.x) / 2;
            }
            if (totalDev_.y < client.height()) {
                origin.y = (client.height() - totalDev_.y) / 2;
            }
        }
        context.SetViewportOrg(origin.x, origin.y);
    }
}

void UI_ZoomScrollView::resizeEvent(QResizeEvent* event) {
    UI_ZoomView::resizeEvent(event);
    if (GetZoomMode() == UI_MapModeScaleToFit) {
        // The content's device size is the client size here, so it has to be taken again on a
        // resize; in the other modes just the bars depend on the window.
        SetScaleToFitSize(totalLog_.x, totalLog_.y);
    } else {
        UpdateBars();
    }
}

void UI_ZoomScrollView::scrollContentsBy(int dx, int dy) {
    // With its painting held the view is being laid out anew and is painted whole after, its
    // children placed by its owner: the old picture is not moved pixel by pixel meanwhile.
    if (!viewport()->updatesEnabled()) {
        return;
    }
    // QWidget::scroll carries the viewport's child widgets along with the pixels.
    viewport()->scroll(dx, dy);
}
