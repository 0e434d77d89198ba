#pragma once

#include "Imposition/ImpositionLayout.h"

// The same page repeated in a grid of columns and rows: every slot of sheet s shows page s.
class StepRepeatLayout : public ImpositionLayout {
public:
    StepRepeatLayout(const ImpositionSettings& settings, const UT_PaperSetup& setup,
                     int32_t pageCount);

    int32_t SlotsOnSheet(int32_t sheet) const override;
    InteriorEdges GetInteriorEdges(int32_t sheet, int32_t slot) const override;
    void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const override;
    void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const override;

    virtual int32_t GetColumns() const { return columns_; }
    virtual int32_t GetRows() const { return rows_; }

protected:
    ImpositionStatus Validate() const override { return gridStatus_; }

private:
    // The grid count along one axis: how many tiles of `page` plus `gap` fit in `target` less
    // `offset`; 0 becomes 1. Refused (status set, 1 answered) when the tile has no size, the
    // count is negative or too large to place.
    int32_t CountTiles(double target, double offset, double page, double gap);
    bool IsLastColumn(int32_t slot) const;

    double pageWidth_ = 0.0;
    double pageHeight_ = 0.0;
    int32_t columns_ = 1;
    int32_t rows_ = 1;
    ImpositionStatus gridStatus_ = ImpositionStatus::Ok;
};
