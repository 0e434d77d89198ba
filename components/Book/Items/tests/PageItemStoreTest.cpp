// The stored "PageItem" record: the current version round trip, every older version read with
// its defaults, damaged records that must fail, and tables shared rather than held.

#include "Book/Items/CloneContext.h"
#include "Book/Items/PageItem.h"
#include "PageItemTesting.h"
#include "Style/Style.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using booktest::BoxItem;
using booktest::RecordBytes;
using booktest::StoredBytes;

// Builds stored records byte by byte and reads them into box items, next to records written by the
// items themselves. RecordOfVersion lays out the fields a given version has, and the tests check
// the values read, the defaults for absent fields and the exact stream position afterwards.
// Damaged variants are cut from or added to the same pieces, so a change of the stored layout has
// to be followed in these builders too.
class PageItemStoreTest : public booktest::PageItemFixture {};

// The stored form of a reference to no table.
std::string NoTable() {
    // The bytes come from the reference's own writer, so the records here follow its layout
    // without repeating it.
    VirtualInlineRef<StyleTable> none;
    return StoredBytes(none);
}

std::string BoxContents() {
    return RecordBytes().Put(1.0).Put(2.0).Put(30.0).Put(40.0).Data();
}

// A record of the version with the fields that version has: name "Box", both flags set, the
// box (1, 2)-(30, 40) and one property.
std::string RecordOfVersion(int16_t major, int16_t minor) {
    // The major number decides first: 2.0 counts as at least 1.13 although its minor is smaller.
    auto atLeast = [&](int16_t mj, int16_t mn) {
        return major > mj || (major == mj && minor >= mn);
    };
    RecordBytes record;
    record.Put(major).Put(minor);
    if (atLeast(1, 1)) {
        record.Raw(NoTable()).Text("Box");
    }
    if (atLeast(1, 5)) {
        record.Put(int32_t{1});
    }
    // Fields stand in record order, not in order of their version: this flag came with 1.12 but
    // sits before the contents, while the properties of 1.9 come after them. The flag of 1.5 is
    // the lock and this one is the user-modifiable mark.
    if (atLeast(1, 12)) {
        record.Put(int32_t{1});
    }
    // The contents belong to every version. A 1.0 record is just the version and these four
    // doubles, 4 + 32 = 36 bytes.
    record.Raw(BoxContents());
    if (atLeast(1, 9)) {
        record.Put(int32_t{1}).Text("k").Text("v");
    }
    return record.Data();
}

TEST_F(PageItemStoreTest, TheCurrentVersionRoundTrips) {
    // Given as corner and size, so the rectangle is (1, 2)-(30, 40), the same box that BoxContents
    // stores by its corners.
    BoxItem item(1, 2, 29, 38);
    item.SetName("Box");
    (void)item.SetLocked(true);
    (void)item.SetUserModifiable(true);
    ASSERT_TRUE(item.AddStyle(std::make_unique<Style>("Box", nullptr, "")).IsOk());
    item.GetProperties().Set("k", "v");
    item.GetProperties().Set("empty", "");

    const std::string bytes = StoredBytes(item);
    EXPECT_EQ(bytes.substr(0, 4), RecordBytes().Put(int16_t{1}).Put(int16_t{13}).Data());
    coll::MemoryBinaryStream in(bytes);
    BoxItem back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    // The reader must stop exactly at the end of the record, or whatever follows it in a stream
    // would be read from the wrong place.
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    EXPECT_EQ(back.GetName(), "Box");
    EXPECT_TRUE(back.IsLocked());
    EXPECT_TRUE(back.IsUserModifiable());
    EXPECT_EQ(back.Rect(), item.Rect());
    EXPECT_EQ(back.GetProperties(), item.GetProperties());
    ASSERT_TRUE(back.HasStyleTable());
    EXPECT_NE(back.GetOwnStyle(), nullptr);
    // A count of one means that the item alone holds the table it read; a higher count would be a
    // reference left over from reading.
    EXPECT_EQ(back.GetStyleTable()->RefCount(), 1);
    // Writing the item again also catches stored fields that the comparisons above do not look at.
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST_F(PageItemStoreTest, OlderVersionsReadWithTheirDefaults) {
    struct Case {
        int16_t minor;
        bool named;
        bool locked;
        bool userModifiable;
        bool properties;
    };
    // The minors stand on both sides of each change: name from 1, lock from 5, properties from 9,
    // user-modifiable from 12. Version 13 reads the same fields as 12.
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false},
        {4, true, false, false, false},  {5, true, true, false, false},
        {8, true, true, false, false},   {9, true, true, false, true},
        {11, true, true, false, true},   {12, true, true, true, true},
        {13, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        const std::string record = RecordOfVersion(1, c.minor);
        coll::MemoryBinaryStream in(record);
        BoxItem item;
        (void)item.SetUserModifiable(true); // older records clear it
        ASSERT_TRUE(item.ReadVersioned(in).IsOk());
        EXPECT_EQ(in.Buf().ReadPosition(), record.size());
        EXPECT_EQ(item.GetName(), c.named ? "Box" : "");
        EXPECT_EQ(item.IsLocked(), c.locked);
        EXPECT_EQ(item.IsUserModifiable(), c.userModifiable);
        EXPECT_EQ(item.GetProperties().Count(), c.properties ? 1u : 0u);
        EXPECT_EQ(item.Rect(), RealRect(1, 2, 30, 40));
    }
}

