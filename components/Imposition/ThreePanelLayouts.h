/*
 * Declares the layouts that divide a sheet into three panels. The shared base fixes the slot
 * count, panel size and margin handling, while each derived layout supplies the page order through
 * PageAt, SheetRangeOf and SlotIndexOfPage, which must describe the same order.
 */
#pragma once

#include "Imposition/ImpositionLayout.h"

// Three panels along the sheet's height.
class ThreePanelLayout : public ImpositionLayout {
public:
    using ImpositionLayout::ImpositionLayout;

    int32_t SlotsOnSheet(int32_t /*sheet*/) const override { return 3; }
    int32_t TurnsAlternateSheets(int32_t /*rotated*/) const override { return 1; }
    int32_t IsSimpleLayout() const override { return 0; }
    void GetPanelFraction(double& fx, double& fy) const override;
    // Only orientation 0 turns the pages by a quarter in PlacePage, so only there do the margins
    // change places.
    int32_t SwapsMargins() const override { return Orientation() == 0 ? 1 : 0; }

    // Answers a position from 1, within three pages for the three-up layout and six for the
    // leaflet; PlacePage and SetMarks choose by it.
    virtual int32_t SlotIndexOfPage(int32_t page) const = 0;
};

// Three consecutive pages per sheet.
class ThreeUpLayout : public ThreePanelLayout {
public:
    using ThreePanelLayout::ThreePanelLayout;

    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
    int32_t SlotIndexOfPage(int32_t page) const override;
};

// A six-page leaflet folded in three, printed over both sides of a sheet.
class TriFoldLayout : public ThreePanelLayout {
public:
    using ThreePanelLayout::ThreePanelLayout;

    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
    int32_t SlotIndexOfPage(int32_t page) const override;

private:
    // Answers the sheet counted over the whole job, two sheets to each leaflet.
    int32_t SheetOfPage(int32_t page) const;
};
