#include "Book/Items/ListPageItems.h"

#include "Book/BookError.h"
#include "Book/Items/PageItem.h"

#include <cassert>
#include <limits>

ListPageItems::ListPageItems(PageItemOwner* owner) : owner_(owner) {
    elements_.reserve(capacity_);
}

ListPageItems::ListPageItems(PageItemOwner* owner, const ListPageItems& source,
                             UT_ReferenceResolver& context)
    : PersistentStreamList<PageItemInlineRef>(source), capacity_(kCopiedCapacity), owner_(owner) {
    elements_.reserve(capacity_);
    for (const Slot& slot : source.elements_) {
        AppendCopy(*slot, context);
    }
}

ListPageItems::~ListPageItems() {
    Clear();
}

PageItem* ListPageItems::ItemAt(size_t index) const {
    return index < elements_.size() ? elements_[index]->Get() : nullptr;
}

void ListPageItems::Reserve() {
    if (elements_.size() == capacity_) {
        capacity_ = static_cast<uint32_t>(elements_.size()) + kGrowth;
        elements_.reserve(capacity_);
    }
}

void ListPageItems::InsertSlot(size_t index, Slot slot) {
    assert(index <= elements_.size());
    Reserve();
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(index), std::move(slot));
}

void ListPageItems::TellOwner(PageItem* item) const {
    if (owner_ != nullptr && item != nullptr) {
        item->SetOwner(owner_);
    }
}

void ListPageItems::EraseAt(size_t index) {
    assert(index < elements_.size());
    Slot slot = std::move(elements_[index]);
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
    slot.reset();
}

void ListPageItems::InsertItemAt(PageItem* item, int32_t position) {
    if (item == nullptr) {
        return;
    }
    // Assigning the item as a pointer makes the element its inline holder, taking the mark
    // from any element that held it before.
    auto slot = std::make_unique<PageItemInlineRef>();
    slot->AssignPointer(item);
    const bool append = position <= 0 || static_cast<size_t>(position) > elements_.size();
    InsertSlot(append ? elements_.size() : static_cast<size_t>(position) - 1, std::move(slot));
    TellOwner(item);
}

UT_TypedError ListPageItems::InsertItemBefore(PageItem* item, const PageItem* anchor) {
    const int32_t index = IndexOf(anchor);
    if (index < 0) {
        return BookError(BookError::NotInList);
    }
    InsertItemAt(item, index + 1);
    return UT_TypedError::Ok();
}

UT_TypedError ListPageItems::RemoveItem(const PageItem* item) {
    const int32_t index = IndexOf(item);
    if (index < 0) {
        return BookError(BookError::NotInList);
    }
    EraseAt(static_cast<size_t>(index));
    return UT_TypedError::Ok();
}

UT_TypedError ListPageItems::Restack(PageItem* item, int32_t position) {
    // Counted here, the item outlives its removal when its element was its only reference.
    const VirtualRef<PageItem> keep(item);
    const UT_TypedError status = RemoveItem(item);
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
    const bool append = index < 0 || index == std::numeric_limits<int32_t>::max();
    return Restack(item, append ? -1 : index + 1);
}

UT_TypedError ListPageItems::MoveItemBefore(PageItem* item, const PageItem* anchor) {
    // Checked before the item is taken out: an absent anchor would leave it out of the list.
    if (IndexOf(item) < 0 || IndexOf(anchor) < 0) {
        return BookError(BookError::NotInList);
    }
    if (item == anchor) {
        return UT_TypedError::Ok();
    }
    const VirtualRef<PageItem> keep(item);
    UT_TypedError status = RemoveItem(item);
    if (status.IsOk()) {
        status = InsertItemBefore(item, anchor);
    }
    return status;
}

void ListPageItems::PrependReference(PageItem* item) {
    // Assigned from another reference, the element counts the item but never holds it.
    auto slot = std::make_unique<PageItemInlineRef>();
    slot->Assign(VirtualRef<PageItem>(item));
    InsertSlot(0, std::move(slot));
}

int32_t ListPageItems::IndexOf(const PageItem* item) const {
    if (item == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i]->Get() == item) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

size_t ListPageItems::CountOf(const PageItem* item) const {
    size_t count = 0;
    for (const Slot& slot : elements_) {
        count += item != nullptr && slot->Get() == item ? 1 : 0;
    }
    return count;
}

size_t ListPageItems::RemoveAll(const PageItem* item) {
    size_t removed = 0;
    for (int32_t index = IndexOf(item); index >= 0; index = IndexOf(item)) {
        EraseAt(static_cast<size_t>(index));
        ++removed;
    }
    return removed;
}

void ListPageItems::Clear() {
    std::vector<Slot> released = std::move(elements_);
    elements_.clear();
    capacity_ = kGrowth;
    elements_.reserve(capacity_);
    cursor_ = -1;
    released.clear();
}

bool ListPageItems::Equals(const ListPageItems& other) const {
    if (elements_.size() != other.elements_.size()) {
        return false;
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
        const PageItem* a = ItemAt(i);
        const PageItem* b = other.ItemAt(i);
        if (a == nullptr || b == nullptr ? a != b : !a->IsEqual(*b)) {
            return false;
        }
    }
    return true;
}

void ListPageItems::SetOwner(PageItemOwner* owner) {
    owner_ = owner;
    for (size_t i = 0; i < elements_.size(); ++i) {
        TellOwner(ItemAt(i));
    }
}

UT_TypedError ListPageItems::ApplyToAll(coll::BinaryInStream& in) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < elements_.size() && status.IsOk(); ++i) {
        if (PageItem* item = ItemAt(i)) {
            status = item->ReadConnection(in);
        }
    }
    return status;
}

UT_TypedError ListPageItems::ApplyToAllWithTwoArgs(coll::BinaryOutStream& out, bool inPlace) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < elements_.size() && status.IsOk(); ++i) {
        if (PageItem* item = ItemAt(i)) {
            status = item->WriteConnection(out, inPlace);
        }
    }
    return status;
}

void ListPageItems::AppendCopy(const PageItemInlineRef& source, UT_ReferenceResolver& context) {
    Reserve();
    elements_.push_back(std::make_unique<PageItemInlineRef>());
    PageItemInlineRef& element = *elements_.back();
    element.ResolveCopyOf(source, context);
    if (source.HoldsInline()) {
        // The copy registers with the context, which hands it to the element waiting above; the
        // element then holds it inline.
        std::unique_ptr<PageItem> copy = source.CopyTarget(*source, context);
        if (copy != nullptr && element.Get() == copy.get()) {
            (void)copy.release();
        }
    }
    if (!element && source) {
        element.Assign(source);
    }
    TellOwner(element.Get());
}

UT_TypedError ListPageItems::ReadElement(coll::BinaryInStream& in, PageItemInlineRef*& element) {
    auto slot = std::make_unique<PageItemInlineRef>();
    const UT_TypedError status = slot->ReadVersioned(in);
    element = nullptr;
    if (!status.IsOk() || !*slot) {
        return status;
    }
    Reserve();
    element = slot.get();
    elements_.push_back(std::move(slot));
    TellOwner(element->Get());
    return status;
}

PageItemInlineRef* ListPageItems::Next() {
    if (cursor_ < static_cast<int32_t>(elements_.size())) {
        ++cursor_;
    }
    return cursor_ < static_cast<int32_t>(elements_.size())
               ? elements_[static_cast<size_t>(cursor_)].get()
               : nullptr;
}
