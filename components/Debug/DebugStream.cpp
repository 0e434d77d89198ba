#include "Debug/DebugStream.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// Made on first use and never destroyed, so that diagnostics written from other static
// destructors at exit still find them.
struct DebugOutputState {
    DebugOutput replacement;
    std::optional<bool> toStandardError;
};

DebugOutputState& OutputState() {
    static DebugOutputState* state = new DebugOutputState();
    return *state;
}

// Constant-initialised, so it is valid before any static constructor runs.
DebugStream* debugStream = nullptr;

void DeleteDebugStream() {
    delete debugStream;
    debugStream = nullptr;
}

} // namespace

DebugStream::DebugStream() {
    Buffer().SetLineSink(&WriteDebugOutput);
}

DebugStream& GetDebugStream() {
    if (debugStream == nullptr) {
        static const bool deletedAtExit = std::atexit(DeleteDebugStream) == 0;
        static_cast<void>(deletedAtExit);
        debugStream = new DebugStream();
    }
    return *debugStream;
}

void ResetDebugStreamForTesting() {
    DeleteDebugStream();
    OutputState() = DebugOutputState();
}

void SetDebugOutput(DebugOutput output) {
    OutputState().replacement = std::move(output);
}

void WriteDebugOutput(std::string_view piece) {
    DebugOutputState& state = OutputState();
    if (state.replacement) {
        state.replacement(piece);
        return;
    }
    if (!state.toStandardError) {
        const char* flag = std::getenv("QM_DEBUG");
        state.toStandardError = flag != nullptr && flag[0] != '\0';
    }
    // Written whole, however long the piece: nothing is copied into a fixed buffer.
    if (*state.toStandardError)
        std::fwrite(piece.data(), 1, piece.size(), stderr);
}
