// Groups: bounds, all-or-none moves and scales, membership and its failures, the visitor, the
// first and last members of nested groups, copies, and the group's frame node.

#include "Book/Frames/GroupItem.h"
#include "Book/BookError.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/PageItemVisitor.h"
#include "Book/Items/ShapeItem.h"
#include "FrameTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frametest::AddBox;
using frametest::Describe;

// Builds small group trees and checks them through the group's own calls. The outermost group
// belongs to the test, while AddGroup and AddBox hang further members below it; position -1
// appends, so members stand in the order they were added. Where a member has to outlive its
// removal or its group, the test takes a VirtualRef first and then reads the parent and the count.
// RecordingVisitor turns the order of visits into a string that can be compared whole.
GroupItem& AddGroup(GroupItem& group, std::string_view name) {
    auto* inner = new GroupItem;
    inner->SetName(name);
    EXPECT_TRUE(group.AddMemberAt(*inner, -1).IsOk());
    return *inner;
}

// GetBounds fills a shape that starts out empty, so an item without any extent gives an empty
// rectangle.
RealRect BoundsOf(const PageItem& item) {
    RectangleShape bounds;
    item.GetBounds(bounds);
    return bounds.Rect();
}

class GroupItemTest : public frametest::FrameFixture {};

TEST_F(GroupItemTest, BoundsAreTheUnionOfTheMembers) {
    GroupItem group;
    EXPECT_TRUE(BoundsOf(group).IsEmpty());
    EXPECT_FALSE(group.ContainsPoint(RealPoint(0, 0)));
    AddBox(group, "a", 0, 0, 1000, 1000);
    AddBox(group, "b", 2000, 500, 3000, 3000);
    // Left and top come from a (0, 0), right and bottom from b (3000, 3000).
    EXPECT_EQ(BoundsOf(group), RealRect(0, 0, 3000, 3000));
    double x = 0, y = 0, width = 0, height = 0;
    group.GetBoundsXYWH(x, y, width, height);
    EXPECT_EQ(std::vector<double>({x, y, width, height}), std::vector<double>({0, 0, 3000, 3000}));
    // x 1500 lies right of a, which ends at 1000, and left of b, which starts at 2000; the point
    // counts as inside because the test is against the union.
    EXPECT_TRUE(group.ContainsPoint(RealPoint(1500, 2000))); // between the members
    EXPECT_FALSE(group.ContainsPoint(RealPoint(3500, 0)));
    // An empty nested group adds nothing.
    AddGroup(group, "empty");
    EXPECT_EQ(BoundsOf(group), RealRect(0, 0, 3000, 3000));
}

