/*
 * Checks storages and streams in a compound file: opening them by path, by name or from a sibling,
 * walking and duplicating them, committing and reverting, and reporting failures. The fixture
 * writes a small book file and closes it, so its tests open it afresh. A storage keeps its first
 * failure and refuses further work until TakeStatus removes it, which explains the status calls
 * between steps. Children are often released on purpose before the next step, because an open
 * element blocks a second opening and a stream passes on its last output, or the failure of it,
 * when it is destroyed.
 */
#include "FileStorage/FileStorage.h"

#include "CompoundFile/CfTesting.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using test_support::TempFolder;

// Makes the status that opening and committing return, so that results can be compared directly.
// Code 1 stands for success and gives type 0.
UT_TypedError Code(uint32_t code) {
    return StorageStatusFromCode(code);
}

// A book file with the storage "Book Storage" holding the streams "Data" and "Ids" and the
// storage "Member".
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = tree_.Path() + "/book.qmk";
        StructuredStorage root(FileName(path_), StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        std::unique_ptr<Storage> book;
        ASSERT_TRUE(root.OpenStorage("Book Storage", book).IsOk());
        for (const char* name : {"Data", "Ids"}) {
            std::unique_ptr<BinaryStorageStream> stream;
            ASSERT_TRUE(book->OpenStream(name, stream).IsOk());
            // Each stream holds 42 and then its own name, so a reader can tell which of the two it
            // was given.
            stream->Put(int32_t{42});
            WriteString(*stream, name);
        }
        std::unique_ptr<Storage> member;
        ASSERT_TRUE(book->OpenStorage("Member", member).IsOk());
        // The children go before the root commits, and the root itself goes at the end of SetUp,
        // so no handle on the file is left when a test begins.
        member.reset();
        book.reset();
        ASSERT_TRUE(root.Commit().IsOk());
    }

    // Names an element inside the book file, one part for each level; with an empty list the name
    // stays at the file itself.
    FileName Inner(std::initializer_list<const char*> parts) const {
        FileName name(path_, 1);
        for (const char* part : parts) {
            name.Append(part);
        }
        return name;
    }

    TempFolder tree_;
    std::string path_;
};

TEST(StorageTables, ModesAndCodes) {
    // Indexed by mode, with one entry for each of 0 to 11. The modes said to create, 5, 6, 9 and
    // 10, are just those whose flags contain 0x1000.
    const uint32_t flags[] = {0,      0,       0x10,    0x11,    0x12,    0x1011,
                              0x1012, 0x10011, 0x10012, 0x11011, 0x11012, 0};
    for (int mode = 0; mode <= 11; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(StorageModeFlags(mode), flags[mode]);
        EXPECT_EQ(StorageModeCreates(mode), mode == 5 || mode == 6 || mode == 9 || mode == 10);
    }
    struct Row {
        uint32_t result;
        uint32_t code;
    };
    // Several results may share a code: 0 and 1 both give 1, and 0x80030002 and 0x80030003 both
    // give 4.
    const Row rows[] = {{0, 1},          {1, 1},           {0x80030005, 3},  {0x80030002, 4},
                        {0x80030003, 4}, {0x80030070, 5},  {0x800300FC, 6},  {0x80030004, 8},
                        {0x80030008, 9}, {0x80030021, 10}, {0x80030020, 11}, {0x80030050, 12},
                        {0x80004005, 2}, {0x80030109, 13}, {0x800300FB, 13}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        // Results with the top bit set arrive as negative numbers, hence the cast from the
        // unsigned table value.
        EXPECT_EQ(StorageCodeFromResult(static_cast<int32_t>(row.result)), row.code);
    }
    EXPECT_TRUE(FileStorageError(1).IsOk());
    // Success is 1, not 0: a zero code is no valid status at all.
    EXPECT_FALSE(FileStorageError(0).IsValid());
    EXPECT_EQ(Code(1).GetType(), 0);
}

