/*
 * Renders a script or page through an engine session, either into a borrowed raster target or into
 * an off-screen bitmap made for a device context. A Bind call must come first, since Run answers
 * false without a session; a setter then chooses what Run hands to the engine. For a device
 * context, BindSource saves the metrics and switches to pixels, and the metrics go back when Run
 * copies the bitmap or, if that copy did not happen, in Release.
 */
#include "rd/RasterRenderJob.h"

#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"

#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Pixels per millimetre of the device context: a printer's from its printable area, the screen's
// from its resolution, any other context's from its mapping of the unit.
void ResolutionOf(const WU_DeviceContext& dc, bool displayResolution, const MeasureUnit& unit,
                  float& x, float& y) {
    const DeviceMetrics& screen = WU_GetScreenMetrics();
    if (displayResolution) {
        x = static_cast<float>(screen.pixelsPerInchX / kMillimetresPerInch);
        y = static_cast<float>(screen.pixelsPerInchY / kMillimetresPerInch);
        return;
    }
    // Written as !(x > 0) so that a NaN scale also falls back to the dots per inch; 300 of them
    // give 300 / 25.4 = 11.81 pixels per millimetre.
    if (!dc.ComputeUnitScale(unit, x, y).IsOk() || !(x > 0) || y == 0) {
        x = static_cast<float>(dc.Metrics().pixelsPerInchX / kMillimetresPerInch);
        y = static_cast<float>(dc.Metrics().pixelsPerInchY / kMillimetresPerInch);
    }
    y = std::fabs(y);
}

// Rounds up to the next listed depth: 15 gives 16, 0 gives 1, and both 30 and 48 give 32.
int SupportedDepth(int bitsPerPixel) {
    for (const int depth : {1, 4, 8, 16, 24}) {
        if (bitsPerPixel <= depth) {
            return depth;
        }
    }
    return 32;
}

} // namespace

RasterRenderJob::RasterRenderJob() = default;

RasterRenderJob::~RasterRenderJob() {
    Release();
}

bool RasterRenderJob::BindTarget(RasterTarget* target, const MeasureUnit& unit) {
    unit_ = unit;
    session_ = std::make_unique<EngineSession>();
    return session_->SetRasterTarget(target);
}

bool RasterRenderJob::BindSource(WU_DeviceContext* dc, bool displayResolution, float zoom,
                                 const MeasureUnit& unit) {
    dc_ = dc;
    displayResolution_ = displayResolution;
    unit_ = unit;
    if (dc == nullptr) {
        return false;
    }
    clipBox_ = dc->Metrics().clipBox;
    if (clipBox_.right <= clipBox_.left || clipBox_.bottom <= clipBox_.top) {
        dc_ = nullptr;
        return false;
    }
    float x = 0;
    float y = 0;
    // Must come before the mapping mode changes below, as the scale is read from the context's
    // current mapping.
    ResolutionOf(*dc, displayResolution, unit, x, y);
    // The rows are copied to the context in its pixels.
    savedMetrics_ = dc->Metrics();
    (void)dc->Metrics().SetMappingMode(WU_MappingMode::Text);
    dc->Metrics().windowOrigin = dc->Metrics().viewportOrigin = UT_IntPoint{};
    // Rounds the width up to a multiple of four, 101 becoming 104; the copy shows just the clip
    // box's width, so the extra columns stay out of the context.
    const int32_t width = (clipBox_.right - clipBox_.left + 3) / 4 * 4;
    bitmap_ = std::make_unique<WU_Dib>(width, clipBox_.bottom - clipBox_.top,
                                       SupportedDepth(dc->BitsPerPixel()));
    target_ = std::make_unique<RasterTarget>();
    target_->SetSource(bitmap_.get());
    target_->SetScale(y, x);
    target_->SetZoom(zoom);
    session_ = std::make_unique<EngineSession>();
    // On failure the context keeps its changed metrics until the copy or Release restores them, so
    // it must outlive the job.
    return !bitmap_->IsEmpty() && session_->SetRasterTarget(target_.get());
}

void RasterRenderJob::SetScriptFile(std::string path) {
    script_ = Script::File;
    file_ = std::move(path);
}

void RasterRenderJob::SetScriptText(std::string_view text) {
    script_ = Script::Text;
    text_ = text;
}

void RasterRenderJob::SetDirectPage(RD_gob page) {
    script_ = Script::Page;
    page_ = page;
}

bool RasterRenderJob::Run() {
    if (session_ == nullptr) {
        return false;
    }
    bool ok = false;
    switch (script_) {
    case Script::None:
        break;
    case Script::File:
        ok = session_->ParseFile(file_);
        break;
    case Script::Text:
        ok = session_->ParseText(text_);
        break;
    case Script::Page:
        ok = session_->Render(page_);
        break;
    }
    if (!ok) {
        error_ = session_->ErrorText();
    }
    // Done after a failed render too, because the copy also restores the context's metrics.
    if (bitmap_ != nullptr) {
        CopyBitmapToSource();
    }
    return ok;
}

void RasterRenderJob::CopyBitmapToSource() {
    const UT_IntRect shown{0, 0, clipBox_.right - clipBox_.left, clipBox_.bottom - clipBox_.top};
    bitmap_->DrawAt(*dc_, UT_IntPoint{clipBox_.left, clipBox_.top}, shown);
    target_.reset();
    bitmap_.reset();
    dc_->Metrics() = savedMetrics_;
}

void RasterRenderJob::Release() {
    // The session was given a pointer to the target, so it goes first.
    session_.reset();
    // A bitmap still held means the copy did not run and the metrics are still the changed ones.
    if (bitmap_ != nullptr && dc_ != nullptr) {
        dc_->Metrics() = savedMetrics_;
    }
    target_.reset();
    bitmap_.reset();
}
