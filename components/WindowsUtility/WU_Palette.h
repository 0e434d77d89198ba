#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The colours an 8-bit bitmap is drawn with: the data a window-system palette is made from.
// The user-interface layer realises it when it draws.
class WU_Palette {
public:
    struct Entry {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        uint8_t flags = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static constexpr uint16_t Version = 0x300;

    // The 8 x 8 x 4 colour cube: entry r x 32 + g x 4 + b is (r x 255 / 7, g x 255 / 7,
    // b x 255 / 3), integer division. Replaces whatever the palette held.
    void MakeColourCube();
    // From a bitmap colour table of blue, green, red, unused entries (at most 256 are taken).
    void MakeFromColourTable(std::span<const uint8_t> table);

    uint16_t GetVersion() const { return Version; }
    const std::vector<Entry>& Entries() const { return entries_; }
    bool IsEmpty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};
