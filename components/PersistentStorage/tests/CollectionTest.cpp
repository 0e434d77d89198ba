#include "PersistentTesting.h"

#include "BasicTesting/TempFolder.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/FileStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using pst::TestBook;
using pst::TestFrame;

PersistentStorageError Error(uint32_t number) {
    return PersistentStorageError(number);
}

// The names of a storage's direct children, in the file's order.
std::vector<std::string> Members(Storage& storage) {
    std::vector<CfStat> stats;
    std::vector<std::string> names;
    if (storage.GetIStorage()->Enumerate(stats) == CfResult::Ok) {
        for (const CfStat& stat : stats) {
            names.emplace_back(stat.name.begin(), stat.name.end());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Names(const UT_StringList& list) {
    return {list.begin(), list.end()};
}

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override { ObjectRegistry::ResetAllForTest(); }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }

    std::string BookPath(const char* name = "book.qmk") const { return tree_.Path() + "/" + name; }

    static void ExpectEqual(const TestBook& a, const TestBook& b) {
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(Names(a.names), Names(b.names));
        ASSERT_EQ(a.frames.frames.size(), b.frames.frames.size());
        for (size_t i = 0; i < a.frames.frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a.frames.frames[i]->title, b.frames.frames[i]->title);
            EXPECT_EQ(a.frames.frames[i]->number, b.frames.frames[i]->number);
            EXPECT_EQ(a.frames.frames[i]->GetId(), b.frames.frames[i]->GetId());
        }
    }

    test_support::TempFolder tree_;
};

