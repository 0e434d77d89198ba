#include "bw/BrowserWindowControl.h"

BrowserWindowControl::~BrowserWindowControl() {
    // The widget is deleted after this object's parts are gone; Qt may have deleted it already.
    if (Widget() != nullptr && link_ != nullptr) {
        link_->Detach();
    }
}

void BrowserWindowControl::Adopt(QWidget* widget, BrowserWidgetLink* link) {
    SetWidget(widget);
    link_ = link;
}

void BrowserWindowControl::Move(int x, int y, int width, int height) {
    QWidget* widget = Widget();
    const bool held =
        widget != nullptr && (!widget->isVisible() || widget->size() == QSize(width, height));
    WU_Control::Move(x, y, width, height);
    // A visible widget hears of its new size at once, through its resize event; a hidden one
    // only when shown, and one that keeps its size never.
    if (held) {
        OnSize(width, height);
    }
}
