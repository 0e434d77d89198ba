// Page flows: the name table they live in (bucket order, replacement, case), the chain of
// segments a frame joins and leaves, moving empty flows, and the stored forms.

#include "Book/Flows/PageFlow.h"
#include "Book/BookError.h"
#include "Book/Flows/PageFlowCursors.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/TextFrameItem.h"
#include "FrameTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using booktest::BoxItem;

// Tables are compared by their names in table order and chains by the addresses of their frames in
// chain order, so a wrong order fails just as a missing entry does.
class PageFlowTest : public booktest::PageItemFixture {
protected:
    // Frames must have an identity for a segment to be stored.
    static void Register(PageItem& item, int32_t id) {
        item.SetFileNameAndId(FileName("/books/flows.qmk"), id);
    }
    static std::vector<std::string> Names(const PageFlow& flows) {
        std::vector<std::string> names;
        for (const auto& [name, entry] : flows) {
            // The name comes from the entry and not from the key it is stored under.
            names.push_back(entry->GetName());
        }
        return names;
    }
    static std::vector<FrameItem*> Frames(const PageFlowEntry& flow) {
        std::vector<FrameItem*> frames;
        PageFlowFrameCursor cursor(flow);
        // The cursor answers null after the last frame, which ends the loop; an empty flow gives
        // an empty list.
        while (FrameItem* frame = cursor.NextFrame()) {
            frames.push_back(frame);
        }
        return frames;
    }
    static PageFlowEntry& Add(PageFlow& flows, const std::string& name) {
        auto entry = std::make_unique<PageFlowEntry>(name);
        // The reference is taken before the move, which leaves the pointer empty. It holds only as
        // long as the flow exists, so adding another flow of the same name ends it.
        PageFlowEntry& added = *entry;
        // EXPECT is needed here because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(flows.Insert(std::move(entry)).IsOk());
        return added;
    }
};

TEST_F(PageFlowTest, FlowsAreKeptByBucketThenInsertionAndFoundByExactName) {
    // Buckets of the names: Main 3, AutoPageFlow-11 4, Side 9, AutoPageFlow-1 12, flow and
    // story both 18.
    PageFlow flows;
    EXPECT_EQ(flows.BucketOf("flow"), 18u);
    EXPECT_EQ(flows.BucketOf("story"), 18u);
    // The names go in out of bucket order on purpose, and story goes in before flow, so that both
    // sorting rules show in the result.
    for (const char* name :
         {"story", "Main", "flow", "AutoPageFlow-11", "Side", "AutoPageFlow-1"}) {
        Add(flows, name);
    }
    // The buckets run 3, 4, 9, 12, 18, 18. In the shared bucket 18 story comes before flow because
    // it was inserted first, not because of its spelling.
    const std::vector<std::string> order = {"Main",           "AutoPageFlow-11", "Side",
                                            "AutoPageFlow-1", "story",           "flow"};
    EXPECT_EQ(Names(flows), order);
    EXPECT_EQ(flows.GetCount(), 6u);
    EXPECT_EQ(flows.FindByName("flow")->GetName(), "flow");
    // These names differ by case, by a trailing space, by a missing last letter or by being empty;
    // none of them may match.
    for (const char* other : {"Flow", "FLOW", "flow ", "flo", ""}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(flows.FindByName(other), nullptr);
    }

    // The stored order is the table order; reading it back keeps it.
    const std::string stored = booktest::StoredBytes(flows);
    coll::MemoryBinaryStream in(stored);
    PageFlow read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    // Two entries share a bucket, so this also shows that reading doesn't turn round the order
    // within a bucket.
    EXPECT_EQ(Names(read), order);
    EXPECT_TRUE(read.Equals(flows));
    EXPECT_EQ(booktest::StoredBytes(read), stored);
}

