/*
 * Measures a screen, printer or other raster device and forwards drawing to an optional surface.
 * Two scales live side by side: the device's resolution, used for pixels, points and the
 * micrometre drawing calls, and the pixels per millimetre that SetUnit or OpenPrinter derives from
 * the metrics. Drawing in micrometres first becomes whole logical units, then goes through the
 * mapping in metrics_ to device points, and only then reaches the surface. Metrics and clip are
 * tracked here even when there is no surface, and the save stack holds copies of them.
 */
#include "WindowsUtility/WU_DeviceContext.h"

#include "GraphicSupport/GeometryTolerance.h"
#include "GraphicSupport/RealPoint.h"
#include "Utility/UT_TextHelpers.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MicrometresPerInch = 25400.0;
// 1 / 25400: micrometres times pixels per inch give pixels.
constexpr double InchesPerMicrometre = 3.937007874015748e-05;
constexpr double DevicePointsPerInch = 72.0;

constexpr int32_t DefaultScreenWidth = 1920;
constexpr int32_t DefaultScreenHeight = 1080;
constexpr int32_t DefaultScreenResolution = 96;
constexpr int32_t DefaultScreenDepth = 32;

DeviceMetrics DefaultScreenMetrics() {
    return DeviceMetrics::ForRaster(WU_DeviceKind::Display, DefaultScreenWidth, DefaultScreenHeight,
                                    DefaultScreenResolution, DefaultScreenDepth);
}

// Built on first use, so a context constructed during static initialisation still finds valid
// metrics. The single copy is shared by the whole process, with no locking here.
DeviceMetrics& ScreenMetrics() {
    static DeviceMetrics metrics = DefaultScreenMetrics();
    return metrics;
}

UT_TypedError Failure(WU_WindowsUtilityError::Number number) {
    return WU_WindowsUtilityError(number);
}

// Leaves length untouched on failure. 48 pixels at 96 per inch are half an inch, which gives 12700
// micrometres.
UT_TypedError PixelsToLength(double pixels, int32_t pixelsPerInch, double& length) {
    if (pixelsPerInch <= 0) {
        return Failure(WU_WindowsUtilityError::NoResolution);
    }
    length = pixels / pixelsPerInch * MicrometresPerInch;
    return UT_TypedError::Ok();
}

// A scale of exactly zero is the mark SetUnit and OpenPrinter leave when no scale could be
// computed. With 4 pixels per millimetre, 100 units give 25 mm, or 25000 micrometres.
UT_TypedError FromDevice(double units, float pixelsPerMm, double& length) {
    if (pixelsPerMm == 0.0f) {
        return Failure(WU_WindowsUtilityError::NoUnitScale);
    }
    length = units / pixelsPerMm * 1000.0;
    return UT_TypedError::Ok();
}

// The factor 0.001 turns micrometres into millimetres: 25000 at 4 pixels per millimetre is 100,
// and the added 0.5 is cut off again.
int32_t RoundToDevice(double length, float pixelsPerMm) {
    return UT_TruncateToInt32(length * 0.001 * pixelsPerMm + 0.5);
}

} // namespace

const DeviceMetrics& WU_GetScreenMetrics() {
    return ScreenMetrics();
}

void WU_SetScreenMetrics(const DeviceMetrics& metrics) {
    ScreenMetrics() = metrics;
}

void WU_ResetScreenMetrics() {
    ScreenMetrics() = DefaultScreenMetrics();
}

// Takes a copy, so a later WU_SetScreenMetrics does not reach contexts that already exist. The
// unit scale stays 0 until SetUnit is called.
WU_DeviceContext::WU_DeviceContext() : metrics_(WU_GetScreenMetrics()) {}

WU_DeviceContext::WU_DeviceContext(const DeviceMetrics& metrics, WU_DrawingSurface* surface)
    : metrics_(metrics), surface_(surface) {}

// Relies on the declaration order in the class: ownedSurface_ is initialised before surface_,
// which reads its pointer.
WU_DeviceContext::WU_DeviceContext(const DeviceMetrics& metrics,
                                   std::unique_ptr<WU_DrawingSurface> surface)
    : metrics_(metrics), ownedSurface_(std::move(surface)), surface_(ownedSurface_.get()) {}

