// The set reference: its cursor over the frame set, the frames it adds, its section, its copy
// and its record.

#include "Book/BookError.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Graphic/Image.h"
#include "SetsTesting.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using setstest::LiveItem;
using setstest::NewFrame;
using setstest::NewSet;
using setstest::Shown;
using setstest::StoredBytes;

// NewSet returns a set that nothing owns, and the reference built on it takes it over. The
// fixture's count of live items therefore also tells whether each reference deleted its set.
class SetRefTest : public setstest::SetsFixture {};

TEST_F(SetRefTest, NextFrameWrapsAndNeedsTwoFrames) {
    struct Case {
        const char* frames;
        int32_t start;
        int steps;
        bool moved;
        const char* shown;
    };
    // Four steps from index 1 of three frames go through 2, 0, 1 and 2, so c is shown. A single
    // frame has no other to move to, so the call answers false and keeps it shown.
    const Case cases[] = {
        // `steps` calls of NextFrame from the frame at `start` (-1: none shown).
        {"a", 0, 1, false, "[a]"},      {"abc", 0, 1, true, "a [b] c"},
        {"abc", 2, 1, true, "[a] b c"}, {"abc", 1, 4, true, "a b [c]"},
        {"ab", -1, 1, true, "[a] b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " from " << c.start);
        SetRef ref(NewSet(c.frames));
        if (c.start < 0) {
            PageFrame outside;
            // Seeking a frame that is not in the set leaves none shown, which is how a case gets
            // its start of -1.
            ref.SeekTo(outside);
        } else {
            ref.SeekTo(*ref.GetFrameSet()->FrameAt(static_cast<size_t>(c.start)));
        }
        bool moved = false;
        for (int i = 0; i < c.steps; ++i) {
            moved = ref.NextFrame();
        }
        // This is the answer of the last call only, but the cases with a single step make it the
        // answer of that step.
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(Shown(ref), c.shown);
    }
}

TEST_F(SetRefTest, RemovingTheShownFrameShowsTheFirst) {
    for (size_t removed : {size_t{0}, size_t{1}, size_t{2}}) {
        SCOPED_TRACE(removed);
        SetRef ref(NewSet("abc"));
        ref.SeekTo(*ref.GetFrameSet()->FrameAt(removed));
        const int live = LiveItem::live;
        EXPECT_TRUE(ref.RemoveCurrentFrame());
        EXPECT_EQ(LiveItem::live, live - 1);
        // Indexed by the place removed: taking out a (0) shows b, and taking out b (1) or c (2)
        // shows a. The shown frame is the first one left, not the neighbour of the removed one.
        const std::string left[] = {"[b] c", "[a] c", "[a] b"};
        EXPECT_EQ(Shown(ref), left[removed]);
    }
}

// A frame the page no longer shows is out of its story's reach: the story lays its text out and
// places (and frees) its image only in the frames shown. What the left frame showed goes with it,
// or it would go on pointing at an image its story has since freed.
TEST_F(SetRefTest, TheFrameAPageLeavesShowsNothingOfItsStory) {
    // The story and the picture outlive every reference made in the loop. When an item lets go of
    // them, it is because the page moved on, not because they were destroyed.
    Text story(u"Hello");
    Image picture;
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "other frame selected" : "next frame shown");
        SetRef ref(NewSet("ab"));
        PageFrame& left = *ref.GetFrameSet()->FrameAt(0);
        auto* image = new ImageFrameItem;
        auto* text = new TextFrameItem;
        ASSERT_TRUE(left.AddItem(*image).IsOk());
        ASSERT_TRUE(left.AddItem(*text).IsOk());
        ASSERT_TRUE(image->SetShownImage(&picture).IsOk());
        text->GetTextRange() = TextRange(story.PositionAt(0), story.PositionAt(3));

        // There are two ways to leave a frame, choosing another and stepping on. Both have to
        // clear the image and the text range of the frame left behind.
        if (selected) {
            ref.SelectFrame(*ref.GetFrameSet()->FrameAt(1));
        } else {
            ASSERT_TRUE(ref.NextFrame());
        }
        EXPECT_EQ(Shown(ref), "a [b]");
        EXPECT_EQ(image->GetShownImage(), nullptr);
        EXPECT_FALSE(text->GetTextRange().Start().IsValid());
    }
}

