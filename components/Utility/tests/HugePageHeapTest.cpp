#include "Utility/UT_HugePageHeap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The VmFlags of the mapping holding `address`, from /proc/self/smaps; empty when none does.
std::string FlagsOfMappingAt(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') < 34) {
            inside = from <= at && at < to;
        } else if (inside && line.starts_with("VmFlags:")) {
            return line;
        }
    }
    return {};
}

bool Advised(const void* address) {
    return FlagsOfMappingAt(address).find(" hg") != std::string::npos;
}

// The megabytes the main thread allocates next lie in room advised for huge pages, the first of
// them too (the top's bytes before the room's first whole huge page are not handed out), also
// after a trim gave the heap's top back and the room was made again.
TEST(HugePageHeap, TheMainThreadsBlocksLieInAdvisedRoom) {
#if defined(QM_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of the C library's";
#else
    if (UT_UseHugePageHeap() == 0) {
        GTEST_SKIP() << "the system keeps transparent huge pages off";
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<void*> blocks;
        int advised = 0;
        for (int i = 0; i < 8; ++i) {
            blocks.push_back(std::malloc(size_t{1} << 20));
            advised += Advised(blocks.back()) ? 1 : 0;
        }
        EXPECT_EQ(advised, 8) << FlagsOfMappingAt(blocks.back());
        for (void* block : blocks) {
            std::free(block);
        }
        ::malloc_trim(0);
        EXPECT_GE(UT_UseHugePageHeap(), size_t{64} << 20);
    }
#endif
}

} // namespace
