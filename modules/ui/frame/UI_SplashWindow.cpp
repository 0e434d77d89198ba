/*
 * Loads a bitmap file, converts it to a Qt image and shows it in a frameless window that stays on
 * top. The constructor does all of this, and a step that fails returns early, leaving the window
 * null and both sizes 0. Update() then has nothing to paint and does nothing.
 */
#include "ui/frame/UI_SplashWindow.h"

#include "WindowsUtility/WU_Dib.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <fstream>

namespace {

class SplashWidget : public QWidget {
public:
    explicit SplashWidget(QImage picture)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          picture_(std::move(picture)) {
        setObjectName("splash");
        // The picture fills the fixed-size widget, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(picture_.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
        // The thin border of the window.
        painter.setPen(palette().color(QPalette::WindowText));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so a 400 by 300
        // window draws 399 by 299 to keep its right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QImage picture_;
};

// The block is a whole, checked bitmap file, as Qt reads them.
QImage ToImage(const WU_Dib& dib) {
    return QImage::fromData(dib.Block().data(), static_cast<int>(dib.BlockSize()), "BMP");
}

} // namespace

QPoint UI_SplashWnd::CentredOrigin(const QSize& screen, const QSize& picture) {
    return {(screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2};
}

UI_SplashWnd::UI_SplashWnd(const std::string& bitmapPath) {
    if (!std::ifstream(bitmapPath, std::ios::binary).is_open()) {
        return;
    }
    WU_Dib dib;
    if (!dib.Load(bitmapPath) || dib.IsEmpty()) {
        return;
    }
    QImage picture = ToImage(dib);
    if (picture.isNull()) {
        return;
    }
    width_ = dib.GetWidth();
    height_ = dib.GetHeight();
    window_ = std::make_unique<SplashWidget>(std::move(picture));
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        window_->move(CentredOrigin(screen->geometry().size(), QSize(width_, height_)));
    }
    window_->show();
}

UI_SplashWnd::~UI_SplashWnd() = default;

void UI_SplashWnd::Update() {
    if (window_) {
        // repaint() draws before it returns, where update() would wait for the event loop.
        window_->repaint();
    }
}
