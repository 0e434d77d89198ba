/*
 * Owns a row of items, keeps the sums of their widths, and rates how badly the row must stretch or
 * shrink to reach a target width. A change to the row goes through AddToSums or Recompute and then
 * reports itself with ItemsChanged. The badness methods gather raw pointers in a view, clear the
 * old ratios, and walk the orders from the highest down, each order taking what it can of the
 * remaining length. The ratios stay in the items after a trial, so whoever needs the widths of one
 * trial must run that trial last.
 */
#include "Typesetter/ItemList.h"

#include <algorithm>
#include <span>

namespace {

// Also the answer for a row that cannot reach its target at all, so a caller cannot tell that case
// from a very poor fit that was clamped.
constexpr float kWorstBadness = 10000.0F;
constexpr int32_t kFinite = static_cast<int32_t>(ItemOrder::Finite);
constexpr int32_t kHighestOrder = static_cast<int32_t>(ItemOrder::LastLineFill);

using ItemView = std::vector<TypesetItem*>;

// The views of the badness computations: each is filled afresh on every call, and a line's
// badness is asked for with every word that does not fit, so their room is kept. The
// computations never call each other while a view is in use.
ItemView& StretchView() {
    thread_local ItemView view;
    view.clear();
    return view;
}
ItemView& ShrinkView() {
    thread_local ItemView view;
    view.clear();
    return view;
}
ItemView& LevelView() {
    thread_local ItemView view;
    view.clear();
    return view;
}

float Clamp(float badness) {
    return std::min(badness, kWorstBadness);
}

// Tells an order that is absent from one that has nothing to give; LevelBadnessOf answers both
// with 0.
bool HoldsOrder(std::span<TypesetItem* const> items, int32_t order) {
    return std::any_of(items.begin(), items.end(),
                       [order](const TypesetItem* item) { return item->Order() == order; });
}

// Shares the remaining length among the items of one order, all at the same ratio. With 10 to give
// and 4 remaining the ratio is 0.4 and the badness 6.4. With 15 remaining, the unforced ratio is
// 1, the badness 100, and 5 is left for the next order; forced, the ratio is 1.5, the badness
// 337.5, and nothing is left.
float LevelBadnessOf(std::span<TypesetItem* const> items, Direction direction, int32_t order,
                     double& remaining, Force force) {
    double total = 0.0;
    for (const TypesetItem* item : items) {
        if (item->Order() == order) {
            total += item->Stretchability(direction);
        }
    }
    // Guards the division below. The remaining length and the ratios stay as they were.
    if (total <= kLengthTolerance) {
        return 0.0F;
    }
    double ratio = 1.0;
    if (total <= remaining + kLengthTolerance && force == Force::No) {
        remaining -= total;
    } else {
        ratio = remaining / total;
        remaining = 0.0;
    }
    for (TypesetItem* item : items) {
        if (item->Order() == order) {
            item->SetRatio(direction, static_cast<float>(ratio));
        }
    }
    const double badness = 100.0 * ratio * ratio * ratio;
    if (badness > kWorstBadness) {
        return kWorstBadness;
    }
    // Traces of rounding become an exact 0, which PrefersShrink compares against.
    return badness < 0.00001 ? 0.0F : static_cast<float>(badness);
}

// Ratios left from an earlier trial would widen items that this trial does not reach.
void ResetRatios(std::span<TypesetItem* const> items, Direction direction) {
    for (TypesetItem* item : items) {
        item->SetRatio(direction, 0.0F);
    }
}

double NaturalOf(std::span<TypesetItem* const> items) {
    double natural = 0.0;
    for (const TypesetItem* item : items) {
        natural += item->Natural();
    }
    return natural;
}

// The items up to the trailing discardable run, as the line would end.
void AddWithoutTrailingDiscardables(const ItemChain& items, ItemView& view) {
    size_t end = items.size();
    // A row of discardables only leaves the view empty. The row itself keeps its items.
    while (end > 0 && items[end - 1]->IsDiscardable()) {
        --end;
    }
    for (size_t i = 0; i < end; ++i) {
        view.push_back(items[i].get());
    }
}

} // namespace