TEST_F(PageFlowTest, AFlowOfAnEqualNameReplacesTheOldOneAndItsFramesLeaveIt) {
    // The frames are declared before the table and so are destroyed after it: a flow that goes
    // away still resets the links of its frames.
    TextFrameItem a, b, kept;
    PageFlow flows;
    // story shares bucket 18 with flow and goes in first, so the check on the order below can tell
    // whether the replacement keeps its place within the bucket.
    Add(flows, "story");
    PageFlowEntry& old = Add(flows, "flow");
    Add(flows, "Main");
    ASSERT_TRUE(old.InsertSegment(a, -1).IsOk());
    ASSERT_TRUE(old.InsertSegment(b, -1).IsOk());
    ASSERT_EQ(a.GetPageFlow(), &old);

    auto replacement = std::make_unique<PageFlowEntry>("flow");
    ASSERT_TRUE(replacement->InsertSegment(kept, -1).IsOk());
    PageFlowEntry* const added = replacement.get();
    // The old flow is destroyed by this call, so the reference old must not be used from here on;
    // the checks go through the frames and the table instead.
    ASSERT_TRUE(flows.Insert(std::move(replacement)).IsOk());

    EXPECT_EQ(flows.GetCount(), 3u);
    EXPECT_EQ(flows.FindByName("flow"), added);
    // Same place in the table as the replaced one.
    EXPECT_EQ(Names(flows), (std::vector<std::string>{"Main", "story", "flow"}));
    // The replaced flow is gone: its frames name no flow, the new one's frame keeps its link.
    EXPECT_EQ(a.GetPageFlow(), nullptr);
    EXPECT_EQ(b.GetPageFlow(), nullptr);
    EXPECT_EQ(kept.GetPageFlow(), added);
}

TEST_F(PageFlowTest, AFrameJoinsAtItsPositionAndBelongsToOneFlowAtATime) {
    TextFrameItem a, b, c, d;
    PageFlowEntry first("first"), second("second");
    ASSERT_TRUE(first.InsertSegment(a, -1).IsOk());
    ASSERT_TRUE(first.InsertSegment(b, 1000).IsOk()); // past the end appends
    ASSERT_TRUE(first.InsertSegment(c, 1).IsOk());    // before the first
    ASSERT_TRUE(first.InsertSegment(d, 4).IsOk());    // count + 1 appends
    // The chain grows as a, then a b, then c a b, then c a b d. Insert positions count from 1, and
    // -1 or a position past the end appends.
    EXPECT_EQ(Frames(first), (std::vector<FrameItem*>{&c, &a, &b, &d}));

    // Joining another flow takes the frame out of the first.
    ASSERT_TRUE(second.InsertSegment(a, -1).IsOk());
    EXPECT_EQ(a.GetPageFlow(), &second);
    // The remaining frames close up and keep their order.
    EXPECT_EQ(Frames(first), (std::vector<FrameItem*>{&c, &b, &d}));
    EXPECT_EQ(first.FindSegment(a), nullptr);
    EXPECT_EQ(second.FindSegment(a), second.SegmentAt(0));

    // The first argument is the frame that joins, the second the one it follows. Here b also
    // leaves its old flow without a separate call.
    ASSERT_TRUE(second.InsertSegmentAfter(b, a).IsOk());
    EXPECT_EQ(Frames(second), (std::vector<FrameItem*>{&a, &b}));
    EXPECT_EQ(Frames(first), (std::vector<FrameItem*>{&c, &d}));

    ASSERT_TRUE(second.RemoveSegment(a).IsOk());
    EXPECT_EQ(a.GetPageFlow(), nullptr);
    // Removing a frame that is no longer in the flow is an error, not a silent success.
    EXPECT_EQ(second.RemoveSegment(a), BookError(BookError::NoSegmentInFlow));
    // first now holds c and d. SegmentAt counts from 0, unlike the insert positions, so 2 is one
    // past the end and answers null.
    EXPECT_EQ(first.SegmentAt(2), nullptr);
}

TEST_F(PageFlowTest, FailedInsertionsChangeNothing) {
    TextFrameItem inFirst, stranger, anchor;
    PageFlowEntry first("first"), second("second");
    ASSERT_TRUE(first.InsertSegment(inFirst, -1).IsOk());
    ASSERT_TRUE(second.InsertSegment(anchor, -1).IsOk());

    // Position 0 is neither -1 nor a position counted from 1, so it is refused. inFirst is in
    // another flow here, and the refusal must not cost it that place.
    EXPECT_EQ(second.InsertSegment(inFirst, 0), BookError(BookError::NoSuchEntry));
    // The anchor has to be in the flow that is asked: stranger is in no flow at all, and in the
    // next call inFirst is in first, not in second.
    EXPECT_EQ(second.InsertSegmentAfter(inFirst, stranger), BookError(BookError::NoSegmentInFlow));
    EXPECT_EQ(second.InsertSegmentAfter(inFirst, inFirst), BookError(BookError::NoSegmentInFlow));
    EXPECT_EQ(inFirst.GetPageFlow(), &first);
    EXPECT_EQ(Frames(first), (std::vector<FrameItem*>{&inFirst}));
    EXPECT_EQ(Frames(second), (std::vector<FrameItem*>{&anchor}));

    BoxItem notFramed(0, 0, 10, 10);
    // AddItem takes any page item and so has to refuse one that is not a frame.
    EXPECT_EQ(second.AddItem(notFramed, -1), BookError(BookError::NoFrame));
    EXPECT_EQ(second.SegmentOfItem(notFramed), nullptr);
}

