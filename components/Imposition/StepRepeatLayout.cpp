/*
 * Works out once, in the constructor, how many tiles fit across and down the target; placement,
 * edges and marks then read that fixed grid. Slots run from 1 along the top row and then
 * downwards, so the column is (slot - 1) % columns_ and the row (slot - 1) / columns_, which needs
 * columns_ to be at least 1. A grid that can't be placed leaves its reason in gridStatus_, which
 * Validate hands to the base class.
 */
#include "Imposition/StepRepeatLayout.h"

#include <cmath>

namespace {

constexpr double kStepTolerance = 0.1;
// More tiles than this on one sheet is no useful grid (and would overflow the slot count).
constexpr double kMostTiles = 4096.0;

double GivenOffset(const UT_LengthChoice& choice) {
    return choice.GetMode() == UT_LengthChoice::GivenLength ? choice.GetLength() : 0.0;
}

} // namespace

StepRepeatLayout::StepRepeatLayout(const ImpositionSettings& settings, const UT_PaperSetup& setup,
                                   int32_t pageCount)
    : ImpositionLayout(settings, setup, pageCount) {
    settings.GetSheet().GetSize(pageWidth_, pageHeight_);
    double tw = 0.0;
    double th = 0.0;
    GetTarget(tw, th);
    columns_ = CountTiles(tw, GivenOffset(settings.GetHorizontalPlacement()), pageWidth_,
                          settings.GetTileSpacingX());
    rows_ = CountTiles(th, GivenOffset(settings.GetVerticalPlacement()), pageHeight_,
                       settings.GetTileSpacingY());
    // Either count alone may reach the limit, so the product is tested too: 3099 x 2 = 6198 tiles
    // are refused.
    if (static_cast<double>(columns_) * rows_ > kMostTiles) {
        gridStatus_ = ImpositionStatus::NoGridSlot;
    }
    // When only one axis fails, the other still holds its own count; both go to 1 so that a
    // refused grid has a single slot.
    if (gridStatus_ != ImpositionStatus::Ok) {
        columns_ = 1;
        rows_ = 1;
    }
}

int32_t StepRepeatLayout::CountTiles(double target, double offset, double page, double gap) {
    // A page of no size answers 1 without touching gridStatus_, so it is not reported as a grid
    // failure.
    if (std::fabs(page) <= kStepTolerance) {
        return 1;
    }
    const double step = page + gap;
    // A 210000 target with 100000 pages and no gap gives trunc(2.1) = 2; a 210000 page on a 200000
    // target gives 0, which becomes 1 below. The quotient is used only once the step has passed
    // its test, and the negated comparisons refuse a NaN as well.
    const double count = std::trunc((target - offset - gap) / step);
    if (!(step > kStepTolerance) || !(count >= 0.0) || count > kMostTiles) {
        gridStatus_ = ImpositionStatus::NoGridSlot;
        return 1;
    }
    return count == 0.0 ? 1 : static_cast<int32_t>(count);
}

int32_t StepRepeatLayout::SlotsOnSheet(int32_t /*sheet*/) const {
    return columns_ * rows_;
}

bool StepRepeatLayout::IsLastColumn(int32_t slot) const {
    return (slot - 1) % columns_ == columns_ - 1 || slot == SlotsOnSheet(1);
}

InteriorEdges StepRepeatLayout::GetInteriorEdges(int32_t /*sheet*/, int32_t slot) const {
    const int32_t col = (slot - 1) % columns_;
    const int32_t row = (slot - 1) / columns_;
    InteriorEdges edges;
    edges.lowX = col != 0;
    edges.highX = !IsLastColumn(slot);
    edges.highY = row != 0;
    edges.lowY = slot - 1 < SlotsOnSheet(1) - columns_;
    return edges;
}

void StepRepeatLayout::PlacePage(int32_t /*sheet*/, int32_t slot, UT_Matrix& m,
                                 double /*fit*/) const {
    const int32_t col = (slot - 1) % columns_;
    const int32_t row = (slot - 1) / columns_;
    const double stepX = 1 + Settings().GetTileSpacingX() / pageWidth_;
    const double stepY = 1 + Settings().GetTileSpacingY() / pageHeight_;
    // The steps are in tile widths and heights, gap included: a gap of 1000 on a 100000 page makes
    // stepX 1.01. Rows go downwards, hence the minus.
    m.Translate(static_cast<float>(col * stepX), static_cast<float>(-row * stepY));
    const double t = columns_ + (columns_ - 1) * Settings().GetTileSpacingX() / pageWidth_;
    const double u = rows_ + (rows_ - 1) * Settings().GetTileSpacingY() / pageHeight_;
    const int32_t across = Settings().GetHorizontalPlacement().GetMode();
    const int32_t along = Settings().GetVerticalPlacement().GetMode();
    // Centred, the grid's middle goes where a single centred tile's middle would be: half of
    // the grid less one tile either way.
    const double x = across == 0 ? -(t - 1) / 2 : across == 2 ? (1 - columns_) * stepX : 0.0;
    // Row 0 is on top, so mode 2 leaves the first row at 0, while the last case lifts the grid
    // until the last row is there. Two centred rows without a gap give u = 2 and y = 0.5, which
    // puts them at 0.5 and -0.5.
    const double y = along == 0 ? (u - 1) / 2 : along == 2 ? 0.0 : (rows_ - 1) * stepY;
    m.Translate(static_cast<float>(x), static_cast<float>(y));
}

void StepRepeatLayout::SetMarks(int32_t /*sheet*/, int32_t slot, ImpositionMarkFlags& marks) const {
    const int32_t col = (slot - 1) % columns_;
    const int32_t row = (slot - 1) / columns_;
    const bool ticks = Setup().markStyle != 0;
    const bool gapX = std::fabs(Settings().GetTileSpacingX()) > kStepTolerance;
    const bool gapY = std::fabs(Settings().GetTileSpacingY()) > kStepTolerance;
    if (row == 0 || ticks) {
        marks.Set(4);
        // Touching tiles share their corners, so without a gap marks 2 and 6 are left to the first
        // column, and 1 and 3 to the first row.
        if (col == 0 || gapX) {
            marks.Set(2);
        }
    }
    if (slot - 1 >= SlotsOnSheet(1) - columns_ || ticks) {
        marks.Set(8);
        if (col == 0 || gapX) {
            marks.Set(6);
        }
    }
    if (col == 0 || ticks) {
        marks.Set(5);
        if (row == 0 || gapY) {
            marks.Set(1);
        }
    }
    if (IsLastColumn(slot) || ticks) {
        marks.Set(7);
        if (row == 0 || gapY) {
            marks.Set(3);
        }
    }
}