WU_DeviceContext::~WU_DeviceContext() = default;

UT_TypedError WU_DeviceContext::OpenPrinter(std::string_view destination) {
    return OpenPrinter(destination, WU_SystemPrinters());
}

UT_TypedError WU_DeviceContext::OpenPrinter(std::string_view destination, WU_PrinterQuery& query) {
    // Everything is gathered in locals first, and the context is changed only once both steps have
    // succeeded.
    WU_PrinterMedia media;
    if (UT_TypedError status = query.DefaultMedia(destination, media); !status.IsOk()) {
        return status;
    }
    DeviceMetrics printer;
    if (UT_TypedError status = WU_PrinterMetricsFromMedia(media, printer); !status.IsOk()) {
        return status;
    }
    metrics_ = printer;
    // States saved for the former device must go, or a later RestoreState would bring its metrics
    // back over the printer's.
    saved_.clear();
    surface_ = nullptr;
    ownedSurface_.reset();
    // The old scale belonged to the former device and has to be renewed. A failure here only
    // zeroes it; the printer still counts as opened.
    if (!ComputeUnitScale(unit_, pixelsPerMmX_, pixelsPerMmY_).IsOk()) {
        pixelsPerMmX_ = pixelsPerMmY_ = 0.0f;
    }
    return UT_TypedError::Ok();
}

UT_TypedError WU_DeviceContext::SetUnit(const MeasureUnit& unit) {
    // The unit is kept even when no scale results, because OpenPrinter computes the scale again
    // from unit_. The scale is a snapshot: after changing the mapping through Metrics(), call this
    // again to bring it up to date.
    unit_ = unit;
    UT_TypedError status = ComputeUnitScale(unit, pixelsPerMmX_, pixelsPerMmY_);
    if (!status.IsOk()) {
        pixelsPerMmX_ = pixelsPerMmY_ = 0.0f;
    }
    return status;
}

UT_TypedError WU_DeviceContext::ComputeUnitScale(const MeasureUnit& unit, float& x,
                                                 float& y) const {
    // A printer's scale comes from its printable area alone and ignores the unit: 4800 pixels over
    // 203.2 mm give about 23.62 per millimetre. On failure x and y are not written, which is why
    // the callers zero them.
    if (metrics_.IsPrinter()) {
        if (metrics_.printableWidthMm <= 0.0 || metrics_.printableHeightMm <= 0.0) {
            return Failure(WU_WindowsUtilityError::NoResolution);
        }
        x = static_cast<float>(metrics_.printableWidth / metrics_.printableWidthMm);
        y = static_cast<float>(metrics_.printableHeight / metrics_.printableHeightMm);
        return UT_TypedError::Ok();
    }
    // The window extent in the unit, as millimetres, against the viewport extent in pixels;
    // y is positive when the mapping turns y upward.
    const double width = unit.FromValue(static_cast<float>(metrics_.windowExtent.cx)) * 0.001;
    const double height = unit.FromValue(static_cast<float>(metrics_.windowExtent.cy)) * 0.001;
    // Rejects extents that would make the divisions below infinite or undefined.
    if (width == 0.0 || height == 0.0 || !std::isfinite(width) || !std::isfinite(height)) {
        return Failure(WU_WindowsUtilityError::NoUnitScale);
    }
    // If the window extent comes to 100 mm and the viewport is 400 by -400 pixels, x and y are
    // both 4.
    x = static_cast<float>(metrics_.viewportExtent.cx / width);
    y = static_cast<float>(-metrics_.viewportExtent.cy / height);
    return UT_TypedError::Ok();
}

int WU_DeviceContext::BitsPerPixel() const {
    return metrics_.bitsPerPixel * metrics_.planes;
}

int WU_DeviceContext::ColourDepthClass() const {
    const int bits = BitsPerPixel();
    // Tested ahead of the switch so that 24, 32 and any other depth above 16 share one class. The
    // depth includes the planes: four planes of one bit count as 4 bits and give class 1.
    if (bits > 16) {
        return 4;
    }
    switch (bits) {
    case 4:
        return 1;
    case 8:
        return 2;
    case 16:
        return 3;
    default:
        return 0;
    }
}

