/*
 * Turns drawing calls in device units into QPainter operations. Pen, brush, fill rule and current
 * position are only remembered in state_ and read when a figure is drawn, while the raster mix,
 * the clip and the render hints go straight to the painter. Closed figures become paths that
 * FillPath fills first and StrokePath then outlines, so the outline lies on top. State thus lives
 * in two places, and Save and Restore must move saved_ and the painter's own stack together. Text
 * and bitmaps use neither the pen nor the brush.
 */
#include "widgets/WU_QtPainterSurface.h"

#include "WindowsUtility/WU_BandPixels.h"
#include "WindowsUtility/WU_PixelRules.h"
#include "widgets/QtConversions.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Bitmaps are decoded into images of at most this many pixels at a time.
constexpr int64_t MaxStripPixels = int64_t{1} << 22;

QColor ToQColor(const UT_Colour& colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

QPointF ToQPointF(const WU_DevicePoint& point) {
    return QPointF(point.x, point.y);
}

QPointF Centre(const WU_DevicePoint& point) {
    return ToQPointF(WU_PixelCentre(point));
}

Qt::BrushStyle HatchOf(WU_HatchStyle hatch) {
    switch (hatch) {
    case WU_HatchStyle::Horizontal:
        return Qt::HorPattern;
    case WU_HatchStyle::Vertical:
        return Qt::VerPattern;
    case WU_HatchStyle::ForwardDiagonal:
        return Qt::FDiagPattern;
    case WU_HatchStyle::BackwardDiagonal:
        return Qt::BDiagPattern;
    case WU_HatchStyle::Cross:
        return Qt::CrossPattern;
    case WU_HatchStyle::DiagonalCross:
        return Qt::DiagCrossPattern;
    }
    // A value outside the listed styles is drawn with horizontal lines.
    return Qt::HorPattern;
}

// The picture of a pattern brush as an image; a null image for an empty or inconsistent one.
QImage PatternImage(const WU_BrushPattern* picture) {
    // The pixel count must match exactly, 64 for an 8 by 8 picture, because the row copies below
    // read width times height entries without further checks.
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() !=
            static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
        return {};
    }
    QImage image(picture->width, picture->height, QImage::Format_RGB32);
    // QImage is null when its memory cannot be had; testing it here keeps scanLine from being
    // called on such an image.
    for (int32_t row = 0; row < picture->height && !image.isNull(); ++row) {
        std::copy_n(picture->pixels.begin() +
                        static_cast<ptrdiff_t>(row) * static_cast<ptrdiff_t>(picture->width),
                    picture->width, reinterpret_cast<uint32_t*>(image.scanLine(row)));
    }
    return image;
}

