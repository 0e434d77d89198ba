/*
 * Keeps the items of a page frame in two structures: an item list running front to back, in which
 * groups hold lists of their own, and a frame tree whose entries run back to front in drawing
 * order. Adding, restacking, grouping and removing change the lists and then or beforehand move
 * the nodes of the item's leaves, since a group is drawn through its leaves. Items are held by a
 * VirtualRef while they pass between lists, as a list may be their last holder. MoveItemToIndex
 * changes the list alone, and the functions that take an entry change the tree alone.
 */
#include "Book/Frames/PageFrame.h"

#include "Book/BookError.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrameLeaves.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/PageItem.h"

#include <algorithm>
#include <vector>

namespace {

using Entry = FrameNodeListEntryBase;

PageItem& ItemOf(PageItemInterface& item) {
    return *item.GetPageItem();
}

uint32_t MemberCount(PageItem& group) {
    // An item without a member list counts 0, just as an empty group does, so AddToGroup tests
    // IsGroup before it relies on the count.
    const ListPageItems* members = group.GetMemberList();
    return members != nullptr ? members->GetCount() : 0;
}

// Whether `inner` is the item or lies among the members of groups below it.
bool HoldsItem(PageItem& outer, const PageItem& inner) {
    if (&outer == &inner) {
        return true;
    }
    for (PageItem* member : pageframe::MembersOf(outer)) {
        if (HoldsItem(*member, inner)) {
            return true;
        }
    }
    return false;
}

// The front (or back) leaf of `other` that is none of the item's: a member of a group may still
// hold the item that is leaving it for that group. Null when there is none.
PageItem* EdgeLeafBesides(PageItem& other, PageItem* item, bool front) {
    std::vector<PageItem*> leaves = pageframe::LeavesOf(other);
    if (!front) {
        std::reverse(leaves.begin(), leaves.end());
    }
    // With leaves A, B, C front to back and A the item that is leaving, the front answer is B and
    // the back answer C. A null item leaves nothing out.
    const auto found = std::find_if(leaves.begin(), leaves.end(), [item](const PageItem* leaf) {
        return item == nullptr || !HoldsItem(*item, *leaf);
    });
    return found != leaves.end() ? *found : nullptr;
}

// Where an entry sits in a tree: the node whose list holds it and its index there.
struct EntryPlace {
    FrameNode* parent = nullptr;
    int32_t index = -1;
};

// Each entry is compared before its subtree is searched, and subtrees are entered through links as
// well as owning entries. A null parent in the answer means that the entry was not found.
EntryPlace PlaceOf(FrameNode& node, const Entry& entry) {
    FrameNodeList& list = node.GetChildList();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (list.At(i) == &entry) {
            return {&node, i};
        }
        if (const EntryPlace found = PlaceOf(*list.At(i)->GetNode(), entry); found.parent) {
            return found;
        }
    }
    return {};
}

} // namespace

ListPageItems& FrameHitList::CollectHits(double x, double y) {
    // The answer is a member that the next call fills anew. Items are tested front to back and
    // each hit is put ahead of the earlier ones, so the list runs back to front: if A lies over B
    // and both are hit, it holds B, A.
    hits_.Clear();
    for (size_t i = 0; i < items_.GetCount(); ++i) {
        PageItem* item = items_.ItemAt(i);
        if (item != nullptr && item->HitTest(x, y)) {
            hits_.PrependReference(item);
        }
    }
    return hits_;
}

PageFrame::PageFrame() : items_(this), hitList_(items_) {}

PageFrame::~PageFrame() {
    // The destructor's body runs before items_ is destroyed, so the connections are dropped while
    // the list still holds its items.
    LetGoOfAllItems();
}

void PageFrame::LetGoOfAllItems() {
    for (size_t i = 0; i < items_.GetCount(); ++i) {
        if (PageItem* item = items_.ItemAt(i)) {
            LetGoOfConnections(*item);
        }
    }
}

void PageFrame::LetGoOfConnections(PageItem& item) {
    item.DetachAllConnections();
    for (PageItem* member : pageframe::MembersOf(item)) {
        LetGoOfConnections(*member);
    }
}

