#pragma once

#include "pg/EditorStyle.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The named paragraph styles the editor knows, numbered from 1 in the order they were added;
// 0 stands for no style. Names are compared whole and case-sensitively.
class ParagraphStyleRegistry {
public:
    // Adds the style, or replaces the one of the same name (which keeps its number).
    int32_t Add(EditorStyle style);
    // The number of the style of that name, 0 when there is none.
    int32_t Find(std::string_view name) const;
    // The style of a number Find gave; none for 0 or a number past the last.
    const EditorStyle* At(int32_t id) const;
    size_t Count() const { return styles_.size(); }
    void Clear() { styles_.clear(); }

private:
    std::vector<EditorStyle> styles_;
};
