#include "rd/BackgroundRenderTask.h"

#include "Book/Frames/CallbackBinding.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_SystemQueries.h"
#include "rd/EnginePageRenderer.h"

#include <optional>

namespace {

bool useMemoryBuffer = true;

// The script goes to a file only when the machine is known to be short of memory or the
// preference asks for it.
bool WantsMemoryScript() {
    UT_MemoryStatus status;
    const bool lowMemory = GetMemoryStatus(status) && status.totalPhysical < GetUtilityOption1();
    return useMemoryBuffer && !lowMemory;
}

} // namespace

BackgroundRenderTask::BackgroundRenderTask(const RasterTarget& target, RenderViewWindow* view,
                                           int32_t option, bool direct, const MeasureUnit& unit,
                                           FrameNode* root, const CombinationTable* combinations,
                                           UT_ProgressSink* reporter)
    : UT_BackgroundTask(reporter), target_(target), view_(view), option_(option), direct_(direct),
      unit_(unit), root_(root), combinations_(combinations) {}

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
    {
        std::unique_ptr<EnginePageRenderer> renderer =
            EnginePageRenderer::PageRendererForView(&target_, combinations_, option_, unit_);
        if (!direct_) {
            if (WantsMemoryScript()) {
                renderer->UseScriptMemoryDevice();
            } else {
                (void)renderer->UseScriptFileDevice();
            }
        }
        bool rendered = false;
        if (root_ != nullptr) {
            renderer->BeginRaster();
            renderer->SetComments(false);
            rendered = CallbackBinding(*root_, *renderer).IsReady() != 0;
        }
        if (!rendered) {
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
