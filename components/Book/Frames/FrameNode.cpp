/*
 * Builds, searches and rearranges a tree of nodes, each with an optional page item and an ordered
 * list of child entries. A change usually starts with a search that answers a Slot, the parent and
 * index of an entry; the entry is then taken out or another is put in beside it. Entries may also
 * link to a node held elsewhere, so placing an entry near another, attaching it under an item and
 * linking a node first ask Holds whether a cycle would arise. The recursive walks here have no
 * other guard and would not end in one.
 */
#include "Book/Frames/FrameNode.h"

#include "Book/BookError.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/PageItem.h"

namespace {

using Entry = FrameNodeListEntryBase;

// Where an entry sits: the node whose list holds it, and its index there.
struct Slot {
    // A slot is good only until its parent's list changes; after an insertion or removal the index
    // may mean another entry.
    FrameNode* parent = nullptr;
    int32_t index = -1;

    explicit operator bool() const { return parent != nullptr; }
    FrameNodeList& List() const { return parent->GetChildList(); }
    Entry* Get() const { return List().At(index); }
    // The caller owns the entry with its whole subtree. Putting it back at the same index restores
    // the list.
    std::unique_ptr<Entry> Take() const { return List().RemoveAt(index); }
};

FrameNode& Child(const FrameNode& parent, int32_t index) {
    return *parent.GetChildList().At(index)->GetNode();
}

int32_t CountOf(const FrameNode& node) {
    return node.GetChildList().GetCount();
}

// The node's list is searched among its own entries first, then in their subtrees in order.
Slot FindDeep(FrameNode& node, const PageItem& item) {
    // With the item both inside the first child and as the second child itself, the answer is
    // index 1 of this node, not the nested one. The starting node is not compared, as it has no
    // slot here.
    for (int32_t i = 0; i < CountOf(node); ++i) {
        if (Child(node, i).Item() == &item) {
            return {&node, i};
        }
    }
    for (int32_t i = 0; i < CountOf(node); ++i) {
        if (const Slot found = FindDeep(Child(node, i), item)) {
            return found;
        }
    }
    return {};
}

// The entry of the node's list that stands for the item, else the first whose subtree holds
// it.
Slot FindTopLevel(FrameNode& node, const PageItem& item) {
    const FrameNodeList& list = node.GetChildList();
    if (const Entry* entry = list.FindByItem(item)) {
        return {&node, list.IndexOf(*entry)};
    }
    for (int32_t i = 0; i < CountOf(node); ++i) {
        if (FindDeep(Child(node, i), item)) {
            // The slot names the branch that holds the item, not the item's own entry, so an
            // operation that isn't deep moves or removes the whole branch.
            return {&node, i};
        }
    }
    return {};
}

Slot FindItem(FrameNode& node, const PageItem& item, bool deep) {
    return deep ? FindDeep(node, item) : FindTopLevel(node, item);
}

// Each entry compared, then its subtree searched, before the next sibling.
Slot FindEntry(FrameNode& node, const Entry& wanted) {
    for (int32_t i = 0; i < CountOf(node); ++i) {
        // Entries are compared by address, so an equal entry elsewhere in the tree doesn't match.
        if (node.GetChildList().At(i) == &wanted) {
            return {&node, i};
        }
        if (const Slot found = FindEntry(Child(node, i), wanted)) {
            return found;
        }
    }
    return {};
}

// Each entry compared with the item, then its subtree searched, before the next sibling.
FrameNode* FindPreOrder(FrameNode& node, const PageItem& item) {
    // Unlike FindDeep, a match nested in the first child wins over the second child. The starting
    // node itself is not compared.
    for (int32_t i = 0; i < CountOf(node); ++i) {
        FrameNode& child = Child(node, i);
        if (child.Item() == &item) {
            return &child;
        }
        if (FrameNode* found = FindPreOrder(child, item)) {
            return found;
        }
    }
    return nullptr;
}

// Whether putting the entry below the node would make the tree a cycle (only a linked node can
// lead back up).
bool WouldCycle(const Entry& entry, const FrameNode& below) {
    // Holds also answers true for the node itself, so an entry can't be placed directly under its
    // own node either.
    return entry.GetNode()->Holds(below);
}

// What GetItem answers for a node without an item: an empty basic frame, made once, never
// counted, equal to nothing.
PageItem& EmptyFrameItem() {
    // All nodes without an item share this one object, so a change made to it would show in each
    // of them.
    static BasicFrameItem item;
    return item;
}

} // namespace

FrameNode::FrameNode(PageItem* item) : item_(item) {}

FrameNode::FrameNode(const FrameNode& source, UT_ReferenceResolver& context)
    : PersistentObject(source) {
    // The context leads to the copy of the item if one is known, so items should be copied before
    // the tree.
    item_.ResolveCopyOf(source.item_, context);
    if (!item_ && source.item_) {
        // Not copied (yet): the copy shares the source's item until its copy registers.
        item_.Assign(source.item_);
    }
    const FrameNodeList& from = source.children_;
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        // Each child is built with the same context, which carries the copying down through the
        // subtree in the same order.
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
    // Null for a node without an item, unlike GetItem; the drawing walk relies on this to skip
    // such nodes.
    return item_.Get();
}

