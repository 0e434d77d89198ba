/*
 * Shows one item's picture in a child widget that lets the mouse through to what lies beneath. The
 * widget's paint event calls back into the window, which has the view draw the item at the stored
 * index.
 */
#include "bw/BrowserBackgroundWindow.h"

#include "br/ThumbnailView.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_QtPainterSurface.h"

#include <QPainter>

namespace {

class PictureArea : public BrowserForwardingWidget<> {
public:
    using BrowserForwardingWidget::BrowserForwardingWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        if (Owner() != nullptr) {
            QPainter painter(this);
            // The cast holds because only BrowserBackgroundWindow creates a PictureArea, passing
            // itself as the owner.
            static_cast<BrowserBackgroundWindow*>(Owner())->Paint(painter);
        }
    }
};

} // namespace

BrowserBackgroundWindow::BrowserBackgroundWindow(uint32_t id, QWidget* parent, ThumbnailView& view,
                                                 const UT_IntRect& rect)
    : BrowserWindowControl(id), view_(view) {
    auto* area = new PictureArea(parent, *this);
    Adopt(area, area);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    area->setEnabled(false);
    area->setGeometry(wq::ToQRect(rect));
    area->show();
}

// Without updateNow only the index changes, and the old picture stays until the next paint event.
void BrowserBackgroundWindow::SetIndex(int32_t index, bool updateNow) {
    index_ = index;
    if (updateNow && Widget() != nullptr) {
        Widget()->repaint();
    }
}

void BrowserBackgroundWindow::ClearIndex() {
    index_ = -1;
}

void BrowserBackgroundWindow::Paint(QPainter& painter) {
    // An index of -1 means no item, so nothing is drawn.
    if (index_ == -1 || Widget() == nullptr) {
        return;
    }
    WU_QtPainterSurface surface(painter);
    const QRect area = Widget()->rect();
    (void)view_.DrawPicture(index_, surface, UT_IntRect{0, 0, area.width(), area.height()});
}
