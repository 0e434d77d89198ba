#pragma once
// A set of object addresses in one flat table (open addressing, linear probing, deletion by
// moving the followers back), so that taking an object in and letting it go costs no allocation
// of its own: a page's thousands of objects all enter and leave the engine's pool at each render.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rendara {

class PointerSet {
public:
    // False when it was there already. May throw std::bad_alloc as the table grows.
    bool Insert(const void* pointer);
    // False when it was not there.
    bool Erase(const void* pointer);
    bool Contains(const void* pointer) const { return Find(pointer) != kNone; }
    size_t Size() const { return size_; }

private:
    static constexpr size_t kNone = SIZE_MAX;
    size_t Home(const void* pointer) const;
    size_t Find(const void* pointer) const;
    void Grow();

    // Null marks an empty slot; the size is zero or a power of two.
    std::vector<const void*> slots_;
    size_t size_ = 0;
};

} // namespace rendara
