#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

namespace textstore {

// A list of at most N items kept inside its owner, with the part of std::vector's interface the
// text's chunks use. Its items lie at a fixed distance from the owner, so an address among them
// is known before the owner is read, and the owner's fields come in with the first items.
template <typename T, size_t N>
class FixedList {
public:
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr size_t capacity() { return N; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    T& front() { return items_[0]; }
    const T& front() const { return items_[0]; }
    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

    void push_back(T item) {
        assert(size_ < N);
        items_[size_++] = std::move(item);
    }
    void emplace_back() { push_back(T{}); }
    void insert(T* at, T item) {
        assert(size_ < N);
        for (T* to = end(); to != at; --to) {
            *to = std::move(*(to - 1));
        }
        *at = std::move(item);
        ++size_;
    }
    void erase(T* at) {
        for (T* from = at + 1; from != end(); ++from) {
            *(from - 1) = std::move(*from);
        }
        items_[--size_] = T{};
    }
    // Shrinks only: the items past the new size are cleared.
    void resize(size_t size) {
        assert(size <= size_);
        while (size_ > size) {
            items_[--size_] = T{};
        }
    }

private:
    size_t size_ = 0;
    std::array<T, N> items_{};
};

} // namespace textstore