TEST_F(GroupItemTest, MovingAndScalingChangeEveryMemberOrNone) {
    GroupItem group;
    ShapeItem& a = AddBox(group, "a", 0, 0, 1000, 1000);
    GroupItem& inner = AddGroup(group, "inner");
    ShapeItem& b = AddBox(inner, "b", 2000, 0, 3000, 1000);
    ShapeItem& c = AddBox(group, "c", 0, 2000, 1000, 3000);

    ASSERT_TRUE(group.Move(RealVector(100, 200)));
    EXPECT_EQ(BoundsOf(a), RealRect(100, 200, 1100, 1200));
    EXPECT_EQ(BoundsOf(b), RealRect(2100, 200, 3100, 1200));
    ASSERT_TRUE(group.Scale(RealPoint(100, 200), 2, 1));
    // The move takes c to (100, 2200, 1100, 3200). Scaling x by 2 about 100 keeps the left edge
    // and puts the right one at 100 + 1000 * 2 = 2100; the y factor of 1 changes nothing.
    EXPECT_EQ(BoundsOf(c), RealRect(100, 2200, 2100, 3200));

    // By now a is (100, 200, 2100, 1200), b is (4100, 200, 6100, 1200) and c is (100, 2200, 2100,
    // 3200), so the union is (100, 200, 6100, 3200).
    const RealRect before = BoundsOf(group);
    struct Case {
        const char* name;
        PageItem* locked;
    };
    // A locked member after moved ones, a locked member of a nested group, the group itself.
    for (const Case& lock : {Case{"last", &c}, Case{"nested", &b}, Case{"group", &group}}) {
        SCOPED_TRACE(lock.name);
        (void)lock.locked->SetLocked(true);
        EXPECT_FALSE(group.Move(RealVector(5, 5)));
        EXPECT_FALSE(group.Scale(RealPoint(0, 0), 3, 3));
        // The first member is checked by itself, as it would show a change made before the locked
        // member was reached.
        EXPECT_EQ(BoundsOf(a), RealRect(100, 200, 2100, 1200));
        EXPECT_EQ(BoundsOf(group), before);
        (void)lock.locked->SetLocked(false);
    }
    // A member that cannot move at all (a shape item without a shape) puts the others back.
    auto* bare = new ShapeItem;
    // Appended last, so the members that can move stand before it in the list.
    ASSERT_TRUE(group.AddMemberAt(*bare, -1).IsOk());
    EXPECT_FALSE(group.Move(RealVector(5, 5)));
    EXPECT_FALSE(group.Scale(RealPoint(0, 0), 2, 4));
    EXPECT_EQ(BoundsOf(a), RealRect(100, 200, 2100, 1200));
    EXPECT_EQ(BoundsOf(group), before);
    // An empty group moves.
    EXPECT_TRUE(GroupItem().Move(RealVector(1, 1)));
}

TEST_F(GroupItemTest, MembersComeAndGoWithTheirParentGroup) {
    GroupItem group;
    ShapeItem& a = AddBox(group, "a", 0, 0, 1000, 1000);
    ShapeItem& b = AddBox(group, "b", 0, 0, 1000, 1000);
    ShapeItem& c = AddBox(group, "c", 0, 0, 1000, 1000);
    EXPECT_EQ(a.GetParentGroup(), &group);
    ListPageItems& members = *group.GetMemberList();

    // Not a member: nothing changes, and its own group stays its group.
    GroupItem other;
    ShapeItem& stranger = AddBox(other, "s", 0, 0, 1000, 1000);
    EXPECT_EQ(group.RemoveMember(stranger), BookError(BookError::NotInList));
    EXPECT_EQ(stranger.GetParentGroup(), &other);
    EXPECT_EQ(members.GetCount(), 3u);
    // Three ways to fail: the moved item is no member, the item to place it after is no member,
    // and there is no such item at all.
    EXPECT_EQ(group.MoveMemberAfter(stranger, &a), BookError(BookError::NotInList));
    EXPECT_EQ(group.MoveMemberAfter(a, &stranger), BookError(BookError::NotInList));
    EXPECT_EQ(group.MoveMemberAfter(a, nullptr), BookError(BookError::NotInList));

    // Re-stacking a member the list alone holds keeps it alive through the step.
    ASSERT_EQ(c.RefCount(), 1);
    ASSERT_TRUE(group.MoveMemberAfter(c, &a).IsOk());
    // From a, b, c the moved c lands at index 0, ahead of a: "after" in this call runs against the
    // order of the list.
    EXPECT_EQ(members.ItemAt(0), &c);
    EXPECT_EQ(c.RefCount(), 1);
    EXPECT_EQ(c.GetParentGroup(), &group);

    // A member counted elsewhere outlives its removal, without a group.
    const VirtualRef<PageItem> keep(&b);
    ASSERT_TRUE(group.RemoveMember(b).IsOk());
    EXPECT_EQ(b.GetParentGroup(), nullptr);
    EXPECT_EQ(b.RefCount(), 1);
    EXPECT_EQ(members.IndexOf(&b), -1);

    // Nor can a group become its own member, directly or through a group it holds.
    GroupItem& inner = AddGroup(group, "inner");
    EXPECT_EQ(group.AddMemberAt(group, 1), BookError(BookError::TargetNotGroup));
    EXPECT_EQ(inner.AddMemberAt(group, 1), BookError(BookError::TargetNotGroup));
    // The members are a, c and inner: b was removed, and the two refused calls added nothing.
    EXPECT_EQ(members.GetCount(), 3u);
}

