#pragma once

#include "Rendara/Rendara.h"
#include "Unit/MeasureUnit.h"
#include "WindowsUtility/DeviceMetrics.h"
#include "rd/EngineSession.h"
#include "rd/RasterTarget.h"

#include <memory>
#include <string>
#include <string_view>

class WU_DeviceContext;
class WU_Dib;

// One render of one script into one raster target: the script is a file, a text in memory or
// a page object of the direct device. The job either renders into a target it is given (a page
// view's) or makes an off-screen bitmap for a device context and copies it there at the end.
class RasterRenderJob {
public:
    RasterRenderJob();
    RasterRenderJob(const RasterRenderJob&) = delete;
    RasterRenderJob& operator=(const RasterRenderJob&) = delete;
    ~RasterRenderJob();

    // Renders into the target (borrowed); starts the engine.
    [[nodiscard]] bool BindTarget(RasterTarget* target, const MeasureUnit& unit);
    // Renders into a bitmap the size of the device context's clip box, at the context's
    // resolution (the screen's when `displayResolution`), and copies it to the context when
    // done. False for an empty clip box.
    [[nodiscard]] bool BindSource(WU_DeviceContext* dc, bool displayResolution, float zoom,
                                  const MeasureUnit& unit);

    void SetScriptFile(std::string path);
    // The text is borrowed until Run returns.
    void SetScriptText(std::string_view text);
    void SetDirectPage(RD_gob page);

    // Renders what the job holds; false without a script or when the engine failed (its text in
    // ErrorText, empty for a render that was stopped).
    [[nodiscard]] bool Run();
    // Lets go of the session.
    void Release();

    const std::string& ErrorText() const { return error_; }
    bool WasStopped() const { return session_ != nullptr && session_->WasStopped(); }
    EngineSession* Session() const { return session_.get(); }
    // The target the job made for a device context; none otherwise.
    const RasterTarget* Target() const { return target_.get(); }

private:
    enum class Script { None, File, Text, Page };

    void CopyBitmapToSource();

    WU_DeviceContext* dc_ = nullptr;
    std::string error_;
    bool displayResolution_ = false;
    MeasureUnit unit_{MeasureUnit::None};
    Script script_ = Script::None;
    std::string file_;
    std::string_view text_;
    RD_gob page_ = nullptr;
    DeviceMetrics savedMetrics_;
    UT_IntRect clipBox_;
    std::unique_ptr<EngineSession> session_;
    std::unique_ptr<WU_Dib> bitmap_;
    std::unique_ptr<RasterTarget> target_;
};