TEST_F(StorageTest, ReadsBackByPathAndByName) {
    std::unique_ptr<BinaryStorageStream> data;
    ASSERT_TRUE(OpenStreamByPath(Inner({"Book Storage", "Data"}), data, StorageModeRead).IsOk());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetParent(), nullptr) << "the nodes on the way are gone";
    EXPECT_EQ(data->GetFileName().FullPath(), path_ + "/Book Storage/Data");
    int32_t number = 0;
    std::string text;
    data->Get(number);
    ReadString(*data, text);
    EXPECT_TRUE(data->IsGood());
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "Data");

    std::unique_ptr<Storage> book;
    ASSERT_TRUE(OpenStorageByPath(Inner({"Book Storage"}), book, StorageModeRead).IsOk());
    EXPECT_EQ(book->GetName(), "Book Storage");
    std::unique_ptr<Storage> root;
    // An empty inner path opens the root storage, which is named by the path of the file.
    ASSERT_TRUE(OpenStorageByPath(Inner({}), root, StorageModeRead).IsOk());
    EXPECT_EQ(root->GetName(), path_);

    // No inner path: the file opens, but there is no stream.
    std::unique_ptr<BinaryStorageStream> none;
    EXPECT_TRUE(OpenStreamByPath(Inner({}), none, StorageModeRead).IsOk());
    EXPECT_EQ(none, nullptr);

    // A missing element anywhere on the way gives its failure and no node.
    EXPECT_EQ(OpenStreamByPath(Inner({"Nope", "Data"}), data, StorageModeRead), Code(4));
    EXPECT_EQ(data, nullptr);
}

TEST_F(StorageTest, StatusIsKeptUntilTaken) {
    StructuredStorage root(FileName(path_), StorageModeReadWrite);
    ASSERT_TRUE(root.IsOk());
    std::unique_ptr<Storage> book;
    ASSERT_TRUE(root.OpenStorage("Book Storage", book).IsOk());
    EXPECT_EQ(book->GetMode(), StorageModeReadWrite) << "mode 1 takes the parent's mode";

    std::unique_ptr<BinaryStorageStream> stream;
    // A missing stream gives 2, while a missing storage or file gives 4. Here the failure also
    // stays with book, so the calls below fail although "Member" exists.
    EXPECT_EQ(book->OpenStream("Missing", stream, StorageModeRead), Code(2));
    EXPECT_EQ(stream, nullptr);
    std::unique_ptr<Storage> member;
    EXPECT_EQ(book->OpenStorage("Member", member), Code(2)) << "the failure stays in force";
    EXPECT_EQ(member, nullptr);
    EXPECT_EQ(book->NewStreamIterator(), nullptr);
    // Taking the status returns the failure and clears it, after which the same request succeeds.
    EXPECT_EQ(book->TakeStatus(), Code(2));
    EXPECT_TRUE(book->OpenStorage("Member", member).IsOk());

    EXPECT_EQ(book->OpenStorage("bad:name", member), Code(6));
    // Setting code 1 by hand is the other way out of a kept failure, here the 6 from the bad name.
    book->SetError(1);
    EXPECT_TRUE(book->IsOk());

    StructuredStorage missing(FileName(tree_.Path() + "/missing.qmk"), StorageModeRead);
    EXPECT_EQ(missing.GetStatus(), Code(4));
    // A root that failed to open answers later requests with its own failure.
    EXPECT_EQ(missing.OpenStorage("Book Storage", member), Code(4));
}

TEST_F(StorageTest, DeferredChildrenOpenLater) {
    auto root = std::make_unique<StructuredStorage>(FileName(path_), StorageModeReadWrite);
    std::unique_ptr<Storage> book;
    // The last argument defers the opening. For that reason the missing storage below is reported
    // as fine at first, and its failure, 4, comes only when it is used.
    ASSERT_TRUE(root->OpenStorage("Book Storage", book, StorageModeParent, true).IsOk());
    std::unique_ptr<Storage> deferredMissing;
    EXPECT_TRUE(root->OpenStorage("Missing", deferredMissing, StorageModeRead, true).IsOk());
    root.reset();
    // The child opens at its first operation, after the node it came from is gone.
    std::unique_ptr<BinaryStorageStream> data;
    EXPECT_TRUE(book->OpenStream("Data", data, StorageModeRead).IsOk());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(deferredMissing->OpenStorage("x", book), Code(4));
}

