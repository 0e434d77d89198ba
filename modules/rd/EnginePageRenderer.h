#pragma once

#include "Graphic/PageRenderer.h"
#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"
#include "Rendara/Rendara.h"
#include "Unit/MeasureUnit.h"
#include "rd/TextRunBuffer.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class AttributeGetter;
class CombinationTable;
class OutputDevice;
class RasterRenderJob;
class RasterTarget;
class ScriptTextBuffer;
class WU_DeviceContext;

// The page renderer that drives the engine: page items draw themselves on it while the book
// model walks a page's frame tree, it turns what they draw into the statements of its output
// device, and at the end, for the screen, hands the page to the engine.
//
// The device is chosen by route: direct engine calls (EngineApiDevice), or a script in memory
// (the default of the script routes) or in a temporary file of the user's private runtime
// folder, which is removed when the renderer goes. A renderer for the screen renders into a
// page view's raster target, or into an off-screen bitmap for a device context; one made on a
// given device (the print job's) only writes statements.
class EnginePageRenderer : public PageRenderer {
public:
    // Statements onto the device (borrowed), which keeps its option word.
    EnginePageRenderer(OutputDevice& device, const CombinationTable* combinations,
                       float xResolution, float yResolution, const MeasureUnit& unit);
    // Into an off-screen bitmap for the device context, copied there when rendered.
    static std::unique_ptr<EnginePageRenderer>
    PageRendererForPrint(WU_DeviceContext* source, bool displayResolution, int32_t option,
                         const CombinationTable* combinations, const MeasureUnit& unit);
    // Into a page view's raster target.
    static std::unique_ptr<EnginePageRenderer>
    PageRendererForView(RasterTarget* target, const CombinationTable* combinations, int32_t option,
                        const MeasureUnit& unit);
    EnginePageRenderer(const EnginePageRenderer&) = delete;
    EnginePageRenderer& operator=(const EnginePageRenderer&) = delete;
    ~EnginePageRenderer() override;

    // The routes.
    void UseEngineApiDevice();
    // False when the temporary file cannot be made or opened: the script then goes to memory,
    // so the renderer always has a device.
    bool UseScriptFileDevice();
    void UseScriptMemoryDevice();
    void SetComments(bool on);
    void SetOption(int32_t option);
    void SetSkipPage(bool skip) { skipPage_ = skip; }
    void SetShapesForImages(bool on) { shapesForImages_ = on; }
    void SetOutlinesForRectangles(bool on) { outlinesForRectangles_ = on; }
    void SetUsePrintDialog(int32_t value) { usePrintDialog_ = value; }
    void SetDisplayQuality(int32_t quality) { displayQuality_ = quality; }
    // Marks of empty frames are a screen aid: on for a view and an off-screen bitmap of a
    // display, off for anything printed.
    void SetEmptyFrameMarks(bool on) { emptyFrameMarks_ = on; }

    // Prepares the render job (with a raster target or source) and writes the device, document
    // and page blocks.
    void BeginRaster();

    // PageRendererBase
    void PushTransform(const UT_Matrix& transform) override;
    void PopTransform() override;
    void BasicFrame() override;

    // PageRenderer
    int32_t PixelsX(double micrometres) const override;
    int32_t PixelsY(double micrometres) const override;
    // The option word is the view's or the job's image-proxies choice: non-zero draws images
    // from their previews.
    int32_t UsesImageProxies() const override { return option_; }
    void DrawRasterImage(Image& image, const Shape& drawn, const Shape& imageRect,
                         const Shape* clip, const Style* style) override;
    void DrawPhotoCdImage(Image& image, const Shape& drawn, const Shape& imageRect,
                          const Shape* clip, const Style* style) override;
    void DrawEngineDocument(Image& image, const Shape& drawn, const Shape& imageRect,
                            const Shape* clip, const Style* style) override;
    void DrawClipArt(Image&, const Shape&, const Shape&, const Shape*, const Style*) override {}
    void DrawLvImage(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                     const Style* style) override;
    void DrawTextRange(const TextRange& range, int32_t frameNumber) override;
    void DrawShape(Shape& shape, const Style* style) override;
    void EndFrame(Shape& shape, const Style* style) override;
    int32_t ResetObjects() override;
    void SetClipDepth(int32_t depth) override;
    void ComposeChild(int32_t mode, std::string_view function, int32_t depth) override;
    // Closes the page and, for the screen, renders it: 1 when rendered (or when there is
    // nothing to render into), else 0 with the engine's error text (none for a stopped render).
    int32_t FinishAndRender() override;

