#pragma once

// Test hooks of the compound-file writer: make the next saves fail the way a disk would, or end
// the process partway through a save the way a crash or a kill would; and bring the spilling of
// large streams (CfSpill.h) within reach of small tests.

#include <cstdint>

namespace cf::testing {

// Write: writing the new file; Sync: syncing it; Rename: giving it the file's name;
// SyncFolder: syncing the folder once the new file has the name.
enum class SaveStep : uint8_t { Write, Sync, Rename, SyncFolder };

// The next saves fail at `step` with `error` (an errno value); for SaveStep::Write after
// `afterBytes` bytes of the new file were written.
void FailSaves(SaveStep step, int error, uint64_t afterBytes = 0);
// The next save kills its own process (SIGKILL) at `step`, for SaveStep::Write after
// `afterBytes` bytes of the new file were written.
void DieInSaves(SaveStep step, uint64_t afterBytes = 0);
void StopFailingSaves();

// Streams go to a spill file once they pass `size` by appends, instead of the usual size (0:
// the usual size again), so that tests need not write streams that large.
void SpillStreamsFrom(uint64_t size);
// Spill files are made as in a folder that takes no unnamed files.
void RefuseUnnamedFiles(bool refuse);

// Waits until the files saves replaced are closed (see CloseInBackground), for tests that look
// at the descriptors the process holds.
void WaitForBackgroundCloses();

} // namespace cf::testing
