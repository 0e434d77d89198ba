#pragma once

#include "Typesetter/TypesetItem.h"

#include <cstddef>
#include <memory>
#include <vector>

// Items detached from a list or waiting to join one, in their order. Every line and word holds
// its items in such a row, so the rows come from the node pool.
using ItemChain =
    std::vector<std::unique_ptr<TypesetItem>, UT_PoolAllocator<std::unique_ptr<TypesetItem>>>;

enum class Force { No, Yes };

// An item that owns a row of items and sums their widths. Seen by order, the row is six lists:
// list k holds the items of order k or higher, so list 0 is every item and the badness
// computation finds the items that give at each order. Minimum and natural widths are summed
// over all items, the maximum only while the list and the item are finite, and the list's order
// is the highest it holds (an empty list is finite, widths 0).
class ItemList : public TypesetItem {
public:
    explicit ItemList(ItemOrder order = ItemOrder::Finite);

    void Append(std::unique_ptr<TypesetItem> item);
    void AppendChain(ItemChain chain);
    void PrependChain(ItemChain chain);
    // The item unlinked, or null when the list does not hold it.
    std::unique_ptr<TypesetItem> Remove(const TypesetItem* item);
    std::unique_ptr<TypesetItem> RemoveLast();
    // The items from index to the end.
    ItemChain DetachFrom(size_t index);
    // The run of discardable items at the end.
    ItemChain PopTrailingDiscardable();
    void Clear();
    // Moves every item to the end of the chain, so that the caller can reuse them.
    void ReleaseInto(ItemChain& chain);

    size_t Count() const { return items_.size(); }
    const ItemChain& Items() const { return items_; }
    TypesetItem* LastItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    TypesetItem* LastNonGlue() const;
    // True for an empty list too.
    bool AllGlue() const;
    // List k: the items of order k or higher.
    std::vector<TypesetItem*> ItemsOfOrderAtLeast(int32_t order) const;

    double ListMinimum() const { return listMinimum_; }
    double ListNatural() const { return listNatural_; }
    double ListMaximum() const { return listMaximum_; }
    int32_t ListOrder() const { return listOrder_; }

    // Badness of giving `remaining` with the items of exactly this order: 100 × ratio³, clamped
    // to 0..10000. Unforced, an order that can give all it has takes ratio 1 and leaves the rest
    // to the next; forced, it takes everything that remains. Sets the items' ratios.
    float LevelBadness(Direction direction, int32_t order, double& remaining, Force force);
    // Badness of stretching the line, with its trailing discardables set aside and the chain
    // item (the glue that ends the line, or none) after it, to the target width.
    float StretchBadness(TypesetItem* chain, double target);
    // Badness of shrinking the line with `first` added (or none), then the chain, to the target.
    float ShrinkBadness(TypesetItem* first, TypesetItem* chain, double target);
    // The line with `first` shrunk is less bad than the line without it stretched.
    bool PrefersShrink(TypesetItem* first, TypesetItem* chain, double target);

protected:
    // Called after every change of the row, with the sums up to date.
    virtual void ItemsChanged() {}
    void ReserveItems(size_t count) { items_.reserve(count); }

private:
    void AddToSums(const TypesetItem& item);
    void Recompute();

    ItemChain items_;
    double listMinimum_ = 0.0;
    double listNatural_ = 0.0;
    double listMaximum_ = 0.0;
    int32_t listOrder_ = static_cast<int32_t>(ItemOrder::Finite);
};
