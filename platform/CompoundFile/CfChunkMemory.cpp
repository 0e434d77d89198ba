#include "CompoundFile/CfChunkMemory.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#if defined(QM_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define CF_SANITIZED 1
#define CF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CF_POISON(p, n) ((void)(p), (void)(n))
#define CF_UNPOISON(p, n) ((void)(p), (void)(n))
#define CF_SANITIZED 0
#endif

namespace cf {
namespace {

constexpr size_t kSlabSize = kHugePageSize;
constexpr size_t kAlignment = 16;
// Slabs may hold this much beyond twice the live chunks in them before small chunks go to the
// ordinary heap instead.
constexpr size_t kSlackAllowed = 8 * kSlabSize;
// Mappings of chunks given back are kept for later chunks up to this much in all: memory
// touched for the first time costs far more than filling it (on a virtual machine whose host
// takes back what the guest frees, fifty times more), and the next large stream written or
// read for writing mostly needs the same sizes again. The kernel may take their pages back
// whenever it needs memory; until then they are reused without a fault.
constexpr size_t kRetainedAllowed = size_t{256} << 20;
// Slabs emptied are kept for the next ones up to this many, their pages free for the kernel to
// take as well: a book's save writes every small stream afresh while the last save's contents
// are still alive, and took new slabs at every save, each huge page of them zeroed for it (and
// on a virtual machine first sought from the host): about 3 ms of the 1,000-page book's 40 ms.
constexpr size_t kSpareSlabs = 8;

struct Slab {
    uint8_t* base = nullptr;
    size_t size = 0;
    size_t used = 0;   // bytes handed out from the start
    size_t chunks = 0; // chunks not yet given back
};

class Pool {
public:
    Chunk Allocate(size_t size) {
        if (size >= kSlabSize) {
            return OwnMapping((size + kSlabSize - 1) / kSlabSize * kSlabSize);
        }
        const size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
        std::lock_guard lock(mutex_);
        if (current_ == nullptr || current_->size - current_->used < rounded) {
            if (slabBytes_ > 2 * liveBytes_ + kSlackAllowed) {
                return {new uint8_t[size], size, nullptr};
            }
            NewCurrent();
        }
        Chunk chunk{current_->base + current_->used, rounded, current_};
        current_->used += rounded;
        ++current_->chunks;
        liveBytes_ += rounded;
        CF_UNPOISON(chunk.data, chunk.capacity);
        return chunk;
    }

    void Release(const Chunk& chunk) noexcept {
        if (chunk.owner == nullptr) {
            delete[] chunk.data;
            return;
        }
        auto* slab = static_cast<Slab*>(chunk.owner);
        std::lock_guard lock(mutex_);
        if (chunk.capacity >= kSlabSize) {
            Retain(slab);
            return;
        }
        CF_POISON(chunk.data, chunk.capacity);
        liveBytes_ -= chunk.capacity;
        if (--slab->chunks > 0) {
            return;
        }
        if (slab == current_) {
            slab->used = 0; // empty again: start over from its beginning
            return;
        }
        slabBytes_ -= slab->size;
        Spare(slab);
    }

private:
    // A chunk of a mapping of its own, `size` a whole number of slabs: the smallest kept
    // mapping of that size up to twice that (the last kept of equals), or a new one.
    Chunk OwnMapping(size_t size) {
        {
            std::lock_guard lock(mutex_);
            auto best = retained_.end();
            for (auto it = retained_.begin(); it != retained_.end(); ++it) {
                if ((*it)->size >= size && (*it)->size <= 2 * size &&
                    (best == retained_.end() || (*it)->size <= (*best)->size)) {
                    best = it;
                }
            }
            if (best != retained_.end()) {
                Slab* slab = *best;
                retained_.erase(best);
                retainedBytes_ -= slab->size;
                CF_UNPOISON(slab->base, slab->size);
                return {slab->base, slab->size, slab};
            }
        }
        auto* slab = new Slab{nullptr, size, size, 1};
        try {
            slab->base = MapHugePages(size);
        } catch (...) {
            delete slab;
            throw;
        }
        return {slab->base, size, slab};
    }

    // Keeps the mapping of a chunk given back, its pages free for the kernel to take, or
    // unmaps it when enough are kept.
    void Retain(Slab* slab) noexcept {
        if (retainedBytes_ + slab->size > kRetainedAllowed ||
            ::madvise(slab->base, slab->size, MADV_FREE) != 0) {
            Unmap(slab);
            return;
        }
        try {
            retained_.push_back(slab);
        } catch (...) {
            Unmap(slab);
            return;
        }
        retainedBytes_ += slab->size;
        CF_POISON(slab->base, slab->size);
    }

