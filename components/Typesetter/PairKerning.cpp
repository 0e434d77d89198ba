/*
 * The slow path of the kerning cache: it asks the font for a pair, stores the answer, and makes
 * the whole table stale first when the font differs from the held one.
 */
#include "Typesetter/PairKerning.h"

#include <algorithm>

bool PairKerning::Holds(const SizedFont& font) const {
    return font_ && font_->IsSameAs(font);
}

double PairKerning::Look(char16_t first, char16_t second, const SizedFont& font) {
    if (first < kFirst || first >= kEnd || second < kFirst || second >= kEnd) {
        return font.GetKerning(first, second);
    }
    if (!Holds(font)) {
        if (entries_ == nullptr) {
            entries_ = std::make_unique<Entry[]>(kSide * kSide);
        }
        font_ = font;
        // Untouched entries carry generation 0, so the counter must skip it or they would pass for
        // kernings.
        if (++generation_ == 0) {
            // After four billion fonts the old generations could be taken for the new one.
            std::fill_n(entries_.get(), kSide * kSide, Entry{});
            generation_ = 1;
        }
    }
    Entry& entry = entries_[Index(first, second)];
    entry.kerning = font.GetKerning(first, second);
    entry.generation = generation_;
    return entry.kerning;
}
