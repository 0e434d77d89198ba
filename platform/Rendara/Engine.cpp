/*
 * Owns the one process-wide Engine, made at the first TheEngine() call, and keeps its error and
 * warning text. Nothing here locks, so calls must not run concurrently.
 */
#include "Rendara/Engine.h"

#include "Rendara/OutputDevice.h"

namespace rendara {

namespace {

std::unique_ptr<Engine>& Instance() {
    static std::unique_ptr<Engine> engine;
    return engine;
}

} // namespace

Engine::Engine() = default;
Engine::~Engine() {
    // The device may still hold an unfinished file: finish it before the objects go.
    device.reset();
    pool.ReleaseAll();
}

Engine& TheEngine() {
    auto& engine = Instance();
    if (!engine)
        engine = std::make_unique<Engine>();
    return *engine;
}

// References from TheEngine() dangle after this; the next call builds a fresh engine with default
// state.
void ResetEngine() {
    Instance().reset();
}

bool Fail(const std::string& text) {
    TheEngine().error = text;
    return false;
}

bool FailObject(const std::string& text) {
    Engine& e = TheEngine();
    e.error = text;
    // Later failures replace error but not pendingFailure, which BeginOperation leaves alone.
    if (e.pendingFailure.empty())
        e.pendingFailure = text;
    return false;
}

void BeginOperation() {
    Engine& e = TheEngine();
    e.error.clear();
    e.errorFromCallback = false;
}

void Warn(const std::string& text) {
    Engine& e = TheEngine();
    if (e.warnings.size() < Engine::kMaxWarnings)
        e.warnings.push_back(text);
    else
        ++e.warningsLeftOut;
}

void StartWarnings() {
    Engine& e = TheEngine();
    e.warnings.clear();
    e.warningsLeftOut = 0;
}

} // namespace rendara
