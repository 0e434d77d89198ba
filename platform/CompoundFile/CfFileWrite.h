#pragma once

// Writing a new file's bytes, and the faults tests inject into saves (see CfTesting.h).

#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace cf {

// Writes the pieces, `size` bytes in all, in order from the start of the empty file `fd`. Large
// files go past the page cache when the file system allows: their bytes would only pass
// through it on their way to the disk, while taking memory from everything else; and the sync
// that follows has less to do.
[[nodiscard]] CfResult WritePieces(int fd, const std::vector<std::span<const uint8_t>>& pieces,
                                   uint64_t size);

// Whether a fault is injected at `step` (not Write); sets errno to it. A fault that kills the
// process does so here.
bool FaultAt(testing::SaveStep step);

} // namespace cf
