#pragma once

#include "Book/Frames/GroupItemInterface.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"

#include <cstdint>
#include <memory>

// A page item made of other page items, its members, kept in order (front to back) in a list
// that owns them. A group has no geometry of its own: its bounds are the union of its members'
// and moving or scaling it moves or scales every member. Groups nest. The members' owner is the
// page frame that holds the group; the group is their parent group.
//
// Stored form (the item's contents): the member list, versioned, then (from item version 1.11)
// the group id (int32). A stored group that holds itself, or any item twice, through its
// members or theirs, fails to read.
class GroupItem final : public PageItem, public GroupItemInterface {
public:
    static constexpr int32_t kKind = 5;

    GroupItem();
    // Copies every member as a new item, through the context; the copies' parent group is the
    // new group.
    GroupItem(const GroupItem& source, UT_ReferenceResolver& context);
    // Members that outlive the group (counted elsewhere) are told they have no group.
    ~GroupItem() override;

    // GroupItemInterface
    int32_t GetGroupId() const override { return groupId_; }
    int32_t SetGroupId(int32_t id) override { return groupId_ = id; }

    // PageItemInterface
    int32_t GetKind() const override { return kKind; }
    // The union of the members' bounds; empty for a group without members.
    void GetBounds(RectangleShape& bounds) const override;
    void GetBoundsXYWH(double& x, double& y, double& width, double& height) const override;
    bool ContainsPoint(const RealPoint& point) const override;
    bool IsGroup() const override { return true; }
    int32_t GetGroupFlag() const override { return groupFlag_; }
    int32_t SetGroupFlag(int32_t flag) override;
    // Every member moves or scales, or none does: a locked group, or a member that refuses
    // (locked, or a group that refuses), refuses the whole step.
    bool Move(const RealVector& offset) override;
    bool Scale(const RealPoint& origin, double xFactor, double yFactor) override;
    // The group, then each member in list order.
    UT_TypedError Accept(PageItemVisitor& visitor) override;
    ListPageItems* GetMemberList() override { return &members_; }

    // PageItem hooks
    std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const override;
    void ClearContents() override;
    bool IsEqual(const PageItem& other) const override;
    // At a 1-based position (-1, 0 or past the end append). Refused (BookError TargetNotGroup)
    // for the group itself or a group that holds it, which would make the group a cycle.
    UT_TypedError AddMemberAt(PageItem& member, int32_t position) override;
    // BookError NotInList, changing nothing, for an item that is no member.
    UT_TypedError RemoveMember(PageItem& member) override;
    // Puts the member directly before the other one in the list.
    UT_TypedError MoveMemberAfter(PageItem& member, PageItem* after) override;
    // Nested groups answer their own first and last members; null without members.
    PageItem* GetFirstMember() override;
    PageItem* GetLastMember() override;
    UT_TypedError ReadConnection(coll::BinaryInStream& in) override;
    UT_TypedError WriteConnection(coll::BinaryOutStream& out, bool inPlace) override;
    std::unique_ptr<MemberCursor> NewMemberCursor(int32_t selection) override;
    // The last member's node, holding one item-less node filed under the group id whose
    // children are the other members' nodes, back to front. A group without members makes a
    // plain node for itself.
    std::unique_ptr<FrameNode> MakeFrameNode();
    UT_TypedError ReadContents(coll::BinaryInStream& in) override;
    UT_TypedError WriteContents(coll::BinaryOutStream& out, bool inPlace) override;
    void OwnerChanged(PageItemOwner* owner) override;

private:
    ListPageItems members_;
    int32_t groupFlag_ = 0;
    int32_t groupId_ = 0;
};

// The node that stands for the item in its page frame's frame tree: a group's is built from its
// members' nodes (GroupItem::MakeFrameNode), any other item's is a plain node for it.
std::unique_ptr<FrameNode> MakeFrameNode(PageItem& item);

// Enters the creators of every page-item kind into the item factory: those of the items
// (RegisterBasicPageItemKinds) and the group's (kind 5); a repeated call changes nothing.
// Programs call RegisterBookKinds (Book/BookWorkspace/BookKinds.h), which enters this with every
// other kind a book holds.
void RegisterAllPageItemKinds();