TEST_F(StorageTest, IteratorsWalkOneKind) {
    StructuredStorage root(FileName(path_), StorageModeRead);
    std::unique_ptr<Storage> book;
    ASSERT_TRUE(root.OpenStorage("Book Storage", book).IsOk());

    std::unique_ptr<StorageIteratorBase> storages = book->NewStorageIterator();
    ASSERT_NE(storages, nullptr);
    std::vector<std::string> names;
    while (storages->Next()) {
        names.push_back(storages->Current().GetName());
        EXPECT_TRUE(storages->Current().GetIStorage() != nullptr);
    }
    EXPECT_EQ(names, std::vector<std::string>{"Member"});
    // The end of the walk shows as status 2, and Current then gives a placeholder carrying the
    // same status, so calling it after the last Next still yields an object.
    EXPECT_EQ(storages->GetStatus(), Code(2));
    Storage& placeholder = storages->Current();
    EXPECT_EQ(placeholder.GetStatus(), Code(2));

    std::unique_ptr<StreamIteratorBase> streams = book->NewStreamIterator();
    names.clear();
    while (streams->Next()) {
        BinaryStorageStream& stream = streams->Current();
        // The walk hands over streams that are opened before reading; past the end, Current is a
        // stream that is not open.
        ASSERT_TRUE(stream.Open());
        int32_t number = 0;
        stream.Get(number);
        EXPECT_EQ(number, 42);
        names.push_back(stream.GetName());
    }
    // The order is that of the compound file's directory, where shorter names sort first, and not
    // the order of creation: "Ids" comes before "Data".
    EXPECT_EQ(names, (std::vector<std::string>{"Ids", "Data"}));
    EXPECT_FALSE(streams->Current().IsOpen());
}

TEST_F(StorageTest, WrappedRootAndDuplicates) {
    std::shared_ptr<CfStorage> open;
    ASSERT_EQ(CompoundFile::Open(path_, CfReadWrite | CfShareExclusive, open), CfResult::Ok);
    // Wraps a storage that was opened elsewhere: it is not owned, and with no file name to go by
    // its path is ".", from which its children build theirs.
    StructuredStorage wrapped(open);
    EXPECT_TRUE(wrapped.IsOk());
    EXPECT_FALSE(wrapped.IsOwned());
    EXPECT_EQ(wrapped.GetFileName().ContainerPath(), ".");

    std::unique_ptr<Storage> book;
    ASSERT_TRUE(wrapped.OpenStorage("Book Storage", book, StorageModeParent).IsOk());
    EXPECT_EQ(book->GetMode(), StorageModeWrapped);
    EXPECT_EQ(book->GetFileName().FullPath(), "./Book Storage");
    book.reset();
    ASSERT_TRUE(wrapped.OpenStorage("Book Storage", book, StorageModeReadWrite).IsOk());

    std::unique_ptr<Storage> copy;
    ASSERT_TRUE(book->Duplicate(copy, StorageModeParent).IsOk());
    // The duplicate has to work without its original, so book goes before the copy is used to
    // create a stream.
    book.reset();
    std::unique_ptr<BinaryStorageStream> stream;
    ASSERT_TRUE(copy->OpenStream("New", stream, StorageModeCreateReadWrite).IsOk());
    stream->Put(int16_t{7});
    EXPECT_TRUE(stream->Flush().Good());
}

TEST_F(StorageTest, TransactedChangesWaitForCommit) {
    StructuredStorage root(FileName(path_), StorageModeTransactedReadWrite);
    ASSERT_TRUE(root.IsOk());
    std::unique_ptr<BinaryStorageStream> stream;
    ASSERT_TRUE(root.OpenStream("Scratch", stream, StorageModeCreateReadWrite).IsOk());
    stream.reset();
    // Revert drops "Scratch", which was never committed, so opening it gives 2. That failure stays
    // with root and has to be taken before "Kept" can be created.
    EXPECT_TRUE(root.Revert().IsOk());
    EXPECT_EQ(root.OpenStream("Scratch", stream, StorageModeRead), Code(2));
    (void)root.TakeStatus();
    ASSERT_TRUE(root.OpenStream("Kept", stream, StorageModeCreateReadWrite).IsOk());
    stream.reset();
    EXPECT_TRUE(root.Commit().IsOk());

    std::unique_ptr<BinaryStorageStream> kept;
    FileName name(path_, 1);
    name.Append("Kept");
    // Still open for writing here: a second writer is refused.
    EXPECT_EQ(OpenStreamByPath(name, kept, StorageModeReadWrite), Code(10));
}

