/*
 * Stores rectangles directly in the vector and other shapes through owning pointers. Append picks
 * the form, and At turns either form back into a plain Shape pointer that the list still owns; a
 * rectangle's pointer goes stale when the vector reallocates.
 */
#include "Shape/ShapeList.h"

#include "Collections/BoundsError.h"

ShapeList::ShapeList(const ShapeList& other) {
    *this = other;
}

ShapeList& ShapeList::operator=(const ShapeList& other) {
    // Without this test, clear() would destroy the very shapes about to be copied.
    if (this == &other) {
        return *this;
    }
    slots_.clear();
    slots_.reserve(other.slots_.size());
    for (size_t i = 0; i < other.Count(); ++i) {
        Append(*other.At(i));
    }
    return *this;
}

void ShapeList::Append(const Shape& shape) {
    if (const auto* rectangle = dynamic_cast<const RectangleShape*>(&shape)) {
        slots_.emplace_back(*rectangle);
    } else {
        slots_.emplace_back(shape.Clone());
    }
}

void ShapeList::Reset() {
    slots_.clear();
    if (slots_.capacity() != kGrowth) {
        // clear() keeps the old capacity, so a fresh vector is swapped in and the old room is
        // freed with it.
        std::vector<Slot> room;
        room.reserve(kGrowth);
        slots_.swap(room);
    }
}

void ShapeList::Destroy() {
    slots_.clear();
    std::vector<Slot>().swap(slots_);
}

const Shape* ShapeList::At(size_t i) const {
    if (i >= slots_.size()) {
        return nullptr;
    }
    if (const auto* rectangle = std::get_if<RectangleShape>(&slots_[i])) {
        return rectangle;
    }
    return std::get<std::unique_ptr<Shape>>(slots_[i]).get();
}

void ShapeList::RemoveAt(size_t i) {
    if (i >= slots_.size()) {
        throw coll::BoundsError(i, slots_.size());
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
}
