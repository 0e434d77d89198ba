#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// A list of pointers to objects it owns: the item caches of the thumbnail views and the record
// lists of the selections keep their entries here. The same object may be entered more than
// once; it is still deleted once when the list is cleared.
template <typename T>
class OwnedPtrList {
public:
    static constexpr size_t kGrowth = 64;

    OwnedPtrList() { items_.reserve(kGrowth); }
    OwnedPtrList(const OwnedPtrList&) = delete;
    OwnedPtrList& operator=(const OwnedPtrList&) = delete;
    ~OwnedPtrList() { Clear(); }

    // The first position holding the element; -1 when there is none.
    long IndexOf(const T* element) const {
        auto found = std::find(items_.begin(), items_.end(), element);
        return found == items_.end() ? -1 : static_cast<long>(found - items_.begin());
    }
    // Takes ownership; the capacity grows in steps of 64.
    void Append(T* element) {
        if (items_.size() == items_.capacity())
            items_.reserve(items_.size() + kGrowth);
        items_.push_back(element);
    }
    size_t CountOf(const T* element) const {
        return static_cast<size_t>(std::count(items_.begin(), items_.end(), element));
    }
    // Takes out the first entry equal to the element and hands it back (null when there was
    // none); the caller owns it again.
    T* RemoveFirst(const T* element) {
        auto found = std::find(items_.begin(), items_.end(), element);
        if (found == items_.end())
            return nullptr;
        T* taken = *found;
        items_.erase(found);
        return taken;
    }
    // Takes out every entry equal to the element, keeping the others in order; the count taken.
    size_t RemoveAll(const T* element) { return std::erase(items_, element); }

    // Deletes every distinct element once and empties the list.
    void Clear() {
        std::vector<T*> owned = std::move(items_);
        items_ = {};
        items_.reserve(kGrowth);
        std::sort(owned.begin(), owned.end());
        owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
        for (T* element : owned)
            delete element;
    }

    size_t Count() const { return items_.size(); }
    size_t Capacity() const { return items_.capacity(); }
    T* At(size_t index) const { return items_.at(index); }
    // Puts a new owned element at an existing position and hands back the one it replaced.
    T* Replace(size_t index, T* element) { return std::exchange(items_.at(index), element); }

private:
    std::vector<T*> items_;
};
