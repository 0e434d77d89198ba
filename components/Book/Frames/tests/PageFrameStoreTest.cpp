// The page frame's record, its older forms, its copy and its equality.

#include "BasicTesting/TempFolder.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/TextFrameItem.h"
#include "FileStorage/StructuredStorage.h"
#include "PageFrameTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frametest::Items;
using frametest::NewGroup;
using frametest::StoredBytes;
using frametest::Tree;

// Holds one frame whose list, tree, connections and flow all refer to the same items: F1 and F2 at
// top level, A and B inside G, B following A, F2 following F1, and a flow running through F1 and
// then F2.
class PageFrameStoreTest : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        auto& a = Box("A", 0);
        auto& b = Box("B", 50);
        first_ = new TextFrameItem;
        first_->SetName("F1");
        second_ = new TextFrameItem;
        second_->SetName("F2");
        // The casts give the braced list one element type; it could not be deduced from mixed
        // pointer types. Each added item lands in front, so this order gives the list F2 B A F1.
        for (PageItem* item : {static_cast<PageItem*>(first_), static_cast<PageItem*>(&a),
                               static_cast<PageItem*>(&b), static_cast<PageItem*>(second_)}) {
            ASSERT_TRUE(frame_.AddItem(*item).IsOk());
        }
        GroupItem& group = NewGroup("G");
        ASSERT_TRUE(frame_.AddItem(group).IsOk());
        // Position -1 lets the frame choose the place. G starts in front of everything but takes
        // A's place when A joins, and B goes before A because it is drawn later: G F2 B A F1
        // becomes F2 G(B A) F1.
        ASSERT_TRUE(frame_.AddToGroup(group, a, -1).IsOk());
        ASSERT_TRUE(frame_.AddToGroup(group, b, -1).IsOk());
        b.GetConnection().Connect(&b, 0, &a, 0);
        second_->GetConnection().Connect(second_, 0, first_, 0);
        ASSERT_TRUE(frame_.AddFlow(std::make_unique<PageFlowEntry>("story")).IsOk());
        ASSERT_TRUE(frame_.FindFlow("story")->InsertSegment(*first_, -1).IsOk());
        ASSERT_TRUE(frame_.FindFlow("story")->InsertSegment(*second_, -1).IsOk());
        frame_.SetName("page");
        frame_.SetSecondName("second");
        // The two orders run opposite ways: the list goes front to back, the tree in drawing order
        // with the group's members as plain leaves.
        ASSERT_EQ(Items(frame_), "F2 G(B A) F1");
        ASSERT_EQ(Tree(frame_), "F1 A B F2");
    }
    void TearDown() override { FrameFixture::TearDown(); }

    static ShapeItem& Box(std::string_view name, double x) {
        auto* item = new ShapeItem(std::make_unique<RectangleShape>(RealRect(x, 0, x + 10, 10)));
        item->SetName(name);
        return *item;
    }

    // The flow's frames by name, in chain order.
    static std::string Chain(PageFrame& frame) {
        std::string text;
        const PageFlowEntry* flow = frame.FindFlow("story");
        // SegmentAt answers null past the last segment, which ends the loop; without the flow the
        // text stays empty.
        for (size_t i = 0; flow != nullptr && flow->SegmentAt(i) != nullptr; ++i) {
            text += flow->SegmentAt(i)->GetItem()->GetName() + " ";
        }
        return text;
    }

    PageFrame frame_;
    TextFrameItem* first_ = nullptr;
    TextFrameItem* second_ = nullptr;
};