// Takes the path by value because the fill rule is a property of the path and is set on this copy.
// A pattern brush without a usable picture leaves the inside unfilled; it does not fall back on
// the brush colour.
void FillPath(QPainter& painter, QPainterPath path, const WU_Brush& brush, WU_FillRule rule) {
    if (brush.style == WU_BrushStyle::Null) {
        return;
    }
    path.setFillRule(rule == WU_FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (brush.style == WU_BrushStyle::Pattern) {
        const QImage picture = PatternImage(brush.pattern.get());
        if (!picture.isNull()) {
            painter.fillPath(path, QBrush(picture));
        }
        return;
    }
    const QBrush qbrush(ToQColor(brush.colour), brush.style == WU_BrushStyle::Hatched
                                                    ? HatchOf(brush.hatch)
                                                    : Qt::SolidPattern);
    painter.fillPath(path, qbrush);
}

// The blend modes match the bit operations where a channel is 0 or 255: 255 And 0 multiplies to 0.
// Between those they blend, so 128 And 128 gives about 64. Copy, and a value outside the
// enumeration, paints normally.
QPainter::CompositionMode CompositionOf(WU_RasterMix mix) {
    switch (mix) {
    case WU_RasterMix::And:
        return QPainter::CompositionMode_Multiply;
    case WU_RasterMix::Or:
        return QPainter::CompositionMode_Screen;
    case WU_RasterMix::Xor:
        return QPainter::CompositionMode_Difference;
    case WU_RasterMix::Copy:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

QFont ToQFont(const WU_TextFont& font) {
    QFont qfont(wq::ToQString(font.face));
    // The cap keeps the rounded height within int. Halves round up, so 12.5 becomes 13 pixels.
    qfont.setPixelSize(static_cast<int>(std::lround(std::min(font.height, 1.0e6))));
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    return qfont;
}

// Callers test this before ToQFont: 0.5 is the smallest height that rounds to 1, and Qt refuses a
// pixel size of 0. NaN fails the comparison, infinity the finite test.
bool Drawable(std::string_view text, const WU_TextFont& font) {
    return !text.empty() && font.height >= 0.5 && std::isfinite(font.height);
}

void StrokePath(QPainter& painter, const QPainterPath& path, const WU_Pen& pen) {
    if (pen.style == WU_PenStyle::Null) {
        return;
    }
    QPen qpen(ToQColor(pen.colour));
    // Qt takes a width of 0 as a cosmetic pen that ignores scaling, so widths of 0 or less become
    // one unit.
    qpen.setWidthF(pen.width > 0.0 ? pen.width : 1.0);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    const std::span<const double> dashes = WU_DashPattern(pen.style);
    const QList<qreal> pattern(dashes.begin(), dashes.end());
    // Qt measures dashes in pen widths: a dash of 3 with a pen 2 wide is 6 units long. Without a
    // pattern the pen stays solid.
    if (!pattern.isEmpty()) {
        qpen.setDashPattern(pattern);
    }
    painter.strokePath(path, qpen);
}

} // namespace

WU_QtPainterSurface::WU_QtPainterSurface(QPainter& painter) : painter_(painter) {
    // Paired with the last restore in the destructor, so the hints, mix and clip set here do not
    // outlast the surface.
    painter_.save();
    // Whole-pixel figures come out exact with antialiasing, as on the image surfaces; bitmaps
    // are never smoothed.
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

WU_QtPainterSurface::~WU_QtPainterSurface() {
    // One restore for each Save still open, then the constructor's own: two open Saves make three
    // restores.
    for (size_t i = 0; i < saved_.size(); ++i) {
        painter_.restore();
    }
    painter_.restore();
}

void WU_QtPainterSurface::SetPen(const WU_Pen& pen) {
    state_.pen = pen;
}

void WU_QtPainterSurface::SetBrush(const WU_Brush& brush) {
    state_.brush = brush;
}

void WU_QtPainterSurface::SetFillRule(WU_FillRule rule) {
    state_.rule = rule;
}

void WU_QtPainterSurface::SetRasterMix(WU_RasterMix mix) {
    // Held by the painter, not in state_, so it applies to later fills, strokes, text and bitmaps
    // until changed; painter_.restore() brings the former mode back.
    painter_.setCompositionMode(CompositionOf(mix));
}

void WU_QtPainterSurface::MoveTo(const WU_DevicePoint& point) {
    state_.position = point;
}

void WU_QtPainterSurface::LineTo(const WU_DevicePoint& point) {
    const WU_DevicePoint line[] = {state_.position, point};
    // The position moves even when the pen draws nothing. As Polyline leaves out the last pixel, a
    // following LineTo begins on it and does not paint the joint twice.
    state_.position = point;
    Polyline(line);
}

// From (2, 0) to (5, 0) the centres are at x 2.5 and 5.5; both ends move back half a unit, so the
// stroke runs from 2 to 5 and covers pixels 2, 3 and 4. The current position is neither used nor
// changed.
void WU_QtPainterSurface::Polyline(std::span<const WU_DevicePoint> points) {
    if (points.size() < 2) {
        return;
    }
    const size_t last = points.size() - 1;
    // Both ends half a unit back along the figure: the first pixel is covered whole and the
    // last point's pixel is left out.
    QPainterPath path(
        ToQPointF(WU_Toward(WU_PixelCentre(points[0]), WU_PixelCentre(points[1]), -WU_HalfUnit)));
    for (size_t i = 1; i < last; ++i) {
        path.lineTo(Centre(points[i]));
    }
    path.lineTo(ToQPointF(
        WU_Toward(WU_PixelCentre(points[last]), WU_PixelCentre(points[last - 1]), WU_HalfUnit)));
    StrokePath(painter_, path, state_.pen);
}

void WU_QtPainterSurface::PolyBezier(std::span<const WU_DevicePoint> points) {
    // One start point and three more for each curve: 7 points make two curves, while 6 draw
    // nothing at all.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) {
        return;
    }
    QPainterPath path(Centre(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3) {
        path.cubicTo(Centre(points[i]), Centre(points[i + 1]), Centre(points[i + 2]));
    }
    StrokePath(painter_, path, state_.pen);
}

void WU_QtPainterSurface::Rectangle(const WU_DeviceRect& rect) {
    const WU_DeviceRect r = WU_Normalised(rect);
    const double width = r.right - r.left;
    const double height = r.bottom - r.top;
    if (width <= 0.0 || height <= 0.0) {
        return;
    }
    // The inside covers whole pixels; the outline runs through the centres of the edge pixels.
    QPainterPath inside;
    inside.addRect(QRectF(r.left, r.top, width, height));
    FillPath(painter_, inside, state_.brush, state_.rule);
    // For a rectangle from 0 to 10 this line runs from 0.5 to 9.5, 9 units long. The lower bound
    // of 0 serves rectangles less than a unit wide or high.
    const QRectF centres(r.left + WU_HalfUnit, r.top + WU_HalfUnit, std::max(0.0, width - 1.0),
                         std::max(0.0, height - 1.0));
    if (state_.pen.style == WU_PenStyle::Solid) {
        // A solid outline is the band between two rectangles: Qt's stroker blends the corner
        // where a closed figure starts, which would leave a corner pixel part-covered.
        const double half = (state_.pen.width > 0.0 ? state_.pen.width : 1.0) / 2.0;
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(centres.adjusted(-half, -half, half, half));
        // The second rectangle cuts the hole through the odd-even rule: from 0 to 10 with a pen of
        // 1, the band lies between 0 to 10 and 1 to 9. When the pen meets itself in the middle, as
        // at a width of 2, there is no hole and the band is filled whole.
        if (centres.width() > 2.0 * half && centres.height() > 2.0 * half) {
            band.addRect(centres.adjusted(half, half, -half, -half));
        }
        painter_.fillPath(band, ToQColor(state_.pen.colour));
        return;
    }
    QPainterPath outline;
    outline.addRect(centres);
    StrokePath(painter_, outline, state_.pen);
}

void WU_QtPainterSurface::Ellipse(const WU_DeviceRect& bounds) {
    const WU_DeviceRect r = WU_Normalised(bounds);
    // One unit comes off so that the curve runs through the centres of the edge pixels: bounds
    // from 0 to 11 give radius 5 about 5.5, hence 0.5 to 10.5. Bounds a unit wide or less draw
    // nothing.
    const double radiusX = (r.right - r.left - 1.0) / 2.0;
    const double radiusY = (r.bottom - r.top - 1.0) / 2.0;
    if (radiusX <= 0.0 || radiusY <= 0.0) {
        return;
    }
    QPainterPath path;
    path.addEllipse(QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0), radiusX, radiusY);
    FillPath(painter_, path, state_.brush, state_.rule);
    StrokePath(painter_, path, state_.pen);
}

void WU_QtPainterSurface::Polygon(std::span<const WU_DevicePoint> points) {
    if (points.size() < 2) {
        return;
    }
    QPainterPath path(Centre(points[0]));
    for (size_t i = 1; i < points.size(); ++i) {
        path.lineTo(Centre(points[i]));
    }
    // Closing the path draws the edge back to the first point, so no end is shortened as in
    // Polyline. Two points give a line there and back.
    path.closeSubpath();
    FillPath(painter_, path, state_.brush, state_.rule);
    StrokePath(painter_, path, state_.pen);
}

void WU_QtPainterSurface::Text(const WU_DevicePoint& origin, std::string_view text,
                               const WU_TextFont& font, const UT_Colour& colour,
                               WU_TextAnchor anchor) {
    if (!Drawable(text, font)) {
        return;
    }
    const QFont qfont = ToQFont(font);
    // Measured for the painter's device, as in TextWidth, so that placing and measuring agree.
    const QFontMetricsF metrics(qfont, painter_.device());
    double baseline = origin.y;
    // drawText places text by its baseline, so the other anchors are converted: with an ascent of
    // 9, a top at 20 puts the baseline at 29.
    if (anchor == WU_TextAnchor::Top) {
        baseline += metrics.ascent();
    } else if (anchor == WU_TextAnchor::Bottom) {
        baseline -= metrics.descent();
    }
    painter_.save();
    painter_.setFont(qfont);
    painter_.setPen(ToQColor(colour));
    painter_.drawText(QPointF(origin.x, baseline), wq::ToQString(text));
    painter_.restore();
}

double WU_QtPainterSurface::TextWidth(std::string_view text, const WU_TextFont& font) {
    // Text that Text would not draw has no width.
    if (!Drawable(text, font)) {
        return 0.0;
    }
    return QFontMetricsF(ToQFont(font), painter_.device()).horizontalAdvance(wq::ToQString(text));
}

void WU_QtPainterSurface::Save() {
    saved_.push_back(state_);
    painter_.save();
}

void WU_QtPainterSurface::Restore() {
    // A Restore without a Save is ignored; otherwise it would use up the state the constructor
    // saved.
    if (saved_.empty()) {
        return;
    }
    state_ = saved_.back();
    saved_.pop_back();
    painter_.restore();
}

void WU_QtPainterSurface::IntersectClip(const WU_DeviceRect& rect) {
    const WU_DeviceRect r = WU_Normalised(rect);
    // The first clip replaces, later ones only narrow it. To widen it again, a caller must Save
    // before and Restore after.
    painter_.setClipRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top),
                         painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void WU_QtPainterSurface::StretchBand(const UT_IntRect& destination, const WU_DibBand& band) {
    // Converted before subtracting so that far-apart edges cannot overflow. A negative width or
    // height is kept and means a mirrored picture.
    const double width = static_cast<double>(destination.right) - destination.left;
    const double height = static_cast<double>(destination.bottom) - destination.top;
    if (width == 0.0 || height == 0.0 || band.sourceWidth <= 0 || band.rowCount <= 0 ||
        band.bottomRow == nullptr) {
        return;
    }
    // A band 4096 pixels wide is drawn 1024 rows at a time, so 3000 rows make strips of 1024, 1024
    // and 952. However wide the band, a strip has at least one row.
    const int32_t stripRows = static_cast<int32_t>(
        std::clamp<int64_t>(MaxStripPixels / band.sourceWidth, 1, band.rowCount));
    const double scaleY = height / band.rowCount;
    painter_.save();
    // Colour on colour: whole pixels, no smoothing, so strips meet without a seam.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int32_t first = 0; first < band.rowCount; first += stripRows) {
        const int32_t rows = std::min(stripRows, band.rowCount - first);
        QImage strip(band.sourceWidth, rows, QImage::Format_RGB32);
        // Leaves the loop, not the function, so that the restore below still runs; strips already
        // drawn stay.
        if (strip.isNull()) {
            break;
        }
        for (int32_t row = 0; row < rows; ++row) {
            auto* pixels = reinterpret_cast<uint32_t*>(strip.scanLine(row));
            WU_BandRowToArgb(band, first + row,
                             std::span<uint32_t>(pixels, static_cast<size_t>(band.sourceWidth)));
        }
        // Each strip is placed from its first row, not from the strip before, so rounding does not
        // add up. With top 100, bottom 0 and 50 rows the scale is -2: row 0 belongs between 98 and
        // 100, which is why the target is normalised and the strip flipped.
        const QRectF target(destination.left, destination.top + first * scaleY, width,
                            rows * scaleY);
        painter_.drawImage(target.normalized(), width < 0.0 || height < 0.0
                                                    ? strip.mirrored(width < 0.0, height < 0.0)
                                                    : strip);
    }
    painter_.restore();
}
