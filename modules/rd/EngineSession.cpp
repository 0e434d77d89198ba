/*
 * Runs the engine's parses and renders and puts the rows it delivers into a RasterTarget. Each
 * parse or render clears the stopped and filled flags, holds an EnginePass while the engine works,
 * and turns the engine's result into success and error text in Finish. The device callbacks are
 * static and get no session from the engine, so they reach the target through currentSession; the
 * target must be set before a render. Open describes the bitmap and restarts the row count, then
 * Band writes rows and may end the render early, leaving a flag that tells Finish why.
 */
#include "rd/EngineSession.h"

#include "Utility/UT_JobQueue.h"
#include "WindowsUtility/WU_Raster.h"
#include "rd/RasterTarget.h"
#include "rd/RenderMarks.h"
#include "rd/ScriptRun.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

// Set only once both the start and the device registration have succeeded, and shared by all
// sessions of the process.
bool engineStarted = false;
EngineSession* currentSession = nullptr;
// A count rather than a flag, so that when one pass runs inside another the engine still counts as
// busy after the inner one ends.
int enginePasses = 0;

// Marks the engine busy for one parse or render.
struct EnginePass {
    EnginePass() { ++enginePasses; }
    ~EnginePass() { --enginePasses; }
    EnginePass(const EnginePass&) = delete;
    EnginePass& operator=(const EnginePass&) = delete;
};

// Open refuses to start unless the engine passes all four; it checks only that they are there and
// takes the rectangle itself from the target.
constexpr const char* kImageAreaKeys[] = {"image_area_min_x", "image_area_min_y",
                                          "image_area_max_x", "image_area_max_y"};

} // namespace

// The raster device's callbacks: the engine calls them while it renders.
struct EngineDeviceCallbacks {
    // Returning 0 refuses the device, with the reason left as the engine's error text for Finish
    // to pick up.
    static int Open(RD_DeviceDescription* d) {
        EngineSession* session = currentSession;
        if (session == nullptr || session->target_ == nullptr) {
            RD_error_set("-1#No raster target for the device driver.");
            return 0;
        }
        const RasterTarget& t = *session->target_;
        for (const char* key : kImageAreaKeys) {
            double value = 0;
            if (RD_get_dev_param(key, 0, &value) == 0) {
                RD_error_set("-1#No image area passed to the device driver.");
                return 0;
            }
        }
        const UT_IntRect& image = t.GetImageRect();
        d->rows = image.bottom - image.top;
        d->columns = image.right - image.left;
        d->xResolution = t.XResolution();
        d->yResolution = t.YResolution();
        double antialias = 0;
        d->antialiasMode =
            RD_get_dev_param("antialias", 0, &antialias) != 0 && antialias != 0 ? 3 : 0;
        // Page y runs up and bitmap rows run down, so the origin lies at the bottom of the whole
        // bitmap, not of the part being rendered. With a height of 1000, an image top of 200 and a
        // scale of 10, y = 30 gives 800 - 300 = row 500 of the image, which is row 700 of the
        // bitmap.
        const int32_t height = t.Source() != nullptr ? t.Source()->GetHeight() : image.bottom;
        d->transform[0] = t.XResolution() * t.Zoom();
        d->transform[1] = 0;
        d->transform[2] = 0;
        d->transform[3] = -(t.YResolution() * t.Zoom());
        d->transform[4] = static_cast<float>(-image.left);
        d->transform[5] = static_cast<float>(height - image.top);
        // Cairo's own pixels, handed over a band at a time.
        d->pixelFormat = RD_PIXEL_BGRA32;
        d->backgroundAlpha = 1;
        if (t.BandRows() > 0) {
            d->bandRows = t.BandRows();
        }
        // Band finds its place by counting rows from here, so a count left from an earlier render
        // would shift the picture down.
        session->rows_ = 0;
        return 1;
    }

    // Stands in for the device steps that need no work here; 1 lets the engine go on.
    static int Step(RD_DeviceDescription*) { return 1; }

    // Returning 0 ends the render, and the flag set before it tells a stop from a full image. A
    // negative stride is refused because it would become a huge size in the cast below.
    static int Band(RD_DeviceDescription*, const uint8_t* pixels, int32_t stride, int32_t,
                    int32_t count) {
        EngineSession* session = currentSession;
        if (session == nullptr || session->target_ == nullptr || stride < 0) {
            return 0;
        }
        RasterTarget& t = *session->target_;
        // Input waiting since the last band is handled before this one is shown.
        if (UT_JobQueue* queue = t.JobQueue(); queue != nullptr && !queue->PumpMessages()) {
            session->stopped_ = true;
            return 0;
        }
        // The place comes from the rows counted so far, not from the engine's own argument. With
        // 100 rows and bands of 64, the second band starts at 64; if only 36 of its rows are
        // taken, the image is full.
        const int32_t first = session->rows_;
        session->rows_ += count;
        const int32_t written = t.WriteBand(first, count, pixels, static_cast<size_t>(stride));
        if (written < count) {
            session->filled_ = true;
            return 0;
        }
        return 1;
    }
};

EngineSession::EngineSession() : previous_(currentSession) {
    currentSession = this;
}

EngineSession::~EngineSession() {
    // A session that is not the current one leaves the current one in place when it goes.
    if (currentSession == this) {
        currentSession = previous_;
    }
}

