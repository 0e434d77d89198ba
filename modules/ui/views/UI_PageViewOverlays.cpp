// What a page view draws over its image: the printable area, box outlines and corner marks,
// the trackers of the selection, flow labels, the hover highlight, the guides and the marks of
// missing pictures and masters; and the visible part of the view that a low-memory cache keeps.

#include "ui/document/UI_BoxTracker.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_Guide.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_ZoomTrace.h"
#include "ui/views/UI_MissingPictureMark.h"
#include "ui/views/UI_PageView.h"

#include "Book/Items/PageItemInterface.h"
#include "GraphicSupport/RealRect.h"
#include "Shape/Shape.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "WindowsUtility/WU_BitmapCache.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "widgets/QtConversions.h"
#include "widgets/WU_QtPainterSurface.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// The corner marks of a box in authoring mode: 10 device pixels along each edge.
constexpr int32_t kCornerMark = 10;
// Flow labels keep one size on screen: their height in logical units is this over the zoom.
constexpr int32_t kLabelHeight = 3500;
// Without a label font (a zoom of 0) labels take the plain font of this many pixels.
constexpr double kPlainLabelPixels = 12.0;
// "Master missing: %s", the files named.
constexpr uint32_t kMasterMissingMark = 15708;

using wq::ToQRect;

// Blue, green, red and a spare byte: the screen's own order once the spare is opaque. Copied and
// made opaque in one pass, which the compiler turns into vector code: nothing written here can
// change the count or the source.
void CopyOpaque(uint32_t* __restrict out, const uint8_t* __restrict bytes, int32_t count) {
    for (int32_t x = 0; x < count; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, bytes + static_cast<size_t>(x) * 4, 4);
        out[x] = pixel | 0xFF000000u;
    }
}

// The rows of a band of the cache's own kind (24 or 32 bits, no palette, stored bottom row
// first) written straight into the screen image at their place, one pass a row; false, leaving
// the image alone, for any other band or one that does not fit the image unscaled.
bool CopyBandRows(QImage& image, const QRect& target, const WU_DibBand& band) {
    const bool wide = band.bitsPerPixel == 32;
    if ((band.bitsPerPixel != 24 && !wide) || band.compression != 0 || band.bottomRow == nullptr ||
        band.sourceX < 0 || target.width() != band.sourceWidth ||
        target.height() != band.rowCount || !image.rect().contains(target)) {
        return false;
    }
    const size_t pixelBytes = wide ? 4 : 3;
    const int32_t width = band.sourceWidth;
    for (int32_t row = 0; row < band.rowCount; ++row) {
        const uint8_t* bytes = band.bottomRow +
                               static_cast<size_t>(band.rowCount - 1 - row) * band.stride +
                               static_cast<size_t>(band.sourceX) * pixelBytes;
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(target.top() + row)) + target.left();
        if (wide) {
            CopyOpaque(out, bytes, width);
            continue;
        }
        for (int32_t x = 0; x < width; ++x, bytes += 3) {
            out[x] = 0xFF000000u | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
        }
    }
    return true;
}

} // namespace

bool UI_PageView::IsSelected(const UI_PageItemBox& box) const {
    return &box == selected_;
}

int UI_PageView::TrackerStyle(const UI_PageItemBox& box) const {
    int style = 0;
    if (dynamic_cast<const UI_FrameBox*>(&box) != nullptr || box.IsGroup()) {
        style |= UI_TrackerSolidLine;
    }
    const bool selected = IsSelected(box);
    const bool inSelection = Selection().IsInSelection(box);
    if (selected) {
        style |= UI_TrackerDottedLine;
        if (viewMode_ != 6) {
            style |= UI_TrackerHatchedBorder;
        } else if (!box.Item().IsLocked()) {
            // Only a selected, unlocked box in move mode can be resized.
            style |= UI_TrackerResizeInside;
        }
    } else if (inSelection) {
        style |= UI_TrackerDottedLine;
    }
    return style;
}

