/*
 * Keeps one engine per kind in a function-local static pointer, which a request fills when null
 * and the release empties.
 */
#include "Typesetter/TypesetterEngines.h"

#include "Typesetter/ExtendedTypesetterEngine.h"

#include <memory>

namespace {

std::unique_ptr<BasicTypesetterEngine>& BasicEngine() {
    static std::unique_ptr<BasicTypesetterEngine> engine;
    return engine;
}

std::unique_ptr<ExtendedTypesetterEngine>& CopyFittingEngine() {
    static std::unique_ptr<ExtendedTypesetterEngine> engine;
    return engine;
}

} // namespace

TypesetterEngine& GetTypesetterEngine(EngineKind kind) {
    if (kind == EngineKind::CopyFitting) {
        auto& engine = CopyFittingEngine();
        if (engine == nullptr) {
            engine = std::make_unique<ExtendedTypesetterEngine>();
        }
        return *engine;
    }
    // Every kind but CopyFitting lands here, even a value outside the enum.
    auto& engine = BasicEngine();
    if (engine == nullptr) {
        engine = std::make_unique<BasicTypesetterEngine>();
    }
    return *engine;
}

void ReleaseTypesetterEngines() {
    // References handed out earlier dangle after this; resetting a pointer still null does
    // nothing.
    CopyFittingEngine().reset();
    BasicEngine().reset();
}