int32_t WU_DeviceContext::PointsToPixels(float points) const {
    // 12 points at 96 pixels per inch give 96 / 72 * 12 = 16 pixels. A resolution of zero simply
    // gives 0, so no status is needed.
    return RoundHalfAway(metrics_.pixelsPerInchY * (1.0 / DevicePointsPerInch) * points);
}

UT_TypedError WU_DeviceContext::PixelsToPoints(int32_t pixels, int32_t& points) const {
    if (metrics_.pixelsPerInchY <= 0) {
        return Failure(WU_WindowsUtilityError::NoResolution);
    }
    // The inverse of PointsToPixels: 16 pixels at 96 per inch come back as 12 points.
    points = RoundHalfAway(pixels / (metrics_.pixelsPerInchY * (1.0 / DevicePointsPerInch)));
    return UT_TypedError::Ok();
}

UT_TypedError WU_DeviceContext::PixelsToLengthX(double pixels, double& length) const {
    return PixelsToLength(pixels, metrics_.pixelsPerInchX, length);
}

UT_TypedError WU_DeviceContext::PixelsToLengthY(double pixels, double& length) const {
    return PixelsToLength(pixels, metrics_.pixelsPerInchY, length);
}

UT_TypedError WU_DeviceContext::FromDeviceX(double units, double& length) const {
    return FromDevice(units, pixelsPerMmX_, length);
}

UT_TypedError WU_DeviceContext::FromDeviceY(double units, double& length) const {
    return FromDevice(units, pixelsPerMmY_, length);
}

int32_t WU_DeviceContext::ToDeviceX(double length) const {
    return RoundToDevice(length, pixelsPerMmX_);
}

int32_t WU_DeviceContext::ToDeviceY(double length) const {
    return RoundToDevice(length, pixelsPerMmY_);
}

double WU_DeviceContext::ToDeviceXUnrounded(double length) const {
    return length * 0.001 * pixelsPerMmX_;
}

double WU_DeviceContext::ToDeviceYUnrounded(double length) const {
    return length * 0.001 * pixelsPerMmY_;
}

UT_TypedError WU_DeviceContext::GetPhysicalPage(UT_PaperSize& paper) const {
    if (metrics_.physicalWidth <= 0 || metrics_.physicalHeight <= 0) {
        return Failure(WU_WindowsUtilityError::NoMedia);
    }
    // Both sides are converted into locals first, so paper is not left half filled when the second
    // axis has no resolution.
    double width = 0.0;
    double height = 0.0;
    if (UT_TypedError status = PixelsToLengthX(metrics_.physicalWidth, width); !status.IsOk()) {
        return status;
    }
    if (UT_TypedError status = PixelsToLengthY(metrics_.physicalHeight, height); !status.IsOk()) {
        return status;
    }
    MakePaperSize(paper, width, height);
    return UT_TypedError::Ok();
}

void WU_DeviceContext::GetPrintableSize(UT_PaperSize& paper) const {
    // Only multiplies, so a device without a printable area yields a size of zero instead of a
    // status.
    MakePaperSize(paper, metrics_.printableWidthMm * 1000.0, metrics_.printableHeightMm * 1000.0);
}

UT_TypedError WU_DeviceContext::GetPrintOffsetX(double& offset) const {
    return PixelsToLengthX(metrics_.physicalOffsetX, offset);
}

UT_TypedError WU_DeviceContext::GetBottomMargin(double& margin) const {
    if (metrics_.physicalHeight <= 0) {
        return Failure(WU_WindowsUtilityError::NoMedia);
    }
    double height = 0.0;
    double top = 0.0;
    if (UT_TypedError status = PixelsToLengthY(metrics_.physicalHeight, height); !status.IsOk()) {
        return status;
    }
    if (UT_TypedError status = PixelsToLengthY(metrics_.physicalOffsetY, top); !status.IsOk()) {
        return status;
    }
    // What remains of the sheet below the printable area. At 600 pixels per inch a sheet of 6600
    // pixels is 279400 micrometres and a top offset of 150 is 6350; with 266.7 mm printable, 6350
    // is left.
    margin = height - metrics_.printableHeightMm * 1000.0 - top;
    return UT_TypedError::Ok();
}

