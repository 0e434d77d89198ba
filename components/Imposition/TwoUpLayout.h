#pragma once

#include "Imposition/ImpositionLayout.h"

// Two pages side by side on one side of the sheet, or, printed two-sided, one page on each side.
class TwoUpLayout : public ImpositionLayout {
public:
    using ImpositionLayout::ImpositionLayout;

    int32_t SlotsOnSheet(int32_t sheet) const override;
    int32_t OffersTwoSided() const override { return 1; }
    int32_t IsSimpleLayout() const override { return 0; }
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
    void GetPanelFraction(double& fx, double& fy) const override;

    virtual int32_t SlotIndexOfPage(int32_t page) const;
};
