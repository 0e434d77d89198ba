#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The page view the main window shows until the editing page views take its place: it draws the
// current page as an image the page renderer made beforehand. Rendering happens when the zoom or
// the page changes, never while painting; painting only copies the image.
class UI_MainFramePageView : public QWidget {
public:
    // Draws the page at `pixelsPerMm` into an image; a null image when there is nothing to draw.
    using Renderer = std::function<QImage(double pixelsPerMm)>;

    explicit UI_MainFramePageView(QWidget* parent = nullptr);

    // The page's size in micrometres and what draws it; a page of no size shows nothing.
    void SetPage(double widthMicrometres, double heightMicrometres, Renderer renderer);
    // Renders the page again at `percent` of its size on this screen and takes that size.
    void SetZoom(int percent);
    // The view's size in pixels at `percent`.
    QSize SizeAt(int percent) const;

    int Zoom() const { return zoom_; }
    const QImage& Image() const { return image_; }
    double PageWidth() const { return pageWidth_; }
    double PageHeight() const { return pageHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double PixelsPerMm(int percent) const;

    double pageWidth_ = 0;
    double pageHeight_ = 0;
    Renderer renderer_;
    int zoom_ = 100;
    QImage image_;
};
