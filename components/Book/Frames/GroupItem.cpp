/*
 * Implements a page item that is made of other items and does its work by passing each operation
 * on to its members. Walks use a snapshot of the member list taken by MembersOf. The list and the
 * members' parent-group links have to agree, so adding, removing, copying, reading and destroying
 * each update the links. Move and Scale ask the whole subtree for refusals before they change
 * anything. MakeFrameNode turns the front-to-back list into nodes in back-to-front drawing order.
 */
#include "Book/Frames/GroupItem.h"

#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/ListPageItemsCursor.h"
#include "Book/Items/PageItemVisitor.h"
#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Shape/ShapeKinds.h"

#include <set>
#include <vector>

namespace {

std::unique_ptr<PageItem> MakeGroup(int32_t) {
    return std::make_unique<GroupItem>();
}

// The members of a list in order.
std::vector<PageItem*> MembersOf(const ListPageItems& list) {
    // A copy of the pointers, so the list may change while a caller walks the result. Empty places
    // are skipped, so an index here need not be the index in the list.
    std::vector<PageItem*> members;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        if (PageItem* member = list.ItemAt(i)) {
            members.push_back(member);
        }
    }
    return members;
}

// What NewMemberCursor hands out: the members in list order.
class GroupMemberCursor final : public MemberCursor {
public:
    explicit GroupMemberCursor(const ListPageItems& members) : cursor_(members) {}
    PageItemInterface* Next() override { return cursor_.NextItem(); }

private:
    ListPageItemsCursor cursor_;
};

// Whether the item, or an item among the members of groups below it, refuses to move or scale.
// Groups below a group never lead back to it (reading and AddMemberAt see to that).
bool Refuses(PageItem& item) {
    // One locked item at any depth is enough to make the outermost group refuse.
    if (item.IsLocked()) {
        return true;
    }
    ListPageItems* members = item.GetMemberList();
    if (members == nullptr) {
        return false;
    }
    for (PageItem* member : MembersOf(*members)) {
        if (Refuses(*member)) {
            return true;
        }
    }
    return false;
}

// Walks the items below the start through the member lists of groups, each item once; stops
// and answers true as soon as `stop` does.
template <class Stop>
bool AnyBelow(PageItem& start, Stop stop) {
    // The start is not entered here, so a walk that leads back to it is caught by the caller's
    // identity test. The second argument of `stop` says whether the member was met before: for a
    // list A, A it is false, then true.
    std::set<const PageItem*> seen;
    std::vector<PageItem*> pending{&start};
    while (!pending.empty()) {
        PageItem* item = pending.back();
        pending.pop_back();
        ListPageItems* members = item->GetMemberList();
        if (members == nullptr) {
            continue;
        }
        for (PageItem* member : MembersOf(*members)) {
            if (stop(*member, !seen.insert(member).second)) {
                return true;
            }
            pending.push_back(member);
        }
    }
    return false;
}

} // namespace

GroupItem::GroupItem() = default;

GroupItem::GroupItem(const GroupItem& source, UT_ReferenceResolver& context)
    : PageItem(source, context), members_(source.GetOwner(), source.members_, context),
      groupFlag_(source.groupFlag_), groupId_(source.groupId_) {
    // The list already holds the copies, so the source's members keep their own parent group.
    for (PageItem* member : MembersOf(members_)) {
        member->SetParentGroup(this);
    }
}

GroupItem::~GroupItem() {
    for (PageItem* member : MembersOf(members_)) {
        // A member that another group has taken over in the meantime keeps its link to that group.
        if (member->GetParentGroup() == this) {
            member->SetParentGroup(nullptr);
        }
    }
}

void GroupItem::GetBounds(RectangleShape& bounds) const {
    RealRect united;
    for (PageItem* member : MembersOf(members_)) {
        RectangleShape memberBounds;
        member->GetBounds(memberBounds);
        united.Union(memberBounds.Rect());
    }
    bounds.SetRect(united);
}

void GroupItem::GetBoundsXYWH(double& x, double& y, double& width, double& height) const {
    RectangleShape bounds;
    GetBounds(bounds);
    const RealRect& rect = bounds.Rect();
    x = rect.min.x;
    y = rect.min.y;
    width = rect.max.x - rect.min.x;
    height = rect.max.y - rect.min.y;
}

