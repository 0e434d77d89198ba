// The page frame's two orders kept together: adding, z-order, placing in front, groups,
// removal, tree entries, flow names and hits.

#include "Book/Frames/PageFrame.h"
#include "Book/BookError.h"
#include "PageFrameTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frametest::Items;
using frametest::LiveItem;
using frametest::NewGroup;
using frametest::Tree;

bool IsNotInList(const UT_TypedError& status) {
    return status == BookError(BookError::NotInList);
}

// Starts each test with A, B and C added in that order, which gives the list C B A and the tree A
// B C. The frame owns the items; items_ only points at them, so an entry must not be used once its
// item has been removed from the frame.
class PageFrameTest : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        for (const char* name : {"A", "B", "C"}) {
            // The x position comes from the count so far, 0, 100 and 200, so the boxes stay apart.
            // That holds only when items_ is empty at the start.
            items_.push_back(new LiveItem(name, 100.0 * static_cast<double>(items_.size())));
            EXPECT_TRUE(frame().AddItem(*items_.back()).IsOk());
        }
    }
    void TearDown() override {
        // The frame goes first, so that the count shows whether an item outlived it, for example
        // through a connection still holding it.
        frame_ = nullptr;
        EXPECT_EQ(LiveItem::live, 0);
        FrameFixture::TearDown();
    }
    PageItem& Item(size_t i) { return *items_[i]; }
    PageItem& A() { return Item(0); }
    PageItem& B() { return Item(1); }
    PageItem& C() { return Item(2); }
    // A new group in front of every item, holding the given items in that order.
    GroupItem& Group(std::string_view name, std::vector<PageItem*> members) {
        // The group enters the frame empty and in front; -1 then leaves each member's place to the
        // frame, which goes by drawing order. With the starting items, {A, B} and {B, A} both give
        // G(B A).
        GroupItem& group = NewGroup(name);
        EXPECT_TRUE(frame().AddItem(group).IsOk());
        for (PageItem* member : members) {
            EXPECT_TRUE(frame().AddToGroup(group, *member, -1).IsOk());
        }
        return group;
    }
    PageFrame& frame() { return *frame_; }

    std::unique_ptr<PageFrame> frame_ = std::make_unique<PageFrame>();
    std::vector<PageItem*> items_;
};

TEST_F(PageFrameTest, AddingPutsTheItemInFrontAndDrawsItLast) {
    EXPECT_EQ(Items(frame()), "C B A");
    EXPECT_EQ(Tree(frame()), "A B C");
    EXPECT_EQ(frame().FirstItem(), &C());
    EXPECT_EQ(frame().LastItem(), &A());
    EXPECT_EQ(A().GetOwner(), &frame());

    GroupItem& group = NewGroup("G");
    frametest::AddBox(group, "M1", 0, 0, 10, 10);
    frametest::AddBox(group, "M2", 0, 0, 10, 10);
    // The group already has its members when it is added. Each gets a leaf in the tree but the
    // group gets none, and the backmost member is drawn first: M2, then M1.
    ASSERT_TRUE(frame().AddItem(group).IsOk());
    EXPECT_EQ(Items(frame()), "G(M1 M2) C B A");
    EXPECT_EQ(Tree(frame()), "A B C M2 M1");
}