TEST_F(SetRefTest, WithoutAFrameShownNothingBreaks) {
    SetRef single(NewSet("a"));
    // The last frame of a set cannot be removed through the reference: the call answers false and
    // the frame stays shown.
    EXPECT_FALSE(single.RemoveCurrentFrame());
    EXPECT_FALSE(single.NextFrame());
    EXPECT_EQ(Shown(single), "[a]");

    SetRef none;
    EXPECT_EQ(none.GetCurrentFrame(), nullptr);
    EXPECT_FALSE(none.NextFrame());
    EXPECT_FALSE(none.RemoveCurrentFrame());
    PageFrame& orphan = NewFrame("x");
    EXPECT_EQ(none.AddFrame(orphan, -1), BookError(BookError::NoSuchPageFrame));
    // The failed AddFrame did not take the frame over, so it still belongs to the caller. Without
    // this delete its item would stay alive and the fixture would fail the test.
    delete &orphan;

    SetRef lost(NewSet("abc"));
    PageFrame outside;
    // Selecting a frame from outside the set does not keep the old one shown; the reference then
    // shows none, and there is nothing for RemoveCurrentFrame to remove.
    lost.SelectFrame(outside);
    EXPECT_EQ(lost.GetCurrentFrame(), nullptr);
    EXPECT_FALSE(lost.RemoveCurrentFrame());
    EXPECT_EQ(Shown(lost), "a b c");
    // A set that lost frames under the cursor shows none.
    lost.SeekTo(*lost.GetFrameSet()->FrameAt(2));
    ASSERT_TRUE(lost.GetFrameSet()->RemoveFrame(*lost.GetFrameSet()->FrameAt(2)).IsOk());
    EXPECT_EQ(lost.GetCurrentFrame(), nullptr);
    EXPECT_TRUE(lost.NextFrame());
    EXPECT_EQ(Shown(lost), "[a] b");
}

TEST_F(SetRefTest, AddedFramesAreShownUnlessOnlyReferenced) {
    SetRef ref(NewSet("ab"));
    ASSERT_TRUE(ref.AddFrame(NewFrame("x"), 2).IsOk());
    EXPECT_EQ(Shown(ref), "a [x] b");
    PageFrame shared;
    shared.SetName("s");
    // Inserting at position 1 moves x from index 1 to index 2. The reference has to go on showing
    // x, not whatever frame now stands at the old index.
    ASSERT_TRUE(ref.AddFrameReference(shared, 1).IsOk());
    EXPECT_EQ(Shown(ref), "s a [x] b");
    // The same frame enters the set a second time and is counted twice. Unlike AddFrameReference,
    // this call also shows the frame it adds.
    ASSERT_TRUE(ref.AddSharedFrame(shared, -1).IsOk());
    EXPECT_EQ(ref.GetCurrentFrame(), &shared);
    EXPECT_EQ(shared.RefCount(), 2);
    // Each call takes out one entry, so two are needed. Both must go before the test ends, because
    // the frame on the stack is destroyed before the reference and its set.
    EXPECT_EQ(ref.GetFrameSet()->RemoveFrame(shared), UT_TypedError::Ok());
    EXPECT_EQ(ref.GetFrameSet()->RemoveFrame(shared), UT_TypedError::Ok());
}

