#pragma once

// Memory for stream contents. Touching fresh memory page by page costs more than filling it, so
// contents live in mappings advised for huge pages: chunks of 2 MB and more get one of their
// own, kept for later chunks when given back (their pages free for the kernel to take until
// then); smaller ones are cut from shared 2 MB slabs, each slab given back once all its chunks
// are (a few kept, their pages free for the kernel to take, for the next slabs). Should slabs hold
// far more than their live chunks (chunks that outlive their neighbours), small chunks come from
// the ordinary heap until that evens out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cf {

struct Chunk {
    uint8_t* data = nullptr;
    size_t capacity = 0;   // at least the size asked for
    void* owner = nullptr; // the slab or mapping; nullptr: the ordinary heap
};

// Throws std::bad_alloc when no memory is left.
Chunk AllocateChunk(size_t size);
void ReleaseChunk(const Chunk& chunk) noexcept;

constexpr size_t kHugePageSize = size_t{2} << 20;

// A mapping of its own of `size` bytes (a multiple of kHugePageSize), aligned to a huge page
// and advised to use huge pages; give it back with munmap. Throws std::bad_alloc.
uint8_t* MapHugePages(size_t size);

// A buffer for `size` bytes of a file that streams read from it go on referring to. Large ones
// are mappings of their own on huge pages, untouched (and so taking no memory) until filled.
std::shared_ptr<uint8_t[]> NewImageBuffer(size_t size);
// Gives back the pages of a mapped image buffer past its first `keep` bytes.
void TrimImage(std::shared_ptr<uint8_t[]>& image, uint64_t keep);

// Memory for tables that live only while a file is read or written. Large ones are mappings of
// their own, so that they go back to the system as soon as they are freed: the ordinary heap
// may keep them, and then they would still take room beside the stream bytes read after them.
void* AllocateTable(size_t bytes);
void ReleaseTable(void* table, size_t bytes) noexcept;

template <typename T>
struct TableAllocator {
    using value_type = T;
    TableAllocator() = default;
    template <typename U>
    TableAllocator(const TableAllocator<U>& /*other*/) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateTable(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { ReleaseTable(p, n * sizeof(T)); }
    bool operator==(const TableAllocator& /*other*/) const { return true; }
};

template <typename T>
using Table = std::vector<T, TableAllocator<T>>;

} // namespace cf