TEST_F(PageItemStoreTest, TheConnectionIsReadFromVersion1_10On) {
    // Both records are followed by the numbers 0 and 77. Version 1.10 takes the 0 as "no
    // connection", so the next number is 77; version 1.9 has no such field and must leave the 0
    // unread. ReadConnection is not told the version, so it has to come after ReadVersioned on the
    // same item.
    for (const int16_t minor : {int16_t{9}, int16_t{10}}) {
        SCOPED_TRACE(minor);
        coll::MemoryBinaryStream in(RecordOfVersion(1, minor) +
                                    RecordBytes().Put(int32_t{0}).Put(int32_t{77}).Data());
        BoxItem item;
        ASSERT_TRUE(item.ReadVersioned(in).IsOk());
        ASSERT_TRUE(item.ReadConnection(in).IsOk());
        EXPECT_FALSE(item.GetConnection().IsSet());
        int32_t next = 0;
        in.Get(next);
        EXPECT_EQ(next, minor == 9 ? 0 : 77);
    }
}

TEST_F(PageItemStoreTest, DamagedRecordsFail) {
    const std::string full = RecordOfVersion(1, 13);
    const std::string header = RecordBytes().Put(int16_t{1}).Put(int16_t{13}).Data();
    const std::string flags = RecordBytes().Put(int32_t{1}).Put(int32_t{1}).Data();
    // Everything up to the contents; the later cases append to it, so they fail at the part they
    // name and not before.
    const std::string head = header + NoTable() + RecordBytes().Text("Box").Data() + flags;
    struct Case {
        const char* name;
        std::string record;
    };
    // The cuts fall inside a field: the flags lose 2 of their 8 bytes, the contents keep 20 of 32,
    // which is two doubles and half of the third, and the last case loses the single byte of "v".
    // The oversized name length and property count are followed by far less data than they
    // announce.
    const Case cases[] = {
        {"only the version", header},
        {"table cut short", header + NoTable().substr(0, 6)},
        {"name of 0xFFFFFFFF bytes",
         header + NoTable() + RecordBytes().Put(uint32_t{0xFFFFFFFF}).Raw("Box").Data()},
        {"flags cut short", head.substr(0, head.size() - 2)},
        {"contents cut short", head + BoxContents().substr(0, 20)},
        {"no properties", head + BoxContents()},
        {"negative property count", head + BoxContents() + RecordBytes().Put(int32_t{-1}).Data()},
        {"property count beyond any book",
         head + BoxContents() +
             RecordBytes().Put(std::numeric_limits<int32_t>::max()).Text("k").Text("v").Data()},
        {"fewer properties than counted",
         head + BoxContents() + RecordBytes().Put(int32_t{2}).Text("k").Text("v").Data()},
        {"property value cut short", full.substr(0, full.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coll::MemoryBinaryStream in(c.record);
        BoxItem item;
        EXPECT_FALSE(item.ReadVersioned(in).IsOk());
    }
}

TEST_F(PageItemStoreTest, FailedContentsStopTheRecord) {
    BoxItem item(0, 0, 10, 10);
    item.GetProperties().Set("k", "v");
    item.writeFails = true;
    coll::MemoryBinaryStream out;
    EXPECT_FALSE(item.WriteVersioned(out).IsOk());
    // The unset name takes 4 bytes, its length alone. The property set above is not in the sum,
    // because writing stops as soon as the contents fail.
    EXPECT_EQ(out.Data().size(), 4 + NoTable().size() + 4 + 8); // header, table, name, flags
}

TEST_F(PageItemStoreTest, ASharedTableIsFoundAgainAndSharedByCopies) {
    StyleTable book;
    // The name and id identify the table, so the stored reference can lead back to this same
    // object instead of a copy.
    book.SetFileNameAndId(FileName("/books/shared.qmk"), 5);
    VirtualRef<StyleTable> plain(&book);
    VirtualInlineRef<StyleTable> sharer;
    sharer.Assign(plain);
    const std::string record = RecordBytes()
                                   .Put(int16_t{1})
                                   .Put(int16_t{13})
                                   .Raw(StoredBytes(sharer))
                                   .Text("Box")
                                   .Put(int32_t{0})
                                   .Put(int32_t{0})
                                   .Raw(BoxContents())
                                   .Put(int32_t{0})
                                   .Data();
    coll::MemoryBinaryStream in(record);
    BoxItem item;
    ASSERT_TRUE(item.ReadVersioned(in).IsOk());
    EXPECT_EQ(item.GetStyleTable(), &book);
    {
        CloneContext context;
        BoxItem copy(item, context);
        EXPECT_EQ(copy.GetStyleTable(), &book);
        // The four are plain, sharer, item and copy. The copy shares the table because its source
        // does; a table held inline would have been duplicated. When the copy goes, the count must
        // fall back to three.
        EXPECT_EQ(book.RefCount(), 4);
    }
    EXPECT_EQ(book.RefCount(), 3);
}

} // namespace
