/*
 * Applies a mapping mode and a zoom percentage to a mapping context before a view draws or
 * converts with it. The setters store the state and ApplyMapping reads it when OnPrepareDC runs,
 * so a change takes effect from the next prepared context on.
 */
#include "ui/views/UI_ZoomView.h"

#include "WindowsUtility/WU_DeviceContext.h"

#include <QScrollBar>

UI_ZoomView::UI_ZoomView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapping_.SetFromMode(zoomMode_);
}

UI_ZoomView::~UI_ZoomView() = default;

void UI_ZoomView::SetZoomMode(int mode) {
    zoomMode_ = mode;
    mapping_.SetFromMode(mode);
}

int UI_ZoomView::SetZoomPercent(int percent) {
    const int previous = zoomPercent_;
    zoomPercent_ = percent;
    viewport()->update();
    return previous;
}

void UI_ZoomView::ApplyMapping(UI_MappingContext& context) const {
    if (zoomMode_ == UI_MapModeNone) {
        return;
    }
    context.SetMapMode(zoomMode_);
    if (zoomPercent_ <= 0 || zoomPercent_ == 100) {
        return;
    }
    // Both extents are read while the mode's own are still in force; they are the base the
    // percentage scales.
    const UT_IntPoint window = context.GetWindowExt();
    const UT_IntPoint viewport = context.GetViewportExt();
    context.SetMapMode(UI_MapModeAnisotropic);
    context.SetWindowExt(window.x, window.y);
    // Division truncates toward zero, so a negative extent rounds toward zero too.
    const int64_t zoom = zoomPercent_;
    // At 150 percent an extent of 254 becomes 381 and -254 becomes -380. The 64-bit product cannot
    // overflow.
    context.SetViewportExt(static_cast<int32_t>((zoom * viewport.x + 50) / 100),
                           static_cast<int32_t>((zoom * viewport.y + 50) / 100));
    context.SetWindowOrg(0, 0);
    context.SetViewportOrg(0, 0);
}

void UI_ZoomView::OnPrepareDC(UI_MappingContext& context) {
    ApplyMapping(context);
}

UI_MappingContext UI_ZoomView::ScreenContext() const {
    return UI_MappingContext(screenMetrics_ ? *screenMetrics_ : WU_GetScreenMetrics());
}
