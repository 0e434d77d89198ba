#include "Utility/UT_NodePool.h"

#include "CompoundFile/CfChunkMemory.h"

#include <mutex>
#include <new>

namespace {

// Chunks are cut from slabs on huge pages, kept for the process, so that nodes on the lists of
// a thread that ended stay valid. Nodes are made by the ten thousand at a time (a story read, a
// layout), and each first write to a 4 KB page of fresh heap memory costs a fault, which on a
// virtual machine is a trip to the host; a slab takes one fault for 2 MB.
class ChunkStore {
public:
    static constexpr size_t kSlabBytes = cf::kHugePageSize;
    static_assert(kSlabBytes % UT_NodePool::kChunkBytes == 0);

    std::byte* NewChunk() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (next_ == end_) {
            next_ = reinterpret_cast<std::byte*>(cf::MapHugePages(kSlabBytes));
            end_ = next_ + kSlabBytes;
        }
        std::byte* chunk = next_;
        next_ += UT_NodePool::kChunkBytes;
        return chunk;
    }

private:
    std::mutex mutex_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};

ChunkStore& Chunks() {
    static auto* store = new ChunkStore; // never destroyed: nodes may be freed during exit
    return *store;
}

size_t ClassOf(size_t size) {
    return (size + UT_NodePool::kGrain - 1) / UT_NodePool::kGrain - 1;
}

} // namespace

void* UT_NodePool::AllocateMore(size_t size) {
    if (size == 0 || size > kLargestNode) {
        return ::operator new(size);
    }
    SizeClass& sizeClass = classes_[ClassOf(size)];
    const auto bytes = static_cast<ptrdiff_t>((ClassOf(size) + 1) * kGrain);
    if (sizeClass.next == nullptr || sizeClass.end - sizeClass.next < bytes) {
        sizeClass.next = Chunks().NewChunk();
        sizeClass.end = sizeClass.next + kChunkBytes;
    }
    void* node = sizeClass.next;
    sizeClass.next += bytes;
    return node;
}

void UT_NodePool::FreeLarge(void* node) noexcept {
    ::operator delete(node);
}

namespace ut_node_pool {

#if defined(QM_ADDRESS_SANITIZER)

void* Allocate(size_t size) {
    return ::operator new(size);
}

void Free(void* node, size_t) noexcept {
    ::operator delete(node);
}

#endif

} // namespace ut_node_pool
