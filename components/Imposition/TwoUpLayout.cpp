/*
 * Prints two consecutive pages on one sheet, or one page per sheet when the job is two-sided. The
 * slot count follows IsOneSided, and page numbers and sheet ranges are derived from it, so they
 * stay in step. Placement and marks go by the page's odd or even index.
 */
#include "Imposition/TwoUpLayout.h"

#include "Imposition/Placement.h"

int32_t TwoUpLayout::SlotsOnSheet(int32_t /*sheet*/) const {
    return IsOneSided() != 0 ? 2 : 1;
}

int32_t TwoUpLayout::PageAt(int32_t sheet, int32_t slot) const {
    return ConsecutivePageAt(sheet, slot, SlotsOnSheet(sheet));
}

IntRange TwoUpLayout::SheetRangeOf(const IntRange& pages) const {
    return ConsecutiveSheetRange(pages, SlotsOnSheet(1));
}

int32_t TwoUpLayout::SlotIndexOfPage(int32_t page) const {
    return PositiveModulo(page - 1, 2) + 1;
}

void TwoUpLayout::GetPanelFraction(double& fx, double& fy) const {
    fx = 1.0;
    fy = 0.5;
}

void TwoUpLayout::PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const {
    // Two-sided sheets have only slot 1, so the page number, not the slot, tells odd from even.
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    FitInPanel(fit, 0.5, 1, m);
    const bool oneSided = IsOneSided() != 0;
    if (Orientation() != 0) {
        if (!oneSided) {
            m.Translate(0.0f, 0.5f);
        } else if (index == 1) {
            HalfTurn(m);
        }
    } else if (oneSided && index == 1) {
        // The two pages of a one-sided sheet are turned in opposite directions, which leaves them
        // half a turn apart, as the half turn does in the other orientation.
        m.RotateMinus90();
        m.Translate(1.0f, 0.5f);
    } else if (oneSided) {
        m.Rotate90();
        m.Translate(0.0f, 0.5f);
    } else {
        m.Rotate90();
        m.Translate(0.0f, 1.0f);
    }
}

void TwoUpLayout::SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    const bool oneSided = IsOneSided() != 0;
    if (Orientation() != 0 && oneSided) {
        marks.SetAll({5, 6, 7, 8, 12, 24});
        if (index == 1) {
            marks.SetAll({1, 3, 13, 15});
        }
    } else if (Orientation() != 0) {
        // Two-sided, odd pages carry the corner marks and even pages only dashed marks at the
        // middle of two edges.
        index == 1 ? marks.SetCorners() : marks.SetAll({11, 12, 23, 24});
    } else if (oneSided) {
        marks.SetAll({3, 4, 7, 8, 10, 22});
        if (index == 1) {
            marks.SetAll({2, 6, 14, 18});
        }
    } else {
        index == 1 ? marks.SetCorners() : marks.SetAll({9, 10, 21, 22});
    }
}
