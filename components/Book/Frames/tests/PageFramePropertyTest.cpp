// Random sequences of z-order, group and ungroup steps on a page frame: afterwards the tree's
// top level is the item list's leaves in reverse, every item stands in exactly one place, and
// no item outlives the frame.

#include "Book/Frames/PageFrame.h"
#include "Book/Frames/PageFrameLeaves.h"
#include "PageFrameTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using frametest::LiveItem;

// Runs many short random histories, each on a fresh frame and with a generator seeded by the run
// number. Step collects the items anew, picks two of them, tries one operation and answers a text
// that is added to the trace. Check then builds the expected tree text from the item list, so the
// two orders are compared with each other and no separate model is kept. Refused operations are
// welcome: their results are dropped, and what counts is that the frame still agrees with itself.
constexpr int kItems = 6;
constexpr int kSteps = 40;
constexpr int kRuns = 300;

// Lists an item before its members and counts how often it is met. The recursion has no guard of
// its own, so it relies on no group holding itself.
void CollectAll(const ListPageItems& list, std::map<const PageItem*, int>& seen,
                std::vector<PageItem*>& all) {
    for (size_t i = 0; i < list.GetCount(); ++i) {
        PageItem* item = list.ItemAt(i);
        all.push_back(item);
        ++seen[item];
        if (const ListPageItems* members = item->GetMemberList()) {
            CollectAll(*members, seen, all);
        }
    }
}

class PageFramePropertyTest : public frametest::FrameFixture {
protected:
    std::vector<PageItem*> AllItems() {
        std::map<const PageItem*, int> seen;
        std::vector<PageItem*> all;
        CollectAll(frame_->GetItems(), seen, all);
        for (const auto& [item, count] : seen) {
            // Checked on every call, so Step also tests this before it changes anything.
            EXPECT_EQ(count, 1) << item->GetName();
        }
        return all;
    }

    std::vector<PageItem*> Groups() {
        std::vector<PageItem*> groups;
        for (PageItem* item : AllItems()) {
            if (item->IsGroup()) {
                groups.push_back(item);
            }
        }
        return groups;
    }

    void Check(const std::string& trace) {
        SCOPED_TRACE(trace);
        std::vector<PageItem*> leaves;
        for (size_t i = 0; i < frame_->GetItems().GetCount(); ++i) {
            // A group adds its leaves at its own place in the list, so groups leave no name of
            // their own in the expected text.
            pageframe::CollectLeaves(*frame_->GetItems().ItemAt(i), leaves);
        }
        std::string expected;
        // Top-level leaves a, b, c in the item list must read "c b a" in the tree.
        for (auto leaf = leaves.rbegin(); leaf != leaves.rend(); ++leaf) {
            expected += (expected.empty() ? "" : " ") + (*leaf)->GetName();
        }
        ASSERT_EQ(frametest::Tree(*frame_), expected) << frametest::Items(*frame_);
        for (PageItem* item : AllItems()) {
            const PageItemInterface* parent = item->GetParentGroup();
            if (parent == nullptr) {
                // IndexOf gives -1 for an item not in the list, so a nested item that has lost its
                // parent pointer fails here.
                EXPECT_GE(frame_->GetItems().IndexOf(item), 0);
            }
            // The first test lets leaves through before their member list, which is null, is
            // touched.
            EXPECT_TRUE(!item->IsGroup() || item->GetMemberList()->GetCount() != 0);
        }
        // Equal numbers mean that no leaf has been destroyed too early or left alive outside the
        // frame.
        EXPECT_EQ(LiveItem::live, static_cast<int>(leaves.size()));
    }

