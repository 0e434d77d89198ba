// The frame set: positions, growth, lookups, removal, copies and its record.

#include "BasicTesting/TempFolder.h"
#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "SetsTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using setstest::AddFrames;
using setstest::LiveItem;
using setstest::Names;
using setstest::NewFrame;
using setstest::StoredBytes;

// The fixture counts the live items before and after each test, so a frame that a set leaks fails
// the test even where no check names it.
class PageFrameSetTest : public setstest::SetsFixture {};

TEST_F(PageFrameSetTest, PositionsCountFromOneAndOthersAppend) {
    struct Case {
        int32_t position;
        const char* names;
    };
    // AddFrame counts places from one, while FrameAt counts from zero. With a, b and c in the set,
    // position 3 puts x before c; 4, 0 and -1 all put it last.
    const Case cases[] = {{1, "x a b c"}, {2, "a x b c"}, {3, "a b x c"},
                          {4, "a b c x"}, {0, "a b c x"}, {-1, "a b c x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        PageFrameSet set;
        AddFrames(set, "abc");
        PageFrame& x = NewFrame("x");
        set.AddFrame(x, c.position);
        EXPECT_EQ(Names(set), c.names);
        EXPECT_EQ(x.GetOwnerSet(), &set);
    }
}

TEST_F(PageFrameSetTest, GrowsFromFiveToSixtyNineAndEveryFrameStaysHeld) {
    PageFrameSet set;
    EXPECT_EQ(set.Capacity(), 5u);
    for (char name : std::string("abcdef")) {
        // Five frames fill the first capacity. The sixth, f, goes to position 1, so one call has
        // to grow the array by 64 places and also shift the five frames already held.
        set.AddFrame(NewFrame(std::string(1, name)), name == 'f' ? 1 : -1);
    }
    EXPECT_EQ(set.Capacity(), 69u);
    EXPECT_EQ(Names(set), "f a b c d e");
    set.Rewind();
    // Next hands out the set's elements, not the frames. That lets the address of each element be
    // compared with the holder its frame records, which has to follow when growth or a shift moves
    // the frame to another element.
    for (auto* element = set.Next(); element != nullptr; element = set.Next()) {
        EXPECT_EQ((*element)->InlineHolder(), element);
        EXPECT_EQ((*element)->RefCount(), 1);
        EXPECT_EQ((*element)->GetOwnerSet(), &set);
    }
}

TEST_F(PageFrameSetTest, LookupsAnswerMinusOneOrNullOutsideTheSet) {
    PageFrameSet empty;
    EXPECT_EQ(empty.FrameAt(0), nullptr);
    EXPECT_EQ(empty.IndexOfFrame(nullptr), -1);

    PageFrameSet set;
    set.AddFrame(NewFrame("a"), -1);
    set.AddFrame(NewFrame("b"), -1);
    PageFrame outside;
    EXPECT_EQ(set.IndexOfFrame(&outside), -1);
    EXPECT_EQ(set.IndexOfFrame(set.FrameAt(0)), 0);
    EXPECT_EQ(set.IndexOfFrame(set.FrameAt(1)), 1);
    EXPECT_EQ(set.FrameAt(2), nullptr);
    // An index outside the set throws, while a frame that is not in the set is answered with an
    // error value. Neither changes the set, as the names below show.
    EXPECT_THROW((void)set.RemoveAt(2), coll::BoundsError);
    EXPECT_EQ(set.RemoveFrame(outside), BookError(BookError::NoSuchPageFrame));
    EXPECT_EQ(Names(set), "a b");
}

TEST_F(PageFrameSetTest, RemovingDeletesAnOwnedFrameAndLeavesAReferencedOneUnlinked) {
    PageFrameSet set;
    set.AddFrame(NewFrame("a"), -1);
    // This frame lives on the stack, so the set may only count it. If the set held it as its own,
    // the removal below would delete an object that was never allocated with new.
    PageFrame shared;
    shared.SetName("s");
    set.AddFrameReference(shared, -1);
    EXPECT_EQ(shared.RefCount(), 1);
    EXPECT_EQ(shared.InlineHolder(), nullptr);

    // Only the frame a carries a counted item, so the fall by one shows that removing it deleted
    // the frame and did not merely unlink it.
    const int live = LiveItem::live;
    ASSERT_TRUE(set.RemoveFrame(*set.FrameAt(0)).IsOk());
    EXPECT_EQ(LiveItem::live, live - 1);
    ASSERT_TRUE(set.RemoveFrame(shared).IsOk());
    // The count is back at zero, yet the frame can still be asked, because its lifetime belongs to
    // this test. Its link to the set has to be cleared, since the set no longer lists it.
    EXPECT_EQ(shared.RefCount(), 0);
    EXPECT_EQ(shared.GetOwnerSet(), nullptr);
    EXPECT_EQ(set.GetCount(), 0u);
}

TEST_F(PageFrameSetTest, ACopyHoldsEqualNewFramesAndLeavesTheSourceAlone) {
    PageFrameSet source;
    AddFrames(source, "abc");
    const PageFrame* first = source.FrameAt(0);
    std::unique_ptr<PageFrameSet> copy;
    {
        // The context ends before the first check, so what is checked is the copy as it stands
        // without it.
        CloneContext context;
        copy = std::make_unique<PageFrameSet>(source, context);
    }
    EXPECT_TRUE(copy->Equals(source));
    EXPECT_EQ(Names(*copy), "a b c");
    for (uint32_t i = 0; i < copy->GetCount(); ++i) {
        EXPECT_NE(copy->FrameAt(i), source.FrameAt(i));
        EXPECT_EQ(copy->FrameAt(i)->GetOwnerSet(), copy.get());
        EXPECT_EQ(source.FrameAt(i)->GetOwnerSet(), &source);
    }
    EXPECT_EQ(source.FrameAt(0), first);
    // Renaming a frame of the copy must not reach the source, and a difference in one name is
    // enough to make the sets unequal.
    copy->FrameAt(1)->SetName("x");
    EXPECT_FALSE(copy->Equals(source));
    ASSERT_TRUE(copy->RemoveFrame(*copy->FrameAt(2)).IsOk());
    EXPECT_FALSE(copy->Equals(source));
}

TEST_F(PageFrameSetTest, ARecordReadsBackToTheSameFramesAndBytes) {
    PageFrameSet set;
    AddFrames(set, "abc");
    const std::string first = StoredBytes(set);
    coll::MemoryBinaryStream in(first);
    PageFrameSet back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    // (The test items do not store their rectangles, so the frames are compared by name.)
    EXPECT_EQ(Names(back), "a b c");
    EXPECT_EQ(back.FrameAt(1)->GetOwnerSet(), &back);
    back.Rewind();
    EXPECT_TRUE(back.Next()->HoldsInline());
    // Writing the set just read has to give the first record byte for byte, so reading and writing
    // agree on the whole form.
    EXPECT_EQ(StoredBytes(back), first);
}

// A frame stored by reference in a storage of its own (beside the stream of the set's record)
// is read from there, an empty one as well, and from then on belongs to the set: it goes with
// the set, holds no storage of the file, and is stored inside the set's record.
TEST_F(PageFrameSetTest, AFrameReadByReferenceFromItsOwnStorageBelongsToTheSet) {
    test_support::TempFolder folder;
    StructuredStorage file(FileName(folder.Path() + "/frames.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(file.IsOk());
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "with an item");
        FileName name(file.GetFileName());
        name.Append("PageFrame7");
        {
            auto own = std::make_unique<PageFrame>();
            own->SetName("own");
            if (!empty) {
                ASSERT_TRUE(own->AddItem(*new LiveItem("item")).IsOk());
            }
            ASSERT_TRUE(own->SaveToStorage(file, "PageFrame7", false).IsOk());
            own->ReleaseStorage();
            own->SetFileNameAndId(name, 7);
            // The set is declared after the frame it refers to and so goes first, while that frame
            // still exists.
            PageFrameSet set;
            set.AddFrame(NewFrame("a"), -1);
            // Adding by reference leaves the frame with its unique_ptr. The set's record then
            // names it by file name and id instead of holding its content.
            set.AddFrameReference(*own, -1);
            std::unique_ptr<BinaryStorageStream> out;
            ASSERT_TRUE(file.OpenStream("Set", out, StorageModeCreateWrite).IsOk());
            ASSERT_TRUE(set.WriteVersioned(*out).IsOk());
        }
        // The written frame must be out of the registry by now. Otherwise the lookup after the
        // read could be answered by the old object, and the test would not show that the frame
        // came from its storage.
        ASSERT_EQ(ObjectRegistry::Of<PageFrame>().Find(name, 7), nullptr);

        std::unique_ptr<BinaryStorageStream> in;
        ASSERT_TRUE(file.OpenStream("Set", in, StorageModeRead).IsOk());
        // Taken before the read, so the size after the inner block shows whether the frames that
        // were read left the registry with their set.
        const size_t frames = ObjectRegistry::Of<PageFrame>().Size();
        {
            PageFrameSet back;
            ASSERT_TRUE(back.ReadVersioned(*in).IsOk());
            ASSERT_EQ(Names(back), "a own");
            PageFrame& own = *back.FrameAt(1);
            EXPECT_EQ(own.GetItemCount(), empty ? 0u : 1u);
            EXPECT_EQ(own.GetOwnerSet(), &back);
            EXPECT_EQ(ObjectRegistry::Of<PageFrame>().Find(name, 7), &own);
            EXPECT_EQ(own.AttachedStorage(), nullptr);
            // The first Next passes the frame a; the second gives the element of the frame stored
            // by reference, which has to hold it inline like a frame of the set's own.
            back.Rewind();
            (void)back.Next();
            EXPECT_TRUE(back.Next()->HoldsInline());

            // Its record now holds the frame: it reads without the file.
            coll::MemoryBinaryStream again(StoredBytes(back));
            PageFrameSet rewritten;
            ASSERT_TRUE(rewritten.ReadVersioned(again).IsOk());
            EXPECT_EQ(Names(rewritten), "a own");
            EXPECT_EQ(rewritten.FrameAt(1)->GetItemCount(), empty ? 0u : 1u);
        }
        // Gone with the set that read it.
        EXPECT_EQ(ObjectRegistry::Of<PageFrame>().Size(), frames);
    }
}

} // namespace