TEST_F(PageFrameStoreTest, RecordRoundTripsWithConnectionsAndFlows) {
    const std::string bytes = StoredBytes(frame_);
    coll::MemoryBinaryStream in(bytes);
    PageFrame back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    // Reading must stop exactly at the record's end; a field skipped or read twice would shift
    // whatever is stored after it.
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    EXPECT_TRUE(back.Equals(frame_));
    EXPECT_EQ(Items(back), "F2 G(B A) F1");
    EXPECT_EQ(Tree(back), "F1 A B F2");
    EXPECT_EQ(Chain(back), "F1 F2 ");
    EXPECT_EQ(back.GetSecondName(), "second");
    PageItem& group = *back.GetItems().ItemAt(1);
    PageItem& b = *group.GetMemberList()->ItemAt(0);
    ASSERT_TRUE(b.GetConnection().IsSet());
    // Compared by pointer: the connection must lead to the A that was read, at index 1 of the new
    // group, not to the A of frame_.
    EXPECT_EQ(b.GetConnection().GetLeader(), group.GetMemberList()->ItemAt(1));
    EXPECT_EQ(back.GetItems().ItemAt(0)->GetConnection().GetLeader(), back.GetItems().ItemAt(2));
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST_F(PageFrameStoreTest, OlderRecordsLackTheirLaterFields) {
    // Written by hand: the name, the items with their connections, the flows, then what the
    // version has of thumbnail, tree and second name.
    const auto record = [this](int16_t minor) {
        coll::MemoryBinaryStream out;
        out.Put(int16_t{1}).Put(minor).PutString("old");
        // The buffer holds the items' bytes first, then is overwritten with the flows', to which
        // the later parts are appended.
        std::string fields = StoredBytes(frame_.GetItems());
        (void)out.WriteBytes(fields.data(), fields.size());
        // EXPECT rather than ASSERT, because the lambda returns a string and a failing ASSERT
        // leaves with a plain return.
        EXPECT_TRUE(frame_.GetItems().ApplyToAllWithTwoArgs(out, false).IsOk());
        fields = StoredBytes(frame_.GetFlows());
        if (minor >= 3) {
            fields += StoredBytes(frame_.GetThumbnail());
        }
        if (minor >= 4) {
            fields += StoredBytes(frame_.GetFrameTree());
        }
        (void)out.WriteBytes(fields.data(), fields.size());
        return out.Data();
    };
    // Minor 2 stores neither thumbnail nor tree, so the expected tree has to come from the items;
    // minor 4 stores both and lacks only the second name.
    for (int16_t minor : {2, 4}) {
        SCOPED_TRACE(minor);
        const std::string bytes = record(minor);
        coll::MemoryBinaryStream in(bytes);
        PageFrame back;
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
        EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
        EXPECT_EQ(Items(back), "F2 G(B A) F1");
        EXPECT_EQ(Tree(back), "F1 A B F2");
        EXPECT_EQ(Chain(back), "F1 F2 ");
        EXPECT_EQ(back.GetName(), "old");
        EXPECT_EQ(back.GetSecondName(), "");
    }
    // Before 1.1 only the name.
    coll::MemoryBinaryStream in;
    in.Put(int16_t{1}).Put(int16_t{0}).PutString("n");
    PageFrame bare;
    ASSERT_TRUE(bare.ReadVersioned(in).IsOk());
    EXPECT_EQ(bare.GetItemCount(), 0u);
}

// A frame saved as a storage of its own keeps everything in its "Data" record, an empty frame
// too: its storage has no members for items or flows, and none are looked for.
TEST_F(PageFrameStoreTest, AFrameInAStorageOfItsOwnReadsBackEqual) {
    // Declared before the storage so that it is destroyed after it: the file is closed before its
    // folder goes.
    test_support::TempFolder folder;
    StructuredStorage file(FileName(folder.Path() + "/frames.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(file.IsOk());
    PageFrame empty;
    // A name of its own tells the saved empty frame from one that was merely default-constructed.
    empty.SetName("blank");
    struct Case {
        const char* member;
        PageFrame& frame;
        const char* items;
    };
    const Case cases[] = {{"Empty", empty, ""}, {"Full", frame_, "F2 G(B A) F1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        ASSERT_TRUE(c.frame.SaveToStorage(file, c.member, false).IsOk());
        // frame_ is a fixture member and outlives the storage file, so it has to let go of the
        // storage within the test.
        c.frame.ReleaseStorage();
        PageFrame back;
        ASSERT_TRUE(back.LoadFromStorage(file, c.member).IsOk());
        EXPECT_TRUE(back.Equals(c.frame));
        EXPECT_EQ(Items(back), c.items);
        EXPECT_EQ(Tree(back), Tree(c.frame));
    }
}

TEST_F(PageFrameStoreTest, CopySegmentsAndNodesPointAtTheCopiedFrames) {
    std::unique_ptr<PageFrame> copy;
    {
        // The context lives only while the copy is made, so the checks below run on a copy that
        // must stand without it.
        CloneContext context;
        copy = std::make_unique<PageFrame>(frame_, context);
    }
    EXPECT_TRUE(copy->Equals(frame_));
    EXPECT_EQ(Tree(*copy), "F1 A B F2");
    const ListPageItems& items = copy->GetItems();
    PageItem* f2 = items.ItemAt(0);
    PageItem* f1 = items.ItemAt(2);
    EXPECT_NE(f1, first_);
    const PageFlowEntry& flow = *copy->FindFlow("story");
    EXPECT_EQ(flow.SegmentAt(0)->GetItem(), f1);
    EXPECT_EQ(flow.SegmentAt(1)->GetItem(), f2);
    EXPECT_EQ(f1->GetFrameItem()->GetPageFlow(), &flow);
    // Copying must leave the source's text frame tied to the source's own flow.
    EXPECT_EQ(first_->GetPageFlow(), frame_.FindFlow("story"));
    EXPECT_EQ(copy->GetFrameTree().FindItemEntry(*f1, true)->GetNode()->Item(), f1);
    EXPECT_EQ(f1->GetOwner(), copy.get());

    // Unequal once a name or the order differs.
    copy->SetSecondName("other");
    EXPECT_FALSE(copy->Equals(frame_));
    // Equal names again, so that the next difference comes from the order alone: F2 G(B A) F1
    // against F1 F2 G(B A).
    copy->SetSecondName("second");
    ASSERT_TRUE(copy->BringToFront(*f1).IsOk());
    EXPECT_FALSE(copy->Equals(frame_));
}

} // namespace