ItemList::ItemList(ItemOrder order) : TypesetItem(0.0, 0.0, 0.0, order) {}

void ItemList::Append(std::unique_ptr<TypesetItem> item) {
    items_.push_back(std::move(item));
    // The sums run over the row in order, so adding the new item's part to them is the same
    // sum as recomputing it, to the bit.
    AddToSums(*items_.back());
    ItemsChanged();
}

void ItemList::AppendChain(ItemChain chain) {
    for (auto& item : chain) {
        items_.push_back(std::move(item));
    }
    // One pass after the whole chain has joined, so ItemsChanged is called once and not per item.
    Recompute();
}

void ItemList::PrependChain(ItemChain chain) {
    items_.insert(items_.begin(), std::make_move_iterator(chain.begin()),
                  std::make_move_iterator(chain.end()));
    // The sums are redone from the front: adding the new widths to the old sums would add in
    // another order and could round differently.
    Recompute();
}

std::unique_ptr<TypesetItem> ItemList::Remove(const TypesetItem* item) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [item](const auto& held) { return held.get() == item; });
    if (found == items_.end()) {
        return nullptr;
    }
    // Ownership is taken out before the erase, which would otherwise destroy the item.
    std::unique_ptr<TypesetItem> removed = std::move(*found);
    items_.erase(found);
    Recompute();
    return removed;
}

std::unique_ptr<TypesetItem> ItemList::RemoveLast() {
    if (items_.empty()) {
        return nullptr;
    }
    std::unique_ptr<TypesetItem> removed = std::move(items_.back());
    items_.pop_back();
    // Subtracting the item would not do, since neither the highest order nor a maximum that
    // stopped growing at a fill can be worked back from the sums.
    Recompute();
    return removed;
}

ItemChain ItemList::DetachFrom(size_t index) {
    ItemChain chain;
    // Nothing is detached, so the sums stand and ItemsChanged is not called.
    if (index >= items_.size()) {
        return chain;
    }
    chain.assign(std::make_move_iterator(items_.begin() + static_cast<ptrdiff_t>(index)),
                 std::make_move_iterator(items_.end()));
    // The moved-from slots hold null and must go before Recompute, which dereferences every item.
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(index), items_.end());
    Recompute();
    return chain;
}

ItemChain ItemList::PopTrailingDiscardable() {
    size_t first = items_.size();
    while (first > 0 && items_[first - 1]->IsDiscardable()) {
        --first;
    }
    return DetachFrom(first);
}

void ItemList::Clear() {
    items_.clear();
    Recompute();
}

void ItemList::ReleaseInto(ItemChain& chain) {
    for (auto& item : items_) {
        chain.push_back(std::move(item));
    }
    Clear();
}

TypesetItem* ItemList::LastNonGlue() const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!(*it)->IsGlue()) {
            return it->get();
        }
    }
    return nullptr;
}

bool ItemList::AllGlue() const {
    return std::all_of(items_.begin(), items_.end(),
                       [](const auto& item) { return item->IsGlue(); });
}

std::vector<TypesetItem*> ItemList::ItemsOfOrderAtLeast(int32_t order) const {
    std::vector<TypesetItem*> list;
    for (const auto& item : items_) {
        if (item->Order() >= order) {
            list.push_back(item.get());
        }
    }
    return list;
}

// With a finite item of maximum 5, then a fill, then a finite item of maximum 3, the maximum stays
// 5 while the minimum and natural sums take in all three.
void ItemList::AddToSums(const TypesetItem& item) {
    listMinimum_ += item.Minimum();
    listNatural_ += item.Natural();
    // Once a fill has joined, the list has no finite maximum any more.
    if (listOrder_ <= kFinite && item.Order() <= kFinite) {
        listMaximum_ += item.Maximum();
    }
    listOrder_ = std::max(listOrder_, item.Order());
}

void ItemList::Recompute() {
    listMinimum_ = 0.0;
    listNatural_ = 0.0;
    listMaximum_ = 0.0;
    listOrder_ = kFinite;
    for (const auto& item : items_) {
        AddToSums(*item);
    }
    ItemsChanged();
}

