#include "Book/Frames/FrameNode.h"

#include "Book/BookError.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/PageItem.h"

namespace {

using Entry = FrameNodeListEntryBase;

// Where an entry sits: its list and its index there.
struct Slot {
    FrameNodeList* list = nullptr;
    int32_t index = -1;

    explicit operator bool() const { return list != nullptr; }
    Entry* Get() const { return list->At(index); }
    std::unique_ptr<Entry> Take() const { return list->RemoveAt(index); }
};

FrameNodeList& Children(const Entry& entry) {
    return entry.GetNode()->GetChildList();
}

bool StandsFor(const Entry& entry, const PageItem& item) {
    return entry.GetNode()->Item() == &item;
}

// The list is searched among its own entries first, then in their subtrees in order.
Slot FindDeep(FrameNodeList& list, const PageItem& item) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (StandsFor(*list.At(i), item)) {
            return {&list, i};
        }
    }
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (const Slot found = FindDeep(Children(*list.At(i)), item)) {
            return found;
        }
    }
    return {};
}

// The entry of the list that stands for the item, else the first whose subtree holds it.
Slot FindTopLevel(FrameNodeList& list, const PageItem& item) {
    if (const Entry* entry = list.FindByItem(item)) {
        return {&list, list.IndexOf(*entry)};
    }
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (FindDeep(Children(*list.At(i)), item)) {
            return {&list, i};
        }
    }
    return {};
}

Slot FindItem(FrameNodeList& list, const PageItem& item, bool deep) {
    return deep ? FindDeep(list, item) : FindTopLevel(list, item);
}

// Each entry compared, then its subtree searched, before the next sibling.
Slot FindEntry(FrameNodeList& list, const Entry& wanted) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const Entry& entry = *list.At(i);
        if (&entry == &wanted) {
            return {&list, i};
        }
        if (const Slot found = FindEntry(Children(entry), wanted)) {
            return found;
        }
    }
    return {};
}

// Each entry compared with the item, then its subtree searched, before the next sibling.
Entry* FindPreOrder(FrameNodeList& list, const PageItem& item) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        Entry& entry = *list.At(i);
        if (StandsFor(entry, item)) {
            return &entry;
        }
        if (Entry* found = FindPreOrder(Children(entry), item)) {
            return found;
        }
    }
    return nullptr;
}

// What GetItem answers for a node without an item: made once, never counted, equal to nothing.
PageItem& EmptyFrameItem() {
    static PageItem item;
    return item;
}

} // namespace

FrameNode::FrameNode(PageItem* item) : item_(item) {}

FrameNode::FrameNode(const FrameNode& source, UT_ReferenceResolver& context)
    : PersistentObject(source) {
    item_.ResolveCopyOf(source.item_, context);
    if (!item_ && source.item_) {
        // Not copied (yet): the copy shares the source's item until its copy registers.
        item_.Assign(source.item_);
    }
    const FrameNodeList& from = source.children_;
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        children_.Append(std::make_unique<FrameNodeListEntry>(*from.At(i), context));
    }
}

FrameNode::~FrameNode() {
    children_.DeleteAll();
}

PageItem* FrameNode::GetItem() const {
    return item_ ? item_.Get() : &EmptyFrameItem();
}

PageItemInterface* FrameNode::GetItemInterface() const {
    return item_.Get();
}

std::unique_ptr<FrameNode::Entry> FrameNode::DetachItem(const PageItem& item, bool deep) {
    const Slot slot = FindItem(children_, item, deep);
    return slot ? slot.Take() : nullptr;
}

FrameNode::Entry* FrameNode::FindItemEntry(const PageItem& item, bool deep) const {
    const Slot slot = FindItem(const_cast<FrameNodeList&>(children_), item, deep);
    return slot ? slot.Get() : nullptr;
}

std::unique_ptr<FrameNode::Entry> FrameNode::RemoveEntry(const Entry& entry) {
    const Slot slot = FindEntry(children_, entry);
    return slot ? slot.Take() : nullptr;
}

bool FrameNode::InsertEntryAfter(std::unique_ptr<Entry>& entry, const Entry& other) {
    return InsertEntryNear(entry, other, 1);
}

bool FrameNode::InsertEntryBefore(std::unique_ptr<Entry>& entry, const Entry& other) {
    return InsertEntryNear(entry, other, 0);
}

bool FrameNode::InsertEntryNear(std::unique_ptr<Entry>& entry, const Entry& other, int32_t after) {
    const Slot slot = FindEntry(children_, other);
    if (!slot || entry == nullptr) {
        return false;
    }
    slot.list->InsertAt(slot.index + after, std::move(entry));
    return true;
}

