/*
 * Serves big blocks from their own aligned mappings and small ones from operator new. The size
 * alone picks the route, both when allocating and when freeing.
 */
#include "Utility/UT_LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t RoundedUp(size_t bytes) {
    // The mask works because the page size is a power of two; 3 MB becomes 4 MB.
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

} // namespace

void* UT_AllocateLarge(size_t bytes) {
    if (bytes < kLargeFrom) {
        return ::operator new(bytes);
    }
    const size_t size = RoundedUp(bytes);
    // Mapped a large page longer, so that an aligned start lies inside; the ends are unmapped.
    const size_t mapped = size + kLargePage;
    // A smaller sum means the addition wrapped around.
    if (mapped < size) {
        throw std::bad_alloc();
    }
    void* start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto at = reinterpret_cast<uintptr_t>(start);
    const uintptr_t aligned = (at + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
    if (aligned > at) {
        ::munmap(start, aligned - at);
    }
    if (const size_t tail = at + mapped - (aligned + size); tail > 0) {
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    }
    (void)::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UT_FreeLarge(void* block, size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    // The size must be the one given to UT_AllocateLarge, as it selects the matching release and
    // the length to unmap.
    if (bytes < kLargeFrom) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, RoundedUp(bytes));
}
