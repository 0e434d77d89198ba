/*
 * Forwards the common control operations to one widget held through a QPointer, which turns null
 * by itself when Qt deletes the widget, for example along with its parent. That is why the methods
 * test the pointer before using it. The helpers ending in "Of" call another control's virtual
 * methods, so that control's overrides apply.
 */
#include "widgets/WU_Control.h"

#include <QFont>
#include <QFrame>

WU_Control::WU_Control(QWidget* widget, uint32_t id) : widget_(widget), id_(id) {}

WU_Control::~WU_Control() {
    // If the parent widget has already deleted this one, the pointer is null and the delete does
    // nothing.
    delete widget_.data();
}

void WU_Control::SetText(const std::string& text) {
    if (widget_) {
        widget_->setWindowTitle(QString::fromStdString(text));
    }
}

void WU_Control::SetFont(const QFont* font, bool redraw) {
    if (!widget_) {
        return;
    }
    widget_->setFont(font != nullptr ? *font : QFont());
    if (redraw) {
        widget_->update();
    }
}

void WU_Control::Move(int x, int y, int width, int height) {
    if (widget_) {
        widget_->setGeometry(x, y, width, height);
        widget_->update();
    }
}

void WU_Control::MoveTo(int x, int y) {
    if (widget_) {
        widget_->move(x, y);
        widget_->raise();
    }
}

bool WU_Control::ClientSizeFor(const UT_IntRect& rect, UT_IntRect& client) const {
    if (!widget_) {
        return false;
    }
    const auto* frame = qobject_cast<const QFrame*>(widget_.data());
    // The border takes its width from both sides: a 100 by 20 rectangle with a frame width of 2
    // leaves 96 by 16. A widget that is not a QFrame counts as borderless.
    const int growth = frame != nullptr ? 2 * frame->frameWidth() : 0;
    client = UT_IntRect{0, 0, rect.right - rect.left - growth, rect.bottom - rect.top - growth};
    return true;
}

void WU_Control::GetWindowRect(UT_IntRect& rect) const {
    if (!widget_) {
        return;
    }
    const QPoint topLeft = widget_->mapToGlobal(QPoint(0, 0));
    // Right and bottom are left plus width and top plus height, one past the last pixel, unlike
    // QRect::right() and bottom().
    rect = UT_IntRect{topLeft.x(), topLeft.y(), topLeft.x() + widget_->width(),
                      topLeft.y() + widget_->height()};
}

void WU_Control::SetFrameFont(const QFont*, bool) {}

void WU_Control::Update() {
    if (widget_) {
        // Queues a paint for the event loop, which merges repeated requests; Redraw paints before
        // it returns.
        widget_->update();
    }
}

void WU_Control::Redraw() {
    if (widget_) {
        widget_->repaint();
    }
}

void WU_Control::Show(bool visible) {
    if (widget_) {
        widget_->setVisible(visible);
    }
}

QFont WU_Control::GetFont() const {
    return widget_ ? widget_->font() : QFont();
}

void WU_Control::SetFontOf(WU_Control* other, const QFont* font, bool redraw) {
    if (other != nullptr) {
        other->SetFont(font, redraw);
    }
}

void WU_Control::SetFrameFontOf(WU_Control* other, const QFont* font, bool redraw) {
    if (other != nullptr) {
        other->SetFrameFont(font, redraw);
    }
}

void WU_Control::ShowOf(WU_Control* other, bool visible) {
    if (other != nullptr) {
        other->Show(visible);
    }
}
