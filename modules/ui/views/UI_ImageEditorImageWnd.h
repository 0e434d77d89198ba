#pragma once

#include "ui/views/UI_ZoomView.h"

#include "Shape/ShapeKinds.h"
#include "Utility/UT_IntRect.h"
#include "ie/ImageEditModel.h"

#include <QImage>
#include <QRect>

#include <optional>

class Image;
class UI_ImageEditorPane;

// The window the image editor lays over the frame whose image is edited. It shows the frame's
// area with the image drawn into it, and lets the user move the image inside the frame (tool
// 1) or cut it to a rectangle drawn over it (tool 2). It listens to the editor's model: any
// change but a mere tool change draws the image again.
//
// The window's origin is the frame's lower left corner; one device pixel stands for as many
// micrometres as the view's zoom mapping says.
class UI_ImageEditorImageWnd : public UI_ZoomView, public ImageEditListener {
public:
    static constexpr int32_t kPanTool = 1;
    static constexpr int32_t kCropTool = 2;

    explicit UI_ImageEditorImageWnd(UI_ImageEditorPane& editor, QWidget* parent = nullptr);
    ~UI_ImageEditorImageWnd() override;

    // The edited frame's outline; empty when the editor edits no frame.
    RectangleShape FrameShape() const;
    // The image fitted into the frame by the editor's placement: the part of the image that
    // shows (scaled by its link) and the part of the frame it covers (page micrometres).
    struct Fitted {
        RectangleShape image{0.0, 0.0, 0.0, 0.0};
        RectangleShape shown{0.0, 0.0, 0.0, 0.0};
        // Page micrometres per scaled image micrometre, per axis.
        double ratioX = 1.0;
        double ratioY = 1.0;
    };
    std::optional<Fitted> Fit() const;

    // The part of the bitmap shown and where it goes in the window (device pixels, top down);
    // both empty when nothing is shown.
    struct Parts {
        UT_IntRect source{};
        UT_IntRect destination{};
    };
    Parts ComputeParts() const;

    // Draws the model's image into the bitmap again at the display scale.
    void Render();
    const QImage& Bitmap() const { return bitmap_; }
    float DisplayScaleX() const { return displayScaleX_; }
    float DisplayScaleY() const { return displayScaleY_; }

    // The mouse, in device pixels of the window; what a press, a move and a release do.
    void Press(const UT_IntPoint& point);
    void Move(const UT_IntPoint& point);
    void Release(const UT_IntPoint& point);
    bool IsTracking() const { return tracking_; }

protected:
    void OnNotify(UT_Notifier* notifier, int32_t code) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Image* EditedImage() const;
    int32_t Tool() const;
    // Device pixels per millimetre of the view's mapping, per axis.
    void PixelsPerMm(double& x, double& y) const;
    void HandlePoint(const UT_IntPoint& point, bool final);
    void Pan(const UT_IntPoint& point, bool final);
    void Crop(const UT_IntPoint& point, bool final);
    void UpdateCursor();

    UI_ImageEditorPane& editor_;
    bool tracking_ = false;
    UT_IntPoint press_{};
    UT_IntPoint last_{};
    float displayScaleX_ = 0.0F;
    float displayScaleY_ = 0.0F;
    UT_IntPoint scrolled_{};
    QImage bitmap_;
    RealPoint dragOrigin_;
    // The crop rectangle while it is dragged (device pixels of the viewport).
    std::optional<QRect> cropBand_;
};