bool PageFrame::Holds(const PageItem& item) const {
    // Climbs from the item to its outermost group. At each level the parent link and the parent's
    // member list must agree, and the outermost group must be in this frame's own list; a link to
    // a group that does not list the item gives false.
    const PageItemInterface* group = item.GetParentGroup();
    if (group == nullptr) {
        return items_.IndexOf(&item) >= 0;
    }
    const PageItem& parent = *const_cast<PageItemInterface*>(group)->GetPageItem();
    const ListPageItems* members = const_cast<PageItem&>(parent).GetMemberList();
    return members != nullptr && members->IndexOf(&item) >= 0 && Holds(parent);
}

// Adding and placing --------------------------------------------------------------------------

UT_TypedError PageFrame::AddItem(PageItemInterface& item) {
    PageItem& added = ItemOf(item);
    // The back leaf is appended first, so the front leaf is drawn last: leaves A, B add nodes B,
    // A. This puts the item on top in the tree, matching position 1 in the list.
    for (PageItem* leaf : pageframe::BackToFront(pageframe::LeavesOf(added))) {
        (void)frameTree_.AppendNode(IdNameRef(), leaf);
    }
    items_.InsertItemAt(&added, 1);
    return UT_TypedError::Ok();
}

UT_TypedError PageFrame::AddFrameToFlow(PageItemInterface& item, PageFlowEntry& flow,
                                        int32_t position) {
    // Tested before anything changes, so an item that is no frame is not added. If the flow
    // refuses the segment later on, the error is answered and the item stays in the page frame.
    FrameItem* frame = item.GetFrameItem();
    if (frame == nullptr) {
        return BookError(BookError::NoFrame);
    }
    UT_TypedError status = AddItem(item);
    if (status.IsOk()) {
        status = flow.InsertSegment(*frame, position);
    }
    return status;
}

UT_TypedError PageFrame::AddFrameToFlowByName(PageItemInterface& item, std::string_view flowName,
                                              int32_t position) {
    PageFlowEntry* flow = FindFlow(flowName);
    if (flow == nullptr) {
        return BookError(BookError::NoSuchPageFlow);
    }
    return AddFrameToFlow(item, *flow, position);
}

UT_TypedError PageFrame::AddFlow(std::unique_ptr<PageFlowEntry> flow) {
    return flows_.Insert(std::move(flow));
}

UT_TypedError PageFrame::PlaceNodesAfter(PageItem& item, PageItem& other) {
    PageItem* anchor = EdgeLeafBesides(other, &item, true);
    if (anchor == nullptr) {
        return BookError(BookError::NotInList);
    }
    // Each leaf goes directly after the same anchor and pushes the earlier ones forward. For
    // leaves A, B and anchor X the order becomes X A, then X B A, which leaves A in front.
    for (PageItem* leaf : pageframe::LeavesOf(item)) {
        // Missing entries, or both in one entry, leave the tree as it is.
        (void)frameTree_.PlaceItemAfter(*leaf, *anchor, false);
    }
    return UT_TypedError::Ok();
}

UT_TypedError PageFrame::PlaceNodesBefore(PageItem& item, PageItem& other) {
    PageItem* anchor = EdgeLeafBesides(other, &item, false);
    if (anchor == nullptr) {
        return BookError(BookError::NotInList);
    }
    // The mirror case needs the opposite order, because each leaf lands between the earlier ones
    // and the anchor: B X, then B A X.
    for (PageItem* leaf : pageframe::BackToFront(pageframe::LeavesOf(item))) {
        (void)frameTree_.PlaceItemBefore(*leaf, *anchor, false);
    }
    return UT_TypedError::Ok();
}

UT_TypedError PageFrame::PlaceInFront(PageItemInterface& item, PageItemInterface& other) {
    PageItem& moving = ItemOf(item);
    PageItem& anchor = ItemOf(other);
    if (&moving == &anchor) {
        // Its own leaves would be placed after its front leaf, turning their order around.
        return UT_TypedError::Ok();
    }
    PageItemInterface* group = moving.GetParentGroup();
    if (group == nullptr && anchor.GetParentGroup() == nullptr) {
        // The list moves first; if it refuses, the tree is left untouched.
        const UT_TypedError status = items_.MoveItemBefore(&moving, &anchor);
        return status.IsOk() ? PlaceNodesAfter(moving, anchor) : status;
    }
    if (group != nullptr && group == anchor.GetParentGroup()) {
        const UT_TypedError status = group->GetPageItem()->MoveMemberAfter(moving, &anchor);
        return status.IsOk() ? PlaceNodesAfter(moving, anchor) : status;
    }
    // An item placed in front of its own group becomes that group's back member: -1 puts its nodes
    // before those of the other members and appends it to the list. Pairs that fit none of the
    // three cases are answered with NoGroup and change nothing.
    if (group != nullptr && group->GetPageItem() == &anchor) {
        PlaceNodesInGroup(moving, anchor, -1);
        const VirtualRef<PageItem> keep(&moving);
        const UT_TypedError status = anchor.RemoveMember(moving);
        return status.IsOk() ? anchor.AddMemberAt(moving, -1) : status;
    }
    return BookError(BookError::NoGroup);
}