EngineSession* EngineSession::Current() {
    return currentSession;
}

bool EngineSession::IsRendering() {
    return enginePasses > 0;
}

void EngineSession::ResetForTesting() {
    engineStarted = false;
}

bool EngineSession::StartEngine() {
    if (engineStarted) {
        return true;
    }
    using C = EngineDeviceCallbacks;
    // The device is registered only if the engine itself started.
    const bool started =
        RD_init(0) != 0 && RD_register_raster_band_device(kDeviceName, "screen", C::Open, C::Step,
                                                          C::Band, C::Step, C::Step) != 0;
    error_ = started ? std::string() : std::string(RD_error());
    engineStarted = started;
    return started;
}

bool EngineSession::SetRasterTarget(RasterTarget* target) {
    rasterRender_ = true;
    rows_ = 0;
    // Stored before the engine starts, so the target stays set even when this returns false.
    target_ = target;
    return StartEngine();
}

bool EngineSession::ParseFile(const std::string& path, RD_ProgressCallback progress) {
    // The callback is installed for this one parse and taken away afterwards, so that later passes
    // do not report to it.
    if (progress != nullptr) {
        RD_set_callback(progress);
    }
    stopped_ = filled_ = false;
    const EnginePass pass;
    const int result = RD_parse_file(path.c_str(), nullptr, nullptr);
    if (progress != nullptr) {
        RD_set_callback(nullptr);
    }
    return Finish(result);
}

bool EngineSession::ParseText(std::string_view text) {
    // The engine reads the text through this cursor during the call, so the text must stay valid
    // until the parse returns.
    ScriptCursor cursor{text};
    stopped_ = filled_ = false;
    const EnginePass pass;
    return Finish(RD_parse(ReadScriptCursor, nullptr, &cursor, nullptr, nullptr));
}

bool EngineSession::Render(RD_gob page) {
    stopped_ = filled_ = false;
    const EnginePass pass;
    RenderMarks* marks = target_ != nullptr ? target_->Marks() : nullptr;
    if (marks == nullptr || page == nullptr) {
        return Finish(RD_render(page));
    }
    std::vector<RD_DrawnMark> now = marks->Of(page);
    // Compared before the narrowing below can change the image rectangle; it decides whether this
    // render covers the whole bitmap.
    const bool whole =
        target_->Source() != nullptr && target_->GetImageRect() == target_->Source()->GetRect();
    const bool narrow = target_->NarrowsToChanges() && marks->IsKnown();
    // Cleared first, so that a full render does not carry the area of an earlier narrowed one.
    marks->SetNarrowedTo(std::nullopt);
    if (narrow) {
        const std::optional<RD_DrawnMark> changed = marks->ChangedBox(now);
        if (changed) {
            target_->NarrowTo(PixelsOf(*changed));
        } else {
            target_->ClearRect();
        }
        // Read again after narrowing: a change outside the part being rendered can leave nothing
        // to draw.
        const UT_IntRect& left = target_->GetImageRect();
        marks->SetNarrowedTo(left);
        if (!changed || left.right <= left.left || left.bottom <= left.top) {
            // Nothing that shows differs: the picture stands as it is.
            marks->Keep(std::move(now));
            return Finish(1);
        }
    }
    const bool ok = Finish(RD_render(page));
    if (!ok) {
        // Part of the picture may be of the page before, part of this one.
        marks->Forget();
    } else if (whole || narrow) {
        // The marks must describe what the whole bitmap shows. That holds after a render of all of
        // it or of every difference, but not after a render of just a part, which leaves the
        // earlier marks alone.
        marks->Keep(std::move(now));
    }
    return ok;
}

UT_IntRect EngineSession::PixelsOf(const RD_DrawnMark& box) const {
    // As the device maps the page (y up) onto the bitmap (rows down); a pixel more on each side
    // for the antialiased edges.
    const RasterTarget& t = *target_;
    const double xScale = double{t.XResolution()} * t.Zoom();
    const double yScale = double{t.YResolution()} * t.Zoom();
    const double height = t.Source() != nullptr ? t.Source()->GetHeight() : 0;
    // Converting a double beyond the range of int32_t is undefined, and 1e9 fits on both sides.
    const auto clamp = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); };
    // The box's upper edge y1 gives the top row. With a height of 1000 and a scale of 10, y from
    // 20 to 30.05 gives a top of floor(699.5) - 2 = 697 and a bottom of 800 + 2 = 802.
    return UT_IntRect{
        clamp(std::floor(box.x0 * xScale) - 2), clamp(std::floor(height - box.y1 * yScale) - 2),
        clamp(std::ceil(box.x1 * xScale) + 2), clamp(std::ceil(height - box.y0 * yScale) + 2)};
}

int32_t EngineSession::ImageLeft() const {
    return target_ != nullptr ? target_->GetImageRect().left : 0;
}

int32_t EngineSession::ImageTop() const {
    return target_ != nullptr ? target_->GetImageRect().top : 0;
}

// A stopped render returns false with an empty text, so callers must ask WasStopped to tell it
// from a failure.
bool EngineSession::Finish(int result) {
    // A full image is a finished render; a stopped one has nothing to report.
    const bool ok = result != 0 || filled_;
    error_ = ok || stopped_ ? std::string() : std::string(RD_error());
    return ok;
}
