#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class TextMarker;

namespace textstore {

// Where a block keeps its markers and their keys, as its chunk notes it for locating: one buffer
// of `bytes` bytes holding both.
struct BlockArrays {
    const std::byte* buffer = nullptr;
    uint32_t bytes = 0;
};

// The markers standing on one block, each beside its key (index << 32) | serial, sorted by key:
// the keys, then the markers at the same places, in one buffer. While a block holds only a few
// markers the buffer lies inside the block (a layout puts about two on a block), so reaching
// them reads no other allocation; beyond that it is a single heap buffer, so a block that is
// located fetches its keys and markers as one stretch of memory.
class MarkerSlots {
public:
    static constexpr uint32_t InlineCapacity = 4;

    MarkerSlots() = default;
    MarkerSlots(const MarkerSlots&) = delete;
    MarkerSlots& operator=(const MarkerSlots&) = delete;
    ~MarkerSlots();

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const uint64_t* Keys() const { return reinterpret_cast<const uint64_t*>(buffer_); }
    uint64_t* Keys() { return reinterpret_cast<uint64_t*>(buffer_); }
    TextMarker* const* Markers() const {
        return reinterpret_cast<TextMarker* const*>(buffer_ + KeyBytes());
    }
    TextMarker** Markers() { return reinterpret_cast<TextMarker**>(buffer_ + KeyBytes()); }
    std::span<TextMarker* const> MarkerSpan() const { return {Markers(), size_}; }
    BlockArrays Arrays() const { return {buffer_, capacity_ * SlotBytes}; }

    // How many keys come before `key` (strictly, or also those equal to it).
    size_t CountBefore(uint64_t key, bool equalToo) const;
    // Puts the marker after the keys not above its own; returns its slot.
    size_t Insert(uint64_t key, TextMarker* marker);
    void Append(uint64_t key, TextMarker* marker);
    // The slot of the marker with that key (serials read from a file may repeat, so the key
    // finds the first candidate only), or Size() when it is not here.
    size_t SlotOf(const TextMarker* marker, uint64_t key) const;
    // Gives the marker at `slot` a new key and puts it where removing and inserting it would:
    // the markers it passes close up behind it, nothing else moves.
    void Rekey(size_t slot, uint64_t key);
    // Removes the slots [from, to).
    void Erase(size_t from, size_t to);
    void Truncate(size_t size) { size_ = static_cast<uint32_t>(size < size_ ? size : size_); }

private:
    static constexpr uint32_t SlotBytes = sizeof(uint64_t) + sizeof(TextMarker*);

    size_t KeyBytes() const { return size_t{capacity_} * sizeof(uint64_t); }
    bool IsInline() const { return buffer_ == inline_; }
    // Makes room for one more slot at the end.
    void Grow();

    std::byte* buffer_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = InlineCapacity;
    alignas(uint64_t) std::byte inline_[InlineCapacity * SlotBytes];
};

} // namespace textstore
