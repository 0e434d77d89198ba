/*
 * Renders a view's page into the task's raster target and turns the outcome into a status. Run
 * borrows a device context from the view, asks for the frame tree and combination table at that
 * moment, and lets a page renderer draw through direct calls or a script in memory or a file.
 * Flushing and repainting follow only on success, and the context is given back last.
 */
#include "rd/BackgroundRenderTask.h"

#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_SystemQueries.h"
#include "rd/EnginePageRenderer.h"

#include <optional>

namespace {

// One setting for all tasks, read when a task runs, so a change also affects tasks already queued.
bool useMemoryBuffer = true;

// The script goes to a file only when the machine is known to be short of memory or the
// preference asks for it.
bool WantsMemoryScript() {
    UT_MemoryStatus status;
    // If the memory query fails, the machine counts as having enough and `status` is not looked
    // at.
    const bool lowMemory = GetMemoryStatus(status) && status.totalPhysical < GetUtilityOption1();
    return useMemoryBuffer && !lowMemory;
}

} // namespace

BackgroundRenderTask::BackgroundRenderTask(const RasterTarget& target, RenderViewWindow* view,
                                           int32_t option, bool direct, const MeasureUnit& unit,
                                           UT_ProgressSink* reporter)
    : UT_BackgroundTask(reporter), target_(target), view_(view), option_(option), direct_(direct),
      unit_(unit) {}

void BackgroundRenderTask::SetUseMemoryBuffer(bool on) {
    useMemoryBuffer = on;
}

bool BackgroundRenderTask::UsesMemoryBuffer() {
    return useMemoryBuffer;
}

UT_TypedError BackgroundRenderTask::Run() {
    if (const std::optional<std::string> text = FormatResourceString(kRenderingText)) {
        ReportText(*text);
    }
    WU_RasterTarget* dc = view_ != nullptr ? view_->GetDC() : nullptr;
    target_.SetDC(dc);
    UT_TypedError status = UT_TypedError::Ok();
    // Nothing of the book is kept from the time the task was queued.
    const std::unique_ptr<FrameNode> root = view_ != nullptr ? view_->RenderedFrameTree() : nullptr;
    const CombinationTable* combinations =
        view_ != nullptr ? view_->RenderedCombinations() : nullptr;
    {
        // The renderer lives only in this block, so it is gone before the target is flushed and
        // the context released, while the frame tree outlives it.
        std::unique_ptr<EnginePageRenderer> renderer =
            EnginePageRenderer::PageRendererForView(&target_, combinations, option_, unit_);
        if (!direct_) {
            if (WantsMemoryScript()) {
                renderer->UseScriptMemoryDevice();
            } else {
                (void)renderer->UseScriptFileDevice();
            }
        }
        bool rendered = false;
        if (root != nullptr) {
            renderer->BeginRaster();
            renderer->SetComments(false);
            rendered = CallbackBinding(*root, *renderer).IsReady() != 0;
        }
        if (!rendered) {
            // Stopping is tested first, so that error text left by an interrupted render is not
            // shown.
            if (renderer->WasStopped() || IsQuitting()) {
                status = UT_UtilityError(UT_UtilityError::NotRun);
            } else if (renderer->ErrorText().empty()) {
                status = UT_UtilityError(UT_UtilityError::RenderFailed);
            } else {
                status = UT_UtilityError(UT_UtilityError::NotRun);
                (void)ShowInfoMessage(kEngineErrorMessage, renderer->ErrorText());
            }
        }
    }
    // On quitting, the flush, the progress report and the repaint are skipped, but the context
    // below is still returned.
    if (!IsQuitting()) {
        if (status.IsOk()) {
            target_.FlushBand();
        }
        ClearReport();
        if (invalidateWhenDone_ && status.IsOk() && view_ != nullptr) {
            view_->InvalidateWithoutErase();
        }
    }
    if (dc != nullptr) {
        view_->ReleaseDC(dc);
    }
    return status;
}
