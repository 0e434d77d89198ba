#pragma once

#include "Imposition/ImpositionLayout.h"

// Two panels per sheet, one above the other: the folded card and the booklet.
class TwoPanelLayout : public ImpositionLayout {
public:
    using ImpositionLayout::ImpositionLayout;

    int32_t SlotsOnSheet(int32_t /*sheet*/) const override { return 2; }
    int32_t TurnsAlternateSheets(int32_t /*rotated*/) const override { return 1; }
    int32_t IsSimpleLayout() const override { return 0; }
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
    void GetPanelFraction(double& fx, double& fy) const override;
    int32_t SwapsMargins() const override { return Orientation() == 0 ? 1 : 0; }

    virtual int32_t SlotIndexOfPage(int32_t page) const = 0;
};

// A four-page folded card over the two sides of a sheet.
class HalfFoldLayout : public TwoPanelLayout {
public:
    using TwoPanelLayout::TwoPanelLayout;

    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;
    int32_t SlotIndexOfPage(int32_t page) const override;
};

// Pages paired from both ends of the book: sheet s carries page s and its partner from the end.
class BookletLayout : public TwoPanelLayout {
public:
    using TwoPanelLayout::TwoPanelLayout;

    int32_t PageAt(int32_t sheet, int32_t slot) const override;
    IntRange SheetRangeOf(const IntRange& pages) const override;
    int32_t SlotIndexOfPage(int32_t page) const override;

private:
    int32_t SheetOfPage(int32_t page) const;
};

// The two panels side by side instead: the placement turned back by a quarter turn.
template <class Base>
class SideBySidePanels : public Base {
public:
    using Base::Base;

    int32_t TurnsAlternateSheets(int32_t /*rotated*/) const override {
        return this->Orientation() == 1 ? 1 : 0;
    }
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override {
        Base::PlacePage(sheet, slot, m, fit);
        m.RotateMinus90AboutCentre();
    }
    void GetPanelFraction(double& fx, double& fy) const override {
        fx = 0.5;
        fy = 1.0;
    }
    int32_t SwapsMargins() const override { return this->Orientation() == 1 ? 1 : 0; }
};

class HalfFoldLayout1x2 : public HalfFoldLayout {
public:
    using HalfFoldLayout::HalfFoldLayout;
};

class HalfFoldLayout2x1 : public SideBySidePanels<HalfFoldLayout> {
public:
    using SideBySidePanels::SideBySidePanels;
};

class BookletLayout1x2 : public BookletLayout {
public:
    using BookletLayout::BookletLayout;
};

class BookletLayout2x1 : public SideBySidePanels<BookletLayout> {
public:
    using SideBySidePanels::SideBySidePanels;
};