    // Keeps an empty slab for a later one, its pages free for the kernel to take, or unmaps it
    // when enough are kept.
    void Spare(Slab* slab) noexcept {
        if (spare_.size() >= kSpareSlabs || ::madvise(slab->base, slab->size, MADV_FREE) != 0) {
            Unmap(slab);
            return;
        }
        try {
            spare_.push_back(slab);
        } catch (...) {
            Unmap(slab);
        }
    }

    void NewCurrent() {
        Slab* slab = nullptr;
        if (!spare_.empty()) {
            slab = spare_.back();
            spare_.pop_back();
            slab->used = 0;
        } else {
            slab = new Slab{nullptr, kSlabSize, 0, 0};
            try {
                slab->base = MapHugePages(kSlabSize);
            } catch (...) {
                delete slab;
                throw;
            }
            CF_POISON(slab->base, slab->size);
        }
        slabBytes_ += slab->size;
        if (current_ != nullptr && current_->chunks == 0) {
            slabBytes_ -= current_->size;
            Spare(current_);
        }
        current_ = slab;
    }

    static void Unmap(Slab* slab) {
        CF_UNPOISON(slab->base, slab->size);
        ::munmap(slab->base, slab->size);
        delete slab;
    }

    std::mutex mutex_;
    Slab* current_ = nullptr;
    size_t slabBytes_ = 0;        // shared slabs mapped
    size_t liveBytes_ = 0;        // of which handed out and not given back
    std::vector<Slab*> retained_; // mappings of chunks given back, kept for reuse
    std::vector<Slab*> spare_;    // empty slabs, kept for the next ones
    size_t retainedBytes_ = 0;
};

Pool& ThePool() {
    static Pool* pool = new Pool(); // lives as long as the process: chunks may outlive statics
    return *pool;
}

} // namespace

uint8_t* MapHugePages(size_t size) {
    void* mapped = ::mmap(nullptr, size + kHugePageSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Mapped a huge page more than needed: cut it down to a huge-page boundary.
    auto* start = static_cast<uint8_t*>(mapped);
    const auto address = reinterpret_cast<uintptr_t>(start);
    const size_t head = (kHugePageSize - address % kHugePageSize) % kHugePageSize;
    if (head > 0) {
        ::munmap(start, head);
    }
    ::munmap(start + head + size, kHugePageSize - head);
    ::madvise(start + head, size, MADV_HUGEPAGE);
    return start + head;
}

namespace {

struct ImageUnmap {
    size_t size;
    void operator()(uint8_t* p) const { ::munmap(p, size); }
};

// Tables at least this large are mapped on their own; from half a huge page on, on a huge page
// (one fault instead of hundreds).
constexpr size_t kMappedTable = size_t{128} << 10;
constexpr size_t kHugeTable = kHugePageSize / 2;

size_t RoundToHugePages(size_t size) {
    return (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

// Under AddressSanitizer tables stay on its heap, which checks every access to them.
bool MapsTable(size_t bytes) {
    return CF_SANITIZED == 0 && bytes >= kMappedTable;
}

} // namespace

std::shared_ptr<uint8_t[]> NewImageBuffer(size_t size) {
    if (size < 4 * kHugePageSize) {
        return std::make_shared_for_overwrite<uint8_t[]>(std::max<size_t>(size, 1));
    }
    const size_t rounded = RoundToHugePages(size);
    return std::shared_ptr<uint8_t[]>(MapHugePages(rounded), ImageUnmap{rounded});
}

void TrimImage(std::shared_ptr<uint8_t[]>& image, uint64_t keep) {
    ImageUnmap* unmap = std::get_deleter<ImageUnmap>(image);
    if (unmap == nullptr) {
        return;
    }
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t kept = std::max<size_t>((keep + page - 1) / page * page, page);
    if (kept < unmap->size) {
        ::munmap(image.get() + kept, unmap->size - kept);
        unmap->size = kept;
    }
}

void* AllocateTable(size_t bytes) {
    if (!MapsTable(bytes)) {
        return ::operator new(bytes);
    }
    if (bytes >= kHugeTable) {
        return MapHugePages(RoundToHugePages(bytes));
    }
    void* table =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (table == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return table;
}

void ReleaseTable(void* table, size_t bytes) noexcept {
    if (!MapsTable(bytes)) {
        ::operator delete(table);
        return;
    }
    ::munmap(table, bytes >= kHugeTable ? RoundToHugePages(bytes) : bytes);
}

Chunk AllocateChunk(size_t size) {
    return ThePool().Allocate(size);
}

void ReleaseChunk(const Chunk& chunk) noexcept {
    ThePool().Release(chunk);
}

} // namespace cf