void UI_PageView::DrawTracker(QPainter& painter, UI_PageItemBox& box) {
    UI_BoxTracker tracker(PreparedContext(), &box, GetViewMapping(), std::nullopt);
    const int style = TrackerStyle(box);
    const QRect rect = ToQRect(tracker.Rect());
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if ((style & UI_TrackerHatchedBorder) != 0) {
        // A band of diagonal hatching just outside the rectangle.
        const int band = UI_SnapTracker::kHandleSize - 1;
        QRegion ring(rect.adjusted(-band, -band, band + 1, band + 1));
        ring -= QRegion(rect.adjusted(0, 0, 1, 1));
        painter.setClipRegion(ring);
        painter.fillRect(rect.adjusted(-band, -band, band + 1, band + 1),
                         QBrush(Qt::black, Qt::BDiagPattern));
        painter.setClipping(false);
    }
    if ((style & (UI_TrackerDottedLine | UI_TrackerSolidLine)) != 0) {
        const Qt::PenStyle line = (style & UI_TrackerDottedLine) != 0 ? Qt::DotLine : Qt::SolidLine;
        painter.setPen(QPen(Qt::black, 0, line));
        painter.drawRect(rect);
    }
    if ((style & UI_TrackerResizeInside) != 0) {
        for (int handle = UI_HitTopLeft; handle <= UI_HitLeft; ++handle) {
            if (tracker.HasHandle(handle)) {
                painter.fillRect(ToQRect(tracker.HandleRect(handle)), Qt::black);
            }
        }
    }
    painter.restore();
}

void UI_PageView::DrawBoxOutline(WU_DeviceContext& context, UI_PageItemBox& box) {
    UI_ViewMapping& mapping = GetViewMapping();
    const UT_IntRect r = mapping.DocToViewRect(box.ReadBounds());
    if (!document_.IsAuthoring()) {
        const std::array<UT_IntPoint, 5> points{
            UT_IntPoint{r.left, r.top}, UT_IntPoint{r.right, r.top}, UT_IntPoint{r.right, r.bottom},
            UT_IntPoint{r.left, r.bottom}, UT_IntPoint{r.left, r.top}};
        context.Polyline(points);
        return;
    }
    // Corner marks only: 10 device pixels in logical units, no longer than the box's sides.
    UI_MappingContext prepared = PreparedContext();
    const UT_IntPoint origin = prepared.DPtoLP(UT_IntPoint{0, 0});
    const UT_IntPoint size = prepared.DPtoLP(UT_IntPoint{kCornerMark, kCornerMark});
    const int32_t lx = std::min(std::abs(size.x - origin.x), std::abs(r.right - r.left));
    const int32_t ly = std::min(std::abs(size.y - origin.y), std::abs(r.top - r.bottom));
    // View y grows upward: top is the larger y.
    const std::array<std::array<UT_IntPoint, 3>, 4> corners{{
        {{{r.left + lx, r.top}, {r.left, r.top}, {r.left, r.top - ly}}},
        {{{r.right - lx, r.top}, {r.right, r.top}, {r.right, r.top - ly}}},
        {{{r.right - lx, r.bottom}, {r.right, r.bottom}, {r.right, r.bottom + ly}}},
        {{{r.left + lx, r.bottom}, {r.left, r.bottom}, {r.left, r.bottom + ly}}},
    }};
    for (const auto& corner : corners) {
        context.Polyline(corner);
    }
}

