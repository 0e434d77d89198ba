#pragma once

#include "ui/views/UI_ZoomScrollView.h"

#include <functional>
#include <optional>

class UI_ViewDocument;

// The scroll view in which the main frame places its page views (a grid of one or two) and
// scrolls them as child windows. While it scrolls the document's scrolling flag is set, so the
// page views only copy their picture; when scrolling ends on a machine short of memory, the
// views are told to render what now shows.
class UI_PageScrollFrame : public UI_ZoomScrollView {
public:
    explicit UI_PageScrollFrame(UI_ViewDocument& document, QWidget* parent = nullptr);
    ~UI_PageScrollFrame() override;

    // What paints the window outside the total size; nothing paints it without one.
    void SetOutsideBrush(const WU_Brush& brush) { outsideBrush_ = brush; }

    bool OnScroll(int code, int position, bool doScroll) override;

    // The wheel turned with Ctrl held: the notches (positive away from the person) and where
    // the pointer stands in the viewport. Without a handler Ctrl and the wheel scroll.
    using WheelZoom = std::function<void(int notches, const QPoint& at)>;
    void SetWheelZoom(WheelZoom zoom) { wheelZoom_ = std::move(zoom); }
    // The wheel over a window the frame holds (a page view's viewport) scrolls or zooms the
    // frame, as over the frame's own viewport.
    void TakeWheelOf(QWidget& widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndScroll(bool scrolled);
    // Every movement of a bar (its arrows, its trough, the keys, the wheel, a thumb dragged)
    // is a scroll of the frame, which sets the document's scrolling flag while it lasts.
    void BarAction(Qt::Orientation orientation, int action);

    UI_ViewDocument& document_;
    std::optional<WU_Brush> outsideBrush_;
    WheelZoom wheelZoom_;
    int wheelAngle_ = 0;
};
