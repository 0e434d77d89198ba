// Stored groups: the round trip through an item reference, the group id of the older and newer
// records, and damaged books whose groups hold themselves or an item twice.

#include "Book/Frames/GroupItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/ShapeItem.h"
#include "FrameTesting.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Style/StyleTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frametest::AddBox;
using frametest::Register;
using frametest::StoredBytes;

// Reads groups back from memory streams, both from bytes the group wrote itself and from records
// put together by hand. Record writes the fields in the order ReadVersioned takes them and splices
// in a member list that StoredBytes has already written, so one list can be tried under several
// versions. Each successful read of a stored group is checked for its members, its id and the
// parent pointers; each failed read of a damaged book must leave an empty group and no counts
// behind.
class GroupStoreTest : public frametest::FrameFixture {
protected:
    // A group record of the version: no style table, name "g", unlocked, the member list,
    // then the id when the version has it, and no properties.
    static std::string Record(int16_t minor, const std::string& members, int32_t id) {
        VirtualInlineRef<StyleTable> noTable;
        coll::MemoryBinaryStream out;
        // The braced types fix how wide each value is written; a plain int would shift everything
        // after it.
        out.Put(int16_t{1}).Put(minor);
        const std::string table = StoredBytes(noTable);
        (void)out.WriteBytes(table.data(), table.size());
        out.PutString("g");
        out.Put(int32_t{0});
        // This field starts at minor version 12 and the id at 11, so a version 11 record has the
        // id but not this field.
        if (minor >= 12) {
            out.Put(int32_t{0});
        }
        (void)out.WriteBytes(members.data(), members.size());
        if (minor >= 11) {
            out.Put(id);
        }
        out.Put(uint32_t{0});
        return out.Data();
    }
};

TEST_F(GroupStoreTest, AGroupRoundTripsAsItsOwnKind) {
    auto* group = new GroupItem;
    (void)group->SetGroupId(7);
    AddBox(*group, "a", 0, 0, 1000, 1000);
    auto* inner = new GroupItem;
    ASSERT_TRUE(group->AddMemberAt(*inner, -1).IsOk());
    AddBox(*inner, "b", 2000, 0, 3000, 1000);
    PageItemInlineRef ref;
    ref.AssignPointer(group);
    const std::string bytes = StoredBytes(ref);

    coll::MemoryBinaryStream in(bytes);
    PageItemInlineRef back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    // The read must end exactly at the last byte, so a field skipped or read twice would show.
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    auto* read = dynamic_cast<GroupItem*>(back.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetGroupId(), 7);
    EXPECT_TRUE(read->IsEqual(*group));
    PageItem* readInner = read->GetMemberList()->ItemAt(1);
    EXPECT_EQ(read->GetMemberList()->ItemAt(0)->GetParentGroup(), read);
    EXPECT_EQ(readInner->GetParentGroup(), read);
    EXPECT_EQ(readInner->GetMemberList()->ItemAt(0)->GetParentGroup(), readInner);
    // Storing the group read back gives the same bytes.
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST_F(GroupStoreTest, TheGroupIdIsStoredFromVersion1_11) {
    GroupItem source;
    AddBox(source, "a", 0, 0, 1000, 1000);
    AddBox(source, "b", 2000, 0, 3000, 1000);
    const std::string members = StoredBytes(*source.GetMemberList());
    struct Case {
        int16_t minor;
        int32_t id;
    };
    // Version 10 has no id, 11 has the id alone, and 13 has both later fields, here with a
    // negative id.
    for (const Case& c : {Case{10, 0}, Case{11, 5}, Case{13, -3}}) {
        SCOPED_TRACE(c.minor);
        const std::string bytes = Record(c.minor, members, c.id);
        coll::MemoryBinaryStream in(bytes);
        GroupItem group;
        (void)group.SetGroupId(99);
        ASSERT_TRUE(group.ReadVersioned(in).IsOk());
        EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
        // The group starts with id 99, so a version 10 record must set it to 0 and not leave the
        // old value.
        EXPECT_EQ(group.GetGroupId(), c.id);
        // The source was given none of these ids, so equality here rests on the members and not on
        // the group id.
        EXPECT_TRUE(group.IsEqual(source));
        EXPECT_EQ(group.GetMemberList()->ItemAt(1)->GetParentGroup(), &group);
    }
    // A record cut inside the id fails.
    const std::string cut = Record(13, members, 5);
    // The record ends with a 4-byte value after the 4-byte id; cutting 6 bytes removes that value
    // and half of the id.
    coll::MemoryBinaryStream in(cut.substr(0, cut.size() - 6));
    GroupItem group;
    EXPECT_FALSE(group.ReadVersioned(in).IsOk());
}

TEST_F(GroupStoreTest, AGroupHoldingItselfOrAnItemTwiceFailsToRead) {
    // Members that are only counted are stored by identity, and found again in the book.
    GroupItem self;
    Register(self, 1);
    GroupItem outer;
    Register(outer, 2);
    GroupItem inner;
    Register(inner, 3);
    ShapeItem shape(std::make_unique<RectangleShape>(0, 0, 1000, 1000));
    Register(shape, 4);
    auto referencing = [](std::initializer_list<PageItem*> items) {
        ListPageItems list;
        for (PageItem* item : items) {
            // Prepending reverses the arguments: shape, self is stored as self, shape.
            list.PrependReference(item);
        }
        return StoredBytes(list);
    };
    // The outer group is already a member of inner, so reading inner into outer would close the
    // loop.
    inner.GetMemberList()->PrependReference(&outer);
    struct Case {
        const char* name;
        GroupItem* reader;
        std::string members;
    };
    const Case cases[] = {
        {"itself", &self, referencing({&shape, &self})},
        {"an item twice", &self, referencing({&shape, &shape})},
        {"itself through a group it holds", &outer, referencing({&inner})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coll::MemoryBinaryStream in(Record(13, c.members, 1));
        EXPECT_EQ(c.reader->ReadVersioned(in),
                  PersistentStorageError(PersistentStorageError::DuplicateMember));
        EXPECT_EQ(c.reader->GetMemberList()->GetCount(), 0u);
        // Items taken in before the failure must be given back, which also leaves self empty for
        // the next case.
        EXPECT_EQ(shape.RefCount(), 0);
        RectangleShape bounds;
        c.reader->GetBounds(bounds);
        EXPECT_TRUE(bounds.Rect().IsEmpty());
    }
    // An item that another group (not one below) also counts is no cycle.
    inner.GetMemberList()->Clear();
    outer.GetMemberList()->PrependReference(&shape);
    coll::MemoryBinaryStream in(Record(13, referencing({&shape, &inner}), 1));
    ASSERT_TRUE(self.ReadVersioned(in).IsOk());
    // One count from self and one from outer.
    EXPECT_EQ(shape.RefCount(), 2);
    // Locals are destroyed in reverse order, shape before outer and self, so the lists must let go
    // of it first.
    self.GetMemberList()->Clear();
    outer.GetMemberList()->Clear();
}

} // namespace
