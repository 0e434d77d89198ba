#include "ui/views/UI_ImageEditorImageWnd.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/views/UI_ImageEditorPane.h"

#include "Graphic/Image.h"
#include "Style/PlacementGeometry.h"
#include "WindowsUtility/WU_Dib.h"
#include "rd/EnginePageRenderer.h"
#include "rd/RasterTarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// How far outside its range an offset may lie before it is brought back, micrometres.
constexpr double kOffsetSlack = 0.1;
// Bitmaps larger than this on a side are not made: only a damaged scale or size asks for one.
constexpr double kMaxBitmapSide = 20000.0;

int32_t Round(double value) {
    return UT_TruncateToInt32(value + 0.5);
}

// One offset coordinate held within [0, limit], where limit is what the image's size leaves
// beyond the shown part; a coordinate within the slack of the range stays as it is.
double ClampOffset(double value, double imageSize, double targetSize) {
    double limit = imageSize - targetSize;
    if (limit + kOffsetSlack < 0.0) {
        limit = 0.0;
    }
    if (value < -kOffsetSlack) {
        return 0.0;
    }
    if (value > limit + kOffsetSlack) {
        return limit;
    }
    return value;
}

UT_IntRect Normalised(UT_IntRect rect) {
    NormaliseRect(rect);
    return rect;
}

