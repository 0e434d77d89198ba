#pragma once

#include "Shape/ShapeOutline.h"

#include <memory>
#include <variant>
#include <vector>

// The pieces a baseline cut produces, in order along the line. Straight pieces are held by
// value; any other outline is cloned and owned.
class OutlineVector {
public:
    explicit OutlineVector(size_t capacity = 10) { slots_.reserve(capacity); }

    void Append(const ShapeOutline& outline);
    // None when i is out of range.
    const ShapeOutline* At(size_t i) const;
    size_t Count() const { return slots_.size(); }
    void Clear() { slots_.clear(); }

private:
    using Slot = std::variant<PathOutline, std::unique_ptr<ShapeOutline>>;
    std::vector<Slot> slots_;
};
