/*
 * Keeps a block's markers sorted by key in two parallel arrays, the keys first and the marker
 * pointers behind them, in one buffer. Insert, Rekey and Erase shift both arrays in step, so a
 * slot number means the same marker in each. Append does not sort: its key must not be below the
 * last one, unless the entry is put in place afterwards, as Insert does. Growing replaces the
 * buffer, so pointers from Keys or Markers must be fetched again after it.
 */
#include "Text/MarkerSlots.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace textstore {

MarkerSlots::~MarkerSlots() {
    if (!IsInline()) {
        ::operator delete(buffer_);
    }
}

// A block holds few markers, and counting them all reads its keys with independent loads, which
// a cold block fetches in parallel where a binary search waits for one cache line after another.
size_t MarkerSlots::CountBefore(uint64_t key, bool equalToo) const {
    const uint64_t* keys = Keys();
    size_t count = 0;
    if (equalToo) {
        for (size_t k = 0; k < size_; ++k) {
            count += keys[k] <= key ? 1 : 0;
        }
    } else {
        for (size_t k = 0; k < size_; ++k) {
            count += keys[k] < key ? 1 : 0;
        }
    }
    return count;
}

size_t MarkerSlots::Insert(uint64_t key, TextMarker* marker) {
    // Counting equal keys too puts the newcomer behind them: into 3, 5, 5 a new 5 goes to slot 3.
    const size_t at = CountBefore(key, true);
    Append(key, marker);
    // The few slots after it shift by hand: cheaper than a library move for so short a run.
    uint64_t* keys = Keys();
    TextMarker** markers = Markers();
    for (size_t m = size_ - 1; m > at; --m) {
        keys[m] = keys[m - 1];
        markers[m] = markers[m - 1];
    }
    keys[at] = key;
    markers[at] = marker;
    return at;
}

void MarkerSlots::Append(uint64_t key, TextMarker* marker) {
    if (size_ == capacity_) {
        Grow();
    }
    Keys()[size_] = key;
    Markers()[size_] = marker;
    ++size_;
}

size_t MarkerSlots::SlotOf(const TextMarker* marker, uint64_t key) const {
    size_t slot = CountBefore(key, false);
    const TextMarker* const* markers = Markers();
    while (slot < size_ && markers[slot] != marker) {
        ++slot;
    }
    return slot;
}

void MarkerSlots::Rekey(size_t slot, uint64_t key) {
    uint64_t* keys = Keys();
    TextMarker** markers = Markers();
    TextMarker* marker = markers[slot];
    // Moving up passes equal keys and moving down stops behind them, so the marker ends after its
    // equals either way. In 2, 4, 6, 9, rekeying slot 0 to 6 gives 4, 6, 6, 9 with the marker in
    // slot 2.
    if (key >= keys[slot]) {
        for (; slot + 1 < size_ && keys[slot + 1] <= key; ++slot) {
            keys[slot] = keys[slot + 1];
            markers[slot] = markers[slot + 1];
        }
    } else {
        for (; slot > 0 && keys[slot - 1] > key; --slot) {
            keys[slot] = keys[slot - 1];
            markers[slot] = markers[slot - 1];
        }
    }
    keys[slot] = key;
    markers[slot] = marker;
}

void MarkerSlots::Erase(size_t from, size_t to) {
    uint64_t* keys = Keys();
    TextMarker** markers = Markers();
    for (size_t m = to; m < size_; ++m) {
        keys[m - (to - from)] = keys[m];
        markers[m - (to - from)] = markers[m];
    }
    size_ -= static_cast<uint32_t>(to - from);
}

void MarkerSlots::Grow() {
    const uint32_t capacity = capacity_ * 2;
    auto* buffer = static_cast<std::byte*>(::operator new (size_t{capacity} * SlotBytes));
    std::memcpy(buffer, Keys(), size_t{size_} * sizeof(uint64_t));
    // The markers begin behind room for all the new keys: growing from 4 to 8 slots moves them
    // from byte 32 to byte 64. Both copies must precede the change of buffer_ and capacity_, which
    // Keys() and Markers() read.
    std::memcpy(buffer + size_t{capacity} * sizeof(uint64_t), Markers(),
                size_t{size_} * sizeof(TextMarker*));
    if (!IsInline()) {
        ::operator delete(buffer_);
    }
    buffer_ = buffer;
    capacity_ = capacity;
}

} // namespace textstore
