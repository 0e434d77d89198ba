/*
 * Takes a word's widths from its item list, hands ratios down to the items, and cuts the word to a
 * width by keeping a leading run of them.
 */
#include "Typesetter/WordItem.h"

#include "Typesetter/BoxItem.h"

void WordItem::PassRatio(Direction direction, float ratio) {
    for (const auto& item : Items()) {
        item->SetRatio(direction, ratio);
    }
}

BoxItem* WordItem::LastLetter() const {
    TypesetItem* last = LastNonGlue();
    return last != nullptr ? last->AsLetter() : nullptr;
}

size_t WordItem::LetterCount() const {
    size_t count = 0;
    for (const auto& item : Items()) {
        count += item->IsGlue() ? 0 : 1;
    }
    return count;
}

void WordItem::CutAtWidth(double width) {
    const double limit = width - kLengthTolerance;
    double sum = 0.0;
    size_t keep = 0;
    bool letterKept = false;
    for (const auto& item : Items()) {
        const bool needed = !letterKept && !item->IsGlue();
        // An item whose end reaches the width goes too: at width 10, letters of 4, 4 and 4 keep
        // two, since 8 + 4 passes the limit.
        if (sum + item->Natural() >= limit && !needed) {
            break;
        }
        sum += item->Natural();
        letterKept = letterKept || !item->IsGlue();
        ++keep;
    }
    // Compared before the trim, so trailing items lost only there do not mark the word.
    const bool dropped = keep < Count();
    DetachFrom(keep);
    Trim();
    cut_ = dropped || ListNatural() > width + kLengthTolerance;
}

void WordItem::Reuse() {
    Clear();
    TypesetItem::SetRatio(Direction::Stretch, 0.0F);
    TypesetItem::SetRatio(Direction::Shrink, 0.0F);
    cut_ = false;
}

void WordItem::ItemsChanged() {
    // When the list's order is Fill or above, the word keeps its present maximum.
    const double maximum =
        ListOrder() < static_cast<int32_t>(ItemOrder::Fill) ? ListMaximum() : Maximum();
    SetWidths(ListMinimum(), ListNatural(), maximum);
    SetWidth(ListNatural());
}
