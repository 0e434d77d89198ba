/*
 * Keeps the styles in one vector and uses position plus one as their number, so numbers hold while
 * styles are added and end with Clear.
 */
#include "pg/ParagraphStyleRegistry.h"

#include <algorithm>
#include <utility>

int32_t ParagraphStyleRegistry::Add(EditorStyle style) {
    if (const int32_t id = Find(style.name); id > 0) {
        // Replaced in place, so no other style's number shifts.
        styles_[static_cast<size_t>(id - 1)] = std::move(style);
        return id;
    }
    styles_.push_back(std::move(style));
    return static_cast<int32_t>(styles_.size());
}

int32_t ParagraphStyleRegistry::Find(std::string_view name) const {
    const auto it = std::find_if(styles_.begin(), styles_.end(),
                                 [name](const EditorStyle& style) { return style.name == name; });
    return it == styles_.end() ? 0 : static_cast<int32_t>(it - styles_.begin()) + 1;
}

const EditorStyle* ParagraphStyleRegistry::At(int32_t id) const {
    if (id <= 0 || static_cast<size_t>(id) > styles_.size()) {
        return nullptr;
    }
    // Points into the vector, so a later Add or Clear can invalidate it.
    return &styles_[static_cast<size_t>(id - 1)];
}