bool GroupItem::ContainsPoint(const RealPoint& point) const {
    RectangleShape bounds;
    GetBounds(bounds);
    return bounds.Rect().Contains(point);
}

int32_t GroupItem::SetGroupFlag(int32_t flag) {
    // Answers the previous flag, while SetGroupId answers the new id.
    return std::exchange(groupFlag_, flag);
}

bool GroupItem::Move(const RealVector& offset) {
    // Locks are looked for in the whole subtree first, so a locked member stops the step before
    // anything has moved. The undo below is left for members that fail without being locked: with
    // A, B, C and C failing, i is 2 and A and B get the opposite offset.
    if (Refuses(*this)) {
        return false;
    }
    const std::vector<PageItem*> members = MembersOf(members_);
    for (size_t i = 0; i < members.size(); ++i) {
        if (!members[i]->Move(offset)) {
            // A kind that cannot move at all: those moved already go back.
            for (size_t j = 0; j < i; ++j) {
                (void)members[j]->Move(RealVector(-offset.dx, -offset.dy));
            }
            return false;
        }
    }
    return true;
}

bool GroupItem::Scale(const RealPoint& origin, double xFactor, double yFactor) {
    if (Refuses(*this)) {
        return false;
    }
    const std::vector<PageItem*> members = MembersOf(members_);
    for (size_t i = 0; i < members.size(); ++i) {
        if (!members[i]->Scale(origin, xFactor, yFactor)) {
            // A kind that cannot scale at all: those scaled already go back when they can.
            for (size_t j = 0; j < i && xFactor != 0.0 && yFactor != 0.0; ++j) {
                (void)members[j]->Scale(origin, 1.0 / xFactor, 1.0 / yFactor);
            }
            return false;
        }
    }
    return true;
}

UT_TypedError GroupItem::Accept(PageItemVisitor& visitor) {
    (void)visitor.VisitGroup(*this);
    // The visitor's answers are dropped: an error neither ends the walk nor changes the Ok at the
    // end.
    for (PageItem* member : MembersOf(members_)) {
        (void)visitor.VisitGroupMember(*member);
    }
    return UT_TypedError::Ok();
}

std::unique_ptr<PageItem> GroupItem::NewItemCopy(UT_ReferenceResolver& context) const {
    return std::make_unique<GroupItem>(*this, context);
}

void GroupItem::ClearContents() {
    for (PageItem* member : MembersOf(members_)) {
        member->ClearContents();
    }
}

bool GroupItem::IsEqual(const PageItem& other) const {
    const auto* group = dynamic_cast<const GroupItem*>(&other);
    // Only the members count; groups that differ just in id or flag are equal.
    return group != nullptr && members_.Equals(group->members_);
}

UT_TypedError GroupItem::AddMemberAt(PageItem& member, int32_t position) {
    // A cycle can arise only when this group lies below the new member, so the walk goes down from
    // the member. With B inside A, adding A to B starts at A, meets B and is refused.
    if (&member == this ||
        AnyBelow(member, [this](const PageItem& item, bool) { return &item == this; })) {
        return BookError(BookError::TargetNotGroup);
    }
    members_.InsertItemAt(&member, position);
    member.SetParentGroup(this);
    return UT_TypedError::Ok();
}

UT_TypedError GroupItem::RemoveMember(PageItem& member) {
    if (members_.IndexOf(&member) < 0) {
        return BookError(BookError::NotInList);
    }
    // Told first: the removal deletes the member when the list was its last holder.
    member.SetParentGroup(nullptr);
    return members_.RemoveItem(&member);
}

// The list runs front to back, so the place directly before `after` in the list is the one drawn
// right after it.
UT_TypedError GroupItem::MoveMemberAfter(PageItem& member, PageItem* after) {
    // The list keeps the member counted while it takes it out and puts it back.
    return members_.MoveItemBefore(&member, after);
}

