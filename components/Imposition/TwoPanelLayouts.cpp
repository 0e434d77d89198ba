/*
 * Puts two pages on a sheet, one in each half of its height, for a folded card or a booklet. Both
 * reduce a page to an index from 1 to 4, and the shared placement and marks depend on that index
 * alone: 2 and 4 take the upper half, 1 and 3 the lower.
 */
#include "Imposition/TwoPanelLayouts.h"

#include "Imposition/Placement.h"

#include <algorithm>

void TwoPanelLayout::GetPanelFraction(double& fx, double& fy) const {
    fx = 1.0;
    fy = 0.5;
}

void TwoPanelLayout::PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() == 1) {
        FitInPanel(fit, 1, 0.5, m);
        if (index == 2) {
            m.Translate(0.0f, 0.5f);
        } else if (index == 4) {
            // The half turn carries the lower panel to the upper half by itself, so index 4 needs
            // no shift.
            HalfTurn(m);
        }
    } else if (Orientation() == 0) {
        FitInPanel(fit, 0.5, 1, m);
        m.Rotate90();
        m.Translate(0.0f, index == 1 || index == 3 ? 0.5f : 1.0f);
    }
}

void TwoPanelLayout::SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() == 1) {
        if (index == 2) {
            marks.SetAll({1, 2, 3, 4});
        } else if (index == 3) {
            marks.SetAll({1, 3, 5, 6, 7, 8, 13, 15});
        }
    } else if (Orientation() == 0) {
        if (index == 2) {
            marks.SetAll({1, 2, 5, 6});
        } else if (index == 3) {
            marks.SetAll({2, 3, 4, 6, 7, 8, 14, 18});
        }
    }
}

int32_t HalfFoldLayout::PageAt(int32_t sheet, int32_t slot) const {
    return FoldedCardPageAt(sheet, slot);
}

IntRange HalfFoldLayout::SheetRangeOf(const IntRange& pages) const {
    return FoldedCardSheetRange(pages);
}

int32_t HalfFoldLayout::SlotIndexOfPage(int32_t page) const {
    return PositiveModulo(page - 1, 4) + 1;
}

int32_t BookletLayout::PageAt(int32_t sheet, int32_t slot) const {
    // In a seven-page booklet the count is rounded to 8, so sheet 2 pairs page 2 with 8 - 2 + 1 =
    // 7.
    return slot == 1 ? sheet : RoundedPageCount() - sheet + 1;
}

int32_t BookletLayout::SheetOfPage(int32_t page) const {
    const int32_t n = RoundedPageCount();
    return page <= n / 2 ? page : n - page + 1;
}

IntRange BookletLayout::SheetRangeOf(const IntRange& pages) const {
    const int32_t n = RoundedPageCount();
    int32_t a = SheetOfPage(pages.minimum);
    int32_t b = SheetOfPage(pages.maximum);
    // A range across the middle reaches the innermost sheet, n / 2, which neither end need show:
    // with n = 8, pages 1-7 have ends on sheets 1 and 2 but need 1 to 4.
    if (pages.maximum > n / 2 && pages.minimum < n / 2) {
        a = std::min(a, b);
        b = n / 2;
    }
    return IntRange(a, b);
}

int32_t BookletLayout::SlotIndexOfPage(int32_t page) const {
    const int32_t n = RoundedPageCount();
    const bool odd = page % 2 != 0;
    if (page <= n / 2) {
        return odd ? 1 : 2;
    }
    // Only the last page gets the turned index 4. As n is even, a page and its partner differ in
    // parity and so never take the same half.
    if (page == n) {
        return 4;
    }
    return odd ? 3 : 2;
}
