#include "Utility/UT_HugePageHeap.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// The room past the heap's top; the 1,000-page book's open takes about half of it.
constexpr size_t kRoom = size_t{128} << 20;
// Blocks from this size on are mapped on their own; below it they come from the heap. (Setting
// any of the allocator's thresholds stops it moving them itself.)
constexpr size_t kMappedBlock = kHugePage;

// False when the system keeps transparent huge pages off, or the switch is off.
bool Wanted() {
    const char* wanted = std::getenv("QM_HUGE_PAGE_HEAP");
    if (wanted != nullptr && std::strcmp(wanted, "0") == 0) {
        return false;
    }
    char setting[128] = {};
    const int file = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    const ssize_t got = ::read(file, setting, sizeof setting - 1);
    ::close(file);
    return got > 0 && std::strstr(setting, "[never]") == nullptr;
}

// Grows the heap once: blocks just under the mapped size are taken until one moves the break
// (taking from the top, or from free blocks, moves nothing), then given back, which leaves the
// top with the room M_TOP_PAD asks every growth for.
void Grow() {
    void* const before = ::sbrk(0);
    std::vector<void*> blocks;
    blocks.reserve(256);
    while (::sbrk(0) == before && blocks.size() < 256) {
        void* block = std::malloc(kMappedBlock - 4096);
        if (block == nullptr) {
            break;
        }
        blocks.push_back(block);
    }
    for (void* block : blocks) {
        std::free(block);
    }
}

} // namespace

size_t UT_UseHugePageHeap() {
#if defined(QM_ADDRESS_SANITIZER)
    return 0;
#else
    static const bool wanted = Wanted();
    if (!wanted || ::mallopt(M_TOP_PAD, kRoom) == 0 ||
        ::mallopt(M_MMAP_THRESHOLD, kMappedBlock) == 0) {
        return 0;
    }
    if (::mallinfo2().keepcost < kRoom / 2) {
        Grow();
    }
    // The top chunk ends at the break; its whole huge pages are advised.
    const auto end = reinterpret_cast<uintptr_t>(::sbrk(0));
    const size_t top = ::mallinfo2().keepcost;
    const uintptr_t from = (end - top + kHugePage - 1) / kHugePage * kHugePage;
    const uintptr_t to = end / kHugePage * kHugePage;
    if (top > end || to <= from ||
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) {
        return 0;
    }
    return to - from;
#endif
}
