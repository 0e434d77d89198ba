/*
 * Renders a script file to PDF or PostScript through the Rendara engine. RenderScriptToFile sets
 * the output parameters, installs the progress callback, parses the script and ends the document,
 * in that order. The callback reaches the caller's progress function through thread-local state,
 * which is filled just before the parse and cleared before returning.
 */
#include "pr/ScriptRender.h"

#include "Rendara/Rendara.h"

namespace {

// The engine's progress callback is a plain function; the render in progress is found here.
struct ProgressState {
    const RenderProgress* progress = nullptr;
    int page = 0;
};
// One per thread, so the callback finds its render only when it runs on the thread that started
// it.
thread_local ProgressState tProgress;

int OnProgress(int page, double fraction) {
    ProgressState& state = tProgress;
    if (state.progress == nullptr || !*state.progress) {
        return 1;
    }
    // A new page reports 0 before its own percentage. The stored page starts at 0, so page 1
    // counts as new.
    if (page != state.page) {
        state.page = page;
        if (!(*state.progress)(0)) {
            return 0;
        }
    }
    // The percentage is cut, not rounded: 0.456 reports 45.
    return (*state.progress)(static_cast<int32_t>(fraction * 100)) ? 1 : 0;
}

size_t ReadScript(void* destination, size_t size, size_t count, void* file) {
    return std::fread(destination, size, count, static_cast<std::FILE*>(file));
}

int ScriptFailed(void* file) {
    return std::ferror(static_cast<std::FILE*>(file));
}

} // namespace

bool RenderScriptToFile(std::FILE* script, const std::string& outputFile, ScriptOutputFormat format,
                        std::string& errorText, const RenderProgress& progress,
                        ScriptColours colours) {
    const char* formatName = format == ScriptOutputFormat::Pdf ? "pdf" : "ps";
    const double grey = colours == ScriptColours::Grey ? 1 : 0;
    // The chain stops at the first call that answers 0, so the error text read below belongs to
    // that call.
    if (RD_init(0) == 0 || RD_set_dev_param("output_file", outputFile.c_str(), 0) == 0 ||
        RD_set_dev_param("output_format", formatName, 0) == 0 ||
        RD_set_dev_param("output_gray", nullptr, grey) == 0) {
        errorText = RD_error();
        return false;
    }
    tProgress = ProgressState{&progress, 0};
    RD_set_callback(OnProgress);
    bool rendered = RD_parse(ReadScript, ScriptFailed, script, nullptr, nullptr) != 0;
    // A script that never closes its document still gets a finished file, and a failed one
    // lets go of it.
    rendered = RD_end_document() != 0 && rendered;
    if (!rendered) {
        errorText = RD_error();
    }
    RD_set_callback(nullptr);
    // The state points at the caller's progress object, which may be gone once this function has
    // returned.
    tProgress = ProgressState{};
    return rendered;
}
