#pragma once

#include <array>
#include <cstddef>

// Small objects made and dropped by the hundred thousand (typesetter items, text markers, typeset
// words) come from free lists by size class instead of the general heap: a node is taken and
// given back in a few instructions, and the heap sees one 64 KiB chunk per few hundred nodes.
// Chunks are kept for the process and reused, so the memory held is that of the most nodes
// alive at once. Sizes are rounded up to 8 bytes, so pooled classes must need no more than
// 8-byte alignment.
class UT_NodePool {
public:
    // Sizes up to this come from the pool; larger ones from the ordinary heap.
    static constexpr size_t kLargestNode = 1024;
    static constexpr size_t kGrain = 8;
    static constexpr size_t kChunkBytes = 64 * 1024;

    // A node off its size's free list is taken here, inline, as it is on every letter a layout
    // makes; the rest of the work is out of line.
    void* Allocate(size_t size) {
        if (size - 1 < kLargestNode) {
            SizeClass& sizeClass = classes_[(size - 1) / kGrain];
            if (FreeNode* node = sizeClass.free) {
                sizeClass.free = node->next;
                return node;
            }
        }
        return AllocateMore(size);
    }
    // The size must be the one the node was allocated with.
    void Free(void* node, size_t size) noexcept {
        if (node != nullptr && size - 1 < kLargestNode) {
            SizeClass& sizeClass = classes_[(size - 1) / kGrain];
            auto* freed = static_cast<FreeNode*>(node);
            freed->next = sizeClass.free;
            sizeClass.free = freed;
            return;
        }
        FreeLarge(node);
    }

    // The pool of the calling thread. A node may be given back on another thread than the one
    // that took it; it then joins that thread's lists. Chunks outlive their threads.
    static UT_NodePool& ForThread() {
        thread_local UT_NodePool pool;
        return pool;
    }

private:
    // A node from the newest chunk, or a new chunk; sizes beyond the pool from the heap.
    void* AllocateMore(size_t size);
    static void FreeLarge(void* node) noexcept;

    struct FreeNode {
        FreeNode* next;
    };
    struct SizeClass {
        FreeNode* free = nullptr;
        // The part of the newest chunk not yet handed out.
        std::byte* next = nullptr;
        std::byte* end = nullptr;
    };

    std::array<SizeClass, kLargestNode / kGrain> classes_{};
};

namespace ut_node_pool {

// The calling thread's pool; under AddressSanitizer the ordinary heap, so that a use after free
// or a leak of a pooled object is still reported.
#if defined(QM_ADDRESS_SANITIZER)
void* Allocate(size_t size);
void Free(void* node, size_t size) noexcept;
#else
inline void* Allocate(size_t size) {
    return UT_NodePool::ForThread().Allocate(size);
}
inline void Free(void* node, size_t size) noexcept {
    UT_NodePool::ForThread().Free(node, size);
}
#endif

} // namespace ut_node_pool

// Gives a class (and every class derived from it) pooled allocation. Deleting through a base
// needs a virtual destructor, which hands the sized delete the size of the whole object.
#define UT_POOLED_ALLOCATION                                                                       \
    static void* operator new(size_t size) {                                                       \
        return ut_node_pool::Allocate(size);                                                       \
    }                                                                                              \
    static void operator delete(void* node, size_t size) noexcept {                                \
        ut_node_pool::Free(node, size);                                                            \
    }

// Rows of a standard container from the pool, for rows made and dropped as often as the nodes
// (a line's items, a laid-out line's words). Rows above kLargestNode come from the heap.
template <typename T>
class UT_PoolAllocator {
public:
    using value_type = T;

    UT_PoolAllocator() = default;
    template <typename U>
    UT_PoolAllocator(const UT_PoolAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        static_assert(alignof(T) <= UT_NodePool::kGrain, "pooled rows are 8-byte aligned");
        return static_cast<T*>(ut_node_pool::Allocate(count * sizeof(T)));
    }
    void deallocate(T* row, size_t count) noexcept { ut_node_pool::Free(row, count * sizeof(T)); }

    template <typename U>
    bool operator==(const UT_PoolAllocator<U>&) const noexcept {
        return true;
    }
};