TEST_F(PageFlowTest, OnlyFlowsWithoutFramesMoveOver) {
    TextFrameItem a, b;
    PageFlow flows;
    // Two flows have a frame and two have none, mixed in insertion order, so the move has to pick
    // them out and can't simply take a run of neighbours.
    ASSERT_TRUE(Add(flows, "Main").InsertSegment(a, -1).IsOk());
    PageFlowEntry& empty = Add(flows, "flow");
    Add(flows, "story");
    ASSERT_TRUE(Add(flows, "Side").InsertSegment(b, -1).IsOk());

    PageFlow target;
    ASSERT_TRUE(flows.MoveEmptyFlows(target).IsOk());
    EXPECT_EQ(Names(flows), (std::vector<std::string>{"Main", "Side"}));
    EXPECT_EQ(Names(target), (std::vector<std::string>{"flow", "story"})); // insertion order
    // The address is the same as before: the flow object itself changes tables and isn't copied,
    // so references to it stay valid.
    EXPECT_EQ(target.FindByName("flow"), &empty);

    // Nothing empty is left to move.
    PageFlow none;
    ASSERT_TRUE(flows.MoveEmptyFlows(none).IsOk());
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(flows.GetCount(), 2u);
    // Both flows in target are without frames, so a move can empty a table completely.
    ASSERT_TRUE(target.MoveEmptyFlows(none).IsOk());
    EXPECT_EQ(target.GetCount(), 0u);
    EXPECT_EQ(none.GetCount(), 2u);
}

TEST_F(PageFlowTest, ACopyOfAPageFrameChainsTheCopiedFrames) {
    ListPageItems items;
    auto* a = new TextFrameItem();
    auto* b = new TextFrameItem();
    items.InsertItemAt(a, -1);
    items.InsertItemAt(b, -1);
    PageFlow flows;
    PageFlowEntry& story = Add(flows, "story");
    ASSERT_TRUE(story.InsertSegment(*a, -1).IsOk());
    ASSERT_TRUE(story.InsertSegment(*b, -1).IsOk());
    booktest::ArticleFlowStandIn article;
    // The link is set on the original only so that the check on the copy can show it isn't carried
    // over.
    story.SetArticleFlow(&article);

    // Items first, so the copied segments find the copied frames; the copies outlive the
    // context.
    std::unique_ptr<ListPageItems> copiedItems;
    std::unique_ptr<PageFlow> copied;
    {
        // Both copies must use the same context: it is where copying the flows finds the frames
        // that copying the items has made.
        CloneContext context;
        copiedItems = std::make_unique<ListPageItems>(nullptr, items, context);
        copied = std::make_unique<PageFlow>(flows, context);
    }
    PageFlowEntry* copy = copied->FindByName("story");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetArticleFlow(), nullptr);
    const std::vector<FrameItem*> frames = Frames(*copy);
    ASSERT_EQ(frames.size(), 2u);
    // The copied chain has to point to the frames of the copied list; pointing to a or b would tie
    // the copy to the original page.
    EXPECT_EQ(frames[0], copiedItems->ItemAt(0));
    EXPECT_EQ(frames[1], copiedItems->ItemAt(1));
    EXPECT_EQ(frames[0]->GetPageFlow(), copy);
    // Copying must not take the original frames out of their flow.
    EXPECT_EQ(a->GetPageFlow(), &story);
    // The copies count as equal although only the original has an article flow, so that link plays
    // no part in the comparison.
    EXPECT_TRUE(copied->Equals(flows));
}

} // namespace
