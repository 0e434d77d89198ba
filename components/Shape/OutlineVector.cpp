/*
 * Straight pieces live inside the slots themselves, so a pointer from At may dangle after a later
 * Append or Clear; callers never own what it returns.
 */
#include "Shape/OutlineVector.h"

void OutlineVector::Append(const ShapeOutline& outline) {
    if (const auto* path = dynamic_cast<const PathOutline*>(&outline)) {
        slots_.emplace_back(*path);
    } else {
        slots_.emplace_back(outline.Clone());
    }
}

const ShapeOutline* OutlineVector::At(size_t i) const {
    if (i >= slots_.size()) {
        return nullptr;
    }
    if (const auto* path = std::get_if<PathOutline>(&slots_[i])) {
        return path;
    }
    return std::get<std::unique_ptr<ShapeOutline>>(slots_[i]).get();
}
