// The output walk of a frame tree onto a recording page renderer: the order of levels,
// drawings and combinations, nodes without items, and the answers of the two ends.

#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/IdNameRef.h"
#include "FrameTesting.h"
#include "Graphic/RecordingPageRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frametest::NamedItem;
using Calls = std::vector<std::string>;

// Checks which renderer calls a frame tree turns into, and in what order. The tests build a tree,
// run it through CallbackBinding's IsReady and compare the recorded calls with a list that Join
// puts together from literal calls and the results of Drawn. Drawn renders an item by itself, so
// the expectations follow the walk and do not depend on how an item draws. A gtest fixture is
// built anew for each test, so the shared renderer carries no calls over from another one.
class CallbackBindingTest : public frametest::FrameFixture {
protected:
    // What the item puts on a renderer when it draws itself.
    static Calls Drawn(PageItem& item) {
        // This local hides the fixture's renderer, so drawing for the expectation adds nothing to
        // the calls under test.
        RecordingPageRenderer renderer;
        EXPECT_TRUE(item.Render(renderer).IsOk());
        return renderer.calls;
    }
    static Calls Join(std::initializer_list<Calls> parts) {
        Calls all;
        for (const Calls& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    NamedItem a{"A", 0, 0, 10, 10};
    NamedItem b{"B", 20, 0, 10, 10};
    NamedItem c{"C", 40, 0, 10, 10};
    RecordingPageRenderer renderer;
};

TEST_F(CallbackBindingTest, ANodeWithoutChildrenEntersItsLevelAndDraws) {
    FrameNode node(&a);
    EXPECT_EQ(CallbackBinding(node, renderer).IsReady(), 1);
    EXPECT_EQ(renderer.calls,
              Join({{"ResetObjects", "SetClipDepth 0"}, Drawn(a), {"FinishAndRender"}}));
}

TEST_F(CallbackBindingTest, ChildrenAreWalkedDepthFirstAndCombinedAtTheParentsDepth) {
    FrameNode node(&a);
    // AppendNode returns the new child, so the chained call files C under B and not beside it.
    node.AppendNode(IdNameRef(1, "fade"), &b).AppendNode(IdNameRef(2, ""), &c);
    node.AppendNode(IdNameRef(), &c);
    EXPECT_EQ(CallbackBinding(node, renderer).IsReady(), 1);
    // ComposeChild shows the entry's id, its name and the parent's depth, and comes after the
    // child's whole subtree: C under B gives 2 '' 1, then B under A gives 1 'fade' 0. The second C
    // sets depth 1 again, because the walk had gone down to 2.
    EXPECT_EQ(renderer.calls,
              Join({{"ResetObjects", "SetClipDepth 0"},
                    Drawn(a),
                    {"SetClipDepth 1"},
                    Drawn(b),
                    {"SetClipDepth 2"},
                    Drawn(c),
                    {"ComposeChild 2 '' 1", "ComposeChild 1 'fade' 0", "SetClipDepth 1"},
                    Drawn(c),
                    {"ComposeChild 0 '' 0", "FinishAndRender"}}));
}

TEST_F(CallbackBindingTest, ANodeWithoutItemDrawsNothingButItsChildrenDo) {
    FrameNode page;
    FrameNode master;
    master.AppendNode(IdNameRef(), &a);
    ASSERT_TRUE(page.LinkNode(IdNameRef(), master));
    page.AppendNode(IdNameRef(), &b);
    EXPECT_EQ(CallbackBinding(page, renderer).IsReady(), 1);
    // The page and the master have no item, yet each sets its depth and the master is combined
    // like any child: A is drawn at depth 2 and reaches the page through two ComposeChild calls.
    EXPECT_EQ(renderer.calls,
              Join({{"ResetObjects", "SetClipDepth 0", "SetClipDepth 1", "SetClipDepth 2"},
                    Drawn(a),
                    {"ComposeChild 0 '' 1", "ComposeChild 0 '' 0", "SetClipDepth 1"},
                    Drawn(b),
                    {"ComposeChild 0 '' 0", "FinishAndRender"}}));
}

TEST_F(CallbackBindingTest, EveryStepRunsAndEitherEndFailingFailsTheOutput) {
    struct Case {
        int32_t reset;
        int32_t finish;
        int32_t ready;
    };
    // Any non-zero answer counts as success, so 7 and -1 give 1, while a zero from either end
    // gives 0.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{0, 0, 0}, Case{7, -1, 1}}) {
        SCOPED_TRACE(std::to_string(c.reset) + " " + std::to_string(c.finish));
        RecordingPageRenderer failing;
        failing.resetAnswer = c.reset;
        failing.finishAnswer = c.finish;
        FrameNode node(&a);
        EXPECT_EQ(CallbackBinding(node, failing).IsReady(), c.ready);
        // The calls are the same in all four cases: a failed reset does not cut the walk short.
        EXPECT_EQ(failing.calls,
                  Join({{"ResetObjects", "SetClipDepth 0"}, Drawn(a), {"FinishAndRender"}}));
    }
}

TEST_F(CallbackBindingTest, APageWithANestedGroupDrawsTheGroupsNodes) {
    // The group holds A, an inner group of B and C, and D (front to back).
    GroupItem group;
    (void)group.SetGroupId(4);
    auto* inner = new GroupItem;
    (void)inner->SetGroupId(5);
    // Made with new because AddMemberAt hands them to their group; the pointers stay usable below
    // as long as the group lives.
    auto* memberA = new NamedItem("A", 0, 0, 10, 10);
    auto* memberB = new NamedItem("B", 10, 0, 10, 10);
    auto* memberC = new NamedItem("C", 20, 0, 10, 10);
    auto* memberD = new NamedItem("D", 30, 0, 10, 10);
    ASSERT_TRUE(group.AddMemberAt(*memberA, -1).IsOk());
    ASSERT_TRUE(group.AddMemberAt(*inner, -1).IsOk());
    ASSERT_TRUE(inner->AddMemberAt(*memberB, -1).IsOk());
    ASSERT_TRUE(inner->AddMemberAt(*memberC, -1).IsOk());
    ASSERT_TRUE(group.AddMemberAt(*memberD, -1).IsOk());

    FrameNode page;
    page.AppendNode(IdNameRef(), &a);
    (void)page.AdoptNode(IdNameRef(), group.MakeFrameNode());
    EXPECT_EQ(CallbackBinding(page, renderer).IsReady(), 1);
    // Members are drawn back to front: D, C, B, A. The rearmost member's node stands for its
    // group, here D at depth 1, and the other members hang below it under a node without item,
    // filed under the group's id. That node is at depth 2 for group 4, giving ComposeChild 4 '' 1,
    // and at depth 4 for group 5, below C, giving ComposeChild 5 '' 3.
    EXPECT_EQ(renderer.calls, Join({{"ResetObjects", "SetClipDepth 0", "SetClipDepth 1"},
                                    Drawn(a),
                                    {"ComposeChild 0 '' 0", "SetClipDepth 1"},
                                    Drawn(*memberD),
                                    {"SetClipDepth 2", "SetClipDepth 3"},
                                    Drawn(*memberC),
                                    {"SetClipDepth 4", "SetClipDepth 5"},
                                    Drawn(*memberB),
                                    {"ComposeChild 0 '' 4", "ComposeChild 5 '' 3",
                                     "ComposeChild 0 '' 2", "SetClipDepth 3"},
                                    Drawn(*memberA),
                                    {"ComposeChild 0 '' 2", "ComposeChild 4 '' 1",
                                     "ComposeChild 0 '' 0", "FinishAndRender"}}));
}

} // namespace
