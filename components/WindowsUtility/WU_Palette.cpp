/*
 * Fills the palette's entries from the fixed colour cube or from a bitmap's colour table,
 * replacing what was there.
 */
#include "WindowsUtility/WU_Palette.h"

#include "WindowsUtility/Dither.h"

void WU_Palette::MakeColourCube() {
    entries_.assign(256, Entry{});
    for (int i = 0; i < 256; ++i) {
        const DitherRgb colour = ColourCubeColour(static_cast<uint8_t>(i));
        entries_[i] = Entry{colour.red, colour.green, colour.blue, 0};
    }
}

void WU_Palette::MakeFromColourTable(std::span<const uint8_t> table) {
    entries_.clear();
    // Only whole 4-byte entries are taken: a table of 10 bytes gives two colours and its last 2
    // bytes are ignored.
    for (size_t i = 0; i + 4 <= table.size() && entries_.size() < 256; i += 4) {
        entries_.push_back(Entry{table[i + 2], table[i + 1], table[i], 0});
    }
}
