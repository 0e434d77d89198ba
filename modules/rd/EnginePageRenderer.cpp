/*
 * Draws a page by passing the items of a page walk to an output device, then has a raster job
 * render the outcome. A route is chosen first: direct engine calls, a script file or a script in
 * memory. BeginRaster then binds the job and opens the page, ResetObjects prepares the slots, the
 * item methods draw, and FinishAndRender closes the page and hands it over. The routes share
 * device_, so the drawing methods need not know which one is active. Shapes come back through
 * ShapeDrawer, which calls the renderer's method for their kind.
 */
#include "rd/EnginePageRenderer.h"

#include "Graphic/Image.h"
#include "Shape/Shape.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "rd/EngineApiDevice.h"
#include "rd/FrameCombination.h"
#include "rd/PrivateScriptFile.h"
#include "rd/RasterRenderJob.h"
#include "rd/ScriptTextBuffer.h"
#include "rd/ScriptWriterDevice.h"

#include <cstdio>

namespace {

constexpr float kPrintZoom = 1.0f;

// The child's combination as the walk names it: a mode, or a function of the book's table.
class WalkCombination : public FrameCombination {
public:
    // The function name is a view of the caller's text, so the object must not outlive the call it
    // is made for. An empty name means that the mode counts.
    WalkCombination(int32_t mode, std::string_view function) : mode_(mode), function_(function) {}
    bool UsesNamedFunction() const override { return !function_.empty(); }
    std::string FunctionName() const override { return std::string(function_); }
    int32_t GetMode() const override { return mode_; }
    void SetDefinitionText(std::string_view) override {}
    void SetFound(int32_t) override {}

private:
    int32_t mode_;
    std::string_view function_;
};

// Hands each kind of shape to the renderer's drawing of that kind.
class ShapeDrawer : public ShapeValueReceiver {
public:
    // A null style is allowed and passed on; DrawRectangle answers it with a thin outline.
    ShapeDrawer(EnginePageRenderer& renderer, const Style* style)
        : renderer_(renderer), style_(style) {}
    void Rectangle(const double& x, const double& y, const double& w, const double& h) override {
        // The shape gives its size, while RealRect takes two corners: x 10 and width 30 become 10
        // and 40.
        renderer_.DrawRectangle(RealRect(x, y, x + w, y + h), style_);
    }
    void Ellipse(const RealPoint& centre, const double& rx, const double& ry) override {
        renderer_.DrawEllipse(centre, rx, ry, style_);
    }
    void Circle(const RealPoint& centre, const double& radius) override {
        renderer_.DrawCircle(centre, radius, style_);
    }
    void Line(const RealPoint& first, const RealPoint& second) override {
        renderer_.DrawLine(first, second, style_);
    }

private:
    EnginePageRenderer& renderer_;
    const Style* style_;
};

// The factor 0.001 turns micrometres into millimetres, so the resolution counts pixels per
// millimetre. Adding a half before the cut rounds lengths from zero up: 1250 at 10 gives 12.5,
// then 13.
int32_t ToPixels(double micrometres, float resolution) {
    return static_cast<int32_t>(micrometres * resolution * 0.001 + 0.5);
}

} // namespace

// Leaves device_ null. Both factories follow it with UseEngineApiDevice, so a renderer they return
// is ready to draw.
EnginePageRenderer::EnginePageRenderer(const CombinationTable* combinations, int32_t option,
                                       const MeasureUnit& unit)
    : unit_(unit), option_(option), combinations_(combinations) {}

// Draws on a device that the caller owns and that must outlive its use here. The option is read
// from the device, not written to it, and the given resolutions serve PixelsX and PixelsY while
// there is no raster target.
EnginePageRenderer::EnginePageRenderer(OutputDevice& device, const CombinationTable* combinations,
                                       float xResolution, float yResolution,
                                       const MeasureUnit& unit)
    : device_(&device), unit_(unit), xResolution_(xResolution), yResolution_(yResolution),
      option_(device.GetOptions()), combinations_(combinations) {
    device.SetCombinationTable(combinations);
}

std::unique_ptr<EnginePageRenderer>
EnginePageRenderer::PageRendererForPrint(WU_DeviceContext* source, bool displayResolution,
                                         int32_t option, const CombinationTable* combinations,
                                         const MeasureUnit& unit) {
    std::unique_ptr<EnginePageRenderer> renderer(
        new EnginePageRenderer(combinations, option, unit));
    renderer->source_ = source;
    renderer->displayResolution_ = displayResolution;
    // Crossed marks for empty frames help on screen but must not appear on paper, so a printer
    // source turns them off.
    renderer->emptyFrameMarks_ = source == nullptr || !source->Metrics().IsPrinter();
    renderer->UseEngineApiDevice();
    return renderer;
}

