#pragma once

#include "Imposition/ImpositionLayout.h"

// One page per sheet, shrunk to fit its panel, with all corner marks; when auto-rotation turns
// the page, odd sheets may be turned as well.
class FullPageLayout : public ImpositionLayout {
public:
    using ImpositionLayout::ImpositionLayout;
    int32_t TurnsAlternateSheets(int32_t rotated) const override { return rotated; }
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;
};

// One page per sheet exactly as the base places it: no fitting, no marks.
class PlainLayout : public ImpositionLayout {
public:
    using ImpositionLayout::ImpositionLayout;
};
