#pragma once

#include "Book/Items/ItemFactory.h"
#include "PersistentStorage/InlineRefVector.h"
#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string_view>

class PageItem;
class PageItemOwner;

// The ordered, owning list of page items of a page frame, a group or a flow segment. Index 0 is
// the frontmost item. An item put in by an insertion, a move, a copy or a read is held inline
// by its element: it is stored inside the list's record and deleted when its element lets go
// of it and no other reference counts it. PrependReference only counts its item.
//
// The list knows the page frame that ultimately holds its items (its owner, not owned) and
// tells every item it takes which frame that is; groups pass it on to their members.
//
// Insert positions are 1-based: position p puts the item before the p-th element; -1, 0 and any
// position past the end append. Lookups answer 0-based indices, -1 when absent.
//
// The slots grow only when full, to count + 64; a new list has 10, a copied one 50, and Clear
// leaves 64. Elements live at fixed addresses (InlineRefVector), so an element keeps holding its
// item however the list is reordered, and a copy context may wait on an element until the copy
// completes.
//
// Stored form ("ListPageItems", version 0.0): the count (uint32), then each element as a
// versioned page-item reference (an inline item with its kind and record).
class ListPageItems : public PersistentStreamList<PageItemInlineRef> {
public:
    static constexpr uint32_t kNewCapacity = 10;
    static constexpr uint32_t kCopiedCapacity = 50;
    static constexpr uint32_t kGrowth = 64;

    explicit ListPageItems(PageItemOwner* owner = nullptr);
    // Copies of the items the source holds inline, made through the context; items the source
    // only counts are counted again, or take their copy when the same copy makes one.
    ListPageItems(PageItemOwner* owner, const ListPageItems& source, UT_ReferenceResolver& context);
    ListPageItems(const ListPageItems&) = delete;
    ListPageItems& operator=(const ListPageItems&) = delete;
    ~ListPageItems() override;

    std::string_view TypeName() const override { return "ListPageItems"; }

    uint32_t GetCount() const { return elements_.Count(); }
    size_t Count() const override { return elements_.Count(); }
    uint32_t Capacity() const { return elements_.Capacity(); }
    PageItemOwner* GetOwner() const { return owner_; }
    // The item at a 0-based index; null past the end (or for an element still waiting on a
    // copy).
    PageItem* ItemAt(size_t index) const;

    // Takes the item (see the positions above) and tells it the owner.
    void InsertItemAt(PageItem* item, int32_t position);
    // Directly before the anchor; BookError NotInList when the anchor is absent.
    [[nodiscard]] UT_TypedError InsertItemBefore(PageItem* item, const PageItem* anchor);
    // Deletes the item when that was its last reference; BookError NotInList when absent.
    [[nodiscard]] UT_TypedError RemoveItem(const PageItem* item);
    // The re-stacking moves: each fails with NotInList, changing nothing, when the item (or
    // anchor) is absent. MoveItemTo takes a 0-based index (past the last appends) and gives back
    // the old index, -1 when the item was absent.
    [[nodiscard]] UT_TypedError MoveItemToFront(PageItem* item);
    [[nodiscard]] UT_TypedError MoveItemToBack(PageItem* item);
    [[nodiscard]] UT_TypedError MoveItemTo(PageItem* item, int32_t index, int32_t& oldIndex);
    [[nodiscard]] UT_TypedError MoveItemBefore(PageItem* item, const PageItem* anchor);
    // A counted, non-owning reference at the front; the owner is not told.
    void PrependReference(PageItem* item);

    int32_t IndexOf(const PageItem* item) const;
    size_t CountOf(const PageItem* item) const;
    // Lets go of every element of the item; answers how many there were.
    size_t RemoveAll(const PageItem* item);
    // Lets go of every element and leaves 64 slots.
    void Clear();

    // The same number of items, equal index by index (PageItem::IsEqual).
    bool Equals(const ListPageItems& other) const;
    void SetOwner(PageItemOwner* owner);

    // The owners store the items' connections after the whole list, so that both ends of each
    // exist when it is read: these read or write them item by item, stopping at the first
    // failure.
    [[nodiscard]] UT_TypedError ApplyToAll(coll::BinaryInStream& in);
    [[nodiscard]] UT_TypedError ApplyToAllWithTwoArgs(coll::BinaryOutStream& out, bool inPlace);

    // Appends an element for the source element: a copy of its item when the source holds it
    // inline, else the item's copy registered in the context or the item itself.
    void AppendCopy(const PageItemInlineRef& source, UT_ReferenceResolver& context);

    // PersistentListOf: one stored element read and appended; an element that names no item is
    // read and dropped.
    UT_TypedError ReadElement(coll::BinaryInStream& in, PageItemInlineRef*& element) override;
    void Rewind() override { elements_.Rewind(); }
    PageItemInlineRef* Next() override { return elements_.Next(); }

private:
    void TellOwner(PageItem* item) const;
    // Removes the item and inserts it again at the 1-based position; the item lives through it.
    UT_TypedError Restack(PageItem* item, int32_t position);

    InlineRefVector<PageItemInlineRef> elements_;
    PageItemOwner* owner_ = nullptr;
};
