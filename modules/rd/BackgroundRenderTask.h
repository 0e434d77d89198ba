#pragma once

#include "Unit/MeasureUnit.h"
#include "Utility/UT_BackgroundTask.h"
#include "rd/RasterTarget.h"

#include <cstdint>
#include <memory>
#include <string>

class CombinationTable;
class FrameNode;
class WU_RasterTarget;

// The window of a page view as a render task sees it.
class RenderViewWindow {
public:
    virtual ~RenderViewWindow() = default;
    // Where the rendered rows are shown; given back with ReleaseDC.
    virtual WU_RasterTarget* GetDC() = 0;
    virtual void ReleaseDC(WU_RasterTarget* dc) = 0;
    // The whole window is to be painted again, without erasing it first.
    virtual void InvalidateWithoutErase() = 0;
    // What is rendered, asked for when the task runs rather than when it was queued: a task
    // may wait while the book is emptied or replaced, which frees the page it was queued for.
    // The page's frame tree under a root of the task's own, which nothing else rebuilds while
    // the task walks it (null renders nothing), and the book's combination table.
    virtual std::unique_ptr<FrameNode> RenderedFrameTree() = 0;
    virtual const CombinationTable* RenderedCombinations() = 0;
};

// Renders a page view's page, or a rectangle of it, into the view's raster target, run by the
// application's render-task queue inside a paint. The rows are written through the task's own
// copy of the target. The route is direct engine calls when asked, else a script in memory,
// or in a temporary file when the machine's memory is below the low-memory threshold or the
// memory preference is off.
//
// A failed render shows the engine's error text (message 15002) and answers code 3; one without
// a text answers code 4. A render stopped because the task was cancelled or the program is
// quitting shows nothing and answers "not run".
class BackgroundRenderTask : public UT_BackgroundTask {
public:
    static constexpr uint32_t kRenderingText = 10022;
    static constexpr uint32_t kEngineErrorMessage = 15002;

    // The view is borrowed; it names what to render when the task runs.
    BackgroundRenderTask(const RasterTarget& target, RenderViewWindow* view, int32_t option,
                         bool direct, const MeasureUnit& unit, UT_ProgressSink* reporter);

    void SetInvalidateWhenDone(bool on) { invalidateWhenDone_ = on; }
    UT_TypedError Run() override;
    std::string GetName() const override { return "Background rendering task"; }

    // The preference that lets screen scripts be written into memory; on unless set.
    static void SetUseMemoryBuffer(bool on);
    static bool UsesMemoryBuffer();

private:
    RasterTarget target_;
    RenderViewWindow* view_;
    bool invalidateWhenDone_ = false;
    int32_t option_;
    bool direct_;
    MeasureUnit unit_;
};
