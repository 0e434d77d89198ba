#pragma once

#include "Book/Flows/PageFlow.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Frames/PageFrameInterface.h"
#include "Book/Frames/PageFrameOwner.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItemOwner.h"
#include "FileStorage/RegisteredObject.h"
#include "Graphic/ThumbnailImage.h"
#include "PersistentStorage/PersistentCollection.h"
#include "PersistentStorage/SharedCount.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class PageFlowEntry;
class PageItemInterface;
class SetRef;

// The items under a point, back to front, counted but not owned.
class FrameHitList {
public:
    explicit FrameHitList(const ListPageItems& items) : items_(items) {}

    ListPageItems& CollectHits(double x, double y);

private:
    const ListPageItems& items_;
    ListPageItems hits_;
};

// The content layer of a page: its items, the page flows that chain its frames, and the frame
// tree that fixes their drawing order, with a name, a second text and a thumbnail.
//
// Two orders are kept together: the item list holds the top-level items front to back (index 0
// frontmost; group members sit in their group's list, in the same order), the frame tree holds
// one node per leaf item back to front (first drawn first). Groups have no node of their own.
// Every operation that re-stacks items moves both, except MoveItemToIndex (the list only) and
// the entry moves (the tree only).
//
// An operation of several steps runs a step only when the one before succeeded and answers the
// first failure. Items a step takes out of one list to put into another stay counted across the
// step. The frame lets go of an item's connections when the item leaves it (an item that follows
// another counts itself through its connection).
//
// Stored form ("PageFrame", version 1.5): the name, the item list (versioned), each item's
// connection in list order, the page flows (versioned), the thumbnail (versioned), the frame
// tree (versioned), the second name. Before 1.1 only the name is stored (the items and flows
// are members of the frame's own storage, read with its children); before 1.3 no
// thumbnail; before 1.4 no tree (it is built from the items); before 1.5 no second name.
class PageFrame final : public Registration<PageFrame>,
                        public SharedCount,
                        public PersistentComposite,
                        public PageItemOwner,
                        public PageFrameInterface {
public:
    using Entry = PageFrameInterface::Entry;

    PageFrame();
    // Items first, then flows (whose segments take the copied frames), then the tree through the
    // same context; no owning set. Registers as the source's copy once complete.
    PageFrame(const PageFrame& source, UT_ReferenceResolver& context);
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;
    ~PageFrame() override;

    std::string_view TypeName() const override { return "PageFrame"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 5;
    }
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    // Before 1.1 the items and flows are members of the frame's storage: loads them, then
    // builds the tree from the items. Later records hold them, so nothing is read.
    UT_TypedError ReadChildren(Storage& storage) override;
    // Whether the record read last holds the items and flows (1.1 on).
    bool ItemsInRecord() const { return VersionAtLeast(1, 1); }
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }

    // A new top-level item in front of all others; its leaves' nodes are drawn last. The frame
    // takes over an item nothing else counts.
    [[nodiscard]] UT_TypedError AddItem(PageItemInterface& item) override;
    // AddItem, then the item's frame into the flow at the 1-based position. BookError NoFrame
    // for an item without a frame and NoSuchPageFlow for an unknown flow, nothing changed.
    [[nodiscard]] UT_TypedError AddFrameToFlow(PageItemInterface& item, PageFlowEntry& flow,
                                               int32_t position) override;
    [[nodiscard]] UT_TypedError AddFrameToFlowByName(PageItemInterface& item,
                                                     std::string_view flowName,
                                                     int32_t position) override;
    // Under its own name; a flow of that name is replaced.
    [[nodiscard]] UT_TypedError AddFlow(std::unique_ptr<PageFlowEntry> flow) override;

    // Into the group at a 1-based member position, from wherever it stands in this frame (an
    // old group left empty goes). A position below 1 keeps what is in front in front: the item
    // goes directly in front of the frontmost member drawn behind it, or last. An empty group
    // first takes the item's place (in the item's list), so that grouping moves nothing drawn.
    // BookError TargetNotGroup for a target that is no group or that the item holds, NotInList
    // for an item or group outside this frame; nothing changes.
    [[nodiscard]] UT_TypedError AddToGroup(PageItemInterface& group, PageItemInterface& item,
                                           int32_t position) override;
    // The member goes directly in front of its group.
    [[nodiscard]] UT_TypedError RemoveFromGroup(PageItemInterface& group,
                                                PageItemInterface& item) override;
    // The members take the group's place in their order; the empty group goes.
    [[nodiscard]] UT_TypedError Ungroup(PageItemInterface& group) override;
    // Out of its flow, its list and the tree; a group left with one member dissolves into it,
    // one left empty goes.
    [[nodiscard]] UT_TypedError RemoveItem(PageItemInterface& item) override;

    [[nodiscard]] UT_TypedError BringToFront(PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError SendToBack(PageItemInterface& item) override;
    // One step; nothing for an item already at that end or outside the list.
    [[nodiscard]] UT_TypedError BringForward(PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError SendBackward(PageItemInterface& item) override;
    // Directly in front of `other`: both top-level, both in one group, or `other` the group that
    // holds the item (which then becomes its backmost member). BookError NoGroup otherwise.
    [[nodiscard]] UT_TypedError PlaceInFront(PageItemInterface& item,
                                             PageItemInterface& other) override;
    // The list only; the tree stays.
    [[nodiscard]] UT_TypedError MoveItemToIndex(PageItemInterface& item, int32_t index,
                                                int32_t& oldIndex) override;

    // The tree only. An entry whose target is missing (or lies in the entry's own subtree)
    // stays where it was; so does an entry that is not in the tree.
    [[nodiscard]] UT_TypedError AttachEntryToItem(const Entry& entry,
                                                  PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError MoveEntryAfter(const Entry& entry, const Entry& other) override;
    [[nodiscard]] UT_TypedError MoveEntryToBack(const Entry& entry) override;
    // The top level made again from the items, back to front, a group as one entry.
    void RebuildFrameTree() override;

    ListPageItems& GetItems() override { return items_; }
    const ListPageItems& GetItems() const { return items_; }
    PageFlow& GetFlows() override { return flows_; }
    FrameNode& GetFrameTree() override { return frameTree_; }
    const FrameNode& GetFrameTree() const { return frameTree_; }
    ThumbnailImage& GetThumbnail() override { return thumbnail_; }
    void SetThumbnail(const ThumbnailImage& image) override { thumbnail_ = image; }
    uint32_t GetItemCount() const override { return items_.GetCount(); }
    const std::string& GetName() const override { return name_; }
    void SetName(std::string_view name) override { name_ = name; }
    const std::string& GetSecondName() const override { return secondName_; }
    void SetSecondName(std::string_view text) override { secondName_ = text; }
    // The frame set that holds the frame; null outside a set.
    PageFrameOwner* GetOwnerSet() const { return ownerSet_; }
    void SetOwnerSet(PageFrameOwner* set) { ownerSet_ = set; }
    // The set reference through which the owning set is shown; null outside a set, or for a
    // set that no reference shows.
    SetRef* GetSetRef() const override;

    // Exact, case-sensitive; null when there is none.
    PageFlowEntry* FindFlow(std::string_view name) const override {
        return flows_.FindByName(name);
    }
    PageFlowEntry* FindFlowByName(std::string_view name) const { return FindFlow(name); }
    bool HasFilledFlow(std::string_view name) const;
    // Flows without segments go over to `into`.
    [[nodiscard]] UT_TypedError PurgeEmptyFlows(PageFlow& into) {
        return flows_.MoveEmptyFlows(into);
    }
    void ClearItemContents();
    // "AutoPageFlow-n" with the smallest n from 1 that names no flow.
    std::string MakeUniqueFlowName() const override;
    // The items under the point, back to front.
    ListPageItems& CollectHits(double x, double y) { return hitList_.CollectHits(x, y); }
    FrameHitList& GetHitList() { return hitList_; }

    // Equal flows, items and trees, and the same names.
    bool Equals(const PageFrame& other) const;

    // PageItemOwner
    const PageItemInterface* FirstItem() const override;
    const PageItemInterface* LastItem() const override;
    // Through the owning set, the set reference that shows it and that reference's section.
    StyleTable* BookStyleTable() const override;

private:
    // Whether the item stands in this frame: in the list, or a member of a group that does.
    bool Holds(const PageItem& item) const;
    // The tree steps: the item's leaves directly after the other's front leaf, or before its
    // back leaf, leaves of the item left out (the other may still hold it). BookError NotInList
    // when the other has no such leaf; success when nothing can move.
    UT_TypedError PlaceNodesAfter(PageItem& item, PageItem& other);
    UT_TypedError PlaceNodesBefore(PageItem& item, PageItem& other);
    // The index of the top-level tree entry of the item's front leaf, leaves of `besides` (when
    // given) left out; -1 when there is none.
    int32_t DrawnAt(PageItem& item, PageItem* besides) const;
    // The member position (the item left out) that keeps the item's place in the drawing.
    int32_t PositionByDrawing(PageItem& item, PageItem& group) const;
    // Moves an empty group, which has no nodes, into the item's list directly in front of it.
    UT_TypedError PutInPlaceOf(PageItem& group, PageItem& item);
    // The tree step of AddToGroup: the item's leaves where it will stand among the members.
    void PlaceNodesInGroup(PageItem& item, PageItem& group, int32_t position);
    // The leaves' nodes, each in a new entry at the front of the root.
    void PrependNodesOf(PageItem& item);
    // Out of the flows, the list or group, the connections and the tree.
    UT_TypedError TakeOutOfFlows(PageItem& item);
    UT_TypedError LeaveGroup(PageItem& item, PageItem& group);
    void LetGoOfConnections(PageItem& item);
    void LetGoOfAllItems();
    UT_TypedError ReadItems(coll::BinaryInStream& in);
    // Takes the entry out and hands it to `put`; puts it back where it was when `put` refuses.
    template <class Put>
    UT_TypedError MoveEntry(const Entry& entry, Put put);

    std::string name_;
    ListPageItems items_;
    PageFlow flows_;
    FrameNode frameTree_;
    std::string secondName_;
    FrameHitList hitList_;
    PageFrameOwner* ownerSet_ = nullptr;
    ThumbnailImage thumbnail_;
};
