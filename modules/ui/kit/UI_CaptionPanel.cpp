/*
 * Keeps one child widget fitted inside a group box, below its title. Both a new child and a resize
 * of the panel lead to resizeEvent, which holds the only placement code.
 */
#include "ui/kit/UI_CaptionPanel.h"

#include "Utility/UT_Messages.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace {

// The inset of the child from the frame's sides and bottom.
constexpr int kFrameInset = 4;

} // namespace

UI_CaptionPanel::UI_CaptionPanel(uint32_t captionId, QWidget* parent) : QGroupBox(parent) {
    if (const std::optional<std::string> caption = FormatResourceString(captionId)) {
        setTitle(QString::fromStdString(*caption));
    }
}

// The previous child is neither hidden nor given another parent here; that is left to the caller.
QWidget* UI_CaptionPanel::SetChild(QWidget* child) {
    QWidget* previous = child_;
    child_ = child;
    if (child_ != nullptr) {
        child_->setParent(this);
        child_->show();
        // Null stands for "place the child now", without a real resize to pass to Qt.
        resizeEvent(nullptr);
    }
    return previous;
}

void UI_CaptionPanel::resizeEvent(QResizeEvent* event) {
    if (event != nullptr) {
        QGroupBox::resizeEvent(event);
    }
    if (child_ == nullptr) {
        return;
    }
    const int caption = fontMetrics().height() + fontMetrics().leading();
    // With a caption 16 high, a 200 by 100 panel gives its child 192 by 80 at (4, 16).
    child_->setGeometry(kFrameInset, caption, width() - 2 * kFrameInset,
                        height() - caption - kFrameInset);
}
