#include "ui/views/UI_PageScrollFrame.h"

#include "ui/document/UI_ViewDocument.h"

#include "widgets/WU_QtPainterSurface.h"

#include <QPainter>
#include <QScrollBar>

UI_PageScrollFrame::UI_PageScrollFrame(UI_ViewDocument& document, QWidget* parent)
    : UI_ZoomScrollView(parent), document_(document) {
    setWindowTitle(QStringLiteral("UI_PageScrollFrame"));
    SetZoomMode(UI_MapModeLoMetric);
    // A drag of either thumb is one scroll from press to release.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::sliderPressed, this, [this] { document_.SetScrolling(1); });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { EndScroll(true); });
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