TEST_F(StorageTest, StreamsOpenTheirSiblings) {
    StructuredStorage root(FileName(path_), StorageModeRead);
    std::unique_ptr<Storage> book;
    ASSERT_TRUE(root.OpenStorage("Book Storage", book).IsOk());
    std::unique_ptr<BinaryStorageStream> data;
    ASSERT_TRUE(book->OpenStream("Data", data).IsOk());

    std::unique_ptr<BinaryStorageStream> ids;
    // The full name is given, yet the sibling is opened through the storage that data came from,
    // so book is its parent.
    EXPECT_TRUE(data->OpenStreamAt(Inner({"Book Storage", "Ids"}), ids, StorageModeRead).IsOk());
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->GetParent(), book.get());

    std::unique_ptr<Storage> member;
    EXPECT_EQ(data->OpenStorageAt(Inner({"Book Storage", "None"}), member, StorageModeRead),
              Code(4));
    EXPECT_TRUE(book->IsOk()) << "a failed storage look-up leaves the parent usable";
    EXPECT_TRUE(
        data->OpenStorageAt(Inner({"Book Storage", "Member"}), member, StorageModeRead).IsOk());

    // Exclusive access: a second stream on an open element has no buffer until the first goes.
    std::unique_ptr<BinaryStorageStream> again;
    data->Reopen(again, StorageModeParent);
    EXPECT_FALSE(again->IsOpen());
    EXPECT_FALSE(again->IsGood());
    // Releasing data frees the element, and taking book's status clears what the refused opening
    // may have left there; only then can the stream be opened again, this time from again.
    data.reset();
    (void)book->TakeStatus();
    again->Reopen(data, StorageModeParent);
    EXPECT_TRUE(data->IsOpen());
    EXPECT_TRUE(data->Open());
}

TEST_F(StorageTest, FailedOutputIsReportedToTheSave) {
    // A stream opened for reading refuses the output written through it.
    for (const bool explicitFlush : {true, false}) {
        SCOPED_TRACE(explicitFlush);
        // A new root for each pass, so that the failure kept in the first does not reach the
        // second.
        StructuredStorage root(FileName(path_), StorageModeReadWrite);
        std::unique_ptr<Storage> book;
        ASSERT_TRUE(root.OpenStorage("Book Storage", book).IsOk());
        std::unique_ptr<BinaryStorageStream> data;
        ASSERT_TRUE(book->OpenStream("Data", data, StorageModeRead).IsOk());
        data->Put(int32_t{1});
        EXPECT_TRUE(data->IsGood()) << "still waiting in the buffer";
        if (explicitFlush) {
            EXPECT_TRUE(data->Flush().Bad());
        }
        // With or without a Flush, the failed output has reached book by the time the stream is
        // gone, and Commit returns the same 3 instead of reporting success.
        data.reset();
        EXPECT_EQ(book->GetStatus(), Code(3));
        EXPECT_EQ(book->Commit(), Code(3));
    }

    // A save whose file cannot be written reports the failure.
    StructuredStorage root(FileName(path_), StorageModeTransactedReadWrite);
    std::unique_ptr<BinaryStorageStream> stream;
    ASSERT_TRUE(root.OpenStream("More", stream, StorageModeCreateReadWrite).IsOk());
    stream->Put(1.0);
    stream.reset();
    cf::testing::FailSaves(cf::testing::SaveStep::Write, ENOSPC);
    const UT_TypedError failed = root.Commit();
    // The forced failure is switched off before the result is checked, so that it cannot reach
    // later saves. Running out of space gives 5.
    cf::testing::StopFailingSaves();
    EXPECT_EQ(failed, Code(5));
}

TEST(StorageFiles, NewFileBelowASearchRoot) {
    // The name is held relative to the root before the file exists; it is made under the root.
    TempFolder tree;
    const std::string root = tree.Folder("root");
    fs_testing::RootsGuard roots({root});
    FileName name(root + "/books/new.qmk");
    // Made only after the name, to show that a name can be held relative to the root while its
    // folder does not exist yet.
    tree.Folder("root/books");
    ASSERT_TRUE(name.IsRelative());
    StructuredStorage created(name, StorageModeCreateReadWrite);
    ASSERT_TRUE(created.IsOk());
    EXPECT_TRUE(created.GetFileName().IsRelative());
    ASSERT_TRUE(created.Commit().IsOk());
    EXPECT_EQ(created.GetFileName().FullPath(), root + "/books/new.qmk");
}

} // namespace
