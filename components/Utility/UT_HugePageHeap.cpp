#include "Utility/UT_HugePageHeap.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// The room past the heap's top; the 1,000-page book's open takes about half of it.
constexpr size_t kRoom = size_t{128} << 20;
// Blocks from this size on are mapped on their own; below it they come from the heap. Setting
// the top's room stops the allocator moving this threshold itself, from 128 KB up to the size of
// the largest mapped block given back, at most 32 MB: it is set where that ends.
constexpr size_t kMappedBlock = size_t{32} << 20;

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

// Grows the heap once: blocks a little larger than the top are taken until one moves the break
// (taking from the top, or from free blocks, moves nothing), then given back, which leaves the
// top with the room M_TOP_PAD asks every growth for. Gives the first address above the old break
// and above every header the blocks wrote: a huge page can only serve a 2 MB range of which no
// small page was touched yet.
uintptr_t Grow() {
    auto untouched = reinterpret_cast<uintptr_t>(::sbrk(0));
    void* const before = ::sbrk(0);
    std::vector<void*> blocks;
    blocks.reserve(256);
    while (::sbrk(0) == before && blocks.size() < 256) {
        void* block =
            std::malloc(std::min(::mallinfo2().keepcost + (size_t{64} << 10), kMappedBlock / 2));
        if (block == nullptr) {
            break;
        }
        blocks.push_back(block);
        // The next block's header follows the block's usable bytes.
        untouched = std::max(untouched, reinterpret_cast<uintptr_t>(block) +
                                            ::malloc_usable_size(block) + 2 * sizeof(size_t));
    }
    for (void* block : blocks) {
        std::free(block);
    }
    return untouched;
}

// Takes the top's bytes below `until` for good, in blocks cut one after another from the top's
// start (`from`), so that the blocks the program allocates come from the advised room. They are
// never written, so they take no memory. A block the allocator gives from its free blocks
// instead is held until the head is taken, then given back.
void TakeHead(uintptr_t from, uintptr_t until) {
    constexpr size_t kPiece = size_t{1} << 20;
    constexpr size_t kHeader = 2 * sizeof(size_t);
    std::array<void*, 64> elsewhere{};
    size_t held = 0;
    while (until - from >= 4 * kHeader && held < elsewhere.size()) {
        size_t piece = std::min<size_t>(until - from, kPiece);
        if (until - from - piece < 4 * kHeader && until - from > piece) {
            piece -= 4 * kHeader; // the last piece is never smaller than a block
        }
        void* head = std::malloc(piece - sizeof(size_t));
        if (head == nullptr) {
            break;
        }
        if (reinterpret_cast<uintptr_t>(head) == from + kHeader) {
            from += piece;
        } else {
            elsewhere[held++] = head;
        }
    }
    for (size_t i = 0; i < held; ++i) {
        std::free(elsewhere[i]);
    }
}

// Where the heap begins (its first mapping in /proc/self/maps), or 0.
uintptr_t HeapStart() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with("[heap]")) {
            return std::strtoull(line.c_str(), nullptr, 16);
        }
    }
    return 0;
}

} // namespace

size_t UT_UseHugePageHeap() {
#if defined(QM_ADDRESS_SANITIZER)
    return 0;
#else
    static const bool wanted = Wanted();
    if (!wanted || ::mallopt(M_TOP_PAD, kRoom) == 0 ||
        ::mallopt(M_MMAP_THRESHOLD, kMappedBlock) == 0 || ::mallinfo2().keepcost >= kRoom / 2) {
        return 0;
    }
    const uintptr_t untouched = Grow();
    // The top chunk ends at the break; its whole huge pages above what was touched are advised.
    const auto end = reinterpret_cast<uintptr_t>(::sbrk(0));
    const size_t top = ::mallinfo2().keepcost;
    const uintptr_t from = (untouched + kHugePage - 1) / kHugePage * kHugePage;
    const uintptr_t to = end / kHugePage * kHugePage;
    if (top > end || end - top > from || to <= from ||
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) {
        return 0;
    }
    TakeHead(end - top, from);
    // The heap below is advised too: a 2 MB range of it that was given back whole (a trim gives
    // back free blocks' pages too) takes a huge page when written again.
    if (const uintptr_t start = (HeapStart() + kHugePage - 1) / kHugePage * kHugePage;
        start != 0 && start < from) {
        ::madvise(reinterpret_cast<void*>(start), from - start, MADV_HUGEPAGE);
    }
    return to - from;
#endif
}