// Null when the item isn't found. Dropping the result destroys the entry that was taken out.
std::unique_ptr<FrameNode::Entry> FrameNode::DetachItem(const PageItem& item, bool deep) {
    const Slot slot = FindItem(*this, item, deep);
    return slot ? slot.Take() : nullptr;
}

FrameNode::Entry* FrameNode::FindItemEntry(const PageItem& item, bool deep) const {
    // The search changes nothing, so the cast only lets the const and non-const callers share it.
    const Slot slot = FindItem(const_cast<FrameNode&>(*this), item, deep);
    return slot ? slot.Get() : nullptr;
}

std::unique_ptr<FrameNode::Entry> FrameNode::RemoveEntry(const Entry& entry) {
    const Slot slot = FindEntry(*this, entry);
    return slot ? slot.Take() : nullptr;
}

bool FrameNode::InsertEntryAfter(std::unique_ptr<Entry>& entry, const Entry& other) {
    return InsertEntryNear(entry, other, 1);
}

bool FrameNode::InsertEntryBefore(std::unique_ptr<Entry>& entry, const Entry& other) {
    return InsertEntryNear(entry, other, 0);
}

bool FrameNode::InsertEntryNear(std::unique_ptr<Entry>& entry, const Entry& other, int32_t after) {
    const Slot slot = FindEntry(*this, other);
    // The entry is moved only after all the checks, so on false the caller still owns it.
    if (!slot || entry == nullptr || WouldCycle(*entry, *slot.parent)) {
        return false;
    }
    // With the other entry at index 2, after is 1 and gives index 3, or 0 and gives index 2, which
    // pushes the other one back.
    slot.List().InsertAt(slot.index + after, std::move(entry));
    return true;
}

bool FrameNode::AttachEntryUnder(std::unique_ptr<Entry>& entry, const PageItem& item) {
    FrameNode* parent = FindPreOrder(*this, item);
    if (parent == nullptr || entry == nullptr || WouldCycle(*entry, *parent)) {
        return false;
    }
    // The entry becomes the first child, ahead of those already there.
    parent->GetChildList().InsertAt(0, std::move(entry));
    return true;
}

bool FrameNode::MoveItemToEnd(const PageItem& item, bool deep) {
    std::unique_ptr<Entry> entry = DetachItem(item, deep);
    if (entry == nullptr) {
        return false;
    }
    // The entry goes into this node's own list, so a deep move lifts a nested entry up to the top
    // level.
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
    const Slot topA = FindTopLevel(*this, a);
    const Slot topB = FindTopLevel(*this, b);
    // Two items in the same top-level branch are refused even for a deep move, with the same error
    // as a missing item.
    if (!topA || !topB || topA.index == topB.index) {
        return BookError(BookError::NotInList);
    }
    const Slot from = FindItem(*this, a, deep);
    std::unique_ptr<Entry> moving = from.Take();
    // b is looked up only after a is out, because the removal shifts indexes. With a at 0 and b at
    // 2, b is found at 1, and placing a after it inserts at 2.
    const Slot to = FindItem(*this, b, deep);
    if (!to || WouldCycle(*moving, *to.parent)) {
        // b lived only inside a's subtree (or below a node linked there): a goes back.
        from.List().InsertAt(from.index, std::move(moving));
        return BookError(BookError::NotInList);
    }
    to.List().InsertAt(to.index + after, std::move(moving));
    return UT_TypedError::Ok();
}

int32_t FrameNode::RemoveItemNodes(const PageItem& item) {
    int32_t removed = 0;
    for (int32_t i = 0; i < children_.GetCount();) {
        Entry& entry = *children_.At(i);
        // A match goes with its whole subtree and counts as one, whatever is nested below it. The
        // index stays, because the next entry has moved into its place. This node's own item is
        // not compared.
        if (entry.GetNode()->Item() == &item) {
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
    // Taken before the node is moved into its entry; the reference is valid as long as the tree
    // keeps that entry.
    FrameNode& added = *node;
    children_.InsertAt(0, std::make_unique<FrameNodeListEntry>(ref, std::move(node)));
    return added;
}

FrameNode& FrameNode::AdoptNode(const IdNameRef& ref, std::unique_ptr<FrameNode> node) {
    // The node is dereferenced at once, so it must not be null.
    FrameNode& added = *node;
    children_.Append(std::make_unique<FrameNodeListEntry>(ref, std::move(node)));
    return added;
}

bool FrameNode::LinkNode(const IdNameRef& ref, FrameNode& node) {
    // This refuses the node itself as well as one that already has it somewhere below.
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
    // Comparing the counts first keeps the index within both lists in the loop below.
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
        // Linked nodes are followed like owned ones, which is what lets the cycle checks see them.
        if (children_.At(i)->GetNode()->Holds(node)) {
            return true;
        }
    }
    return false;
}

UT_TypedError FrameNode::Read(coll::BinaryInStream& in) {
    // The item comes before the children, as in Write. If the children then fail to read, the item
    // has already been replaced.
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
