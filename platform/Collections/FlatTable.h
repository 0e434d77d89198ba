#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace coll {

// A hash table held in one array (open addressing with linear probing), for tables of many
// small entries that come and go often, such as one entry per model object: an entry costs no
// allocation of its own, and the array only grows. `Hash` maps a key to a 64-bit number, which
// the table mixes itself, so a plain integer key may hash to itself. Erasing moves the entries
// after the gap back, so lookups never pass over deleted slots. Pointers to values hold until
// the next insert or erase. Key and Value must be cheap to copy and default-constructible.
template <class Key, class Value, class Hash>
class FlatTable {
public:
    size_t Count() const { return count_; }

    Value* Find(const Key& key) {
        const size_t i = IndexOf(key);
        return i != kNone ? &slots_[i].value : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<FlatTable*>(this)->Find(key); }

    // The value of the key, which `value` becomes when the key is new; the flag says whether it
    // was.
    std::pair<Value*, bool> Insert(const Key& key, const Value& value) {
        if (2 * (count_ + 1) > slots_.size()) {
            Grow();
        }
        size_t i = Home(key);
        for (; slots_[i].used; i = Next(i)) {
            if (slots_[i].key == key) {
                return {&slots_[i].value, false};
            }
        }
        slots_[i] = Slot{key, value, true};
        ++count_;
        return {&slots_[i].value, true};
    }

    bool Erase(const Key& key) {
        size_t gap = IndexOf(key);
        if (gap == kNone) {
            return false;
        }
        // Each entry after the gap whose home does not lie between the gap and itself moves
        // into the gap, so that the gap never splits a run of probes.
        for (size_t i = Next(gap); slots_[i].used; i = Next(i)) {
            const size_t home = Home(slots_[i].key);
            const bool staysPut = gap < i ? (gap < home && home <= i) : (gap < home || home <= i);
            if (!staysPut) {
                slots_[gap] = slots_[i];
                gap = i;
            }
        }
        slots_[gap] = Slot{};
        --count_;
        return true;
    }

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

    // Calls visit(key, value) for every entry, in no particular order; the table must not change
    // meanwhile.
    template <class Visit>
    void ForEach(Visit visit) {
        for (Slot& slot : slots_) {
            if (slot.used) {
                visit(static_cast<const Key&>(slot.key), slot.value);
            }
        }
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    static constexpr size_t kNone = SIZE_MAX;

    size_t IndexOf(const Key& key) const {
        if (count_ == 0) {
            return kNone;
        }
        for (size_t i = Home(key);; i = Next(i)) {
            if (!slots_[i].used) {
                return kNone;
            }
            if (slots_[i].key == key) {
                return i;
            }
        }
    }

    size_t Home(const Key& key) const {
        // Fibonacci hashing: the top bits of the product spread even sequential keys.
        return static_cast<size_t>((static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >>
                                   shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void Grow() {
        const size_t size = slots_.empty() ? 16 : 2 * slots_.size();
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
        shift_ = 64 - std::countr_zero(size);
        count_ = 0;
        for (const Slot& slot : old) {
            if (slot.used) {
                (void)Insert(slot.key, slot.value);
            }
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 63;
};

} // namespace coll
