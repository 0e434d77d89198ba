#include "bw/BrowserBackgroundWindow.h"

#include "br/ThumbnailView.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_QtPainterSurface.h"

#include <QPainter>

namespace {

class PictureArea : public QWidget {
public:
    PictureArea(QWidget* parent, BrowserBackgroundWindow& owner)
        : QWidget(parent), owner_(&owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (owner_ != nullptr) {
            QPainter painter(this);
            owner_->Paint(painter);
        }
    }

private:
    BrowserBackgroundWindow* owner_;
};

} // namespace

BrowserBackgroundWindow::BrowserBackgroundWindow(uint32_t id, QWidget* parent, ThumbnailView& view,
                                                 const UT_IntRect& rect)
    : WU_Control(nullptr, id), view_(view) {
    auto* area = new PictureArea(parent, *this);
    SetWidget(area);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    area->setEnabled(false);
    area->setGeometry(wq::ToQRect(rect));
    area->show();
}

BrowserBackgroundWindow::~BrowserBackgroundWindow() {
    // The widget goes after this object's parts: it must not paint through them.
    if (auto* area = static_cast<PictureArea*>(Widget())) {
        area->Detach();
    }
}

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
    if (index_ == -1 || Widget() == nullptr) {
        return;
    }
    WU_QtPainterSurface surface(painter);
    const QRect area = Widget()->rect();
    (void)view_.DrawPicture(index_, surface, UT_IntRect{0, 0, area.width(), area.height()});
}
