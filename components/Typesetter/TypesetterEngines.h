#pragma once

#include <cstdint>

class TypesetterEngine;

// Which engine a flow lays its text out with: the copy-fitting one for frames with a copy-fit
// range, the basic one for every other.
enum class EngineKind : int32_t { Basic = 0, CopyFitting = 1 };

// The engine of the kind, made on first use and kept for the process; callers never delete it.
TypesetterEngine& GetTypesetterEngine(EngineKind kind);
// Deletes both engines (the copy-fitting one first); the next request makes them again. Called at
// exit before the font cache is cleared, and between tests.
void ReleaseTypesetterEngines();
