#pragma once

#include "Utility/IntRange.h"
#include "Utility/UT_Matrix.h"

#include <cstddef>

#include <cstdint>

// Small steps the layouts share.

// The half turn within the unit square.
inline void HalfTurn(UT_Matrix& m) {
    m.Scale(-1.0f, -1.0f);
    m.Translate(1.0f, 1.0f);
}

// a mod n in 0..n-1, also for a negative a (a page or sheet before the first).
inline int32_t PositiveModulo(int32_t a, int32_t n) {
    const int32_t r = a % n;
    return r < 0 ? r + n : r;
}

// The entry for slot or index k (from 1) of a small table; 0 outside it.
template <std::size_t N>
int32_t TableEntry(const int32_t (&table)[N], int32_t k) {
    return k >= 1 && static_cast<std::size_t>(k) <= N ? table[k - 1] : 0;
}

// n consecutive pages to a sheet.
inline int32_t ConsecutivePageAt(int32_t sheet, int32_t slot, int32_t n) {
    return slot + n * (sheet - 1);
}

inline IntRange ConsecutiveSheetRange(const IntRange& pages, int32_t n) {
    return IntRange((pages.minimum - 1) / n + 1, (pages.maximum - 1) / n + 1);
}

// A sheet folded into a four-page card, printed on both sides: the odd sheet of a pair carries
// the outside pages (1 and 4), the even sheet the inside pages (2 and 3).
inline int32_t FoldedCardPageAt(int32_t sheet, int32_t slot) {
    static constexpr int32_t kOdd[] = {1, 4};
    static constexpr int32_t kEven[] = {2, 3};
    return 2 * ((sheet - 1) & ~1) + TableEntry(sheet % 2 != 0 ? kOdd : kEven, slot);
}

inline int32_t FoldedCardSheetOf(int32_t page) {
    static constexpr int32_t kSheet[] = {1, 2, 2, 1};
    return TableEntry(kSheet, PositiveModulo(page - 1, 4) + 1) + ((page - 1) & ~3) / 2;
}

// The last page's sheet is the first of its pair; a range of whole cards takes the pair's
// second sheet as well.
inline IntRange FoldedCardSheetRange(const IntRange& pages) {
    const bool whole =
        PositiveModulo(pages.minimum - 1, 4) == 0 && PositiveModulo(pages.maximum - 1, 4) == 3;
    return IntRange(FoldedCardSheetOf(pages.minimum),
                    FoldedCardSheetOf(pages.maximum) + (whole ? 1 : 0));
}
