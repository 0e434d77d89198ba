#include "Rendara/PointerSet.h"

#include <bit>

namespace rendara {

size_t PointerSet::Home(const void* pointer) const {
    // Objects lie at least 16 bytes apart: the low bits say nothing. Fibonacci hashing spreads
    // the rest over the table.
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)) >> 4;
    const int bits = std::countr_zero(slots_.size());
    return bits == 0 ? 0 : static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

size_t PointerSet::Find(const void* pointer) const {
    if (slots_.empty() || pointer == nullptr)
        return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(pointer);; i = (i + 1) & mask) {
        if (slots_[i] == pointer)
            return i;
        if (slots_[i] == nullptr)
            return kNone;
    }
}

bool PointerSet::Insert(const void* pointer) {
    if (pointer == nullptr || Contains(pointer))
        return false;
    // At most half full, so that probes stay short.
    if (2 * (size_ + 1) > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Home(pointer);
    while (slots_[i] != nullptr)
        i = (i + 1) & mask;
    slots_[i] = pointer;
    ++size_;
    return true;
}

bool PointerSet::Erase(const void* pointer) {
    size_t hole = Find(pointer);
    if (hole == kNone)
        return false;
    const size_t mask = slots_.size() - 1;
    slots_[hole] = nullptr;
    --size_;
    // Each follower in the probe run moves into the hole unless its home lies cyclically after
    // the hole and at or before where it stands: then a search from its home still finds it.
    for (size_t i = (hole + 1) & mask; slots_[i] != nullptr; i = (i + 1) & mask) {
        const size_t home = Home(slots_[i]);
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays)
            continue;
        slots_[hole] = slots_[i];
        slots_[i] = nullptr;
        hole = i;
    }
    return true;
}

void PointerSet::Grow() {
    std::vector<const void*> old(slots_.empty() ? 64 : 2 * slots_.size(), nullptr);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const void* pointer : old) {
        if (pointer == nullptr)
            continue;
        size_t i = Home(pointer);
        while (slots_[i] != nullptr)
            i = (i + 1) & mask;
        slots_[i] = pointer;
    }
}

} // namespace rendara