TEST_F(SetRefTest, TheSectionIsToldOnlyWhenThePageShowsAnotherFrame) {
    setstest::CountingBundle bundle;
    ListSetRefs list(&bundle);
    SetRef& ref = list.AddNewSetRef(NewSet("ab"), -1);
    ref.GetFrameSet()->SetOwned(true);
    EXPECT_EQ(ref.GetBundle(), &bundle);
    EXPECT_TRUE(ref.NextFrame());
    ref.SelectFrame(*ref.GetFrameSet()->FrameAt(0));
    EXPECT_TRUE(ref.RemoveCurrentFrame());
    EXPECT_FALSE(ref.NextFrame());
    // The three changes are a to b by stepping, b to a by selecting, and a to b by removing a. The
    // last NextFrame finds a single frame, changes nothing and tells the section nothing.
    EXPECT_EQ(bundle.relinks, 3);
    EXPECT_EQ(bundle.relayouts, 3);

    // A reference outside a list has no section to tell; it still moves, and the counters of the
    // other section stay at 3.
    SetRef alone(NewSet("ab"));
    EXPECT_TRUE(alone.NextFrame());
    EXPECT_FALSE(alone.HasBundle());
    EXPECT_EQ(bundle.relinks, 3);
}

TEST_F(SetRefTest, ACopyShowsItsFirstFrameOfItsOwnSet) {
    SetRef source(NewSet("abc"), PagePlacement{4, PagePlacement::AtPageNumber});
    // The source is moved to b so that a copy starting at its first frame can be told from one
    // that took over the shown frame.
    source.NextFrame();
    std::unique_ptr<SetRef> copy;
    {
        CloneContext context;
        copy = std::make_unique<SetRef>(source, context);
    }
    EXPECT_EQ(Shown(*copy), "[a] b c");
    EXPECT_EQ(Shown(source), "a [b] c");
    EXPECT_NE(copy->GetFrameSet(), source.GetFrameSet());
    EXPECT_TRUE(copy->OwnsFrameSet());
    // The two are equal although the source shows b and the copy shows a: the shown frame does not
    // count in the comparison.
    EXPECT_TRUE(copy->Equals(source));
    EXPECT_EQ(copy->GetPlacement(), source.GetPlacement());
    EXPECT_EQ(copy->GetFrameSet()->GetShownBy(), copy.get());
    EXPECT_EQ(source.GetFrameSet()->GetShownBy(), &source);
}

