#pragma once

// Memory for stream contents. Touching fresh memory page by page costs more than filling it, so
// contents live in mappings advised for huge pages: chunks of 2 MB and more get one of their
// own; smaller ones are cut from shared 2 MB slabs, each slab given back once all its chunks
// are. Should slabs hold far more than their live chunks (chunks that outlive their
// neighbours), small chunks come from the ordinary heap until that evens out.

#include <cstddef>
#include <cstdint>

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

} // namespace cf
