#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

// Growable vectors of small values (pointers, ids, function pointers) compared by value, with
// search and removal by value. They grow by 64 places at a time, so a vector of a known size
// can be made with room for it and never reallocate.

namespace ut_detail {

// The store behind both vector kinds: the capacity is kept by hand so that growth follows the
// 64-place rule whatever the standard library would choose.
template <class T>
class OrderedStore {
public:
    static constexpr size_t kGrowth = 64;

    explicit OrderedStore(size_t capacity) : capacity_(capacity) { items_.reserve(capacity); }

    int32_t IndexOf(const T& value) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == value) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    void Append(const T& value) {
        if (items_.size() == capacity_) {
            capacity_ = items_.size() + kGrowth;
            items_.reserve(capacity_);
        }
        items_.push_back(value);
    }
    size_t CountOf(const T& value) const {
        size_t n = 0;
        for (const T& item : items_) {
            n += item == value ? 1 : 0;
        }
        return n;
    }
    bool Remove(const T& value) {
        const int32_t index = IndexOf(value);
        if (index < 0) {
            return false;
        }
        items_.erase(items_.begin() + index);
        return true;
    }
    size_t RemoveAll(const T& value) {
        const size_t before = items_.size();
        std::erase(items_, value);
        return before - items_.size();
    }

    size_t Count() const { return items_.size(); }
    size_t Capacity() const { return capacity_; }
    const T& At(size_t index) const {
        assert(index < items_.size());
        return items_[index];
    }
    T& At(size_t index) {
        assert(index < items_.size());
        return items_[index];
    }
    std::span<const T> Items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<T> items_;
    size_t capacity_;
};

} // namespace ut_detail

// The vector with virtual operations, used as a base (the factory tables derive from it).
template <class T>
class UT_OrderedVector {
public:
    explicit UT_OrderedVector(size_t capacity = 0) : store_(capacity) {}
    UT_OrderedVector(const UT_OrderedVector&) = default;
    UT_OrderedVector& operator=(const UT_OrderedVector&) = default;
    virtual ~UT_OrderedVector() = default;

    // The index of the first equal element, -1 when there is none.
    virtual int32_t IndexOf(const T& value) const { return store_.IndexOf(value); }
    virtual void Append(const T& value) { store_.Append(value); }
    virtual size_t CountOf(const T& value) const { return store_.CountOf(value); }
    // Takes out the first equal element, keeping the order of the rest.
    virtual bool Remove(const T& value) { return store_.Remove(value); }
    // Takes out every equal element, keeping the order of the rest; answers how many.
    virtual size_t RemoveAll(const T& value) { return store_.RemoveAll(value); }

    size_t Count() const { return store_.Count(); }
    size_t Capacity() const { return store_.Capacity(); }
    const T& operator[](size_t index) const { return store_.At(index); }
    T& operator[](size_t index) { return store_.At(index); }
    std::span<const T> Items() const { return store_.Items(); }
    auto begin() const { return Items().begin(); }
    auto end() const { return Items().end(); }

protected:
    void ClearItems() { store_.Clear(); }

private:
    ut_detail::OrderedStore<T> store_;
};

// The lighter form without virtual operations; Remove answers the element taken out (a
// value-initialised T when none was equal).
template <class T>
class UT_PlainOrderedVector {
public:
    static constexpr size_t kStartCapacity = 64;

    UT_PlainOrderedVector() : store_(kStartCapacity) {}

    int32_t IndexOf(T value) const { return store_.IndexOf(value); }
    void Append(T value) { store_.Append(value); }
    size_t CountOf(T value) const { return store_.CountOf(value); }
    T Remove(T value) { return store_.Remove(value) ? value : T{}; }
    size_t RemoveAll(T value) { return store_.RemoveAll(value); }

    size_t Count() const { return store_.Count(); }
    size_t Capacity() const { return store_.Capacity(); }
    const T& operator[](size_t index) const { return store_.At(index); }
    std::span<const T> Items() const { return store_.Items(); }

private:
    ut_detail::OrderedStore<T> store_;
};
