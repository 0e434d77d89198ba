/*
 * Decides which page goes in which slot, where its content lands and which marks it gets, for
 * sheets divided into four panels. PlacePage and SetMarks both turn sheet and slot into a page
 * number and then into an index from 1 to 4 within its group of four, so position and marks follow
 * the page and not the slot. Positions are fractions of the sheet, from 0 to 1; content is first
 * fitted into a panel at the origin and then moved or turned into place.
 */
#include "Imposition/FourPanelLayouts.h"

#include "Imposition/Placement.h"

int32_t FourPanelLayout::SlotsOnSheet(int32_t /*sheet*/) const {
    return IsOneSided() != 0 ? 4 : 2;
}

int32_t FourPanelLayout::TurnsAlternateSheets(int32_t /*rotated*/) const {
    return 1;
}

int32_t FourPanelLayout::PageAt(int32_t sheet, int32_t slot) const {
    return ConsecutivePageAt(sheet, slot, 4);
}

IntRange FourPanelLayout::SheetRangeOf(const IntRange& pages) const {
    return ConsecutiveSheetRange(pages, 4);
}

// Pages count from 1, hence the shift before and after the modulo: page 4 gives 4 and page 5 gives
// 1. FourPanelFoldLayout uses the result minus 1 as an array index, so it must stay within 1 to 4.
int32_t FourPanelLayout::SlotIndexOfPage(int32_t page) const {
    return PositiveModulo(page - 1, 4) + 1;
}

int32_t QuarterFoldLayout::PageAt(int32_t sheet, int32_t slot) const {
    return IsOneSided() != 0 ? FourPanelLayout::PageAt(sheet, slot) : FoldedCardPageAt(sheet, slot);
}

IntRange QuarterFoldLayout::SheetRangeOf(const IntRange& pages) const {
    return IsOneSided() != 0 ? FourPanelLayout::SheetRangeOf(pages) : FoldedCardSheetRange(pages);
}

void QuarterFoldLayout::GetPanelFraction(double& fx, double& fy) const {
    fx = 0.5;
    fy = 0.5;
}

void QuarterFoldLayout::PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    const bool oneSided = IsOneSided() != 0;
    // This has to come first: it shrinks the page within the quarter from 0 to 0.5 on both axes,
    // and the moves below carry that whole quarter. Index 4 with orientation 0 matches no branch
    // and stays there.
    FitInPanel(fit, 0.5, 0.5, m);
    if (index == 1) {
        m.Translate(0.5f, 0.0f);
    } else if (Orientation() == 0 && index == 2) {
        if (oneSided) {
            HalfTurn(m);
        }
    } else if (Orientation() == 0 && index == 3) {
        if (oneSided) {
            // Negating both axes turns the page upside down and off the sheet; the move brings it
            // back. Corner (0, 0) lands on (0.5, 1) and (0.5, 0.5) on (0, 0.5).
            m.Scale(-1.0f, -1.0f);
            m.Translate(0.5f, 1.0f);
        } else {
            m.Translate(0.5f, 0.0f);
        }
    } else if (Orientation() != 0 && index == 2) {
        m.Scale(-1.0f, -1.0f);
        m.Translate(0.5f, 0.5f);
    } else if (Orientation() != 0 && index == 3) {
        m.Scale(-1.0f, -1.0f);
        m.Translate(0.5f, 1.0f);
    } else if (Orientation() != 0 && index == 4) {
        HalfTurn(m);
    }
}

// Two-sided, only indexes 1 and 4 set marks; 2 and 3 leave the flags as PrepareMarks cleared them.
void QuarterFoldLayout::SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (IsOneSided() != 0) {
        if (index == 1 || index == 3) {
            marks.SetAll({3, 6, 7, 8, 15, 18});
        } else if (index == 2 && Orientation() == 0) {
            marks.SetAll({5, 6});
        } else if (index == 2 && Orientation() == 1) {
            marks.SetAll({3, 4});
        } else if (index == 4) {
            marks.SetAll({5, 6});
        }
    } else if (Orientation() != 0) {
        if (index == 1) {
            marks.SetAll({1, 3, 5, 6, 7, 8, 13, 15});
        } else if (index == 4) {
            marks.SetAll({5, 6, 7, 8});
        }
    } else if (index == 1) {
        marks.SetAll({2, 3, 4, 6, 7, 8, 14, 18});
    } else if (index == 4) {
        marks.SetAll({1, 2, 5, 6});
    }
}

bool FourPanelFoldLayout::PanelIsLandscape() const {
    UT_PaperSize panel;
    Settings().GetPageSize(panel);
    return panel.landscape != 0;
}

void FourPanelFoldLayout::GetPanelFraction(double& fx, double& fy) const {
    fx = 1.0;
    fy = 0.25;
}

// A portrait panel is placed with a quarter turn, which exchanges its axes, so its margins change
// places too. The panel fraction needs no such case, as the turned panel again spans the full
// width and a quarter of the height.
int32_t FourPanelFoldLayout::SwapsMargins() const {
    return PanelIsLandscape() ? 0 : 1;
}

void FourPanelFoldLayout::PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (PanelIsLandscape()) {
        // From the origin the panels run 2, 1, 4, 3.
        static constexpr float kAlong[] = {0.25f, 0.0f, 0.75f, 0.5f};
        FitInPanel(fit, 1, 0.25, m);
        m.Translate(0.0f, kAlong[index - 1]);
    } else {
        // The strips stand side by side here, in the reverse order 3, 4, 1, 2, until the quarter
        // turn below lays them along the height.
        static constexpr float kAcross[] = {0.5f, 0.75f, 0.0f, 0.25f};
        FitInPanel(fit, 0.25, 1, m);
        m.Translate(kAcross[index - 1], 0.0f);
        m.Rotate90AboutCentre();
    }
}

// Indexes 2 and 3 are the two ends of the strip and each get one more flag, which depends on the
// orientation; the middle panels 1 and 4 share one set.
void FourPanelFoldLayout::SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t index = SlotIndexOfPage(PageAt(sheet, slot));
    if (Orientation() == 0) {
        if (index == 1 || index == 4) {
            marks.SetAll({2, 6, 14, 18});
        } else if (index == 2) {
            marks.SetAll({3, 4, 7, 8, 2, 6, 14, 18});
            marks.Set(28, 1);
        } else {
            marks.SetAll({1, 2, 5, 6});
            marks.Set(27, 1);
        }
    } else if (index == 1 || index == 4) {
        marks.SetAll({1, 3, 13, 15});
    } else if (index == 2) {
        marks.SetAll({5, 6, 7, 8, 1, 3, 13, 15});
        marks.Set(26, 1);
    } else {
        marks.SetAll({1, 2, 3, 4});
        marks.Set(25, 1);
    }
}
