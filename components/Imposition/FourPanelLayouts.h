#pragma once

#include "Imposition/ImpositionLayout.h"

// Four panels per sheet; printed one-sided, four consecutive pages go on each sheet.
class FourPanelLayout : public ImpositionLayout {
public:
    using ImpositionLayout::ImpositionLayout;

    int32_t SlotsOnSheet(int32_t sheet) const override;
    int32_t TurnsAlternateSheets(int32_t rotated) const override;
    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;

    virtual int32_t SlotIndexOfPage(int32_t page) const;
};

// A sheet folded twice into a four-page card of 2 x 2 panels; two-sided, the panels are split
// over both sides of the paper.
class QuarterFoldLayout : public FourPanelLayout {
public:
    using FourPanelLayout::FourPanelLayout;

    int32_t OffersTwoSided() const override { return 1; }
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
    void GetPanelFraction(double& fx, double& fy) const override;
};

// Four panels of a quarter along the sheet's height, folded like a leaflet.
class FourPanelFoldLayout : public FourPanelLayout {
public:
    using FourPanelLayout::FourPanelLayout;

    int32_t IsSimpleLayout() const override { return 0; }
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
    void GetPanelFraction(double& fx, double& fy) const override;
    int32_t SwapsMargins() const override;

private:
    bool PanelIsLandscape() const;
};
