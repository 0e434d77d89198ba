/*
 * Keeps page items in stacking order on top of an element vector and passes the owning frame on to
 * them. Insertions, copies and reads go through TellOwner, so an item learns its frame as it
 * enters the list. Lookups give 0-based indexes while insertions take 1-based positions, and the
 * moving methods convert between the two. A move is a removal followed by an insertion, with an
 * extra reference keeping the item alive in between.
 */
#include "Book/Items/ListPageItems.h"

#include "Book/BookError.h"
#include "Book/Items/PageItem.h"

#include <limits>

ListPageItems::ListPageItems(PageItemOwner* owner) : elements_(kNewCapacity), owner_(owner) {}

// The owner is set before the body runs, because AppendCopy hands it to each copied item.
ListPageItems::ListPageItems(PageItemOwner* owner, const ListPageItems& source,
                             UT_ReferenceResolver& context)
    : PersistentStreamList<PageItemInlineRef>(source), elements_(kCopiedCapacity), owner_(owner) {
    for (const PageItemInlineRef& element : source.elements_) {
        AppendCopy(element, context);
    }
}

ListPageItems::~ListPageItems() {
    Clear();
}

PageItem* ListPageItems::ItemAt(size_t index) const {
    return elements_.TargetAt(index);
}

// A list without an owner leaves the item's present owner as it is. Null items are skipped, so
// callers can pass an element's target unchecked.
void ListPageItems::TellOwner(PageItem* item) const {
    if (owner_ != nullptr && item != nullptr) {
        item->SetOwner(owner_);
    }
}

void ListPageItems::InsertItemAt(PageItem* item, int32_t position) {
    if (item == nullptr) {
        return;
    }
    // The element becomes the item's inline holder, taking the mark from any element that held
    // it before.
    const bool append = position <= 0 || static_cast<uint32_t>(position) > elements_.Count();
    // With three elements, position 3 gives slot 2, before the third element, while position 4 is
    // past the end and appends at slot 3.
    elements_.InsertTarget(append ? elements_.Count() : static_cast<size_t>(position) - 1, item,
                           RefHold::Inline);
    TellOwner(item);
}

UT_TypedError ListPageItems::InsertItemBefore(PageItem* item, const PageItem* anchor) {
    const int32_t index = IndexOf(anchor);
    if (index < 0) {
        return BookError(BookError::NotInList);
    }
    // The 0-based index plus one is the anchor's 1-based position: an anchor at index 2 gives
    // position 3, and the item takes slot 2 as the anchor shifts to 3.
    InsertItemAt(item, index + 1);
    return UT_TypedError::Ok();
}

UT_TypedError ListPageItems::RemoveItem(const PageItem* item) {
    const int32_t index = IndexOf(item);
    if (index < 0) {
        return BookError(BookError::NotInList);
    }
    (void)elements_.Remove(item);
    return UT_TypedError::Ok();
}

UT_TypedError ListPageItems::Restack(PageItem* item, int32_t position) {
    // Counted here, the item outlives its removal when its element was its only reference.
    const VirtualRef<PageItem> keep(item);
    const UT_TypedError status = RemoveItem(item);
    // An item that was not in the list fails the removal and is not inserted either.
    if (status.IsOk()) {
        InsertItemAt(item, position);
    }
    return status;
}

UT_TypedError ListPageItems::MoveItemToFront(PageItem* item) {
    return Restack(item, 1);
}

UT_TypedError ListPageItems::MoveItemToBack(PageItem* item) {
    return Restack(item, -1);
}

UT_TypedError ListPageItems::MoveItemTo(PageItem* item, int32_t index, int32_t& oldIndex) {
    oldIndex = IndexOf(item);
    // The largest index is singled out because adding one to it would overflow. For the others the
    // position counts in the list without the item: moving A to index 2 in A B C D inserts at
    // position 3 of B C D, which gives B C A D.
    const bool append = index < 0 || index == std::numeric_limits<int32_t>::max();
    return Restack(item, append ? -1 : index + 1);
}

UT_TypedError ListPageItems::MoveItemBefore(PageItem* item, const PageItem* anchor) {
    // Checked before the item is taken out: an absent anchor would leave it out of the list.
    if (IndexOf(item) < 0 || IndexOf(anchor) < 0) {
        return BookError(BookError::NotInList);
    }
    // Once removed, the item could not be found as its own anchor, so this case ends before the
    // removal.
    if (item == anchor) {
        return UT_TypedError::Ok();
    }
    const VirtualRef<PageItem> keep(item);
    UT_TypedError status = RemoveItem(item);
    if (status.IsOk()) {
        // The anchor is looked up again here, since the removal may have shifted it by one.
        status = InsertItemBefore(item, anchor);
    }
    return status;
}

void ListPageItems::PrependReference(PageItem* item) {
    elements_.InsertTarget(0, item, RefHold::Counted);
}

int32_t ListPageItems::IndexOf(const PageItem* item) const {
    return item != nullptr ? elements_.IndexOf(item) : -1;
}

size_t ListPageItems::CountOf(const PageItem* item) const {
    return item != nullptr ? elements_.CountOf(item) : 0;
}

// Null answers 0 and removes nothing, even when some elements have no item.
size_t ListPageItems::RemoveAll(const PageItem* item) {
    return item != nullptr ? elements_.RemoveAll(item) : 0;
}

void ListPageItems::Clear() {
    elements_.Clear(kGrowth);
}

bool ListPageItems::Equals(const ListPageItems& other) const {
    if (elements_.Count() != other.elements_.Count()) {
        return false;
    }
    for (size_t i = 0; i < elements_.Count(); ++i) {
        const PageItem* a = ItemAt(i);
        const PageItem* b = other.ItemAt(i);
        // Two empty elements match, an empty one and a filled one do not. A plain PageItem equals
        // nothing, so a list holding one differs even from itself.
        if (a == nullptr || b == nullptr ? a != b : !a->IsEqual(*b)) {
            return false;
        }
    }
    return true;
}

void ListPageItems::SetOwner(PageItemOwner* owner) {
    owner_ = owner;
    for (const PageItemInlineRef& element : elements_) {
        TellOwner(element.Get());
    }
}

// Nothing in the stream marks which item a connection belongs to, so the list must have the same
// items in the same order as when it was written. Elements without an item are skipped in both
// directions.
UT_TypedError ListPageItems::ApplyToAll(coll::BinaryInStream& in) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < elements_.Count() && status.IsOk(); ++i) {
        if (PageItem* item = ItemAt(i)) {
            status = item->ReadConnection(in);
        }
    }
    return status;
}

UT_TypedError ListPageItems::ApplyToAllWithTwoArgs(coll::BinaryOutStream& out, bool inPlace) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < elements_.Count() && status.IsOk(); ++i) {
        if (PageItem* item = ItemAt(i)) {
            status = item->WriteConnection(out, inPlace);
        }
    }
    return status;
}

void ListPageItems::AppendCopy(const PageItemInlineRef& source, UT_ReferenceResolver& context) {
    // An element still waiting for its copy gives null here, which TellOwner passes over.
    TellOwner(elements_.AppendCopy(source, context).Get());
}

UT_TypedError ListPageItems::ReadElement(coll::BinaryInStream& in, PageItemInlineRef*& element) {
    const UT_TypedError status = elements_.ReadAppend(in, element);
    // The owner is told before the status is looked at, so an item appended by a read that then
    // failed knows its frame too.
    if (element != nullptr) {
        TellOwner(element->Get());
    }
    return status;
}
