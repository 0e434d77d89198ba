#pragma once

// Test hooks of the compound-file writer: make the next saves fail the way a disk would.

#include <cstdint>

namespace cf::testing {

enum class SaveStep : uint8_t { Write, Sync, Rename };

// The next saves fail at `step` with `error` (an errno value); for SaveStep::Write after
// `afterBytes` bytes of the new file were written.
void FailSaves(SaveStep step, int error, uint64_t afterBytes = 0);
void StopFailingSaves();

} // namespace cf::testing
