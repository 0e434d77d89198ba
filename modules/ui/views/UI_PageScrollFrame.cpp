#include "ui/views/UI_PageScrollFrame.h"

#include "ui/document/UI_ViewDocument.h"

#include "widgets/WU_QtPainterSurface.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A bar's action as the scroll code of its direction.
int ScrollCodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return UI_ScrollLineDown;
    case QAbstractSlider::SliderSingleStepSub:
        return UI_ScrollLineUp;
    case QAbstractSlider::SliderPageStepAdd:
        return UI_ScrollPageDown;
    case QAbstractSlider::SliderPageStepSub:
        return UI_ScrollPageUp;
    case QAbstractSlider::SliderToMinimum:
        return UI_ScrollTop;
    case QAbstractSlider::SliderToMaximum:
        return UI_ScrollBottom;
    case QAbstractSlider::SliderMove:
        return UI_ScrollThumbPosition;
    default:
        return UI_ScrollNone;
    }
}

// A scroll code in its direction's byte, the other direction's byte saying none.
int CodeFor(Qt::Orientation orientation, int code) {
    return orientation == Qt::Horizontal ? (UI_ScrollNone << 8) | code
                                         : (code << 8) | UI_ScrollNone;
}

} // namespace

UI_PageScrollFrame::UI_PageScrollFrame(UI_ViewDocument& document, QWidget* parent)
    : UI_ZoomScrollView(parent), document_(document) {
    setWindowTitle(QStringLiteral("UI_PageScrollFrame"));
    SetZoomMode(UI_MapModeLoMetric);
    // A drag of either thumb is one scroll from press to release.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::sliderPressed, this, [this] { document_.SetScrolling(1); });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { EndScroll(true); });
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { BarAction(bar->orientation(), action); });
    }
}

UI_PageScrollFrame::~UI_PageScrollFrame() = default;

bool UI_PageScrollFrame::OnScroll(int code, int position, bool doScroll) {
    const bool ends = (code & 0xFF) == UI_ScrollEnd || ((code >> 8) & 0xFF) == UI_ScrollEnd;
    if (!ends) {
        document_.SetScrolling(1);
        return UI_ZoomScrollView::OnScroll(code, position, doScroll);
    }
    const bool scrolled = UI_ZoomScrollView::OnScroll(code, position, doScroll);
    // The end of a scroll moves nothing itself; what counts is that it was really given.
    EndScroll(doScroll);
    return scrolled;
}

void UI_PageScrollFrame::BarAction(Qt::Orientation orientation, int action) {
    const int code = ScrollCodeOf(action);
    if (code == UI_ScrollNone) {
        return;
    }
    QScrollBar& bar = orientation == Qt::Horizontal ? *horizontalScrollBar() : *verticalScrollBar();
    // The bar has already moved its slider to where the action leads; the frame scrolls there
    // itself, so the bar's own move afterwards finds nothing left to do.
    if (bar.isSliderDown()) {
        (void)OnScroll(CodeFor(orientation, UI_ScrollThumbTrack), bar.sliderPosition(), true);
        return;
    }
    const int position = bar.sliderPosition();
    bar.setSliderPosition(bar.value());
    (void)OnScroll(CodeFor(orientation, code), position, true);
    (void)OnScroll(CodeFor(orientation, UI_ScrollEnd), 0, true);
}

void UI_PageScrollFrame::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || !wheelZoom_) {
        UI_ZoomScrollView::wheelEvent(event);
        return;
    }
    // A notch is 120; a fine wheel adds its eighths until they make one.
    wheelAngle_ += event->angleDelta().y();
    const int notches = wheelAngle_ / 120;
    wheelAngle_ -= notches * 120;
    if (notches != 0) {
        wheelZoom_(notches, event->position().toPoint());
    }
    event->accept();
}

void UI_PageScrollFrame::TakeWheelOf(QWidget& widget) {
    widget.installEventFilter(this);
}

bool UI_PageScrollFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only the windows inside the viewport pass their wheel on. The frame also watches its own
    // scroll bars (the scroll area does), and the plain wheel's handling sends the re-made event
    // to a bar: the bar takes it itself, or it would come round here again.
    auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    if (event->type() != QEvent::Wheel || widget == nullptr || !viewport()->isAncestorOf(widget)) {
        return UI_ZoomScrollView::eventFilter(watched, event);
    }
    const auto& wheel = *static_cast<QWheelEvent*>(event);
    const QPointF at = widget->mapTo(viewport(), wheel.position());
    QWheelEvent here(at, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                     wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                     wheel.source());
    wheelEvent(&here);
    return true;
}

void UI_PageScrollFrame::EndScroll(bool scrolled) {
    document_.SetScrolling(0);
    if (scrolled && document_.IsLowMemory()) {
        document_.UpdateAllViews(UI_HintScrollEnded, nullptr);
    }
}

void UI_PageScrollFrame::paintEvent(QPaintEvent*) {
    if (!outsideBrush_) {
        return;
    }
    QPainter painter(viewport());
    WU_QtPainterSurface surface(painter);
    FillOutsideRect(surface, *outsideBrush_);
}