// Rates the whole row, trailing discardables included, and leaves the ratios of other orders
// alone.
float ItemList::LevelBadness(Direction direction, int32_t order, double& remaining, Force force) {
    ItemView& view = LevelView();
    for (const auto& item : items_) {
        view.push_back(item.get());
    }
    return LevelBadnessOf(view, direction, order, remaining, force);
}

float ItemList::StretchBadness(TypesetItem* chain, double target) {
    ItemView& view = StretchView();
    AddWithoutTrailingDiscardables(items_, view);
    // This also catches an empty view. It must run before the chain joins, and it returns with the
    // ratios untouched.
    if (std::all_of(view.begin(), view.end(),
                    [](const TypesetItem* item) { return item->IsGlue(); })) {
        return kWorstBadness;
    }
    if (chain != nullptr) {
        view.push_back(chain);
    }
    ResetRatios(view, Direction::Stretch);
    double remaining = target - NaturalOf(view);
    // The items are already too wide at their natural widths, and stretching cannot help.
    if (remaining < -kLengthTolerance) {
        return kWorstBadness;
    }
    if (remaining <= kLengthTolerance) {
        return 0.0F;
    }
    float badness = 0.0F;
    int32_t firstOrder = -1;
    float firstBadness = 0.0F;
    double firstAbsorbed = 0.0;
    // Higher orders come first, so a fill takes the room before lower orders are asked. Once the
    // room is used up, the rest keep ratio 0.
    for (int32_t order = kHighestOrder; order >= 1 && remaining > kLengthTolerance; --order) {
        if (!HoldsOrder(view, order)) {
            continue;
        }
        const double before = remaining;
        const float level = LevelBadnessOf(view, Direction::Stretch, order, remaining, Force::No);
        badness += level;
        if (firstOrder < 0) {
            // What the first order took is remembered so that its share can be undone and given
            // again by force.
            firstOrder = order;
            firstBadness = level;
            firstAbsorbed = before - remaining;
        }
    }
    if (firstOrder < 0) {
        return kWorstBadness;
    }
    // With 10 to fill, a first order that gives 4 and a next that gives 3, 3 is left over. The
    // first order's 4 is handed back, making 7, and its forced ratio is 1.75: the badness is 100
    // for the second order plus about 536 for the first.
    if (remaining > kLengthTolerance) {
        // Nothing could give enough: the most stretchable order takes all that is left.
        remaining += firstAbsorbed;
        badness -= firstBadness;
        badness += LevelBadnessOf(view, Direction::Stretch, firstOrder, remaining, Force::Yes);
    }
    return Clamp(badness);
}

float ItemList::ShrinkBadness(TypesetItem* first, TypesetItem* chain, double target) {
    ItemView& view = ShrinkView();
    // With a word to follow, the discardables at the end of the row stand inside the line and
    // count; without one, they are set aside as in StretchBadness.
    if (first != nullptr) {
        for (const auto& item : items_) {
            view.push_back(item.get());
        }
        view.push_back(first);
    } else {
        AddWithoutTrailingDiscardables(items_, view);
    }
    if (chain != nullptr) {
        view.push_back(chain);
    }
    ResetRatios(view, Direction::Shrink);
    double remaining = NaturalOf(view) - target;
    float badness = 0.0F;
    bool held = false;
    for (int32_t order = kHighestOrder; order >= 1; --order) {
        if (!HoldsOrder(view, order)) {
            continue;
        }
        held = true;
        if (remaining > kLengthTolerance) {
            badness += LevelBadnessOf(view, Direction::Shrink, order, remaining, Force::No);
        }
    }
    // Shrinking is never forced. A natural width of 106 against a target of 100 with 8 to give has
    // ratio 0.75 and badness about 42; with only 5 to give, 1 remains and the line is rejected.
    if (!held || remaining > kLengthTolerance) {
        return kWorstBadness;
    }
    return Clamp(badness);
}

bool ItemList::PrefersShrink(TypesetItem* first, TypesetItem* chain, double target) {
    const float stretch = StretchBadness(chain, target);
    // Nothing beats a badness of 0, so the shrink trial is skipped. On a tie the line is
    // stretched, since the comparison below is strict.
    if (stretch == 0.0F) {
        return false;
    }
    return ShrinkBadness(first, chain, target) < stretch;
}
