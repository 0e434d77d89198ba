#pragma once

// Writing a new file's bytes, and the faults tests inject into saves (see CfTesting.h).

#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace cf {

// Writes the pieces, `size` bytes in all, in order into the file `fd` from `at`, where it is
// empty or ends. Large files go past the page cache when the file system allows (and `at` suits
// it): their bytes would only pass through it on their way to the disk, while taking memory
// from everything else; and the sync that follows has less to do.
[[nodiscard]] CfResult WritePieces(int fd, std::span<const std::span<const uint8_t>> pieces,
                                   uint64_t size, uint64_t at);

// Whether a fault is injected at `step` (not Write); sets errno to it. A fault that kills the
// process does so here.
bool FaultAt(testing::SaveStep step);

} // namespace cf