void WU_DeviceContext::MakePaperSize(UT_PaperSize& paper, double width, double height) {
    paper.SetCustomSize(width, height);
    // The tolerance keeps a square page, or one whose sides differ only by conversion noise, in
    // portrait.
    paper.landscape = width > height + kGeometryTolerance ? 1 : 0;
}

WU_DevicePoint WU_DeviceContext::ToDevice(const UT_IntPoint& point) const {
    return metrics_.LogicalToDevice(point.x, point.y);
}

WU_DeviceRect WU_DeviceContext::ToDevice(const UT_IntRect& rect) const {
    // The mapping may reverse an axis, so the corners are sorted afterwards. If y is negated, top
    // 0 and bottom 100 map to 0 and -100, and the result runs from -100 to 0.
    const WU_DevicePoint a = metrics_.LogicalToDevice(rect.left, rect.top);
    const WU_DevicePoint b = metrics_.LogicalToDevice(rect.right, rect.bottom);
    return WU_DeviceRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                         std::max(a.y, b.y)};
}

std::vector<WU_DevicePoint> WU_DeviceContext::ToDevice(std::span<const UT_IntPoint> points) const {
    std::vector<WU_DevicePoint> device;
    device.reserve(points.size());
    for (const UT_IntPoint& point : points) {
        device.push_back(ToDevice(point));
    }
    return device;
}

// Pen, brush and fill rule are handed on as given; the mapping is applied only to coordinates.
void WU_DeviceContext::SetPen(const WU_Pen& pen) {
    if (surface_ != nullptr) {
        surface_->SetPen(pen);
    }
}

void WU_DeviceContext::SetBrush(const WU_Brush& brush) {
    if (surface_ != nullptr) {
        surface_->SetBrush(brush);
    }
}

void WU_DeviceContext::SetFillRule(WU_FillRule rule) {
    if (surface_ != nullptr) {
        surface_->SetFillRule(rule);
    }
}

void WU_DeviceContext::MoveTo(int32_t x, int32_t y) {
    if (surface_ != nullptr) {
        surface_->MoveTo(ToDevice(UT_IntPoint{x, y}));
    }
}

void WU_DeviceContext::LineTo(int32_t x, int32_t y) {
    if (surface_ != nullptr) {
        surface_->LineTo(ToDevice(UT_IntPoint{x, y}));
    }
}

void WU_DeviceContext::Rectangle(const UT_IntRect& rect) {
    if (surface_ != nullptr) {
        surface_->Rectangle(ToDevice(rect));
    }
}

void WU_DeviceContext::Ellipse(const UT_IntRect& bounds) {
    if (surface_ != nullptr) {
        surface_->Ellipse(ToDevice(bounds));
    }
}

// The surface is tested before the points are mapped, so a context that only measures does not
// allocate the converted list.
void WU_DeviceContext::Polygon(std::span<const UT_IntPoint> points) {
    if (surface_ != nullptr) {
        surface_->Polygon(ToDevice(points));
    }
}

void WU_DeviceContext::Polyline(std::span<const UT_IntPoint> points) {
    if (surface_ != nullptr) {
        surface_->Polyline(ToDevice(points));
    }
}

void WU_DeviceContext::PolyBezier(std::span<const UT_IntPoint> points) {
    if (surface_ != nullptr) {
        surface_->PolyBezier(ToDevice(points));
    }
}

void WU_DeviceContext::SaveState() {
    // Pushed even without a surface, so saves and restores pair up on any device. The copy holds
    // the clip box along with the mapping.
    saved_.push_back(metrics_);
    if (surface_ != nullptr) {
        surface_->Save();
    }
}

void WU_DeviceContext::RestoreState() {
    // An unmatched restore is ignored for the surface as well, which keeps its saved states in
    // step with saved_.
    if (saved_.empty()) {
        return;
    }
    // Only the metrics come back; unit_ and the pixels per millimetre stay as they are.
    metrics_ = saved_.back();
    saved_.pop_back();
    if (surface_ != nullptr) {
        surface_->Restore();
    }
}