std::unique_ptr<EnginePageRenderer>
EnginePageRenderer::PageRendererForView(RasterTarget* target, const CombinationTable* combinations,
                                        int32_t option, const MeasureUnit& unit) {
    std::unique_ptr<EnginePageRenderer> renderer(
        new EnginePageRenderer(combinations, option, unit));
    renderer->target_ = target;
    renderer->emptyFrameMarks_ = true;
    renderer->UseEngineApiDevice();
    return renderer;
}

// The job goes first, since it may have been given the page, the script text or the script file.
// DropDevice then closes the file before it is removed, as an open file cannot be deleted on every
// platform.
EnginePageRenderer::~EnginePageRenderer() {
    job_.reset();
    DropDevice();
    if (!scriptFile_.empty()) {
        (void)std::remove(scriptFile_.c_str());
    }
}

// Routes ---------------------------------------------------------------------------------------

void EnginePageRenderer::DropDevice() {
    ownedDevice_.reset();
    device_ = nullptr;
    direct_ = false;
    CloseScriptFile();
    memoryStream_.reset();
    memory_.reset();
}

void EnginePageRenderer::CloseScriptFile() {
    if (file_ != nullptr && file_->is_open()) {
        file_->close();
    }
    file_.reset();
}

// Each new device starts with the combination table and option kept here, so a change of route
// loses neither.
void EnginePageRenderer::SetDevice(std::unique_ptr<OutputDevice> device) {
    ownedDevice_ = std::move(device);
    device_ = ownedDevice_.get();
    device_->SetCombinationTable(combinations_);
    device_->SetOptions(option_);
}

void EnginePageRenderer::UseEngineApiDevice() {
    DropDevice();
    // Cleared so that the new device starts without the former route's page. The device keeps the
    // address of page_ and fills it while drawing.
    page_ = nullptr;
    SetDevice(std::make_unique<EngineApiDevice>(&page_));
    direct_ = true;
}

// Returns true when the script goes to a file, or when the present device is kept, and false when
// it had to fall back to memory. The fallback is a working route too, so drawing can go on either
// way.
bool EnginePageRenderer::UseScriptFileDevice() {
    // With no raster to render to, the present device is where the output belongs, so it must not
    // be replaced.
    if (!HasRaster() && device_ != nullptr) {
        return true;
    }
    DropDevice();
    // The file name is made once and used again; opening with trunc clears the previous script.
    if (scriptFile_.empty()) {
        scriptFile_ = MakePrivateScriptFile();
    }
    if (!scriptFile_.empty()) {
        file_ = std::make_unique<std::ofstream>(scriptFile_, std::ios::out | std::ios::trunc);
    }
    if (file_ == nullptr || !file_->is_open()) {
        file_.reset();
        if (!scriptFile_.empty()) {
            (void)std::remove(scriptFile_.c_str());
            // Forgetting the name lets a later call try a fresh file, and keeps the destructor
            // from removing this one again.
            scriptFile_.clear();
        }
        UseScriptMemoryDevice();
        return false;
    }
    SetDevice(std::make_unique<ScriptWriterDevice>(*file_));
    return true;
}

void EnginePageRenderer::UseScriptMemoryDevice() {
    DropDevice();
    memory_ = std::make_unique<ScriptTextBuffer>();
    memoryStream_ = std::make_unique<std::ostream>(memory_.get());
    SetDevice(std::make_unique<ScriptWriterDevice>(*memoryStream_));
}

// Reaches only the current device and is not remembered, so it has to be called again after a
// change of route. SetOption differs: it also keeps its value for later devices.
void EnginePageRenderer::SetComments(bool on) {
    if (device_ != nullptr) {
        device_->EnableComments(on);
    }
}

void EnginePageRenderer::SetOption(int32_t option) {
    option_ = option;
    if (device_ != nullptr) {
        device_->SetOptions(option);
    }
}

// Only the memory route has text to show. The view points into the buffer, so it ends with
// DropDevice.
std::string_view EnginePageRenderer::ScriptText() const {
    return memory_ != nullptr ? memory_->Text() : std::string_view();
}

int32_t EnginePageRenderer::GetDisplayQuality() const {
    // The target's own quality wins over the stored one.
    return target_ != nullptr ? target_->DisplayQuality() : displayQuality_;
}