    // One step picked by the generator; answers a short name for the trace.
    std::string Step(std::mt19937& random) {
        const std::vector<PageItem*> all = AllItems();
        // Needs a non-empty list. The six leaves stay in the frame through all steps, but there
        // may be no groups, so the cases that pick a group test for that first.
        const auto pick = [&](const std::vector<PageItem*>& from) {
            return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
        };
        PageItem& item = *pick(all);
        // May be the same item as the first, or a group that holds it.
        PageItem& other = *pick(all);
        // A step may remove either when it empties a group; a removed item is refused.
        const VirtualRef<PageItem> holdItem(&item);
        const VirtualRef<PageItem> holdOther(&other);
        const std::vector<PageItem*> groups = Groups();
        switch (std::uniform_int_distribution<int>(0, 8)(random)) {
        case 0:
            (void)frame_->BringToFront(item);
            return "front " + item.GetName();
        case 1:
            (void)frame_->SendToBack(item);
            return "back " + item.GetName();
        case 2:
            (void)frame_->BringForward(item);
            return "forward " + item.GetName();
        case 3:
            (void)frame_->SendBackward(item);
            return "backward " + item.GetName();
        case 4:
            (void)frame_->PlaceInFront(item, other);
            return "place " + item.GetName() + " " + other.GetName();
        case 5: {
            // A new group of two items, added at the front. Moving the other item may
            // dissolve the new group when that empties the first item.
            const std::string name = "G" + std::to_string(++groups_);
            const std::string step = name + "(" + item.GetName() + " " + other.GetName() + ")";
            GroupItem& group = frametest::NewGroup(name);
            const VirtualRef<PageItem> hold(&group);
            (void)frame_->AddItem(group);
            (void)frame_->AddToGroup(group, item, 1);
            // When both picks are the same item, or the second add is refused, the new group is
            // taken apart again below.
            if (&other != &item) {
                if (frame_->AddToGroup(group, other, -1).IsOk()) {
                    return step;
                }
            }
            (void)frame_->Ungroup(group);
            return "ungrouped " + name;
        }
        case 6:
            if (groups.empty()) {
                return "-";
            }
            (void)frame_->Ungroup(*pick(groups));
            return "ungroup";
        case 7: {
            if (groups.empty()) {
                return "-";
            }
            // The group may be the item itself or lie inside it, which must leave both orders
            // intact.
            PageItem& group = *pick(groups);
            // From -1, which appends, to 4, which can lie past the end of a small group.
            const int32_t position = std::uniform_int_distribution<int32_t>(-1, 4)(random);
            (void)frame_->AddToGroup(group, item, position);
            return "into " + group.GetName() + " " + item.GetName() + "@" +
                   std::to_string(position);
        }
        default: {
            PageItemInterface* parent = item.GetParentGroup();
            if (parent == nullptr) {
                return "-";
            }
            (void)frame_->RemoveFromGroup(*parent, item);
            // A group left empty has no place in the tree: it goes.
            if (parent->GetMemberList()->GetCount() == 0) {
                (void)frame_->RemoveItem(*parent);
            }
            return "out " + item.GetName();
        }
        }
    }

    std::unique_ptr<PageFrame> frame_;
    int groups_ = 0;
};

TEST_F(PageFramePropertyTest, RandomStepsKeepBothOrdersTogether) {
    for (int run = 0; run < kRuns; ++run) {
        // The run number in the trace is the seed, so a failing run can be repeated by itself.
        std::mt19937 random(static_cast<uint32_t>(run));
        frame_ = std::make_unique<PageFrame>();
        for (int i = 0; i < kItems; ++i) {
            // The frame takes over the new item; the count of live items after the reset below
            // confirms it.
            ASSERT_TRUE(frame_->AddItem(*new LiveItem(std::string(1, char('a' + i)))).IsOk());
        }
        std::string trace = "run " + std::to_string(run) + ":";
        for (int step = 0; step < kSteps; ++step) {
            trace += " " + Step(random);
            Check(trace);
            // A failed ASSERT_EQ in Check returns from Check alone, so the loop has to be left
            // here.
            if (HasFailure()) {
                return;
            }
        }
        frame_.reset();
        // The count is shared by all runs, and a leftover item would upset the comparison in Check
        // for the next one.
        ASSERT_EQ(LiveItem::live, 0) << trace;
    }
}

} // namespace