// Z-order -------------------------------------------------------------------------------------

UT_TypedError PageFrame::BringToFront(PageItemInterface& item) {
    PageItem& moving = ItemOf(item);
    const UT_TypedError status = items_.MoveItemToFront(&moving);
    if (status.IsOk()) {
        // The front leaf has to be moved last to end up on top: for leaves A, B the tree ends in
        // B, A.
        for (PageItem* leaf : pageframe::BackToFront(pageframe::LeavesOf(moving))) {
            (void)frameTree_.MoveItemToEnd(*leaf, false);
        }
    }
    return status;
}

UT_TypedError PageFrame::SendToBack(PageItemInterface& item) {
    PageItem& moving = ItemOf(item);
    const UT_TypedError status = items_.MoveItemToBack(&moving);
    if (status.IsOk()) {
        // Here the front leaf goes first, and the back leaf, moved to the start after it, ends up
        // lowest.
        for (PageItem* leaf : pageframe::LeavesOf(moving)) {
            (void)frameTree_.MoveItemToStart(*leaf, false);
        }
    }
    return status;
}

UT_TypedError PageFrame::BringForward(PageItemInterface& item) {
    const int32_t index = items_.IndexOf(item.GetPageItem());
    // 0 is the front already, and -1 means the item is not in the frame's own list, as for a
    // member of a group. Both are answered with Ok and no change.
    if (index <= 0) {
        return UT_TypedError::Ok();
    }
    return PlaceInFront(item, *items_.ItemAt(static_cast<size_t>(index) - 1));
}

UT_TypedError PageFrame::SendBackward(PageItemInterface& item) {
    const int32_t index = items_.IndexOf(item.GetPageItem());
    // The negative test must come first: -1 cast to unsigned plus 1 wraps to 0 and would pass as a
    // valid index.
    if (index < 0 || static_cast<uint32_t>(index) + 1 >= items_.GetCount()) {
        return UT_TypedError::Ok();
    }
    // The neighbour behind is placed in front of the item instead: in A, B, C, sending B backward
    // moves C before B and gives A, C, B.
    return PlaceInFront(*items_.ItemAt(static_cast<size_t>(index) + 1), item);
}

UT_TypedError PageFrame::MoveItemToIndex(PageItemInterface& item, int32_t index,
                                         int32_t& oldIndex) {
    // The frame tree is not touched, so the drawing order stays as it was.
    return items_.MoveItemTo(item.GetPageItem(), index, oldIndex);
}

// Groups --------------------------------------------------------------------------------------

void PageFrame::PlaceNodesInGroup(PageItem& item, PageItem& group, int32_t position) {
    // Positions count the members the item will stand among: itself left out when it is one.
    std::vector<PageItem*> members = pageframe::MembersOf(group);
    std::erase(members, &item);
    // An only member stays where it is drawn.
    if (members.empty()) {
        return;
    }
    // The item goes directly in front of the member that now has its position. Among X, Y, Z,
    // position 2 means after Y in drawing order, for the list X, item, Y, Z. Other positions, such
    // as -1, 0 or 4 here, put it behind the back member Z.
    if (position >= 1 && static_cast<size_t>(position) <= members.size()) {
        (void)PlaceNodesAfter(item, *members[static_cast<size_t>(position) - 1]);
    } else {
        (void)PlaceNodesBefore(item, *members.back());
    }
}

int32_t PageFrame::DrawnAt(PageItem& item, PageItem* besides) const {
    // An item's place is that of its front leaf's top-level entry in the root's list. A higher
    // index is drawn later and so lies further in front; -1 means that no leaf or no entry was
    // found.
    const PageItem* leaf = EdgeLeafBesides(item, besides, true);
    const Entry* entry = leaf != nullptr ? frameTree_.FindItemEntry(*leaf, false) : nullptr;
    return entry != nullptr ? frameTree_.GetChildList().IndexOf(*entry) : -1;
}

