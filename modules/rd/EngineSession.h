#pragma once

#include "Rendara/Rendara.h"
#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <string>
#include <string_view>

class RasterTarget;

// One run of the engine for the program: a script parsed from a file or from memory, or a page
// object built by direct calls, rendered through the program's raster device "zeph_renderer"
// into a RasterTarget. The engine is started once per process (StartEngine registers the
// device) and never shut down. The most recently made session is the current one until it goes,
// and the one current before it is current again then (a render may run inside another's walk,
// as while a message shown from that walk runs its event loop): the device's callbacks find
// their target through the current session.
//
// Every failed engine call leaves the engine's error text in the session. A render stopped by
// the target's job queue (the task was cancelled, or the program is quitting) leaves no error
// text: there is nothing to tell the user. A row the engine delivers below the image ends the
// render as complete.
class EngineSession {
public:
    static constexpr const char* kDeviceName = "zeph_renderer";

    EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
    ~EngineSession();

    // Starts the engine and registers the raster device, once; a failed start is tried again
    // next time.
    [[nodiscard]] bool StartEngine();
    // The target the rows go to (borrowed); starts the engine.
    [[nodiscard]] bool SetRasterTarget(RasterTarget* target);
    [[nodiscard]] bool ParseFile(const std::string& path, RD_ProgressCallback progress = nullptr);
    [[nodiscard]] bool ParseText(std::string_view text);
    // Renders the page; with the target's marks known and the target narrowing to changes, only
    // where the page differs from what the marks were kept for (nothing at all when nothing
    // differs).
    [[nodiscard]] bool Render(RD_gob page);

    const std::string& ErrorText() const { return error_; }
    // The last render was stopped by the target's job queue.
    bool WasStopped() const { return stopped_; }
    RasterTarget* Target() const { return target_; }
    int32_t ImageLeft() const;
    int32_t ImageTop() const;

    static EngineSession* Current();
    // True while the engine parses or renders for a session. The engine holds one device and one
    // set of objects, and the raster device dispatches waiting events between bands: whatever
    // those events start must not use the engine until the render returns.
    static bool IsRendering();
    // Tests only: the engine was reset, so the next start starts it again.
    static void ResetForTesting();

private:
    friend struct EngineDeviceCallbacks;

    // The result of an engine call: the error text, or none after a success.
    bool Finish(int result);
    // A page-millimetre box in the target's bitmap, rows down.
    UT_IntRect PixelsOf(const RD_DrawnMark& box) const;

    std::string error_;
    bool rasterRender_ = false;
    bool stopped_ = false;
    bool filled_ = false;
    int32_t rows_ = 0;
    RasterTarget* target_ = nullptr;
    EngineSession* previous_ = nullptr;
};