TEST_F(SetRefTest, ARecordRestoresTheShownFrame) {
    struct Case {
        int steps;
        const char* shown;
    };
    const Case cases[] = {{0, "[a] b c"}, {1, "a [b] c"}, {2, "a b [c]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        SetRef ref(NewSet("abc"));
        for (int i = 0; i < c.steps; ++i) {
            ref.NextFrame();
        }
        const std::string first = StoredBytes(ref);
        coll::MemoryBinaryStream in(first);
        SetRef back;
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
        EXPECT_EQ(Shown(back), c.shown);
        EXPECT_TRUE(back.OwnsFrameSet());
        EXPECT_EQ(StoredBytes(back), first);
    }
}

TEST_F(SetRefTest, ARecordWithoutAShownFrameShowsTheFirstAndOneOutsideTheSetNone) {
    SetRef none;
    // The target already owns a set with the frame z. Reading a record without a set has to drop
    // it, and Shown then writes a dash.
    SetRef back(NewSet("z"));
    coll::MemoryBinaryStream noSet(StoredBytes(none));
    ASSERT_TRUE(back.ReadVersioned(noSet).IsOk());
    EXPECT_EQ(Shown(back), "-");

    SetRef lost(NewSet("ab"));
    PageFrame outside;
    // Here the set is stored but the shown frame is null, a case the read answers by showing the
    // first frame.
    lost.SeekTo(outside);
    coll::MemoryBinaryStream noFrame(StoredBytes(lost));
    ASSERT_TRUE(back.ReadVersioned(noFrame).IsOk());
    EXPECT_EQ(Shown(back), "[a] b");

    // The record of `lost` with a shown frame that is registered (stored with `other`) but in
    // no frame of the set.
    SetRef other(NewSet("xy"));
    (void)StoredBytes(other);
    PersistentRef<PageFrame> foreign(other.GetFrameSet()->FrameAt(1));
    PersistentRef<PageFrame> noShown;
    std::string bytes = StoredBytes(lost);
    // The shown frame is the last part of the record. Cutting off as many bytes as an empty
    // reference takes leaves the record just before it, ready for the foreign frame to be put in
    // its place.
    bytes.resize(bytes.size() - StoredBytes(noShown).size());
    coll::MemoryBinaryStream damaged(bytes + StoredBytes(foreign));
    ASSERT_TRUE(back.ReadVersioned(damaged).IsOk());
    // A shown frame that is not in the set is handled differently from a null one: none is shown,
    // the read still succeeds, and the next step goes to the first frame.
    EXPECT_EQ(back.GetCurrentFrame(), nullptr);
    EXPECT_EQ(Shown(back), "a b");
    EXPECT_TRUE(back.NextFrame());
    EXPECT_EQ(Shown(back), "[a] b");
}

TEST_F(SetRefTest, FlowsOfTheFrames) {
    SetRef ref(NewSet("ab"));
    // The flows are put on b while the page shows a, so the reference has to look through all
    // frames of its set and not only the shown one.
    PageFrame& b = *ref.GetFrameSet()->FrameAt(1);
    ASSERT_TRUE(b.AddFlow(std::make_unique<PageFlowEntry>("empty")).IsOk());
    ASSERT_TRUE(b.AddFlow(std::make_unique<PageFlowEntry>("story")).IsOk());
    ASSERT_TRUE(b.AddFrameToFlowByName(*new TextFrameItem, "story", -1).IsOk());
    EXPECT_TRUE(ref.HasFilledFlowNamed("story"));
    EXPECT_FALSE(ref.HasFilledFlowNamed("empty"));
    // Flow names are compared with regard to case.
    EXPECT_FALSE(ref.HasFilledFlowNamed("Story"));
    ASSERT_TRUE(ref.PurgeEmptyFlows().IsOk());
    EXPECT_EQ(b.FindFlow("empty"), nullptr);
    EXPECT_NE(b.FindFlow("story"), nullptr);
}

TEST_F(SetRefTest, EqualWhenBothLackASetOrTheSetsAreEqual) {
    SetRef none;
    SetRef alsoNone;
    SetRef ab(NewSet("ab"));
    SetRef sameAb(NewSet("ab"));
    // The same frames in another order make a different set.
    SetRef ba(NewSet("ba"));
    EXPECT_TRUE(none.Equals(alsoNone));
    EXPECT_FALSE(none.Equals(ab));
    EXPECT_FALSE(ab.Equals(none));
    EXPECT_TRUE(ab.Equals(sameAb));
    EXPECT_FALSE(ab.Equals(ba));
}

// A frame answers the reference that shows its set, as the set records it: none outside a set,
// none once that reference went.
TEST_F(SetRefTest, ASetSharedByTwoReferencesForgetsTheOneThatWent) {
    SetRef owner(NewSet("ab"));
    const PageFrame& a = *owner.GetFrameSet()->FrameAt(0);
    EXPECT_EQ(a.GetSetRef(), &owner);
    {
        SetRef second;
        // The set records one reference as the one showing it, and the latest to take it replaces
        // the owner there, though it only counts the set.
        second.SetFrameSet(owner.GetFrameSet());
        EXPECT_EQ(owner.GetFrameSet()->GetShownBy(), &second);
        EXPECT_EQ(a.GetSetRef(), &second);
        EXPECT_FALSE(second.OwnsFrameSet());
    }
    // When the second reference goes, the record becomes null and does not fall back to the owner,
    // which still holds the set with a count of 1.
    EXPECT_EQ(owner.GetFrameSet()->GetShownBy(), nullptr);
    EXPECT_EQ(a.GetSetRef(), nullptr);
    EXPECT_EQ(owner.GetFrameSet()->RefCount(), 1);
    PageFrame outside;
    EXPECT_EQ(outside.GetSetRef(), nullptr);
}

} // namespace