int32_t PageFrame::PositionByDrawing(PageItem& item, PageItem& group) const {
    const int32_t drawn = DrawnAt(item, nullptr);
    std::vector<PageItem*> members = pageframe::MembersOf(group);
    std::erase(members, &item);
    // Members run front to back, so the first one drawn earlier than the item is the one directly
    // behind it. With members drawn at 5 and 2 and the item at 3, the second matches and the
    // position is 2. When none is drawn earlier, -1 appends the item.
    for (size_t i = 0; i < members.size(); ++i) {
        if (DrawnAt(*members[i], &item) < drawn) {
            return static_cast<int32_t>(i) + 1;
        }
    }
    return -1;
}

UT_TypedError PageFrame::AddToGroup(PageItemInterface& group, PageItemInterface& item,
                                    int32_t position) {
    PageItem& target = ItemOf(group);
    PageItem& moving = ItemOf(item);
    // HoldsItem is also true for the same item, so this refuses adding a group to itself as well
    // as to a group below it.
    if (!target.IsGroup() || HoldsItem(moving, target)) {
        return BookError(BookError::TargetNotGroup);
    }
    // An item taken out of a list that is not this frame's could not be put back.
    if (!Holds(moving) || !Holds(target)) {
        return BookError(BookError::NotInList);
    }
    // Worked out before any node moves, while the tree still shows where the item was drawn.
    if (position < 1) {
        position = PositionByDrawing(moving, target);
    }
    if (MemberCount(target) == 0) {
        // An empty group has no nodes: it takes the place of its first member, which stays
        // where it is drawn.
        const UT_TypedError placed = PutInPlaceOf(target, moving);
        if (!placed.IsOk()) {
            return placed;
        }
    } else {
        PlaceNodesInGroup(moving, target, position);
    }
    const VirtualRef<PageItem> keep(&moving);
    // Read before the removal, because RemoveMember clears the link to the parent group.
    PageItemInterface* oldGroup = moving.GetParentGroup();
    UT_TypedError status = oldGroup != nullptr ? oldGroup->GetPageItem()->RemoveMember(moving)
                                               : items_.RemoveItem(&moving);
    if (status.IsOk()) {
        // The item is out of its old list by now, so the position counts the members without it
        // even when the old group is the target, as PlaceNodesInGroup counted them.
        status = target.AddMemberAt(moving, position);
    }
    // Removed only now: the old group may be the target itself.
    if (status.IsOk() && oldGroup != nullptr && MemberCount(*oldGroup->GetPageItem()) == 0) {
        status = RemoveItem(*oldGroup);
    }
    return status;
}

UT_TypedError PageFrame::PutInPlaceOf(PageItem& group, PageItem& item) {
    PageItemInterface* from = group.GetParentGroup();
    PageItemInterface* to = item.GetParentGroup();
    // Two members of one group, or two items of the frame's own list, need only a move within that
    // list.
    if (from == to) {
        return to != nullptr ? to->GetPageItem()->MoveMemberAfter(group, &item)
                             : items_.MoveItemBefore(&group, &item);
    }
    const VirtualRef<PageItem> keep(&group);
    UT_TypedError status =
        from != nullptr ? from->GetPageItem()->RemoveMember(group) : items_.RemoveItem(&group);
    if (!status.IsOk()) {
        return status;
    }
    if (to == nullptr) {
        return items_.InsertItemBefore(&group, &item);
    }
    status = to->GetPageItem()->AddMemberAt(group, 1);
    return status.IsOk() ? to->GetPageItem()->MoveMemberAfter(group, &item) : status;
}

UT_TypedError PageFrame::RemoveFromGroup(PageItemInterface& group, PageItemInterface& item) {
    PageItem& from = ItemOf(group);
    PageItem& moving = ItemOf(item);
    // Only the group is checked here; an item that is no member of it is refused by RemoveMember
    // inside LeaveGroup, before anything has changed.
    if (!Holds(from)) {
        return BookError(BookError::NotInList);
    }
    const VirtualRef<PageItem> keep(&moving);
    UT_TypedError status = LeaveGroup(moving, from);
    if (status.IsOk()) {
        (void)PlaceNodesAfter(moving, from);
    }
    return status;
}