TEST_F(GroupItemTest, AMemberOutlivingItsGroupHasNoGroup) {
    auto group = std::make_unique<GroupItem>();
    ShapeItem& a = AddBox(*group, "a", 0, 0, 1000, 1000);
    const VirtualRef<PageItem> keep(&a);
    // The list's count on a goes with the group, and a must lose its parent pointer as well, which
    // would otherwise point at a destroyed group.
    group.reset();
    EXPECT_EQ(a.GetParentGroup(), nullptr);
    EXPECT_EQ(a.RefCount(), 1);
}

// Writes one line per visit.
class RecordingVisitor : public PageItemVisitor {
public:
    UT_TypedError VisitTextFrame(TextFrameItemInterface&) override { return Note("text"); }
    UT_TypedError VisitImageFrame(ImageFrameItemInterface&) override { return Note("image"); }
    UT_TypedError VisitShape(ShapeItemInterface&) override { return Note("shape"); }
    // Notes the member's name and goes no deeper, so the log shows just the calls that the group
    // itself makes.
    UT_TypedError VisitGroupMember(PageItemInterface& member) override {
        return Note("member " + member.GetName());
    }
    UT_TypedError VisitGroup(GroupItemInterface& group) override {
        return Note("group " + group.GetName());
    }
    std::string log;

private:
    // Answers Ok for every visit, so no visit is cut short by the visitor.
    UT_TypedError Note(const std::string& line) {
        log += line + "; ";
        return UT_TypedError::Ok();
    }
};

TEST_F(GroupItemTest, AVisitorSeesTheGroupThenEachMemberInOrder) {
    GroupItem group;
    group.SetName("g");
    AddBox(group, "a", 0, 0, 1000, 1000);
    AddGroup(group, "inner");
    AddBox(group, "c", 0, 0, 1000, 1000);
    RecordingVisitor visitor;
    ASSERT_TRUE(group.Accept(visitor).IsOk());
    // A box gives no "shape" entry and the nested group no "group inner" entry: the group reports
    // both as members and does not call the visit for their own kind.
    EXPECT_EQ(visitor.log, "group g; member a; member inner; member c; ");
}

TEST_F(GroupItemTest, FirstAndLastMembersReachIntoNestedGroups) {
    GroupItem group;
    EXPECT_EQ(group.GetFirstMember(), nullptr);
    EXPECT_EQ(group.GetLastMember(), nullptr);
    GroupItem& front = AddGroup(group, "front");
    ShapeItem& a = AddBox(front, "a", 0, 0, 1000, 1000);
    AddBox(front, "b", 0, 0, 1000, 1000);
    ShapeItem& c = AddBox(group, "c", 0, 0, 1000, 1000);
    // The first member of group is itself a group, so the search goes on into front and ends at a.
    // The last member c is a leaf and is the answer directly.
    EXPECT_EQ(group.GetFirstMember(), &a);
    EXPECT_EQ(group.GetLastMember(), &c);
    EXPECT_TRUE(a.IsFirstInContainer());
}

// A member is first or last by its group's own list, a nested group as much as a leaf.
TEST_F(GroupItemTest, NestedGroupsAreFirstAndLastInTheirGroup) {
    GroupItem group;
    GroupItem& front = AddGroup(group, "front");
    AddBox(front, "a", 0, 0, 1000, 1000);
    ShapeItem& middle = AddBox(group, "middle", 0, 0, 1000, 1000);
    GroupItem& back = AddGroup(group, "back");
    AddBox(back, "b", 0, 0, 1000, 1000);
    // The rows hold references, so the items are asked in place and not copied.
    const struct {
        const PageItem& item;
        bool first;
        bool last;
    } cases[] = {{front, true, false}, {middle, false, false}, {back, false, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.item.GetName());
        EXPECT_EQ(row.item.IsFirstInContainer(), row.first);
        EXPECT_EQ(row.item.IsLastInContainer(), row.last);
    }
}

