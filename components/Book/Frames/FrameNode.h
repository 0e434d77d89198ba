#pragma once

#include "Book/Frames/FrameNodeList.h"
#include "Book/Items/PageItem.h"
#include "PersistentStorage/PersistentRef.h"

#include <cstdint>
#include <memory>

class IdNameRef;
class PageItemInterface;
class UT_ReferenceResolver;

// A node of the frame tree that fixes the order in which the items of a page frame are drawn:
// it stands for one page item (or none, at the root) and keeps its children in drawing order
// (first drawn first). While a node stands for an item it counts it.
//
// Searches compare items by identity and run depth-first in list order, the first match
// winning. "Deep" searches look for the entry whose node stands for the item, at any depth,
// each list first among its own entries and then in their subtrees in order; shallow ones take
// the item's top-level entry: the entry of this node's list that stands for the item, else the
// first one whose subtree holds a node for it.
//
// Stored form (version 0.0): the item reference (versioned; the item's identity or nothing),
// then the child list (versioned). The depth of a tree read back is bounded by the reader's
// nesting limit.
class FrameNode final : public PersistentObject {
public:
    using Entry = FrameNodeListEntryBase;

    FrameNode() = default;
    explicit FrameNode(PageItem* item);
    // The item reference resolved through the context, and every child entry copied with its
    // reference and a deep copy of its node.
    FrameNode(const FrameNode& source, UT_ReferenceResolver& context);
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    // The children first (owning entries with their nodes), then the item reference.
    ~FrameNode() override;

    // The node's item; the shared empty frame item for a node without one, which equals no
    // real item.
    PageItem* GetItem() const;
    // Null for a node without an item.
    PageItemInterface* GetItemInterface() const;
    PageItem* Item() const { return item_.Get(); }
    FrameNodeList& GetChildList() { return children_; }
    const FrameNodeList& GetChildList() const { return children_; }

    // Takes out the item's entry (its top-level entry, or with deep the entry that stands for
    // it) with its subtree; null when there is none.
    std::unique_ptr<Entry> DetachItem(const PageItem& item, bool deep);
    Entry* FindItemEntry(const PageItem& item, bool deep) const;
    // Takes the entry itself out of the list that holds it, at any depth; null when absent.
    std::unique_ptr<Entry> RemoveEntry(const Entry& entry);
    // Put the entry right after or right before `other`, found at any depth. When `other` is
    // not in the tree, or the entry's subtree holds the node it would go under (through a
    // link), the answer is false and the entry stays with the caller.
    [[nodiscard]] bool InsertEntryAfter(std::unique_ptr<Entry>& entry, const Entry& other);
    [[nodiscard]] bool InsertEntryBefore(std::unique_ptr<Entry>& entry, const Entry& other);
    // Puts the entry first among the children of the first node below this one that stands
    // for the item; false (the entry staying with the caller) when there is none or when the
    // entry's subtree holds that node.
    [[nodiscard]] bool AttachEntryUnder(std::unique_ptr<Entry>& entry, const PageItem& item);
    // DetachItem, then the entry goes last or first in this node's children; false when the
    // item has no entry.
    bool MoveItemToEnd(const PageItem& item, bool deep);
    bool MoveItemToStart(const PageItem& item, bool deep);
    // Puts a's entry right after or before b's (b's top-level entry, or with deep the entry that
    // stands for b). BookError NotInList, changing nothing, when either item is missing or
    // both have the same top-level entry.
    [[nodiscard]] UT_TypedError PlaceItemAfter(const PageItem& a, const PageItem& b, bool deep);
    [[nodiscard]] UT_TypedError PlaceItemBefore(const PageItem& a, const PageItem& b, bool deep);
    // Deletes every entry at every level whose node stands for the item, with its subtree;
    // answers how many.
    int32_t RemoveItemNodes(const PageItem& item);

    // A new node for the item under an owning entry, last or first among the children.
    FrameNode& AppendNode(const IdNameRef& ref, PageItem* item);
    FrameNode& InsertNodeAtStart(const IdNameRef& ref, PageItem* item);
    // Appends an owning entry for a node made elsewhere.
    FrameNode& AdoptNode(const IdNameRef& ref, std::unique_ptr<FrameNode> node);
    // Appends a linking entry for a node owned elsewhere. Refused (false) for this node or a
    // node whose subtree holds it, which would make the tree a cycle.
    [[nodiscard]] bool LinkNode(const IdNameRef& ref, FrameNode& node);
    void ClearChildren() { children_.DeleteAll(); }
    // This node's item equal to the other's (not tested for a node without an item), and equal
    // children: the same count, and pairwise the same id, name and equal nodes.
    bool Equals(const FrameNode& other) const;
    // Whether the node is this one or lies in its subtree.
    bool Holds(const FrameNode& node) const;

    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

private:
    // Common part of the two placements: `after` is 1 to place after b, 0 before.
    UT_TypedError PlaceItem(const PageItem& a, const PageItem& b, bool deep, int32_t after);
    bool InsertEntryNear(std::unique_ptr<Entry>& entry, const Entry& other, int32_t after);

    VirtualRef<PageItem> item_;
    FrameNodeList children_;
};
