/*
 * Holds the browser tab bar, or a widget standing in its place, together with the workspace and
 * tip panels. A change of content or a resize to a non-empty size ends in Relayout, which measures
 * the current content, has UI_ComputePaneLayout divide the column and applies the result. content_
 * starts as the tab bar and says which widget has the top place.
 */
#include "ui/frame/UI_BrowserPaneWnd.h"

#include "ui/kit/UI_CaptionPanel.h"

#include <QMouseEvent>

namespace {

// QRect takes a width and height, not far edges: left 10 and right 110 give a width of 100.
QRect PaneRect(const UT_IntRect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

UI_BrowserPaneWnd::UI_BrowserPaneWnd(QWidget* tabBar, UI_CaptionPanel* workspacePanel,
                                     UI_CaptionPanel* tipPanel, int32_t screenRows, QWidget* parent)
    : QWidget(parent), tabBar_(tabBar), content_(tabBar), workspacePanel_(workspacePanel),
      tipPanel_(tipPanel), screenRows_(screenRows) {
    setAutoFillBackground(true);
    // Null is accepted for each of the three; the others become children of this pane, which then
    // deletes them with itself.
    for (QWidget* child : {static_cast<QWidget*>(tabBar_), static_cast<QWidget*>(workspacePanel_),
                           static_cast<QWidget*>(tipPanel_)}) {
        if (child != nullptr) {
            child->setParent(this);
        }
    }
}

void UI_BrowserPaneWnd::SetContent(QWidget* content) {
    if (content != tabBar_ && tabBar_ != nullptr) {
        tabBar_->hide();
    }
    if (content != nullptr) {
        content->setParent(this);
        content->show();
        content_ = content;
    }
    Relayout();
}

void UI_BrowserPaneWnd::RestoreContent(QWidget* content) {
    // A restore from a widget that has already been replaced is ignored, so it cannot push out its
    // successor.
    if (content == nullptr || content != content_ || content == tabBar_) {
        return;
    }
    content_ = tabBar_;
    if (tabBar_ != nullptr) {
        tabBar_->show();
    }
    Relayout();
}

void UI_BrowserPaneWnd::Relayout() {
    const QSize size = content_ != nullptr ? content_->size() : QSize(0, 0);
    layout_ =
        UI_ComputePaneLayout({0, 0, width(), height()}, size.width(), size.height(), screenRows_);
    if (workspacePanel_ != nullptr) {
        workspacePanel_->setGeometry(PaneRect(layout_.workspace));
        workspacePanel_->setVisible(layout_.workspaceShown);
    }
    if (tipPanel_ != nullptr) {
        tipPanel_->setGeometry(PaneRect(layout_.tips));
        tipPanel_->setVisible(layout_.tipsShown);
    }
    if (content_ != nullptr) {
        // The content is moved but not resized, because its own size is an input to the layout.
        content_->move(layout_.content.left, layout_.content.top);
    }
    update();
}

void UI_BrowserPaneWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A column without width or height keeps its last layout.
    if (width() > 0 && height() > 0) {
        Relayout();
    }
}

void UI_BrowserPaneWnd::mousePressEvent(QMouseEvent* event) {
    if (clearSelection_) {
        clearSelection_();
    }
    QWidget::mousePressEvent(event);
}