bool IsEmptyRect(const UT_IntRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace

UI_ImageEditorImageWnd::UI_ImageEditorImageWnd(UI_ImageEditorPane& editor, QWidget* parent)
    : UI_ZoomView(parent), editor_(editor) {
    setObjectName("ImageWnd");
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(false);
}

UI_ImageEditorImageWnd::~UI_ImageEditorImageWnd() {
    Detach();
}

Image* UI_ImageEditorImageWnd::EditedImage() const {
    return GetModel() != nullptr ? GetModel()->GetImage() : nullptr;
}

int32_t UI_ImageEditorImageWnd::Tool() const {
    return GetModel() != nullptr ? GetModel()->GetTool() : 0;
}

RectangleShape UI_ImageEditorImageWnd::FrameShape() const {
    auto* box = dynamic_cast<UI_PageItemBox*>(editor_.GetEditedBox());
    if (box == nullptr) {
        return RectangleShape(0.0, 0.0, 0.0, 0.0);
    }
    return box->ReadBounds();
}

std::optional<UI_ImageEditorImageWnd::Fitted> UI_ImageEditorImageWnd::Fit() const {
    Image* image = EditedImage();
    if (image == nullptr) {
        return std::nullopt;
    }
    // In the link's scaled units, as the offset and the clip are scaled when they are placed;
    // the link's quality says, as on the page, whether a fill frame fits the picture inside.
    const ImageLink& link = image->Link();
    Fitted fitted;
    editor_.GetPlacement().Fit(image->Width() * link.xScale, image->Height() * link.yScale,
                               FrameShape(), fitted.image, fitted.shown, link.Quality() != 0);
    const RealRect& from = fitted.image.Rect();
    const RealRect& to = fitted.shown.Rect();
    const double width = from.max.x - from.min.x;
    const double height = from.max.y - from.min.y;
    if (!(width > 0.0) || !(height > 0.0)) {
        return std::nullopt;
    }
    fitted.ratioX = (to.max.x - to.min.x) / width;
    fitted.ratioY = (to.max.y - to.min.y) / height;
    return fitted;
}

void UI_ImageEditorImageWnd::PixelsPerMm(double& x, double& y) const {
    UI_MappingContext context = ScreenContext();
    const_cast<UI_ImageEditorImageWnd*>(this)->OnPrepareDC(context);
    // Over a metre, so that whole-pixel rounding does not show.
    const auto logical = static_cast<int32_t>(GetViewMapping().ToValue(1.0e6));
    const UT_IntPoint origin = context.LPtoDP({0, 0});
    const UT_IntPoint far = context.LPtoDP({logical, logical});
    x = std::abs(far.x - origin.x) / 1000.0;
    y = std::abs(far.y - origin.y) / 1000.0;
}

void UI_ImageEditorImageWnd::Render() {
    bitmap_ = QImage();
    Image* image = EditedImage();
    if (image == nullptr) {
        return;
    }
    ImageLink& link = image->Link();
    const float savedX = link.xScale;
    const float savedY = link.yScale;
    displayScaleX_ = std::max(savedX, 1.0F);
    displayScaleY_ = std::max(savedY, 1.0F);
    link.xScale = displayScaleX_;
    link.yScale = displayScaleY_;
    double ppmX = 0.0;
    double ppmY = 0.0;
    PixelsPerMm(ppmX, ppmY);
    const double width = std::floor(ppmX * image->Width() * displayScaleX_ * 0.001 + 0.5);
    const double height = std::floor(ppmY * image->Height() * displayScaleY_ * 0.001 + 0.5);
    if (width < 1.0 || height < 1.0) {
        image->Invalidate();
        (void)image->Load();
    } else if (width <= kMaxBitmapSide && height <= kMaxBitmapSide) {
        WU_Dib dib(static_cast<int32_t>(width), static_cast<int32_t>(height), 24);
        if (!dib.IsEmpty()) {
            RasterTarget target;
            target.SetSource(&dib);
            target.SetScale(static_cast<float>(ppmY), static_cast<float>(ppmX));
            {
                std::unique_ptr<EnginePageRenderer> renderer =
                    EnginePageRenderer::PageRendererForView(&target, nullptr, 0,
                                                            MeasureUnit(MeasureUnit::Millimetre));
                renderer->BeginRaster();
                renderer->SetComments(false);
                // The whole picture at the display scale; the parts pick what shows.
                Image copy(*image);
                const RectangleShape drawn(0.0, 0.0, image->Width() * displayScaleX_,
                                           image->Height() * displayScaleY_);
                (void)copy.Draw(drawn, drawn, nullptr, *renderer, nullptr);
                (void)renderer->FinishAndRender();
            }
            bitmap_ = QImage(dib.GetWidth(), dib.GetHeight(), QImage::Format_BGR888);
            const size_t rowBytes = static_cast<size_t>(dib.GetWidth()) * 3;
            for (int32_t y = 0; y < dib.GetHeight(); ++y) {
                std::memcpy(bitmap_.scanLine(y), dib.RowAddress(y), rowBytes);
            }
        }
    }
    link.xScale = savedX;
    link.yScale = savedY;
}

UI_ImageEditorImageWnd::Parts UI_ImageEditorImageWnd::ComputeParts() const {
    Parts parts;
    Image* image = EditedImage();
    if (image == nullptr || bitmap_.isNull() || !image->HasArea()) {
        return parts;
    }
    const std::optional<Fitted> fitted = Fit();
    if (!fitted) {
        return parts;
    }
    double ppmX = 0.0;
    double ppmY = 0.0;
    PixelsPerMm(ppmX, ppmY);
    const auto px = [](double micrometres, double ppm) {
        return Round(micrometres * ppm / 1000.0);
    };

    // Where the image shows in the window: y turned top down within the client area.
    const RealPoint corner = FrameShape().Rect().min;
    const RealRect& shown = fitted->shown.Rect();
    // The window has no frame or scroll bars: its client area is the whole window, laid out or
    // not.
    const int32_t clientHeight = contentsRect().height();
    UT_IntRect destination{
        px(shown.min.x - corner.x, ppmX), clientHeight - px(shown.min.y - corner.y, ppmY),
        px(shown.max.x - corner.x, ppmX), clientHeight - px(shown.max.y - corner.y, ppmY)};
    NormaliseRect(destination);

    // Which part of the bitmap that is: the image rectangle moved by the scaled offset and
    // brought to the display scale, turned bottom up within the bitmap.
    const ImageLink& link = image->Link();
    RealRect source = fitted->image.Rect();
    source.Offset(link.offset.x * link.xScale, link.offset.y * link.yScale);
    const double toDisplayX = displayScaleX_ / link.xScale;
    const double toDisplayY = displayScaleY_ / link.yScale;
    const int32_t bitmapHeight = bitmap_.height();
    UT_IntRect from{
        px(source.min.x * toDisplayX, ppmX), bitmapHeight - px(source.min.y * toDisplayY, ppmY),
        px(source.max.x * toDisplayX, ppmX), bitmapHeight - px(source.max.y * toDisplayY, ppmY)};
    NormaliseRect(from);
    const UT_IntRect whole{0, 0, bitmap_.width(), bitmapHeight};
    const UT_IntRect inside = IntersectIntRects(from, whole);
    if (IsEmptyRect(inside)) {
        return parts;
    }
    parts.source = inside;
    IntersectAndMapRect(parts.destination, from, destination, whole);
    return parts;
}

void UI_ImageEditorImageWnd::OnNotify(UT_Notifier*, int32_t code) {
    if (code != ImageEditModel::kTargetChanged) {
        Render();
    }
    UpdateCursor();
    if (isVisible()) {
        viewport()->update();
    }
}

void UI_ImageEditorImageWnd::paintEvent(QPaintEvent*) {
    const Parts parts = ComputeParts();
    if (IsEmptyRect(parts.source) || IsEmptyRect(parts.destination)) {
        return;
    }
    QPainter painter(viewport());
    const auto rect = [](const UT_IntRect& r) {
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    // During a pan the picture is drawn where the pointer has taken it so far.
    painter.drawImage(rect(parts.destination).translated(scrolled_.x, scrolled_.y), bitmap_,
                      rect(parts.source));
    if (cropBand_) {
        // Dashes of black over white show on any picture.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(*cropBand_);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(*cropBand_);
    }
}

void UI_ImageEditorImageWnd::keyPressEvent(QKeyEvent* event) {
    // The picture under the pointer is part of the editor: Esc leaves it here too.
    if (event->key() == Qt::Key_Escape) {
        (void)UI_RunImageEditStep([this] { editor_.EndEditing(); });
        event->accept();
        return;
    }
    UI_ZoomView::keyPressEvent(event);
}

// The program ships no cursor pictures: the window system's open hand and cross stand for the
// pan and crop tools.
void UI_ImageEditorImageWnd::UpdateCursor() {
    switch (Tool()) {
    case kPanTool:
        viewport()->setCursor(Qt::OpenHandCursor);
        break;
    case kCropTool:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    default:
        viewport()->unsetCursor();
        break;
    }
}

void UI_ImageEditorImageWnd::Press(const UT_IntPoint& point) {
    tracking_ = true;
    press_ = point;
    last_ = point;
    scrolled_ = {};
    Image* image = EditedImage();
    if (image == nullptr) {
        return;
    }
    ImageLink& link = image->Link();
    if (Tool() == kPanTool) {
        if (const std::optional<Fitted> fitted = Fit()) {
            // The pan moves the whole picture behind the part the frame shows.
            RealRect rect = fitted->image.Rect();
            rect.Offset(link.offset.x * link.xScale, link.offset.y * link.yScale);
            (void)link.AttachShape(RectangleShape(rect));
            GetModel()->SetChanged(true);
            GetModel()->Notify(ImageEditModel::kTargetChanged);
        }
    }
    dragOrigin_ = link.offset;
}

void UI_ImageEditorImageWnd::Move(const UT_IntPoint& point) {
    if (tracking_) {
        HandlePoint(point, false);
    }
}

void UI_ImageEditorImageWnd::Release(const UT_IntPoint& point) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    HandlePoint(point, true);
}

void UI_ImageEditorImageWnd::HandlePoint(const UT_IntPoint& point, bool final) {
    if (EditedImage() != nullptr) {
        if (Tool() == kPanTool) {
            Pan(point, final);
        } else if (Tool() == kCropTool) {
            Crop(point, final);
        }
    }
    last_ = point;
}

void UI_ImageEditorImageWnd::Pan(const UT_IntPoint& point, bool final) {
    const int32_t dx = point.x - press_.x;
    const int32_t dy = point.y - press_.y;
    Image* image = EditedImage();
    const std::optional<Fitted> fitted = Fit();
    if ((dx == 0 && dy == 0) || !fitted) {
        return;
    }
    ImageLink& link = image->Link();
    double ppmX = 0.0;
    double ppmY = 0.0;
    PixelsPerMm(ppmX, ppmY);
    // Device y grows downward, the image's upward.
    const double moveX = dx * 1000.0 / ppmX / fitted->ratioX / link.xScale;
    const double moveY = -dy * 1000.0 / ppmY / fitted->ratioY / link.yScale;
    RealPoint offset(dragOrigin_.x - moveX, dragOrigin_.y - moveY);
    if (editor_.GetPlacement().IsFitted() && editor_.CanClose()) {
        const RealRect& target = link.Target().Rect();
        offset.x = ClampOffset(offset.x, image->Width(), target.max.x - target.min.x);
        offset.y = ClampOffset(offset.y, image->Height(), target.max.y - target.min.y);
    }
    if (!(offset == link.offset)) {
        // The picture follows the pointer on the screen until the pan ends.
        scrolled_ = {
            Round(-(offset.x - dragOrigin_.x) * link.xScale * fitted->ratioX * ppmX / 1000.0),
            Round((offset.y - dragOrigin_.y) * link.yScale * fitted->ratioY * ppmY / 1000.0)};
        viewport()->update();
    }
    link.offset = offset;
    if (final) {
        scrolled_ = {};
        GetModel()->SetChanged(true);
        GetModel()->Notify(ImageEditModel::kTargetChanged);
    }
}

void UI_ImageEditorImageWnd::Crop(const UT_IntPoint& point, bool final) {
    const UT_IntRect band = Normalised({press_.x, press_.y, point.x, point.y});
    // The window draws the rectangle itself with every move, over the picture, so the person
    // sees what the cut will keep while dragging.
    cropBand_ = final ? std::nullopt
                      : std::optional<QRect>(QRect(band.left, band.top, band.right - band.left,
                                                   band.bottom - band.top));
    viewport()->update();
    if (!final) {
        return;
    }
    if (point == press_) {
        return;
    }
    Image* image = EditedImage();
    const Parts parts = ComputeParts();
    if (!IsEmptyRect(parts.destination)) {
        // The rectangle on the screen, as a part of the bitmap, as a part of the picture.
        UT_IntRect inBitmap{};
        IntersectAndMapRect(inBitmap, parts.destination, parts.source,
                            IntersectIntRects(band, parts.destination));
        if (!IsEmptyRect(inBitmap)) {
            const int32_t bitmapHeight = bitmap_.height();
            inBitmap = Normalised({inBitmap.left, bitmapHeight - inBitmap.top, inBitmap.right,
                                   bitmapHeight - inBitmap.bottom});
            double ppmX = 0.0;
            double ppmY = 0.0;
            PixelsPerMm(ppmX, ppmY);
            ImageLink& link = image->Link();
            RealRect cut(inBitmap.left * 1000.0 / ppmX, inBitmap.top * 1000.0 / ppmY,
                         inBitmap.right * 1000.0 / ppmX, inBitmap.bottom * 1000.0 / ppmY);
            cut.ScaleAbout(RealPoint(0.0, 0.0), link.xScale / displayScaleX_,
                           link.yScale / displayScaleY_);
            (void)link.AttachShape(RectangleShape(cut));
        }
    }
    // One cut for each choice of the tool.
    GetModel()->SetChanged(true);
    GetModel()->SetTool(0);
    GetModel()->Notify(ImageEditModel::kTargetChanged);
}

void UI_ImageEditorImageWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Press({event->position().toPoint().x(), event->position().toPoint().y()});
        viewport()->grabMouse();
    }
}

void UI_ImageEditorImageWnd::mouseMoveEvent(QMouseEvent* event) {
    Move({event->position().toPoint().x(), event->position().toPoint().y()});
}

void UI_ImageEditorImageWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && tracking_) {
        viewport()->releaseMouse();
        (void)UI_RunImageEditStep([&] {
            Release({event->position().toPoint().x(), event->position().toPoint().y()});
        });
    }
}
