/*
 * Places three pages on a sheet, each in a third of its height, either as consecutive pages or in
 * the order a six-page leaflet needs. Placement and marks both ask PageAt for the page in a slot
 * and reduce it with SlotIndexOfPage to an index within the sheet or leaflet; that index, not the
 * slot, picks the panel. PageAt, the sheet range and the index therefore have to agree on the same
 * page order.
 */
#include "Imposition/ThreePanelLayouts.h"

#include "Imposition/Placement.h"

namespace {

// The thirds as single-precision values, the way the placements have always used them.
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

} // namespace

void ThreePanelLayout::GetPanelFraction(double& fx, double& fy) const {
    fx = 1.0;
    fy = 1.0 / 3.0;
}

int32_t ThreeUpLayout::PageAt(int32_t sheet, int32_t slot) const {
    return ConsecutivePageAt(sheet, slot, 3);
}

IntRange ThreeUpLayout::SheetRangeOf(const IntRange& pages) const {
    return ConsecutiveSheetRange(pages, 3);
}

int32_t ThreeUpLayout::SlotIndexOfPage(int32_t page) const {
    return PositiveModulo(page - 1, 3) + 1;
}

void ThreeUpLayout::PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() == 1) {
        FitInPanel(fit, 1, 1.0 / 3.0, m);
        // Index 1 goes to the top third (2/3), index 2 to 1/3 and index 3 to 0.
        m.Translate(0.0f, static_cast<float>(1.0 - index / 3.0));
    } else if (Orientation() == 0) {
        // The panel is fitted as a tall third because the quarter turn comes afterwards. The
        // shifts are then 1, 2/3 and 1/3, one panel more than in the unturned case.
        FitInPanel(fit, 1.0 / 3.0, 1, m);
        m.Rotate90();
        m.Translate(0.0f, static_cast<float>(1.0 - (index - 1) / 3.0));
    } else {
        m.Translate(0.0f, 0.0f);
    }
}

void ThreeUpLayout::SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() != 0) {
        // Flags 17 and 19 turn marks 5 and 7 dashed, as 16 and 20 do for 4 and 8. The first two
        // panels each carry one dashed pair and the third none, which makes two pairs for the two
        // folds.
        if (index == 1) {
            marks.SetAll({1, 2, 3, 4, 5, 7, 17, 19});
        } else if (index == 2) {
            marks.SetAll({5, 7, 17, 19});
        } else {
            marks.SetAll({5, 6, 7, 8});
        }
    } else if (index == 1) {
        marks.SetAll({1, 2, 5, 6, 4, 8, 16, 20});
    } else if (index == 2) {
        marks.SetAll({4, 8, 16, 20});
    } else {
        marks.SetAll({3, 4, 7, 8});
    }
}

int32_t TriFoldLayout::PageAt(int32_t sheet, int32_t slot) const {
    static constexpr int32_t kOdd[] = {1, 6, 2};
    static constexpr int32_t kEven[] = {3, 4, 5};
    // Clearing the low bit gives both sheets of a pair the same base: sheets 3 and 4 start from 3
    // * 2 = 6, so sheet 3 holds pages 7, 12 and 8.
    return 3 * ((sheet - 1) & ~1) + TableEntry(sheet % 2 != 0 ? kOdd : kEven, slot);
}

int32_t TriFoldLayout::SlotIndexOfPage(int32_t page) const {
    return PositiveModulo(page - 1, 6) + 1;
}

int32_t TriFoldLayout::SheetOfPage(int32_t page) const {
    static constexpr int32_t kSheet[] = {1, 1, 2, 2, 2, 1};
    // Page 12 has index 6, on the first sheet of its leaflet: 1 + 2 * (11 / 6) = 3.
    return TableEntry(kSheet, SlotIndexOfPage(page)) + 2 * ((page - 1) / 6);
}

IntRange TriFoldLayout::SheetRangeOf(const IntRange& pages) const {
    // Page 6 lies on the first sheet of its pair, so a range ending there would miss the second:
    // pages 1-12 give sheets 1 to 3, plus 1.
    const bool whole = SlotIndexOfPage(pages.minimum) <= 2 && SlotIndexOfPage(pages.maximum) == 6;
    return IntRange(SheetOfPage(pages.minimum), SheetOfPage(pages.maximum) + (whole ? 1 : 0));
}

void TriFoldLayout::PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() == 1) {
        FitInPanel(fit, 1, kThird, m);
        if (index == 2 || index == 3) {
            m.Translate(0.0f, kTwoThirds);
        } else if (index == 4) {
            m.Translate(0.0f, kThird);
        } else if (index == 6) {
            // The half turn moves the panel to -1/3..0 in height, so a shift of 2/3 brings it to
            // the middle third, where index 4 gets by 1/3 alone.
            m.Scale(-1.0f, -1.0f);
            m.Translate(1.0f, kTwoThirds);
        }
    } else if (Orientation() == 0) {
        FitInPanel(fit, kThird, 1, m);
        m.Rotate90();
        if (index == 1 || index == 5) {
            m.Translate(0.0f, kThird);
        } else if (index == 2 || index == 3) {
            m.Translate(0.0f, 1.0f);
        } else {
            m.Translate(0.0f, kTwoThirds);
        }
    }
}

void TriFoldLayout::SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() != 0) {
        // Indexes 3, 4 and 5 share the even sheet of a pair, so the odd sheet carries no marks.
        // Flags 25 and 27 shift an edge of the index 5 panel inwards.
        if (index == 3) {
            marks.SetAll({1, 2, 3, 4, 5, 7, 17, 19});
        } else if (index == 5) {
            marks.SetAll({5, 6, 7, 8, 1, 3, 13, 15});
            marks.Set(25, 1);
        }
    } else if (index == 3) {
        marks.SetAll({1, 2, 5, 6});
    } else if (index == 4) {
        marks.SetAll({2, 6, 14, 18});
    } else if (index == 5) {
        marks.SetAll({3, 4, 7, 8, 2, 6, 14, 18});
        marks.Set(27, 1);
    }
}
