/*
 * Turns a page's size, a zoom and a renderer into one image, which painting stretches over the
 * widget. SetPage ends in SetZoom, so a new page appears at the zoom already in force.
 */
#include "ui/UI_MainFramePageView.h"

#include <QPainter>

#include <cmath>

UI_MainFramePageView::UI_MainFramePageView(QWidget* parent) : QWidget(parent) {}

void UI_MainFramePageView::SetPage(double widthMicrometres, double heightMicrometres,
                                   Renderer renderer) {
    pageWidth_ = std::max(0.0, widthMicrometres);
    pageHeight_ = std::max(0.0, heightMicrometres);
    renderer_ = std::move(renderer);
    SetZoom(zoom_);
}

double UI_MainFramePageView::PixelsPerMm(int percent) const {
    return logicalDpiX() / 25.4 * percent / 100.0;
}

// Micrometres become whole pixels: 210000 at 100 percent on a 96 dpi screen is 793.7, rounded to
// 794.
QSize UI_MainFramePageView::SizeAt(int percent) const {
    const double scale = PixelsPerMm(percent) / 1000.0;
    return QSize(static_cast<int>(std::lround(pageWidth_ * scale)),
                 static_cast<int>(std::lround(pageHeight_ * scale)));
}

void UI_MainFramePageView::SetZoom(int percent) {
    zoom_ = percent;
    const QSize size = SizeAt(percent);
    // Without a renderer, or when a side rounds to 0, the image is null and only white is painted.
    image_ = renderer_ && !size.isEmpty() ? renderer_(PixelsPerMm(percent)) : QImage();
    setFixedSize(size);
    update();
}

void UI_MainFramePageView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!image_.isNull()) {
        painter.drawImage(rect(), image_);
    }
}
