#pragma once

#include "Collections/BinaryStream.h"
#include "Collections/BoundsError.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_ReferenceResolver.h"
#include "Utility/UT_TypedError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// How an element added by its target takes it: held inline (the element owns the target: it is
// stored inside the element's record and deleted with the element's last reference), or only
// counted.
enum class RefHold { Inline, Counted };

// A graph copy of one handle into an empty one: when the source holds its target inline the
// target is copied through the context and `element` holds the copy; else `element` takes the
// copy of the target that the context has or gets later, and until then the source's target
// itself. `element` must stay where it is while the context lives.
template <class Ref>
void TakeCopyOf(Ref& element, const Ref& source, UT_ReferenceResolver& context) {
    using Target = std::remove_pointer_t<decltype(source.Get())>;
    element.ResolveCopyOf(source, context);
    if (source.HoldsInline()) {
        // The copy registers with the context, which hands it to the element waiting above.
        std::unique_ptr<Target> copy = source.CopyTarget(*source, context);
        if (copy != nullptr && element.Get() == copy.get()) {
            (void)copy.release();
        }
    }
    if (!element && source) {
        element.Assign(source);
    }
}

// An ordered, growable vector of counted handles that may hold their targets inline
// (InlineRef<T>, VirtualInlineRef<T>): the storage under the book model's owning lists.
//
// Every element lives in a slot of its own at a fixed address, and inserting, removing and
// growing move slots, never handles: an element that holds its target inline goes on holding it
// whatever happens around it, and a copy context may wait on an element while the vector grows.
// A handle crosses into or out of the vector only through Append, Insert and RemoveAt, which
// carry the inline hold with the target.
//
// Capacity is the number of slots the vector has room for: it grows only when full, to
// count + 64. Resize sets it outright; below the count, the elements past it are let go.
// Lookups compare targets: two empty handles are equal, an empty one never equals another.
template <class Ref>
class InlineRefVector {
public:
    using Target = std::remove_pointer_t<decltype(std::declval<const Ref&>().Get())>;
    static constexpr uint32_t kGrowth = 64;

    explicit InlineRefVector(uint32_t capacity = 0) : capacity_(capacity) {
        slots_.reserve(capacity_);
    }
    InlineRefVector(const InlineRefVector&) = delete;
    InlineRefVector& operator=(const InlineRefVector&) = delete;
    // The elements are let go last to first.
    ~InlineRefVector() { Clear(0); }

    uint32_t Count() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t Capacity() const { return capacity_; }
    bool Empty() const { return slots_.empty(); }

    // Bounds-checked: coll::BoundsError for an index not below the count.
    Ref& At(size_t index) const {
        CheckIndex(index);
        return *slots_[index];
    }
    // The target at the index; null past the end.
    Target* TargetAt(size_t index) const {
        return index < slots_.size() ? slots_[index]->Get() : nullptr;
    }

    // The element takes the handle's target, and its inline hold when the handle has it.
    Ref& Append(const Ref& handle) { return Insert(slots_.size(), handle); }
    Ref& AppendTarget(Target* target, RefHold hold) {
        return InsertTarget(slots_.size(), target, hold);
    }
    // Before the element at the 0-based index; an index at or past the count appends.
    Ref& Insert(size_t index, const Ref& handle) {
        Ref& element = InsertEmpty(index);
        element.Assign(handle);
        if (handle.HoldsInline()) {
            element.AssignPointer(handle.Get());
        }
        return element;
    }
    // Held inline, the element takes the hold from any handle that had it.
    Ref& InsertTarget(size_t index, Target* target, RefHold hold) {
        Ref& element = InsertEmpty(index);
        if (hold == RefHold::Inline) {
            element.AssignPointer(target);
        } else {
            element.Assign(PersistentRef<Target>(target));
        }
        return element;
    }
    // An element for a graph copy of the source element (TakeCopyOf).
    Ref& AppendCopy(const Ref& source, UT_ReferenceResolver& context) {
        Ref& element = InsertEmpty(slots_.size());
        TakeCopyOf(element, source, context);
        return element;
    }