TEST_F(PageFrameTest, ZOrderMovesListAndTreeTogether) {
    enum Op { ToFront, ToBack, Forward, Backward };
    struct Step {
        Op op;
        int item;
    };
    // Every row starts from the list C B A. Moving the front item forward or the back item
    // backward succeeds and changes nothing, as in the fifth row. In the last row C goes to the
    // back (B A C), B is already in front, and A comes to the front (A B C).
    const struct {
        std::vector<Step> steps;
        const char* items;
        const char* tree;
    } cases[] = {
        {{{ToFront, 0}}, "A C B", "B C A"},
        {{{ToBack, 2}}, "B A C", "C A B"},
        {{{Forward, 0}}, "C A B", "B A C"},
        {{{Backward, 2}}, "B C A", "A C B"},
        {{{Forward, 2}, {Backward, 0}}, "C B A", "A B C"},
        {{{ToFront, 0}, {Backward, 0}, {Backward, 0}}, "C B A", "A B C"},
        {{{ToBack, 2}, {Forward, 1}, {ToFront, 0}}, "A B C", "C B A"},
    };
    for (const auto& row : cases) {
        frame_ = std::make_unique<PageFrame>();
        // Replacing the frame has deleted the items these pointers named. Without the clearing,
        // Item(0) would still be the old A and the new boxes would start at x 300.
        items_.clear();
        SetUp();
        std::string trace;
        for (const Step& step : row.steps) {
            // Operations are written by their enum number: the sixth row reads "0:0 3:0 3:0 ", A
            // to the front and then backward twice.
            trace += std::to_string(step.op) + ":" + std::to_string(step.item) + " ";
            PageItem& item = Item(static_cast<size_t>(step.item));
            // As the page and the frame sets see the frame.
            PageFrameInterface& face = frame();
            switch (step.op) {
            case ToFront:
                ASSERT_TRUE(face.BringToFront(item).IsOk());
                break;
            case ToBack:
                ASSERT_TRUE(face.SendToBack(item).IsOk());
                break;
            case Forward:
                ASSERT_TRUE(face.BringForward(item).IsOk());
                break;
            case Backward:
                ASSERT_TRUE(face.SendBackward(item).IsOk());
                break;
            }
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(Items(frame()), row.items);
        EXPECT_EQ(Tree(frame()), row.tree);
    }
}

TEST_F(PageFrameTest, ZOrderOfAGroupKeepsItsInnerOrder) {
    // G takes C's place and B joins behind C. Sending G to the back then has to move both leaves
    // as a block, from A B C to B C A, with C still drawn after B.
    GroupItem& group = Group("G", {&C(), &B()});
    EXPECT_EQ(Items(frame()), "G(C B) A");
    EXPECT_EQ(Tree(frame()), "A B C");
    ASSERT_TRUE(frame().SendToBack(group).IsOk());
    EXPECT_EQ(Items(frame()), "A G(C B)");
    EXPECT_EQ(Tree(frame()), "B C A");
    ASSERT_TRUE(frame().BringToFront(group).IsOk());
    EXPECT_EQ(Tree(frame()), "A B C");
    // Members are not top-level: the list refuses and the tree stays.
    EXPECT_TRUE(IsNotInList(frame().BringToFront(B())));
    EXPECT_EQ(Tree(frame()), "A B C");
}

TEST_F(PageFrameTest, PlaceInFrontByWhereTheItemsLive) {
    // Both top-level.
    ASSERT_TRUE(frame().PlaceInFront(A(), B()).IsOk());
    EXPECT_EQ(Items(frame()), "C A B");
    EXPECT_EQ(Tree(frame()), "B A C");

    // Both in one group.
    auto& d = *new LiveItem("D");
    ASSERT_TRUE(frame().AddItem(d).IsOk());
    GroupItem& group = Group("G", {&C(), &A(), &B()});
    EXPECT_EQ(Items(frame()), "D G(C A B)");
    // Within a group only the members' order changes. The tree goes from B A C D to A C B D, and
    // D, outside the group, stays last.
    ASSERT_TRUE(frame().PlaceInFront(B(), C()).IsOk());
    EXPECT_EQ(Items(frame()), "D G(B C A)");
    EXPECT_EQ(Tree(frame()), "A C B D");

    // The other is the group that holds the item: it becomes the backmost member.
    ASSERT_TRUE(frame().PlaceInFront(B(), group).IsOk());
    EXPECT_EQ(Items(frame()), "D G(C A B)");
    EXPECT_EQ(Tree(frame()), "B A C D");

    // Different containers.
    EXPECT_EQ(frame().PlaceInFront(d, A()), BookError(BookError::NoGroup));
    EXPECT_EQ(frame().PlaceInFront(A(), d), BookError(BookError::NoGroup));
    EXPECT_EQ(Items(frame()), "D G(C A B)");
}

TEST_F(PageFrameTest, GroupUngroupAndRemoveFromGroup) {
    GroupItem& group = Group("G", {&B(), &A()});
    EXPECT_EQ(Items(frame()), "C G(B A)");
    EXPECT_EQ(Tree(frame()), "A B C");
    // Given positions count from 1: C becomes the frontmost member here, and position 2 further
    // down puts B between C and A.
    ASSERT_TRUE(frame().AddToGroup(group, C(), 1).IsOk());
    EXPECT_EQ(Items(frame()), "G(C B A)");
    EXPECT_EQ(Tree(frame()), "A B C");

    // B lands just in front of the group it leaves. Its leaf must therefore pass C's, from A B C
    // to A C B, or it would still be drawn beneath a member of G.
    ASSERT_TRUE(frame().RemoveFromGroup(group, B()).IsOk());
    EXPECT_EQ(Items(frame()), "B G(C A)");
    EXPECT_EQ(Tree(frame()), "A C B");

    ASSERT_TRUE(frame().AddToGroup(group, B(), 2).IsOk());
    EXPECT_EQ(Items(frame()), "G(C B A)");
    EXPECT_EQ(Tree(frame()), "A B C");

    ASSERT_TRUE(frame().Ungroup(group).IsOk());
    EXPECT_EQ(Items(frame()), "C B A");
    EXPECT_EQ(Tree(frame()), "A B C");
    EXPECT_EQ(B().GetParentGroup(), nullptr);
}

// Items added to a new group at no particular position keep their stacking: the group takes
// its first member's place, and each further member goes among the others where it is drawn.
TEST_F(PageFrameTest, GroupingKeepsWhatIsInFrontInFront) {
    // The last two rows show that the first member sets the group's place. With A first, C B A
    // becomes C B G(A), then C joins and B is left in front. With C first, it becomes G(C) B A,
    // then A joins and B is left behind.
    const struct {
        std::vector<int> members;
        const char* items;
        const char* tree;
    } cases[] = {
        {{0, 1}, "C G(B A)", "A B C"},
        {{1, 0}, "C G(B A)", "A B C"},
        {{0, 1, 2}, "G(C B A)", "A B C"},
        {{2, 1, 0}, "G(C B A)", "A B C"},
        {{1, 0, 2}, "G(C B A)", "A B C"},
        // An item drawn between the group and the item joining it ends up in front of the group
        // or behind it.
        {{0, 2}, "B G(C A)", "A C B"},
        {{2, 0}, "G(C A) B", "B A C"},
    };
    for (const auto& row : cases) {
        frame_ = std::make_unique<PageFrame>();
        items_.clear();
        SetUp();
        std::vector<PageItem*> members;
        std::string trace;
        for (int member : row.members) {
            members.push_back(&Item(static_cast<size_t>(member)));
            trace += members.back()->GetName();
        }
        SCOPED_TRACE(trace);
        Group("G", members);
        EXPECT_EQ(Items(frame()), row.items);
        EXPECT_EQ(Tree(frame()), row.tree);
    }
}

// A group that leaves the member holding it for the group around them is placed by that
// member's own leaves, not by its own.
TEST_F(PageFrameTest, AGroupLeavingItsHolderForTheOuterGroupKeepsItsOrder) {
    GroupItem& inner = Group("I", {&B(), &A()});
    GroupItem& holder = Group("O", {&C(), &inner});
    GroupItem& outer = Group("G", {&holder});
    EXPECT_EQ(Items(frame()), "G(O(C I(B A)))");
    ASSERT_TRUE(frame().AddToGroup(outer, inner, -1).IsOk());
    EXPECT_EQ(Items(frame()), "G(O(C) I(B A))");
    EXPECT_EQ(Tree(frame()), "A B C");
}

TEST_F(PageFrameTest, NestedGroupsUngroupIntoTheirParent) {
    GroupItem& outer = Group("O", {&C(), &B(), &A()});
    GroupItem& inner = NewGroup("I");
    ASSERT_TRUE(frame().AddItem(inner).IsOk());
    ASSERT_TRUE(frame().AddToGroup(inner, B(), -1).IsOk());
    ASSERT_TRUE(frame().AddToGroup(inner, A(), -1).IsOk());
    ASSERT_TRUE(frame().AddToGroup(outer, inner, -1).IsOk());
    EXPECT_EQ(Items(frame()), "O(C I(B A))");
    // The members go to the group that held I, at I's place, and not to the top level.
    ASSERT_TRUE(frame().Ungroup(inner).IsOk());
    EXPECT_EQ(Items(frame()), "O(C B A)");
    EXPECT_EQ(Tree(frame()), "A B C");
}

TEST_F(PageFrameTest, RemoveDissolvesAGroupLeftWithOneMember) {
    auto& d = *new LiveItem("D");
    ASSERT_TRUE(frame().AddItem(d).IsOk());
    Group("G", {&B(), &A()});
    EXPECT_EQ(Items(frame()), "D C G(B A)");
    // G would be left with B alone, so B takes its place in the list. A is deleted, which leaves
    // the three live items B, C and D; groups are not counted.
    ASSERT_TRUE(frame().RemoveItem(A()).IsOk());
    EXPECT_EQ(Items(frame()), "D C B");
    EXPECT_EQ(Tree(frame()), "B C D");
    EXPECT_EQ(LiveItem::live, 3);

    // Inside a parent group the last member takes the group's place there.
    GroupItem& outer = Group("O", {&C(), &B()});
    GroupItem& inner = NewGroup("I");
    ASSERT_TRUE(frame().AddItem(inner).IsOk());
    ASSERT_TRUE(frame().AddToGroup(inner, d, -1).IsOk());
    ASSERT_TRUE(frame().AddToGroup(outer, inner, 2).IsOk());
    auto& e = *new LiveItem("E");
    ASSERT_TRUE(frame().AddItem(e).IsOk());
    // E was added after D and is drawn later, so -1 puts it in front of D: I(E D).
    ASSERT_TRUE(frame().AddToGroup(inner, e, -1).IsOk());
    EXPECT_EQ(Items(frame()), "O(C I(E D) B)");
    ASSERT_TRUE(frame().RemoveItem(d).IsOk());
    EXPECT_EQ(Items(frame()), "O(C E B)");
    EXPECT_EQ(Tree(frame()), "B E C");

    // Removing a group removes its members' nodes.
    ASSERT_TRUE(frame().RemoveItem(outer).IsOk());
    EXPECT_EQ(Items(frame()), "");
    EXPECT_EQ(Tree(frame()), "");
    EXPECT_EQ(LiveItem::live, 0);
}

TEST_F(PageFrameTest, AddToGroupRefusesItemsOutsideTheFrameAndChangesNothing) {
    GroupItem& group = Group("G", {&B()});
    PageFrame other;
    auto& foreign = *new LiveItem("F");
    ASSERT_TRUE(other.AddItem(foreign).IsOk());
    LiveItem loose("L");
    // The item lives on the stack, so it is marked as not owned to keep reference counting from
    // deleting it. It is gone before TearDown checks the count.
    loose.SetOwned(false);

    EXPECT_TRUE(IsNotInList(frame().AddToGroup(group, foreign, 1)));
    EXPECT_TRUE(IsNotInList(frame().AddToGroup(group, loose, 1)));
    EXPECT_EQ(frame().AddToGroup(A(), C(), 1), BookError(BookError::TargetNotGroup));
    EXPECT_EQ(frame().AddToGroup(group, group, 1), BookError(BookError::TargetNotGroup));
    // A group cannot go into a group it holds.
    GroupItem& inner = Group("I", {&C()});
    ASSERT_TRUE(frame().AddToGroup(group, inner, 1).IsOk());
    EXPECT_EQ(frame().AddToGroup(inner, group, 1), BookError(BookError::TargetNotGroup));

    EXPECT_EQ(Items(frame()), "G(I(C) B) A");
    EXPECT_EQ(Tree(frame()), "A B C");
    EXPECT_EQ(Items(other), "F");
    EXPECT_EQ(foreign.GetParentGroup(), nullptr);

    // The only member moved within its own group keeps the group.
    ASSERT_TRUE(frame().AddToGroup(inner, C(), 1).IsOk());
    EXPECT_EQ(Items(frame()), "G(I(C) B) A");
}

TEST_F(PageFrameTest, EntryMovesKeepAnEntryWhoseTargetIsMissing) {
    FrameNode& root = frame().GetFrameTree();
    // Both references are used through all the moves below, so a move must relink the existing
    // entry and not make a new one.
    const FrameNodeListEntryBase& a = *root.FindItemEntry(A(), true);
    const FrameNodeListEntryBase& c = *root.FindItemEntry(C(), true);
    LiveItem outside("X");
    outside.SetOwned(false);

    // A target that is not in the tree is no error: the call succeeds and the entry stays where it
    // was.
    ASSERT_TRUE(frame().AttachEntryToItem(a, outside).IsOk());
    EXPECT_EQ(Tree(frame()), "A B C");
    ASSERT_TRUE(frame().AttachEntryToItem(a, C()).IsOk());
    EXPECT_EQ(Tree(frame()), "B C(A)");
    // The target lies inside the entry's own subtree.
    ASSERT_TRUE(frame().MoveEntryAfter(c, a).IsOk());
    EXPECT_EQ(Tree(frame()), "B C(A)");
    // After means drawn later: A leaves C's subtree and becomes the sibling following it.
    ASSERT_TRUE(frame().MoveEntryAfter(a, c).IsOk());
    EXPECT_EQ(Tree(frame()), "B C A");
    ASSERT_TRUE(frame().MoveEntryToBack(c).IsOk());
    EXPECT_EQ(Tree(frame()), "C B A");

    // The list only.
    int32_t oldIndex = -1;
    // Indexes here count from 0. The old index 2 shows that the tree moves above never touched the
    // list, which was still C B A; now the list changes and the tree does not.
    ASSERT_TRUE(frame().MoveItemToIndex(A(), 0, oldIndex).IsOk());
    EXPECT_EQ(oldIndex, 2);
    EXPECT_EQ(Items(frame()), "A C B");
    EXPECT_EQ(Tree(frame()), "C B A");
}

TEST_F(PageFrameTest, RebuildKeepsAGroupAsOneEntry) {
    Group("G", {&B(), &A()});
    // Adding and grouping kept the tree flat, A B C. The rebuild works from the list instead and
    // puts G's members under one top-level entry, with A at its head and B below, beside C.
    frame().RebuildFrameTree();
    EXPECT_EQ(Tree(frame()), "A(-(B)) C");
}

TEST_F(PageFrameTest, UniqueFlowNameFillsTheFirstGap) {
    EXPECT_EQ(frame().MakeUniqueFlowName(), "AutoPageFlow-1");
    for (const char* name : {"AutoPageFlow-1", "AutoPageFlow-3"}) {
        ASSERT_TRUE(frame().AddFlow(std::make_unique<PageFlowEntry>(name)).IsOk());
    }
    // Numbers 1 and 3 are taken, so the lowest free one is 2 and not 4. Asking for a name reserves
    // nothing: the first answer could still be added as a flow above.
    EXPECT_EQ(frame().MakeUniqueFlowName(), "AutoPageFlow-2");
    // The flow exists but has no segments, so it does not count as filled. The lookup below shows
    // that names are matched with their case.
    EXPECT_FALSE(frame().HasFilledFlow("AutoPageFlow-1"));
    EXPECT_EQ(frame().FindFlow("autopageflow-1"), nullptr);
}

TEST_F(PageFrameTest, HitsComeBackToFront) {
    // A at x 0..10, B at 100..110, C at 200..210; D overlaps A.
    auto& d = *new LiveItem("D", 5, 5);
    ASSERT_TRUE(frame().AddItem(d).IsOk());
    // The point (6, 6) lies in both A and D. They come in drawing order, A before D, the reverse
    // of the item list, whose order must stay untouched.
    ListPageItems& hits = frame().CollectHits(6, 6);
    EXPECT_EQ(frametest::DescribeList(hits), "A D");
    // x 150 falls in the gap between B, which ends at 110, and C, which starts at 200.
    EXPECT_EQ(frametest::DescribeList(frame().CollectHits(150, 5)), "");
    EXPECT_EQ(Items(frame()), "D C B A");
}

// A follower counts itself through its connection: the frame lets go of connections with the
// items, or the items never go.
TEST_F(PageFrameTest, ConnectedItemsGoWithTheFrame) {
    // A follows B, which will sit in a group, and C follows itself. D, inside that group, follows
    // A outside it, so the links cross the group's edge both ways.
    A().GetConnection().Connect(&A(), 0, &B(), 0);
    C().GetConnection().Connect(&C(), 0, &C(), 1);
    GroupItem& group = Group("G", {&B()});
    auto& d = *new LiveItem("D");
    ASSERT_TRUE(frame().AddItem(d).IsOk());
    ASSERT_TRUE(frame().AddToGroup(group, d, -1).IsOk());
    d.GetConnection().Connect(&d, 0, &A(), 0);

    ASSERT_TRUE(frame().RemoveItem(C()).IsOk());
    EXPECT_EQ(LiveItem::live, 3);
    // B and D go with their group. A loses its leader, so its connection must be cleared while A
    // itself stays, as the one live item.
    ASSERT_TRUE(frame().RemoveItem(group).IsOk());
    EXPECT_EQ(LiveItem::live, 1);
    EXPECT_FALSE(A().GetConnection().IsSet());
    // With a connection to itself, A would keep itself alive unless the frame clears the
    // connection when it is destroyed.
    A().GetConnection().Connect(&A(), 0, &A(), 0);
    frame_.reset();
    EXPECT_EQ(LiveItem::live, 0);
}

} // namespace
