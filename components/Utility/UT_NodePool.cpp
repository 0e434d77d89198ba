#include "Utility/UT_NodePool.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Every chunk ever made, so that nodes on the lists of a thread that ended stay valid and the
// chunks stay reachable.
class ChunkStore {
public:
    std::byte* NewChunk() {
        auto chunk = std::make_unique_for_overwrite<std::byte[]>(UT_NodePool::kChunkBytes);
        std::byte* bytes = chunk.get();
        const std::lock_guard<std::mutex> lock(mutex_);
        chunks_.push_back(std::move(chunk));
        return bytes;
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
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