    // Drawing operations; micrometres.
    void MoveTo(const RealPoint& point);
    void StrokeLineTo(const RealPoint& point);
    // A black outline with both diagonals: a frame with nothing to show.
    void DrawEmptyFrameMark(const RealRect& rect);
    void DrawRectangle(const RealRect& rect, const Style* style);
    void DrawCircle(const RealPoint& centre, double radius, const Style* style);
    void DrawEllipse(const RealPoint& centre, double rx, double ry, const Style* style);
    void DrawLine(const RealPoint& from, const RealPoint& to, const Style* style);
    // Text: one glyph statement per run; the style's font or colour between runs.
    void BeginText();
    void EndText();
    void DrawTextRun(const TextRunBuffer& run);
    void SetTextStyle(const AttributeGetter* style);
    void SetTextColour(const AttributeGetter* style);

    int32_t GetOption() const { return option_; }
    int32_t GetDisplayQuality() const;
    const std::string& ErrorText() const { return error_; }
    bool WasStopped() const { return stopped_; }
    OutputDevice* Device() const { return device_; }
    const std::string& ScriptFileName() const { return scriptFile_; }
    // The script written to memory so far; empty for the other routes.
    std::string_view ScriptText() const;

private:
    EnginePageRenderer(const CombinationTable* combinations, int32_t option,
                       const MeasureUnit& unit);
    void SetDevice(std::unique_ptr<OutputDevice> device);
    void DropDevice();
    void CloseScriptFile();
    bool HasRaster() const { return target_ != nullptr || source_ != nullptr; }
    // The view's target, or the one the render job made for a device context.
    const RasterTarget* ActiveTarget() const;
    // Hands the page to the render job; false when nothing could be handed over.
    bool HandOver();
    // The picture clipped by the item's shape, with the style's soft edge and tint.
    void DrawFramed(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                    const Style* style, bool engineDocument);
    // The pending run drawn, then restarted on the baseline.
    void FlushRun(const BaselinePath* baseline);

    OutputDevice* device_ = nullptr;
    std::unique_ptr<OutputDevice> ownedDevice_;
    bool direct_ = false;
    MeasureUnit unit_;
    std::unique_ptr<std::ofstream> file_;
    std::unique_ptr<ScriptTextBuffer> memory_;
    std::unique_ptr<std::ostream> memoryStream_;
    std::string scriptFile_;
    RD_gob page_ = nullptr;
    WU_DeviceContext* source_ = nullptr;
    bool displayResolution_ = false;
    RasterTarget* target_ = nullptr;
    float xResolution_ = 0.0f;
    float yResolution_ = 0.0f;
    int32_t option_ = 0;
    std::string error_;
    bool stopped_ = false;
    bool skipPage_ = false;
    bool shapesForImages_ = false;
    bool outlinesForRectangles_ = false;
    bool emptyFrameMarks_ = false;
    bool basicFramePending_ = false;
    int32_t usePrintDialog_ = 0;
    int32_t displayQuality_ = 1;
    const CombinationTable* combinations_ = nullptr;
    std::unique_ptr<RasterRenderJob> job_;
    bool engineAccepted_ = false;
    // The text walk.
    TextRunBuffer run_;
    const AttributeGetter* textStyle_ = nullptr;
    double rotation_ = 0.0;
    bool rotationTaken_ = false;
};