bool FrameNode::AttachEntryUnder(std::unique_ptr<Entry>& entry, const PageItem& item) {
    Entry* parent = FindPreOrder(children_, item);
    if (parent == nullptr || entry == nullptr) {
        return false;
    }
    Children(*parent).InsertAt(0, std::move(entry));
    return true;
}

bool FrameNode::MoveItemToEnd(const PageItem& item, bool deep) {
    std::unique_ptr<Entry> entry = DetachItem(item, deep);
    if (entry == nullptr) {
        return false;
    }
    children_.Append(std::move(entry));
    return true;
}

bool FrameNode::MoveItemToStart(const PageItem& item, bool deep) {
    std::unique_ptr<Entry> entry = DetachItem(item, deep);
    if (entry == nullptr) {
        return false;
    }
    children_.InsertAt(0, std::move(entry));
    return true;
}

UT_TypedError FrameNode::PlaceItemAfter(const PageItem& a, const PageItem& b, bool deep) {
    return PlaceItem(a, b, deep, 1);
}

UT_TypedError FrameNode::PlaceItemBefore(const PageItem& a, const PageItem& b, bool deep) {
    return PlaceItem(a, b, deep, 0);
}

UT_TypedError FrameNode::PlaceItem(const PageItem& a, const PageItem& b, bool deep, int32_t after) {
    const Slot topA = FindTopLevel(children_, a);
    const Slot topB = FindTopLevel(children_, b);
    if (!topA || !topB || topA.index == topB.index) {
        return BookError(BookError::NotInList);
    }
    const Slot from = FindItem(children_, a, deep);
    std::unique_ptr<Entry> moving = from.Take();
    const Slot to = FindItem(children_, b, deep);
    if (!to) {
        // b lived only inside a's subtree: put a back where it was.
        from.list->InsertAt(from.index, std::move(moving));
        return BookError(BookError::NotInList);
    }
    to.list->InsertAt(to.index + after, std::move(moving));
    return UT_TypedError::Ok();
}

int32_t FrameNode::RemoveItemNodes(const PageItem& item) {
    int32_t removed = 0;
    for (int32_t i = 0; i < children_.GetCount();) {
        Entry& entry = *children_.At(i);
        if (StandsFor(entry, item)) {
            (void)children_.RemoveAt(i);
            ++removed;
        } else {
            removed += entry.GetNode()->RemoveItemNodes(item);
            ++i;
        }
    }
    return removed;
}

FrameNode& FrameNode::AppendNode(const IdNameRef& ref, PageItem* item) {
    return AdoptNode(ref, std::make_unique<FrameNode>(item));
}

FrameNode& FrameNode::InsertNodeAtStart(const IdNameRef& ref, PageItem* item) {
    auto node = std::make_unique<FrameNode>(item);
    FrameNode& added = *node;
    children_.InsertAt(0, std::make_unique<FrameNodeListEntry>(ref, std::move(node)));
    return added;
}

FrameNode& FrameNode::AdoptNode(const IdNameRef& ref, std::unique_ptr<FrameNode> node) {
    FrameNode& added = *node;
    children_.Append(std::make_unique<FrameNodeListEntry>(ref, std::move(node)));
    return added;
}

bool FrameNode::LinkNode(const IdNameRef& ref, FrameNode& node) {
    if (node.Holds(*this)) {
        return false;
    }
    children_.Append(std::make_unique<FrameNodeListLink>(ref, node));
    return true;
}

bool FrameNode::Equals(const FrameNode& other) const {
    if (item_ && (!other.item_ || !item_->IsEqual(*other.item_))) {
        return false;
    }
    if (children_.GetCount() != other.children_.GetCount()) {
        return false;
    }
    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        if (!children_.At(i)->Equals(*other.children_.At(i))) {
            return false;
        }
    }
    return true;
}

bool FrameNode::Holds(const FrameNode& node) const {
    if (&node == this) {
        return true;
    }
    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        if (children_.At(i)->GetNode()->Holds(node)) {
            return true;
        }
    }
    return false;
}

UT_TypedError FrameNode::Read(coll::BinaryInStream& in) {
    const UT_TypedError status = item_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    return children_.ReadVersioned(in);
}

UT_TypedError FrameNode::Write(coll::BinaryOutStream& out, bool inPlace) {
    const UT_TypedError status = item_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    return children_.WriteVersioned(out, inPlace);
}
