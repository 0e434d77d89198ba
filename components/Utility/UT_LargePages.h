#pragma once

#include <cstddef>
#include <new>

// Memory for large tables that are filled as soon as they are made (a long story's marker
// records and their table by serial), asked for in the system's large pages where it gives
// them. Each first write to a small page of fresh memory costs a fault, and on a virtual machine
// a fault is a trip to the host: a story's tables of several megabytes took a thousand of them.
// A block from kLargeFrom bytes on is mapped on its own, aligned to a large page and marked for
// large pages; a smaller one comes from operator new. Where the system keeps large pages off the
// mark does nothing and the memory is ordinary.
inline constexpr size_t kLargeFrom = size_t{2} << 20;

[[nodiscard]] void* UT_AllocateLarge(size_t bytes);
void UT_FreeLarge(void* block, size_t bytes) noexcept;

// An allocator for std::vector over UT_AllocateLarge.
template <class T>
struct UT_LargePageAllocator {
    using value_type = T;

    UT_LargePageAllocator() = default;
    template <class U>
    UT_LargePageAllocator(const UT_LargePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(UT_AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* block, size_t n) noexcept { UT_FreeLarge(block, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const UT_LargePageAllocator&, const UT_LargePageAllocator<U>&) {
        return true;
    }
};