// The page -------------------------------------------------------------------------------------

void EnginePageRenderer::BeginRaster() {
    if (HasRaster()) {
        job_ = std::make_unique<RasterRenderJob>();
        // A refused binding does not stop the walk: the statements still go to the device, and
        // FinishAndRender then returns 0 with the session's error text.
        engineAccepted_ = target_ != nullptr
                              ? job_->BindTarget(target_, unit_)
                              : job_->BindSource(source_, displayResolution_, kPrintZoom, unit_);
    }
    device_->BeginDevice(EngineSession::kDeviceName);
    device_->SetAntialias(GetDisplayQuality() != 0 ? 1 : 0);
    // Has to come between BeginDevice and EndDevice, like the antialias setting. Zero means that
    // nothing is written for it.
    if (usePrintDialog_ != 0) {
        device_->SetUsePrintDialog(usePrintDialog_);
    }
    device_->EndDevice();
    device_->BeginDefaultDocument();
    if (!skipPage_) {
        device_->BeginPage("1");
    }
}

int32_t EnginePageRenderer::ResetObjects() {
    device_->OpResetObjects();
    return 1;
}

void EnginePageRenderer::SetClipDepth(int32_t depth) {
    device_->SetClipDepth(depth);
}

void EnginePageRenderer::ComposeChild(int32_t mode, std::string_view function, int32_t depth) {
    // Lives on the stack for this one call, which is as long as its view of the function name is
    // needed.
    WalkCombination combination(mode, function);
    device_->ComposeChild(&combination, depth);
}

// Lays the drawn slot on the page, closes page and document, and runs the job if there is a
// raster. It returns 1 on success, and also when there is no raster and the device's output is
// itself the result.
int32_t EnginePageRenderer::FinishAndRender() {
    device_->SlotToPage();
    // BeginRaster opened no page in this case, so there is none to end.
    if (skipPage_) {
        return 0;
    }
    device_->EndPage();
    device_->EndDocument();
    if (!HasRaster()) {
        return 1;
    }
    error_.clear();
    const bool handed = HandOver();
    int32_t result = 0;
    // The job runs only if the page was handed over and the engine accepted the binding. If the
    // page could not be handed over, the result is 0 and the error text stays empty.
    if (handed && engineAccepted_) {
        result = job_->Run() ? 1 : 0;
        if (result == 0) {
            error_ = job_->ErrorText();
            stopped_ = job_->WasStopped();
        }
    } else if (handed && job_ != nullptr && job_->Session() != nullptr) {
        error_ = job_->Session()->ErrorText();
    }
    // Matters when HandOver returned early for want of a job and the file is still open; otherwise
    // there is nothing left to close.
    CloseScriptFile();
    // Comes last because the error text and the stopped flag are read from the job.
    job_.reset();
    return result;
}

// Gives the job the page in the form of the active route. False means there is no job or the
// script could not be written completely, so a truncated script is never run.
bool EnginePageRenderer::HandOver() {
    if (job_ == nullptr) {
        return false;
    }
    if (direct_) {
        job_->SetDirectPage(page_);
        return true;
    }
    if (memory_ != nullptr) {
        if (!memoryStream_->good()) {
            return false;
        }
        job_->SetScriptText(memory_->Text());
        return true;
    }
    if (file_ == nullptr) {
        return false;
    }
    file_->flush();
    // The state is read after the flush, when buffered text has reached the file and a full disk
    // shows up, and before CloseScriptFile destroys the stream. The file is closed before the job
    // gets its path.
    const bool good = file_->good();
    CloseScriptFile();
    if (!good) {
        return false;
    }
    job_->SetScriptFile(scriptFile_);
    return true;
}

// Items ----------------------------------------------------------------------------------------

void EnginePageRenderer::PushTransform(const UT_Matrix& transform) {
    // The state is saved before the matrix changes, so PopTransform brings back the earlier one.
    // Calls must be paired, and nested pairs undo in reverse order.
    device_->OpSave();
    device_->ConcatMatrix(transform);
}

void EnginePageRenderer::PopTransform() {
    device_->OpRestore();
}

void EnginePageRenderer::BasicFrame() {
    // Only notes the mark; EndFrame draws it, because the frame's shape arrives there.
    basicFramePending_ = emptyFrameMarks_;
}

void EnginePageRenderer::EndFrame(Shape& shape, const Style*) {
    if (basicFramePending_) {
        // Cleared so that one BasicFrame call gives one mark.
        basicFramePending_ = false;
        DrawEmptyFrameMark(shape.Bounds());
    }
}

