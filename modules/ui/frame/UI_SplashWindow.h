#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

// The picture shown while the program starts: a bitmap file drawn at its own size in a window
// with a thin border and no title, centred on the screen. A file that is missing, unreadable
// or not a usable bitmap gives no window, and start-up goes on without one.
class UI_SplashWnd {
public:
    explicit UI_SplashWnd(const std::string& bitmapPath);
    ~UI_SplashWnd();
    UI_SplashWnd(const UI_SplashWnd&) = delete;
    UI_SplashWnd& operator=(const UI_SplashWnd&) = delete;

    // Null when there is no picture.
    QWidget* Window() const { return window_.get(); }
    bool HasWindow() const { return window_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Paints the window at once.
    void Update();

    // Where the window goes: centred on a screen of that size (integer halves, so a picture
    // larger than the screen starts left of or above it).
    static QPoint CentredOrigin(const QSize& screen, const QSize& picture);

private:
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<QWidget> window_;
};
