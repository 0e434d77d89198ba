/*
 * Checks how a persistent object stores a version header ahead of its fields and reads itself
 * back, from memory streams and from a storage file. WriteVersioned and ReadVersioned handle the
 * header and leave the rest to the class's Write and Read, so the expected bytes are built by hand
 * as header plus fields. Older, newer, truncated and deeply nested input shows which status comes
 * back and which fields change.
 */
#include "PersistentTesting.h"

#include "FileStorage/FileStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

namespace {

using fs_testing::Int32;
using fs_testing::Str;
using pst::TestItem;

// Takes the first two bytes of the four-byte form, which are the low half because the low byte
// comes first.
std::string Int16(int16_t v) {
    return Int32(v).substr(0, 2);
}
std::string Header(int16_t major, int16_t minor) {
    return Int16(major) + Int16(minor);
}

// A class that keeps the default version, and one that reads whatever follows as nested
// objects: a 1 announces another level.
struct Plain : PersistentObject {
    UT_TypedError Read(coll::BinaryInStream& in) override {
        in.Get(number);
        return UT_TypedError::Ok();
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        out.Put(number);
        return UT_TypedError::Ok();
    }
    int32_t number = 0;
};

struct Nest : PersistentObject {
    UT_TypedError Read(coll::BinaryInStream& in) override {
        uint8_t more = 0;
        in.Get(more);
        if (more != 1) {
            return UT_TypedError::Ok();
        }
        child = std::make_unique<Nest>();
        // ReadVersioned, not Read, so that each level consumes its own header and the depth limit
        // can apply.
        return child->ReadVersioned(in);
    }
    UT_TypedError Write(coll::BinaryOutStream&, bool) override { return UT_TypedError::Ok(); }
    std::unique_ptr<Nest> child;
};

TEST(PersistentObject, VersionHeaderIsWrittenAsCurrentAndKeptAsRead) {
    Plain plain;
    plain.number = 5;
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(plain.WriteVersioned(out).IsOk());
    EXPECT_EQ(out.Data(), Header(0, 0) + Int32(5));
    EXPECT_EQ(plain.TypeName(), "Persist");

    // A stored version above the current one is kept; the class decides what it means.
    TestItem item;
    // After the 3.7 header come the label, a null reference with its own 1.1 header, and the value
    // 8.
    coll::MemoryBinaryStream newer(Header(3, 7) + Str("new") + Header(1, 1) + Int32(2) + Str("") +
                                   Str("") + Str("") + Int32(0) + Str("") + Int32(0) + Int32(8));
    ASSERT_TRUE(item.ReadVersioned(newer).IsOk());
    EXPECT_EQ(item.MajorVersion(), 3);
    EXPECT_EQ(item.MinorVersion(), 7);
    coll::MemoryBinaryStream again;
    // Writing stamps the object with the version its class writes, so 3.7 becomes 1.1.
    ASSERT_TRUE(item.WriteVersioned(again).IsOk());
    EXPECT_EQ(item.MajorVersion(), 1);
    EXPECT_EQ(item.MinorVersion(), 1);
}

TEST(PersistentObject, ReadsOnlyTheFieldsItsStoredVersionHas) {
    // 1.0 had no value; its reference was stored with three path strings.
    const std::string old = Header(1, 0) + Str("old") + Header(1, 0) + Str("") + Str("") + Str("");
    // 99 is set beforehand, so finding it afterwards shows that the value was left alone. The X
    // after the record must stay unread; with three empty path strings the 1.0 reference has no id
    // behind them.
    TestItem item("", 99);
    coll::MemoryBinaryStream in(old + "X");
    ASSERT_TRUE(item.ReadVersioned(in).IsOk());
    EXPECT_EQ(item.label, "old");
    EXPECT_EQ(item.value, 99);
    EXPECT_EQ(in.Buf().ReadPosition(), old.size());

    struct Row {
        const char* what;
        std::string bytes;
    };
    // The first row has 3 of the 4 header bytes, the second a length of 10 with three characters
    // behind it, and the third lacks just the value.
    const Row cut[] = {{"inside the header", Header(1, 1).substr(0, 3)},
                       {"inside a field", Header(1, 1) + Int32(10) + "abc"},
                       {"before the last field", Header(1, 1) + Str("x") + Header(1, 1) + Int32(2) +
                                                     Str("") + Str("") + Str("") + Int32(0) +
                                                     Str("") + Int32(0)}};
    for (const Row& row : cut) {
        SCOPED_TRACE(row.what);
        coll::MemoryBinaryStream stream(row.bytes);
        TestItem target;
        EXPECT_EQ(target.ReadVersioned(stream),
                  PersistentStorageError(PersistentStorageError::StreamFailed));
    }
}

TEST(PersistentObject, NestingBeyondTheLimitFails) {
    // Builds `levels` objects that announce a child plus one that does not, so kMaxReadDepth - 1
    // gives a chain of exactly kMaxReadDepth objects, which must still pass.
    const auto nested = [](int levels) {
        std::string bytes;
        for (int i = 0; i < levels; ++i) {
            bytes += Header(0, 0) + '\1';
        }
        return bytes + Header(0, 0) + '\0';
    };
    Nest fine;
    coll::MemoryBinaryStream ok(nested(Persistent::kMaxReadDepth - 1));
    EXPECT_TRUE(fine.ReadVersioned(ok).IsOk());
    Nest deep;
    coll::MemoryBinaryStream hostile(nested(100000));
    EXPECT_EQ(deep.ReadVersioned(hostile), PersistentStorageError(PersistentStorageError::TooDeep));
}

TEST(PersistentObject, StorageRoundTripAndMissingMember) {
    ObjectRegistry::ResetAllForTest();
    test_support::TempFolder tree;
    StructuredStorage root(FileName(tree.Path() + "/objects.qmk"), StorageModeCreateReadWrite);
    TestItem item("stored", 7);
    ASSERT_TRUE(item.SaveToStorage(root, "Item", false).IsOk());
    TestItem back;
    ASSERT_TRUE(back.LoadFromStorage(root, "Item").IsOk());
    EXPECT_EQ(back.label, "stored");
    EXPECT_EQ(back.value, 7);

    // A failed load must leave label and version as they were and must not put the root storage
    // into an error state.
    TestItem untouched("keep", 3);
    EXPECT_FALSE(untouched.LoadFromStorage(root, "Missing").IsOk());
    EXPECT_EQ(untouched.label, "keep");
    EXPECT_EQ(untouched.MajorVersion(), 0);
    EXPECT_TRUE(root.IsOk());
}

TEST(PersistentObject, EveryLibraryErrorIsAFailure) {
    // Zero is included, so no number in the range may stand for success, and the conversion to
    // UT_TypedError has to keep the failure. A code numbered above IdTaken needs this bound
    // raised.
    for (uint32_t number = 0; number <= PersistentStorageError::IdTaken; ++number) {
        SCOPED_TRACE(number);
        const UT_TypedError plain = PersistentStorageError(number);
        EXPECT_FALSE(PersistentStorageError(number).IsOk());
        EXPECT_FALSE(plain.IsOk());
    }
}

} // namespace