PageItem* GroupItem::GetFirstMember() {
    const std::vector<PageItem*> members = MembersOf(members_);
    // Only the front member is asked: when it is an empty group the answer is null, even if other
    // members follow.
    return members.empty() ? nullptr : members.front()->GetFirstMember();
}

PageItem* GroupItem::GetLastMember() {
    const std::vector<PageItem*> members = MembersOf(members_);
    return members.empty() ? nullptr : members.back()->GetLastMember();
}

// The group's own part comes first and the members' parts follow, the same order in which
// WriteConnection puts them out.
UT_TypedError GroupItem::ReadConnection(coll::BinaryInStream& in) {
    const UT_TypedError status = PageItem::ReadConnection(in);
    return status.IsOk() ? members_.ApplyToAll(in) : status;
}

UT_TypedError GroupItem::WriteConnection(coll::BinaryOutStream& out, bool inPlace) {
    const UT_TypedError status = PageItem::WriteConnection(out, inPlace);
    return status.IsOk() ? members_.ApplyToAllWithTwoArgs(out, inPlace) : status;
}

std::unique_ptr<MemberCursor> GroupItem::NewMemberCursor(int32_t) {
    return std::make_unique<GroupMemberCursor>(members_);
}

std::unique_ptr<FrameNode> GroupItem::MakeFrameNode() {
    const std::vector<PageItem*> members = MembersOf(members_);
    if (members.empty()) {
        return std::make_unique<FrameNode>(this);
    }
    // The back member is drawn first, so its node becomes the root. With members A, B, C front to
    // back and group id 7, the root is C's node; under it, filed under 7, is a node without an
    // item whose children are B and then A. The qualified name is needed because the member
    // function hides the free one.
    std::unique_ptr<FrameNode> root = ::MakeFrameNode(*members.back());
    auto node = std::make_unique<FrameNode>();
    IdNameRef ref;
    for (auto member = members.rbegin() + 1; member != members.rend(); ++member) {
        node->AdoptNode(ref, ::MakeFrameNode(**member));
    }
    // The id is set only now, so the members' own nodes were filed under an empty reference.
    ref.SetId(groupId_);
    root->AdoptNode(ref, std::move(node));
    return root;
}

UT_TypedError GroupItem::ReadContents(coll::BinaryInStream& in) {
    // A failed read is not answered at once: the members it did deliver are checked first, so that
    // a cycle among them is not left in the list.
    UT_TypedError status = members_.ReadVersioned(in);
    // A damaged book may name the group, or one item twice, among the members: such a group
    // would walk in circles or move an item twice.
    if (AnyBelow(*this,
                 [this](const PageItem& item, bool again) { return again || &item == this; })) {
        // Emptied in either case; an error from the read itself is reported in preference to the
        // duplicate.
        members_.Clear();
        return status.IsOk() ? PersistentStorageError(PersistentStorageError::DuplicateMember)
                             : status;
    }
    if (!status.IsOk()) {
        return status;
    }
    for (PageItem* member : MembersOf(members_)) {
        member->SetParentGroup(this);
    }
    // Contents older than 1.11 hold no id and give 0. A failed read returns before groupId_ is
    // touched.
    int32_t id = 0;
    if (VersionAtLeast(1, 11)) {
        in.Get(id);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
    }
    groupId_ = id;
    return status;
}

UT_TypedError GroupItem::WriteContents(coll::BinaryOutStream& out, bool inPlace) {
    const UT_TypedError status = members_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(groupId_);
    return BookStreamStatus(out);
}

void GroupItem::OwnerChanged(PageItemOwner* owner) {
    members_.SetOwner(owner);
}

std::unique_ptr<FrameNode> MakeFrameNode(PageItem& item) {
    // This function and the group's MakeFrameNode call each other, one level of nesting at a time,
    // until they reach items that are not groups or empty groups.
    if (auto* group = dynamic_cast<GroupItem*>(&item)) {
        return group->MakeFrameNode();
    }
    return std::make_unique<FrameNode>(&item);
}

void RegisterAllPageItemKinds() {
    RegisterBasicPageItemKinds();
    (void)ItemFactory::Shared().SetCreator(GroupItem::kKind, &MakeGroup);
}