UT_TypedError PageFrame::LeaveGroup(PageItem& item, PageItem& group) {
    // Changes the lists only, leaving the nodes to the caller. The caller must also hold a
    // reference to the item, since between the two lists nothing here counts it.
    UT_TypedError status = group.RemoveMember(item);
    if (!status.IsOk()) {
        return status;
    }
    // The item goes directly before the group, in the list that holds the group: the enclosing
    // group's, or the frame's own for an outermost group.
    PageItemInterface* parent = group.GetParentGroup();
    if (parent == nullptr) {
        return items_.InsertItemBefore(&item, &group);
    }
    status = parent->GetPageItem()->AddMemberAt(item, 1);
    return status.IsOk() ? parent->GetPageItem()->MoveMemberAfter(item, &group) : status;
}

UT_TypedError PageFrame::Ungroup(PageItemInterface& group) {
    PageItem& dissolving = ItemOf(group);
    if (!dissolving.IsGroup()) {
        return BookError(BookError::TargetNotGroup);
    }
    if (!Holds(dissolving)) {
        return BookError(BookError::NotInList);
    }
    const VirtualRef<PageItem> keepGroup(&dissolving);
    UT_TypedError status = UT_TypedError::Ok();
    // Taking the front member each time keeps the order, as each lands directly before the group:
    // A, B in G gives A, G and then A, B, G. The nodes need no move, since the members are drawn
    // in the same order as before.
    while (status.IsOk() && MemberCount(dissolving) != 0) {
        const VirtualRef<PageItem> member(dissolving.GetMemberList()->ItemAt(0));
        status = LeaveGroup(*member, dissolving);
    }
    return status.IsOk() ? RemoveItem(dissolving) : status;
}

// Removing ------------------------------------------------------------------------------------

UT_TypedError PageFrame::TakeOutOfFlows(PageItem& item) {
    for (PageItem* leaf : pageframe::LeavesOf(item)) {
        FrameItem* frame = leaf->GetFrameItem();
        if (frame == nullptr) {
            continue;
        }
        // The story's styles stop at the story's own table: once out, the frame no longer
        // finds its story, so a table of its own left chained in front would stay there.
        frame->RefreshArticleStyles(FrameItem::StyleLink::WithoutOwnTable);
        if (PageFlowEntry* flow = PageFlowEntry::Holding(*frame)) {
            // A failure ends the walk; frames handled before this one are already out of their
            // flows.
            const UT_TypedError status = flow->RemoveSegment(*frame);
            if (!status.IsOk()) {
                return status;
            }
        }
    }
    return UT_TypedError::Ok();
}

UT_TypedError PageFrame::RemoveItem(PageItemInterface& item) {
    PageItem& removed = ItemOf(item);
    // An item of another frame keeps its flow.
    if (!Holds(removed)) {
        return BookError(BookError::NotInList);
    }
    // The item is still needed after its list has dropped it, for its connections and its leaves.
    const VirtualRef<PageItem> keep(&removed);
    UT_TypedError status = TakeOutOfFlows(removed);
    if (!status.IsOk()) {
        return status;
    }
    PageItemInterface* parent = removed.GetParentGroup();
    if (parent == nullptr) {
        status = items_.RemoveItem(&removed);
    } else {
        PageItem& group = *parent->GetPageItem();
        const VirtualRef<PageItem> keepGroup(&group);
        status = group.RemoveMember(removed);
        if (status.IsOk() && MemberCount(group) == 1) {
            // The last member takes the group's place; its nodes are where the group's were.
            const VirtualRef<PageItem> last(group.GetMemberList()->ItemAt(0));
            status = LeaveGroup(*last, group);
        }
        // Removing an emptied group goes through this function again, so the collapse can climb.
        // With A and B in G, and G alone in P, removing A moves B up before G; removing G then
        // leaves B alone in P, so B moves up once more and P goes too.
        if (status.IsOk() && MemberCount(group) == 0) {
            status = RemoveItem(group);
        }
    }
    if (!status.IsOk()) {
        return status;
    }
    // Reached only when the lists have let the item go, so after an earlier failure its
    // connections and nodes are still there.
    LetGoOfConnections(removed);
    // The item's own nodes are removed as well as its leaves', since MakeFrameNode gives an empty
    // group a node that stands for the group itself.
    for (PageItem* leaf : pageframe::LeavesOf(removed)) {
        (void)frameTree_.RemoveItemNodes(*leaf);
    }
    (void)frameTree_.RemoveItemNodes(removed);
    return status;
}

void PageFrame::ClearItemContents() {
    for (size_t i = 0; i < items_.GetCount(); ++i) {
        if (PageItem* item = items_.ItemAt(i)) {
            item->ClearContents();
        }
    }
}

