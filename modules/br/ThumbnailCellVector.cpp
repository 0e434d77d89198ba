/*
 * Keeps a pool of grid cells that grows on demand. Resize makes missing cells through the factory
 * and clears surplus ones, so Count can be larger than the last size asked for. The fonts are
 * remembered, so cells made later get the same ones as those already there.
 */
#include "br/ThumbnailCellVector.h"

#include <algorithm>

namespace {
constexpr size_t kGrowth = 64;
} // namespace

ThumbnailCellVector::ThumbnailCellVector(ThumbnailCellFactory& factory, ThumbnailView& view)
    : factory_(factory), view_(view) {
    cells_.reserve(kGrowth);
}

void ThumbnailCellVector::Resize(size_t n) {
    for (size_t position = cells_.size(); position < n; ++position) {
        auto cell = factory_.CreateCell(static_cast<int32_t>(position), view_);
        // A factory that gives no cell ends the growth, so Count can also stay below n.
        if (!cell)
            break;
        cell->SetNormalFont(normalFont_, false);
        cell->SetBoldFont(boldFont_, false);
        if (cells_.size() == cells_.capacity())
            cells_.reserve(cells_.size() + kGrowth);
        cells_.push_back(std::move(cell));
    }
    // With 6 cells, Resize(4) clears positions 4 and 5 and Count stays 6.
    for (size_t position = n; position < cells_.size(); ++position)
        cells_[position]->Clear();
}

void ThumbnailCellVector::DeleteAll() {
    cells_.clear();
    cells_.shrink_to_fit();
    cells_.reserve(kGrowth);
}

void ThumbnailCellVector::SetNormalFont(const WU_Font* font, bool redraw) {
    normalFont_ = font;
    for (auto& cell : cells_)
        cell->SetNormalFont(font, redraw);
}

void ThumbnailCellVector::SetBoldFont(const WU_Font* font, bool redraw) {
    boldFont_ = font;
    for (auto& cell : cells_)
        cell->SetBoldFont(font, redraw);
}

// Cleared cells report -1, so only indexes from 0 identify a shown item.
ThumbnailCell* ThumbnailCellVector::FindByIndex(int32_t index) const {
    auto found = std::find_if(cells_.begin(), cells_.end(),
                              [index](const auto& cell) { return cell->GetIndex() == index; });
    return found == cells_.end() ? nullptr : found->get();
}