void UI_PageView::DrawPrintableArea(WU_DeviceContext& context) {
    const std::optional<RealRect> printable = document_.GetPrintableArea();
    if (!printable) {
        return;
    }
    const UT_IntRect view = GetViewMapping().DocToViewRect(
        RectangleShape(printable->min.x, printable->min.y, printable->max.x - printable->min.x,
                       printable->max.y - printable->min.y));
    UI_MappingContext prepared = PreparedContext();
    UT_IntPoint a = prepared.LPtoDP(UT_IntPoint{view.left, view.top});
    UT_IntPoint b = prepared.LPtoDP(UT_IntPoint{view.right, view.bottom});
    // One pixel out sideways and one pixel in from the top and the bottom, so the dotted line
    // stays clear of the outlines of boxes placed on the printable edges.
    a = prepared.DPtoLP(UT_IntPoint{a.x - 1, a.y + 1});
    b = prepared.DPtoLP(UT_IntPoint{b.x + 1, b.y - 1});
    const std::array<UT_IntPoint, 5> points{a, UT_IntPoint{b.x, a.y}, b, UT_IntPoint{a.x, b.y}, a};
    context.SaveState();
    context.SetPen(WU_Pen{WU_PenStyle::Dot, 0.0, UT_Colour{}});
    context.Polyline(points);
    context.RestoreState();
}

void UI_PageView::DrawFlowLabel(QPainter& painter, UI_PageItemBox& box) {
    WU_TextFont font{"Arial", kPlainLabelPixels, 700, false};
    UI_MappingContext prepared = PreparedContext();
    if (GetZoomPercent() > 0) {
        // The label font's height in logical units, as pixels of this view.
        const int32_t logical = kLabelHeight / GetZoomPercent();
        const UT_IntPoint a = prepared.LPtoDP(UT_IntPoint{0, 0});
        const UT_IntPoint b = prepared.LPtoDP(UT_IntPoint{0, logical});
        font.height = std::abs(b.y - a.y);
    }
    WU_QtPainterSurface surface(painter);
    box.DrawFlowLabel(surface, prepared, GetViewMapping(), font);
}

void UI_PageView::DrawMissingPictures(QPainter& painter) {
    UI_BoxIterator walk(boxes_, UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        const auto* frame = dynamic_cast<const UI_ImageFrameBox*>(box);
        const std::string file = frame != nullptr ? frame->MissingPictureFile() : std::string();
        if (!file.empty()) {
            const UT_IntRect area = DeviceRectOf(*box);
            UI_DrawMissingPictureMark(
                painter,
                QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)),
                QString::fromStdString(file));
        }
    }
}

void UI_PageView::DrawMissingMasters(QPainter& painter) {
    if (missingMasters_.empty()) {
        return;
    }
    QStringList names;
    for (const std::string& file : missingMasters_) {
        names.append(QFileInfo(QString::fromStdString(file)).fileName());
    }
    const std::string text =
        FormatResourceString(kMasterMissingMark, names.join(", ").toStdString()).value_or("");
    const UT_IntRect view = GetViewMapping().DocToViewRect(
        RectangleShape(0, 0, document_.GetPageWidth(), document_.GetPageHeight()));
    UI_MappingContext prepared = PreparedContext();
    const UT_IntPoint a = prepared.LPtoDP(UT_IntPoint{view.left, view.top});
    const UT_IntPoint b = prepared.LPtoDP(UT_IntPoint{view.right, view.bottom});
    const QRect page = QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized();
    UI_DrawMissingMasterMark(painter, page, QString::fromStdString(text));
}

void UI_PageView::DrawOverlays(QPainter& painter, WU_DeviceContext& context) {
    DrawPrintableArea(context);
    // Shown on every frame and page, editable or not: the person must see what the page lacks.
    DrawMissingMasters(painter);
    DrawMissingPictures(painter);
    UI_BoxSelection& selection = Selection();
    const bool detail = document_.ShowsDetail();
    // The hover highlight shows a single box, never over a multiple selection.
    const bool highlight = !document_.IsPresentation() && selection.SelectionList().IsEmpty();
    UI_BoxIterator walk(boxes_, document_.BoxFilterMode());
    while (UI_PageItemBox* box = walk.Next()) {
        if (!box->IsEditable()) {
            continue;
        }
        const bool tracked = IsSelected(*box) || selection.IsInSelection(*box);
        if (outlines_ || detail || tracked) {
            if (tracked) {
                DrawTracker(painter, *box);
                document_.UpdateFrameInformation(box);
            } else {
                context.SaveState();
                context.SetPen(box->GetOutlinePen());
                DrawBoxOutline(context, *box);
                context.RestoreState();
            }
            if (detail && dynamic_cast<UI_FrameBox*>(box) != nullptr) {
                DrawFlowLabel(painter, *box);
            }
        }
        if (highlight && (selection.IsEditedBox(box) || selection.IsLinkTarget(&box->Item()))) {
            context.SaveState();
            context.SetPen(box->GetOutlinePen());
            DrawBoxOutline(context, *box);
            context.RestoreState();
        }
    }
    if (document_.IsAuthoring() && outlines_) {
        for (const std::unique_ptr<UI_Guide>& guide : guides_) {
            guide->Draw(context, GetViewMapping());
        }
    }
}