void WU_DeviceContext::IntersectClipRect(const UT_IntRect& rect) {
    const WU_DeviceRect device = ToDevice(rect);
    // The tracked clip box is whole pixels and is widened outward so that it covers partly touched
    // ones: 10.3 to 20.2 becomes 10 to 21. The surface receives the exact rectangle instead.
    const UT_IntRect outer{
        UT_TruncateToInt32(std::floor(device.left)), UT_TruncateToInt32(std::floor(device.top)),
        UT_TruncateToInt32(std::ceil(device.right)), UT_TruncateToInt32(std::ceil(device.bottom))};
    metrics_.clipBox = IntersectIntRects(metrics_.clipBox, outer);
    if (surface_ != nullptr) {
        surface_->IntersectClip(device);
    }
}

void WU_DeviceContext::StretchBand(const UT_IntRect& destination, const WU_DibBand& band) {
    if (surface_ == nullptr) {
        return;
    }
    // Not normalised: a destination turned round by the mapping turns the picture with it.
    const WU_DevicePoint a = ToDevice(UT_IntPoint{destination.left, destination.top});
    const WU_DevicePoint b = ToDevice(UT_IntPoint{destination.right, destination.bottom});
    // Corners are rounded one by one, not as a position plus a size. Two bands that share a
    // logical edge therefore land on the same pixel edge, without a gap or overlap.
    surface_->StretchBand(
        UT_IntRect{RoundHalfAway(a.x), RoundHalfAway(a.y), RoundHalfAway(b.x), RoundHalfAway(b.y)},
        band);
}

int32_t WU_DeviceContext::LengthToLogical(double length) const {
    // Multiplying by the reciprocal leaves no division by the resolution, so zero gives 0. At 96
    // pixels per inch, 25400 micrometres give 96.
    return RoundHalfAway(length * metrics_.pixelsPerInchX * InchesPerMicrometre);
}

std::vector<UT_IntPoint> WU_DeviceContext::ToLogical(std::span<const RealPoint> points) const {
    // First of two conversions for shapes in micrometres: rounding to whole logical units happens
    // here, and the mapping to device points follows in Polygon or Polyline.
    std::vector<UT_IntPoint> logical;
    logical.reserve(points.size());
    for (const RealPoint& point : points) {
        logical.push_back(UT_IntPoint{LengthToLogical(point.x), LengthToLogical(point.y)});
    }
    return logical;
}

void WU_DeviceContext::DrawLine(double x, double y, double dx, double dy) {
    // Start and extent are rounded separately, so the same dx spans the same number of logical
    // units wherever the line begins.
    const int32_t startX = LengthToLogical(x);
    const int32_t startY = LengthToLogical(y);
    MoveTo(startX, startY);
    // Summed in double so that a far end saturates instead of wrapping.
    LineTo(UT_TruncateToInt32(double(startX) + LengthToLogical(dx)),
           UT_TruncateToInt32(double(startY) + LengthToLogical(dy)));
}

void WU_DeviceContext::DrawRectangle(double x, double y, double width, double height) {
    // The sums are taken in device units, before rounding.
    const double scale = metrics_.pixelsPerInchX * InchesPerMicrometre;
    // Far edges are rounded from the full position, unlike in DrawLine. A left edge at 0.4 with a
    // width of 0.4 gives edges 0 and 1, whereas rounding the width by itself would give 0.
    Rectangle(UT_IntRect{RoundHalfAway(x * scale), RoundHalfAway(y * scale),
                         RoundHalfAway(x * scale + width * scale),
                         RoundHalfAway(y * scale + height * scale)});
}

void WU_DeviceContext::DrawPolygon(std::span<const RealPoint> points) {
    const std::vector<UT_IntPoint> logical = ToLogical(points);
    Polygon(logical);
}

void WU_DeviceContext::DrawPolyline(std::span<const RealPoint> points) {
    const std::vector<UT_IntPoint> logical = ToLogical(points);
    Polyline(logical);
}