    // Reads one versioned handle and appends it (the element takes the read handle's hold);
    // `element` is the new element, or null when the read failed or the handle, read whole,
    // names nothing and was dropped. `made`, when given, tells whether the read made the target
    // (PersistentRef::MadeByRead).
    UT_TypedError ReadAppend(coll::BinaryInStream& in, Ref*& element, bool* made = nullptr) {
        Ref read;
        const UT_TypedError status = read.ReadVersioned(in);
        element = status.IsOk() && read ? &Append(read) : nullptr;
        if (made != nullptr) {
            *made = element != nullptr && read.MadeByRead();
        }
        return status;
    }

    int32_t IndexOf(const Target* target) const {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i]->Get() == target) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    size_t CountOf(const Target* target) const {
        size_t count = 0;
        for (const Slot& slot : slots_) {
            count += slot->Get() == target ? 1 : 0;
        }
        return count;
    }

    // Takes the element out and hands it back with its inline hold: the vector is whole again
    // before the caller lets the target go. coll::BoundsError for an index not below the count,
    // changing nothing.
    Ref RemoveAt(size_t index) {
        CheckIndex(index);
        const Slot slot = TakeSlot(index);
        return Ref(std::move(*slot));
    }
    // The first element of the target; false when there is none.
    bool Remove(const Target* target) {
        const int32_t index = IndexOf(target);
        if (index < 0) {
            return false;
        }
        (void)TakeSlot(static_cast<size_t>(index));
        return true;
    }
    // Every element of the target; the others keep their order. Answers how many went.
    size_t RemoveAll(const Target* target) {
        std::vector<Slot> removed;
        std::vector<Slot> kept;
        kept.reserve(capacity_);
        for (Slot& slot : slots_) {
            (slot->Get() == target ? removed : kept).push_back(std::move(slot));
        }
        slots_ = std::move(kept);
        cursor_ = -1;
        return removed.size();
    }

    void Resize(uint32_t capacity) {
        if (capacity == capacity_) {
            return;
        }
        std::vector<Slot> released;
        while (slots_.size() > capacity) {
            released.push_back(std::move(slots_.back()));
            slots_.pop_back();
        }
        capacity_ = capacity;
        slots_.reserve(capacity_);
        cursor_ = std::min<int32_t>(cursor_, static_cast<int32_t>(slots_.size()));
    }
    // Lets go of every element, leaving room for the given capacity.
    void Clear(uint32_t capacity) {
        std::vector<Slot> released = std::move(slots_);
        slots_.clear();
        capacity_ = capacity;
        slots_.reserve(capacity_);
        cursor_ = -1;
        while (!released.empty()) {
            released.pop_back();
        }
    }

    // The iteration of a persistent list: Rewind, then Next until it answers null.
    void Rewind() { cursor_ = -1; }
    Ref* Next() {
        if (cursor_ < static_cast<int32_t>(slots_.size())) {
            ++cursor_;
        }
        return cursor_ < static_cast<int32_t>(slots_.size())
                   ? slots_[static_cast<size_t>(cursor_)].get()
                   : nullptr;
    }

    // Iteration over the elements; the vector must not change meanwhile.
    class Iterator {
    public:
        using BaseIterator = typename std::vector<std::unique_ptr<Ref>>::const_iterator;
        explicit Iterator(BaseIterator at) : at_(at) {}
        Ref& operator*() const { return **at_; }
        Ref* operator->() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        BaseIterator at_;
    };
    Iterator begin() const { return Iterator(slots_.begin()); }
    Iterator end() const { return Iterator(slots_.end()); }

private:
    using Slot = std::unique_ptr<Ref>;

    void CheckIndex(size_t index) const {
        if (index >= slots_.size()) {
            throw coll::BoundsError(index, slots_.size());
        }
    }
    Ref& InsertEmpty(size_t index) {
        if (slots_.size() >= capacity_) {
            capacity_ = static_cast<uint32_t>(slots_.size()) + kGrowth;
            slots_.reserve(capacity_);
        }
        const size_t at = index < slots_.size() ? index : slots_.size();
        auto inserted = slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at),
                                      std::make_unique<Ref>());
        return **inserted;
    }
    // The slot leaves the vector before the caller lets it go, so a target deleted with it
    // never sees the vector half changed.
    Slot TakeSlot(size_t index) {
        Slot slot = std::move(slots_[index]);
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
        if (cursor_ >= static_cast<int32_t>(index)) {
            --cursor_;
        }
        return slot;
    }

    std::vector<Slot> slots_;
    uint32_t capacity_ = 0;
    int32_t cursor_ = -1;
};
