#pragma once

#include "Shape/ShapeKinds.h"

#include <memory>
#include <variant>
#include <vector>

// Shapes held by a region: rectangles by value, any other shape as an owned clone.
class ShapeList {
public:
    static constexpr size_t kGrowth = 64;

    explicit ShapeList(size_t capacity = 8) { slots_.reserve(capacity); }
    ShapeList(const ShapeList& other);
    ShapeList& operator=(const ShapeList& other);
    ShapeList(ShapeList&&) = default;
    ShapeList& operator=(ShapeList&&) = default;

    void Append(const Shape& shape);
    // None when i is out of range.
    const Shape* At(size_t i) const;
    size_t Count() const { return slots_.size(); }
    // The slots the list has room for before it grows again.
    size_t Capacity() const { return slots_.capacity(); }
    // Deletes every shape; the list is empty with room for kGrowth shapes.
    void Reset();
    // Deletes every shape and frees the list's room: what remains is an empty list with no room,
    // which grows again on the next Append.
    void Destroy();
    // Removes the shape at i; coll::BoundsError, changing nothing, when i is out of range.
    void RemoveAt(size_t i);

private:
    using Slot = std::variant<RectangleShape, std::unique_ptr<Shape>>;
    std::vector<Slot> slots_;
};

// Walks a shape list from the first shape on.
class ShapeListIterator {
public:
    explicit ShapeListIterator(const ShapeList& list) : list_(&list) {}
    void Reset(const ShapeList& list) {
        list_ = &list;
        next_ = 0;
    }
    // The next shape, or none after the last.
    const Shape* Next() { return list_->At(next_++); }

private:
    const ShapeList* list_;
    size_t next_ = 0;
};