UT_IntRect UI_PageView::GetVisibleRect() const {
    const QWidget* client = viewport();
    QRect visible = client->rect();
    // Every window the view stands in clips it, up to the top-level one: the main window's page
    // area holds its views in a widget as large as the grid of pages, which its viewport clips.
    for (const QWidget* outer = parentWidget(); outer != nullptr && !visible.isEmpty();
         outer = outer->parentWidget()) {
        visible &= outer->rect().translated(-client->mapTo(outer, QPoint(0, 0)));
        if (outer->isWindow()) {
            break;
        }
    }
    if (visible.isEmpty()) {
        return UT_IntRect{};
    }
    return UT_IntRect{visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1};
}

void UI_PageView::FollowVisibleRect() {
    if (toolMode_ == 0 || cache_ == nullptr) {
        return;
    }
    const UT_IntRect visible = GetVisibleRect();
    if (visible == UT_IntRect{} || visible == cache_->GetRect()) {
        return;
    }
    CancelOwnTasks();
    (void)cache_->Prepare(visible);
    shown_ = QImage();
    unstretched_ = QRegion();
    target_.UpdateFromSource();
    marked_ = true;
}

QImage& UI_PageView::ScreenImage() {
    if (shown_.isNull()) {
        // The image goes with the cache only when the cache is made or moved, which leaves it
        // white: so is the image, until the bands arrive.
        shown_ = screenImages_.Take(clientWidth_ + 1, clientHeight_ + 1, stretchedFrom_);
        if (!shown_.isNull()) {
            std::memset(shown_.bits(), 0xFF, static_cast<size_t>(shown_.sizeInBytes()));
        }
    }
    return shown_;
}

void UI_PageView::CopyCache(QPainter& painter, const QRect& clip) {
    if (cache_ != nullptr || cacheDeferred_) {
        StretchShown(QRegion(clip));
        painter.drawImage(clip, ScreenImage(), clip);
    }
}

void UI_PageView::StretchShown(const QRegion& part) {
    const QRegion now = unstretched_.intersected(part);
    if (now.isEmpty()) {
        return;
    }
    for (const QRect& rect : now) {
        UI_StretchImage(stretchedFrom_, shown_, rect);
    }
    unstretched_ -= now;
    ui_zoom_trace::Mark("stretched", now.boundingRect().width());
}

void UI_PageView::ShowBand(const UT_IntRect& destination, const WU_DibBand& band) {
    QImage& image = ScreenImage();
    if (!CopyBandRows(image, ToQRect(destination), band)) {
        QPainter painter(&image);
        WU_QtPainterSurface surface(painter);
        surface.StretchBand(destination, band);
    }
    // The bands of a short render reach the window in one repaint when it ends; a long one
    // shows what it has once a frame's time has passed since the last showing.
    unshownBands_ = unshownBands_.united(ToQRect(destination));
    if (bandClock_.isValid() && bandClock_.elapsed() < kBandShowMilliseconds) {
        return;
    }
    ShowPendingBands();
}

void UI_PageView::ShowPendingBands() {
    if (!unshownBands_.isEmpty()) {
        viewport()->update(unshownBands_);
    }
    unshownBands_ = QRect();
    bandClock_.start();
}
