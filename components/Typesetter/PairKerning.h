#pragma once

#include "Font/SizedFont.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// The kerning of pairs of printable ASCII characters in one font at its size, each pair asked of
// the font once: a layout asks for the pair before nearly every letter, and the font's own
// answer (a hash look-up, a division and a product) costs more than the rest of the letter.
// Another font or size starts afresh without clearing the table: entries carry the generation
// they were made in. The table holds the font it answers for, so the cache cannot let it go and
// give its place to another.
class PairKerning {
public:
    // The same value as font.GetKerning(first, second).
    double Get(char16_t first, char16_t second, const SizedFont& font) {
        if (first >= kFirst && first < kEnd && second >= kFirst && second < kEnd && Holds(font)) {
            const Entry& entry = entries_[Index(first, second)];
            if (entry.generation == generation_) {
                return entry.kerning;
            }
        }
        return Look(first, second, font);
    }

private:
    static constexpr char16_t kFirst = 32;
    static constexpr char16_t kEnd = 128;
    static constexpr size_t kSide = kEnd - kFirst;

    struct Entry {
        double kerning = 0.0;
        uint32_t generation = 0;
    };

    static size_t Index(char16_t first, char16_t second) {
        return size_t{static_cast<size_t>(first - kFirst)} * kSide +
               static_cast<size_t>(second - kFirst);
    }
    bool Holds(const SizedFont& font) const;
    double Look(char16_t first, char16_t second, const SizedFont& font);

    std::optional<SizedFont> font_;
    uint32_t generation_ = 0;
    std::unique_ptr<Entry[]> entries_;
};