// Frame-tree entries --------------------------------------------------------------------------

template <class Put>
UT_TypedError PageFrame::MoveEntry(const Entry& entry, Put put) {
    // The place is noted before the entry is taken out, so that a refused move can restore it at
    // the same index. An entry that is not in the tree is answered with Ok and no change.
    const EntryPlace place = PlaceOf(frameTree_, entry);
    if (place.parent == nullptr) {
        return UT_TypedError::Ok();
    }
    FrameNodeList& list = place.parent->GetChildList();
    std::unique_ptr<Entry> taken = list.RemoveAt(place.index);
    // `put` must take the entry when it answers true and leave it in `taken` when it answers
    // false. A refusal is still reported as Ok.
    if (!put(taken)) {
        // The old parent lies outside the entry's subtree, so it is still there.
        list.InsertAt(place.index, std::move(taken));
    }
    return UT_TypedError::Ok();
}

UT_TypedError PageFrame::AttachEntryToItem(const Entry& entry, PageItemInterface& item) {
    // For a group this is its front member, found through nested groups, since the group itself
    // has no node while it has members.
    PageItem* target = ItemOf(item).GetFirstMember();
    if (target == nullptr) {
        return UT_TypedError::Ok();
    }
    return MoveEntry(entry, [&](std::unique_ptr<Entry>& taken) {
        return frameTree_.AttachEntryUnder(taken, *target);
    });
}

UT_TypedError PageFrame::MoveEntryAfter(const Entry& entry, const Entry& other) {
    return MoveEntry(entry, [&](std::unique_ptr<Entry>& taken) {
        // If `other` is the entry itself, it has already been taken out and is not found, so the
        // move is refused and the entry returns to its old place.
        return frameTree_.InsertEntryAfter(taken, other);
    });
}

UT_TypedError PageFrame::MoveEntryToBack(const Entry& entry) {
    return MoveEntry(entry, [&](std::unique_ptr<Entry>& taken) {
        // Index 0 of the root's list is drawn first, behind everything else. An entry from deeper
        // in the tree becomes a top-level one.
        frameTree_.GetChildList().InsertAt(0, std::move(taken));
        return true;
    });
}

void PageFrame::RebuildFrameTree() {
    // Arrangements made through the entry functions are lost here, as the tree is built again from
    // the item list alone. A group becomes one top-level entry with its members nested below,
    // whereas AddItem gives each leaf a top-level entry of its own.
    frameTree_.ClearChildren();
    // Counts down because the last item in the list is drawn first; testing before the decrement
    // keeps the unsigned index from wrapping at 0.
    for (size_t i = items_.GetCount(); i-- > 0;) {
        if (PageItem* item = items_.ItemAt(i)) {
            (void)frameTree_.AdoptNode(IdNameRef(), MakeFrameNode(*item));
        }
    }
}

void PageFrame::PrependNodesOf(PageItem& item) {
    // Each leaf goes in before the earlier ones, so the front leaf A of A, B ends up after B. The
    // item list is not changed.
    for (PageItem* leaf : pageframe::LeavesOf(item)) {
        (void)frameTree_.InsertNodeAtStart(IdNameRef(), leaf);
    }
}

// Flows and names -----------------------------------------------------------------------------

bool PageFrame::HasFilledFlow(std::string_view name) const {
    const PageFlowEntry* flow = FindFlow(name);
    return flow != nullptr && flow->Segments().GetCount() != 0;
}

std::string PageFrame::MakeUniqueFlowName() const {
    // Takes the lowest free number: with 1 and 3 in use the answer ends in 2.
    for (uint32_t n = 1;; ++n) {
        std::string name = "AutoPageFlow-" + std::to_string(n);
        if (FindFlow(name) == nullptr) {
            return name;
        }
    }
}

const PageItemInterface* PageFrame::FirstItem() const {
    return items_.GetCount() != 0 ? items_.ItemAt(0) : nullptr;
}

const PageItemInterface* PageFrame::LastItem() const {
    return items_.GetCount() != 0 ? items_.ItemAt(items_.GetCount() - 1) : nullptr;
}

SetRef* PageFrame::GetSetRef() const {
    // A frame without an owner set has no set reference and, below, no book style table.
    return ownerSet_ != nullptr ? ownerSet_->GetShownBy() : nullptr;
}

StyleTable* PageFrame::BookStyleTable() const {
    return ownerSet_ != nullptr ? ownerSet_->BookStyleTable() : nullptr;
}
