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
    static constexpr size_t kLargestNode = 256;
    static constexpr size_t kGrain = 8;
    static constexpr size_t kChunkBytes = 64 * 1024;

    void* Allocate(size_t size);
    // The size must be the one the node was allocated with.
    void Free(void* node, size_t size) noexcept;

    // The pool of the calling thread. A node may be given back on another thread than the one
    // that took it; it then joins that thread's lists. Chunks outlive their threads.
    static UT_NodePool& ForThread();

private:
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
void* Allocate(size_t size);
void Free(void* node, size_t size) noexcept;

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
