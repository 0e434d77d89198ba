/*
 * Searches the palette tables by value, name or cell, walking the entries until one fits. When
 * several fit, the first in table order wins, so the answer depends on that order staying stable.
 */
#include "Graphic/PaletteTables.h"

std::optional<int32_t> PaletteColourTable::FindIdByValue(const PaletteColour& value) const {
    const auto* found = Entries().FindFirst(
        [&](int32_t, const PaletteColour& candidate) { return candidate == value; });
    return found != nullptr ? std::optional<int32_t>(found->first) : std::nullopt;
}

bool ColourEntryTable::FindByName(std::string_view name, int32_t& id) const {
    const auto* found =
        Entries().FindFirst([&](int32_t, const ColourEntry& entry) { return entry.name == name; });
    // On a miss `id` keeps what the caller had in it, so test the result first.
    if (found != nullptr) {
        id = found->first;
    }
    return found != nullptr;
}

bool ColourEntryTable::FindAtCell(int32_t row, int32_t column, int32_t& id) const {
    const auto* found = Entries().FindFirst([&](int32_t, const ColourEntry& entry) {
        return entry.row == row && entry.column == column;
    });
    if (found != nullptr) {
        id = found->first;
    }
    return found != nullptr;
}