TEST_F(GroupItemTest, ACopyCopiesEveryMemberUnderTheNewGroup) {
    GroupItem group;
    (void)group.SetGroupId(7);
    (void)group.SetGroupFlag(3);
    ShapeItem& a = AddBox(group, "a", 0, 0, 1000, 1000);
    AddBox(AddGroup(group, "inner"), "b", 0, 0, 1000, 1000);
    CloneContext context;
    std::unique_ptr<PageItem> copy = group.NewItemCopy(context);
    // A cast to a reference throws if the copy is of another kind, which fails the test at once.
    auto& copied = dynamic_cast<GroupItem&>(*copy);
    EXPECT_EQ(copied.GetGroupId(), 7);
    EXPECT_EQ(copied.GetGroupFlag(), 3);
    EXPECT_TRUE(copied.IsEqual(group));
    PageItem* copiedA = copied.GetMemberList()->ItemAt(0);
    // The copy has a member object of its own and does not share the one of the source.
    EXPECT_NE(copiedA, &a);
    EXPECT_EQ(copiedA->GetParentGroup(), &copied);
    PageItem* copiedInner = copied.GetMemberList()->ItemAt(1);
    // Parents must be set at the nested level too: the copied b has to name the copied inner, not
    // the group it was copied from.
    EXPECT_EQ(copiedInner->GetMemberList()->ItemAt(0)->GetParentGroup(), copiedInner);
    // Equality needs the same members at the same places.
    AddBox(copied, "d", 0, 0, 1000, 1000);
    // The copy now has three members against two in the source.
    EXPECT_FALSE(copied.IsEqual(group));
    EXPECT_FALSE(group.IsEqual(a));
}

TEST_F(GroupItemTest, TheFrameNodeHoldsTheMembersBackToFrontUnderTheGroupId) {
    GroupItem group;
    (void)group.SetGroupId(7);
    // Without members the group stands for itself.
    std::unique_ptr<FrameNode> lone = group.MakeFrameNode();
    EXPECT_EQ(lone->Item(), &group);
    EXPECT_EQ(Describe(*lone), "");

    AddBox(group, "A", 0, 0, 1000, 1000);
    AddBox(group, "B", 0, 0, 1000, 1000);
    AddBox(group, "C", 0, 0, 1000, 1000);
    std::unique_ptr<FrameNode> node = group.MakeFrameNode();
    EXPECT_EQ(node->Item()->GetName(), "C");
    // The list is A, B, C. The last member C becomes the item of the node itself, and the others
    // follow in reverse, B then A, below a child that carries the id 7.
    EXPECT_EQ(Describe(*node), "(-[7:](B A))");

    // Nested: members A, inner (D, E) and F.
    GroupItem outer;
    (void)outer.SetGroupId(1);
    AddBox(outer, "A", 0, 0, 1000, 1000);
    GroupItem& inner = AddGroup(outer, "inner");
    (void)inner.SetGroupId(2);
    AddBox(inner, "D", 0, 0, 1000, 1000);
    AddBox(inner, "E", 0, 0, 1000, 1000);
    AddBox(outer, "F", 0, 0, 1000, 1000);
    node = outer.MakeFrameNode();
    EXPECT_EQ(node->Item()->GetName(), "F");
    // F is last and heads the outer node. In reverse order inner comes next, and its own last
    // member E stands for it with D below under id 2; A closes the list under id 1.
    EXPECT_EQ(Describe(*node), "(-[1:](E(-[2:](D)) A))");
}

} // namespace