// A view's own target comes first. When printing, the job supplies the target once BeginRaster has
// made it, and before that the answer can be null, which sends PixelsX and PixelsY to the stored
// resolutions.
const RasterTarget* EnginePageRenderer::ActiveTarget() const {
    if (target_ == nullptr && job_ != nullptr) {
        return job_->Target();
    }
    return target_;
}

int32_t EnginePageRenderer::PixelsX(double micrometres) const {
    const RasterTarget* target = ActiveTarget();
    return ToPixels(micrometres, target != nullptr ? target->XResolution() : xResolution_);
}

int32_t EnginePageRenderer::PixelsY(double micrometres) const {
    const RasterTarget* target = ActiveTarget();
    return ToPixels(micrometres, target != nullptr ? target->YResolution() : yResolution_);
}

void EnginePageRenderer::DrawFramed(Image& image, const Shape& drawn, const Shape& imageRect,
                                    const Shape* clip, const Style* style, bool engineDocument) {
    // The clip, where there is one, gives the item its outline; otherwise the drawn shape does.
    const Shape& itemShape = clip != nullptr ? *clip : drawn;
    if (shapesForImages_) {
        // Stands in for the picture with the item's shape alone. The null style gives a
        // rectangular item a thin outline, and the early return leaves the image untouched.
        ShapeDrawer drawer(*this, nullptr);
        itemShape.GiveValues(drawer);
        return;
    }
    device_->DrawFramedImage(image, drawn.Bounds(), imageRect, itemShape, style,
                             engineDocument ? ImageDrawing::EngineDocument : ImageDrawing::File,
                             GetDisplayQuality());
}

void EnginePageRenderer::DrawRasterImage(Image& image, const Shape& drawn, const Shape& imageRect,
                                         const Shape* clip, const Style* style) {
    DrawFramed(image, drawn, imageRect, clip, style, false);
}

void EnginePageRenderer::DrawPhotoCdImage(Image& image, const Shape& drawn, const Shape& imageRect,
                                          const Shape* clip, const Style* style) {
    DrawFramed(image, drawn, imageRect, clip, style, false);
}

void EnginePageRenderer::DrawLvImage(Image& image, const Shape& drawn, const Shape& imageRect,
                                     const Shape* clip, const Style* style) {
    DrawFramed(image, drawn, imageRect, clip, style, false);
}

// The one image kind passed on as an engine document; the other three draw methods all go the file
// way.
void EnginePageRenderer::DrawEngineDocument(Image& image, const Shape& drawn,
                                            const Shape& imageRect, const Shape* clip,
                                            const Style* style) {
    DrawFramed(image, drawn, imageRect, clip, style, true);
}

void EnginePageRenderer::DrawShape(Shape& shape, const Style* style) {
    ShapeDrawer drawer(*this, style);
    shape.GiveValues(drawer);
}

void EnginePageRenderer::MoveTo(const RealPoint& point) {
    device_->MoveTo(point);
}

void EnginePageRenderer::StrokeLineTo(const RealPoint& point) {
    device_->StrokeLineOnPage(point);
}

// The frame's outline and both diagonals: for corners (0,0) and (40,20) the lines run from (0,0)
// to (40,20) and from (0,20) to (40,0).
void EnginePageRenderer::DrawEmptyFrameMark(const RealRect& rect) {
    DrawRectangle(rect, nullptr);
    DrawLine(rect.min, rect.max, nullptr);
    DrawLine(RealPoint(rect.min.x, rect.max.y), RealPoint(rect.max.x, rect.min.y), nullptr);
}

void EnginePageRenderer::DrawRectangle(const RealRect& rect, const Style* style) {
    // outlinesForRectangles_ forces the thin outline even when a style is given; circles, ellipses
    // and lines are not affected by it.
    if (style == nullptr || outlinesForRectangles_) {
        device_->DrawThinOutline(rect);
    } else {
        device_->DrawStyledRectangle(rect, style);
    }
}

void EnginePageRenderer::DrawCircle(const RealPoint& centre, double radius, const Style* style) {
    device_->DrawStyledCircle(centre, radius, style);
}

void EnginePageRenderer::DrawEllipse(const RealPoint& centre, double rx, double ry,
                                     const Style* style) {
    device_->DrawStyledEllipse(centre, rx, ry, style);
}

void EnginePageRenderer::DrawLine(const RealPoint& from, const RealPoint& to, const Style* style) {
    device_->DrawStyledLine(from, to, style);
}