TEST_F(CollectionTest, BookSavedAfreshLoadedCommittedInPlaceAndLoadedAgain) {
    TestBook original;
    pst::Fill(original);
    {
        StructuredStorage root(FileName(BookPath()), StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        ASSERT_TRUE(original.SaveToStorage(root, "Book Storage", false).IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
        EXPECT_EQ(Members(root), (std::vector<std::string>{"Book Storage"}));
        EXPECT_EQ(Members(*original.AttachedStorage()),
                  (std::vector<std::string>{"Data", "TestFrameTable1", "TestFrameTable2",
                                            "TestFrameTable3", "TestFrameTableIds", "TestNames"}));
        EXPECT_EQ(Members(*original.frames.frames[0]->AttachedStorage()),
                  (std::vector<std::string>{"Data"}));
        // Close every storage of the tree, so that the file is no longer held for writing.
        original.ReleaseStorage();
        for (const auto& frame : original.frames.frames) {
            frame->ReleaseStorage();
        }
    }
    // Loading registers the frames under their stored ids and pushes the counter past them.
    ObjectRegistry::ResetAllForTest();
    TestBook changed;
    {
        StructuredStorage root(FileName(BookPath()), StorageModeReadWrite);
        ASSERT_EQ(changed.LoadFromStorage(root, "Book Storage").GetType(), 0);
        EXPECT_EQ(changed.MajorVersion(), 2);
        ExpectEqual(original, changed);
        const FileName bookStorage = changed.AttachedStorage()->GetFileName();
        EXPECT_EQ(TestFrame::ClassRegistry().Find(bookStorage, 2), changed.frames.frames[1].get());
        EXPECT_EQ(TestFrame::ClassRegistry().Counter(), 3);

        changed.title = "Summer catalogue";
        (void)changed.names.Append("Heading");
        changed.frames.frames[1]->title = "moved frame";
        changed.frames.frames.push_back(std::make_unique<TestFrame>("added", 40));
        ASSERT_TRUE(changed.Commit().IsOk());
        EXPECT_EQ(changed.frames.frames[3]->GetId(), 4);
        ASSERT_TRUE(root.Commit().IsOk());
    }
    // The first three frames were written back into the storages they came from.
    TestBook reloaded;
    {
        StructuredStorage root(FileName(BookPath()), StorageModeRead);
        ASSERT_TRUE(reloaded.LoadFromStorage(root, "Book Storage").IsOk());
    }
    ExpectEqual(changed, reloaded);
    EXPECT_EQ(reloaded.frames.frames[1]->title, "moved frame");
}

// A table committed in place keeps in its storage only the members of the elements it still
// holds; an element taken out but still holding its member open (kept for undo) keeps it.
TEST_F(CollectionTest, ATableCommittedInPlaceDropsTheMembersOfElementsItNoLongerHolds) {
    TestBook book;
    pst::Fill(book);
    StructuredStorage root(FileName(BookPath()), StorageModeCreateReadWrite);
    ASSERT_TRUE(book.SaveToStorage(root, "Book Storage", false).IsOk());
    ASSERT_TRUE(root.Commit().IsOk());

    std::unique_ptr<TestFrame> released = std::move(book.frames.frames[0]);
    std::unique_ptr<TestFrame> held = std::move(book.frames.frames[2]);
    book.frames.frames.erase(book.frames.frames.begin() + 2);
    book.frames.frames.erase(book.frames.frames.begin());
    released->ReleaseStorage();
    ASSERT_TRUE(book.SaveToStorage(root, "Book Storage", true).IsOk());
    EXPECT_EQ(Members(*book.AttachedStorage()),
              (std::vector<std::string>{"Data", "TestFrameTable2", "TestFrameTable3",
                                        "TestFrameTableIds", "TestNames"}));
}

TEST_F(CollectionTest, TableWrittenIntoAnotherFileGivesItsMembersNewIds) {
    TestBook book;
    pst::Fill(book);
    StructuredStorage first(FileName(BookPath("first.qmk")), StorageModeCreateReadWrite);
    ASSERT_TRUE(book.SaveToStorage(first, "Book Storage", false).IsOk());
    StructuredStorage second(FileName(BookPath("second.qmk")), StorageModeCreateReadWrite);
    // In place, but the book's storage is in the first file: the second gets a whole new copy.
    ASSERT_TRUE(book.SaveToStorage(second, "Book Storage", true).IsOk());
    EXPECT_EQ(book.frames.frames[0]->GetId(), 4);
    EXPECT_EQ(Members(*book.AttachedStorage()),
              (std::vector<std::string>{"Data", "TestFrameTable4", "TestFrameTable5",
                                        "TestFrameTable6", "TestFrameTableIds", "TestNames"}));
}

TEST_F(CollectionTest, CompositeFailures) {
    StructuredStorage root(FileName(BookPath()), StorageModeCreateReadWrite);
    std::unique_ptr<Storage> empty;
    ASSERT_TRUE(root.OpenStorage("Empty", empty, StorageModeCreateReadWrite).IsOk());
    empty.reset();

    TestFrame frame;
    EXPECT_EQ(frame.Commit(), Error(PersistentStorageError::NoStorage));
    // No "Data": the plain status 3, and no storage is kept.
    EXPECT_EQ(frame.LoadFromStorage(root, "Empty"), UT_TypedError(3));
    EXPECT_EQ(frame.AttachedStorage(), nullptr);
    EXPECT_TRUE(root.IsOk());
    EXPECT_FALSE(frame.LoadFromStorage(root, "Missing").IsOk());
    EXPECT_TRUE(root.IsOk());

    // A composite whose own fields cannot be written writes no children.
    class FailingBook : public TestBook {
        UT_TypedError Write(coll::BinaryOutStream&, bool) override { return UT_TypedError(77); }
    } failing;
    pst::Fill(failing);
    EXPECT_EQ(failing.SaveToStorage(root, "Failing", false), UT_TypedError(77));
    EXPECT_EQ(failing.AttachedStorage(), nullptr);
    std::unique_ptr<Storage> written;
    ASSERT_TRUE(root.OpenStorage("Failing", written, StorageModeRead).IsOk());
    EXPECT_EQ(Members(*written), (std::vector<std::string>{"Data"}));
}

// Stored counts far beyond the bytes behind them end in a status, not in a long loop or a
// large allocation.
TEST_F(CollectionTest, HostileCountsGiveAStatus) {
    StructuredStorage root(FileName(BookPath()), StorageModeCreateReadWrite);
    {
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(root.OpenStream("TestNames", stream).IsOk());
        stream->Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{0xFFFFFFFF});
        WriteString(*stream, "only one");
        ASSERT_TRUE(root.OpenStream("TestFrameTableIds", stream).IsOk());
        stream->Put(uint32_t{0xFFFFFFFF}).Put(int32_t{1});
    }
    pst::TestNames names;
    EXPECT_EQ(names.AttachAndLoad(root), Error(PersistentStorageError::StreamFailed));
    EXPECT_EQ(Names(names), std::vector<std::string>{"only one"});
    pst::TestFrameTable table;
    EXPECT_FALSE(table.AttachAndLoad(root).IsOk());
    EXPECT_TRUE(table.frames.empty());

    // One member listed again and again would be loaded again and again.
    TestFrame frame("member", 1);
    ASSERT_TRUE(frame.SaveToStorage(root, "TestFrameTable1", false).IsOk());
    frame.ReleaseStorage();
    {
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(root.OpenStream("TestFrameTableIds", stream, StorageModeCreateWrite).IsOk());
        stream->Put(uint32_t{1000});
        for (int i = 0; i < 1000; ++i) {
            stream->Put(int32_t{1});
        }
    }
    pst::TestFrameTable repeated;
    EXPECT_EQ(repeated.AttachAndLoad(root), Error(PersistentStorageError::DuplicateMember));
    EXPECT_EQ(repeated.frames.size(), 1u);
}

// A storage made in this session carries a creating mode; its members are opened, never made
// anew (which would leave them empty).
TEST_F(CollectionTest, MembersOfANewStorageAreOpenedNotReplaced) {
    StructuredStorage root(FileName(BookPath()), StorageModeCreateReadWrite);
    TestFrame frame("kept", 2);
    ASSERT_TRUE(frame.SaveToStorage(root, "Frame", false).IsOk());
    EXPECT_EQ(frame.AttachedStorage()->GetMode(), StorageModeCreateReadWrite);
    frame.ReleaseStorage();
    TestFrame back;
    ASSERT_TRUE(back.LoadFromStorage(root, "Frame").IsOk());
    EXPECT_EQ(back.title, "kept");
    EXPECT_EQ(back.AttachedStorage()->GetMode(), StorageModeReadWrite);
}

TEST_F(CollectionTest, EmptyListIsItsHeaderAndACountOfZero) {
    coll::MemoryBinaryStream stream;
    UT_PersistentStringList list;
    ASSERT_TRUE(list.WriteVersioned(stream).IsOk());
    EXPECT_EQ(stream.Data(), std::string(8, '\0'));
    UT_PersistentStringList back;
    ASSERT_TRUE(back.ReadVersioned(stream).IsOk());
    EXPECT_EQ(back.Count(), 0u);
    EXPECT_EQ(stream.Buf().ReadPosition(), 8u);
}

} // namespace
