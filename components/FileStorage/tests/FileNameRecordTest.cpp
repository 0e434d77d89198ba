#include "FileStorage/FileNameRecord.h"

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/FileName.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/StructuredStorage.h"

#include "Collections/MemoryStreamBuf.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using coll::MemoryBinaryStream;
using fs_testing::Int32;
using fs_testing::RootsGuard;
using fs_testing::Str;
using test_support::TempFolder;

TEST(FileNameRecord, WritesVersionTwo) {
    FileName name("/books/b1", 1);
    name.Append("Book Storage");
    name.SetAuxText("t");
    name.SetAuxNumber(-3);
    MemoryBinaryStream stream;
    WriteFileName(stream, name);
    EXPECT_EQ(stream.Data(), Int32(2) + Str("/books/b1") + Str("Book Storage") + Str("") +
                                 Int32(0) + Str("t") + Int32(-3));

    FileName back;
    ReadFileName(stream, back);
    EXPECT_TRUE(stream.Good());
    EXPECT_EQ(back.FullPath(), "/books/b1/Book Storage");
    EXPECT_EQ(back.AuxText(), "t");
    EXPECT_EQ(back.AuxNumber(), -3);
}

TEST(FileNameRecord, ReadsOlderForms) {
    // Version 1: no auxiliary fields; whatever the name held before is replaced by the defaults.
    MemoryBinaryStream v1(Int32(1) + Str("") + Str("") + Str("/img/a.bmp") + Int32(0) + Int32(99));
    FileName name;
    name.SetAuxText("old");
    name.SetAuxNumber(5);
    ReadFileName(v1, name);
    EXPECT_TRUE(v1.Good());
    EXPECT_EQ(name.FullPath(), "/img/a.bmp");
    EXPECT_EQ(name.AuxText(), "");
    EXPECT_EQ(name.AuxNumber(), 0);
    int32_t next = 0;
    v1.Get(next);
    EXPECT_EQ(next, 99) << "the reader stops right after the record";

    // Three strings: not relative afterwards, auxiliary fields kept.
    MemoryBinaryStream parts(Str("/c") + Str("s/t") + Str(""));
    FileName old;
    old.SetRelativePath("/x");
    old.SetAuxNumber(4);
    ReadFileNameParts(parts, old);
    EXPECT_TRUE(parts.Good());
    EXPECT_FALSE(old.IsRelative());
    EXPECT_EQ(old.FullPath(), "/c/s/t");
    EXPECT_EQ(old.AuxNumber(), 4);
}

TEST(FileNameRecord, RelativeNamesInRecords) {
    TempFolder tree;
    const std::string root = tree.Folder("root");
    tree.File("root/pic/p.bmp");
    RootsGuard roots({root});

    FileName name(root + "/pic/p.bmp");
    ASSERT_EQ(name.FullPath(), root + "/pic/p.bmp");
    MemoryBinaryStream stream;
    WriteFileName(stream, name);
    EXPECT_EQ(stream.Data(),
              Int32(2) + Str("") + Str("") + Str("/pic/p.bmp") + Int32(1) + Str("") + Int32(0));

    FileName back;
    ReadFileName(stream, back);
    EXPECT_TRUE(back.IsRelative());
    EXPECT_EQ(back.FullPath(), root + "/pic/p.bmp");

    // A relative name that exists under no root reads with an empty full path.
    MemoryBinaryStream missing(Int32(2) + Str("") + Str("") + Str("/gone.bmp") + Int32(1) +
                               Str("") + Int32(0));
    FileName gone;
    ReadFileName(missing, gone);
    EXPECT_EQ(gone.FullPath(), "");

    // With every root removed, the last resolved path is stored, not relative, and the
    // auxiliary fields still go with it.
    SetSearchRoots(UT_StringList());
    name.SetAuxText("a");
    name.SetAuxNumber(6);
    MemoryBinaryStream after;
    WriteFileName(after, name);
    EXPECT_EQ(after.Data(), Int32(2) + Str("") + Str("") + Str(root + "/pic/p.bmp") + Int32(0) +
                                Str("a") + Int32(6));
}

// A name read is held below the roots with a leading separator, so a relative path stored at the
// reader's limit without one is held a byte longer than the record carried. Written and read
// again, it must come back whole, for a plain name and for a container's path alike.
TEST(FileNameRecord, NameGrownByItsSeparatorReadsBackWhole) {
    const std::string stored(UT_ReadStringLimit, 'p');
    const std::string held = "/" + stored;
    for (const bool container : {false, true}) {
        SCOPED_TRACE(container);
        MemoryBinaryStream record(Int32(2) + Str(container ? stored : "") + Str("") +
                                  Str(container ? "" : stored) + Int32(1) + Str("") + Int32(0));
        FileName read, first;
        ReadFileName(record, read);
        (void)ResolveUnderSearchRoots(read, first);
        std::string path;
        first.StoredPath(path);
        ASSERT_TRUE(path == held);

        MemoryBinaryStream written;
        WriteFileName(written, first);
        FileName again, second;
        ReadFileName(written, again);
        (void)ResolveUnderSearchRoots(again, second);
        second.StoredPath(path);
        EXPECT_EQ(path.size(), held.size()) << "the path comes back whole";
        EXPECT_TRUE(path == held);
        EXPECT_TRUE(second.IsRelative());
        EXPECT_TRUE(written.Data() == record.Data()) << "stored again as it was read";
    }
}

TEST(FileNameRecord, DamagedRecordsFailAndChangeNothing) {
    const std::string whole =
        Int32(2) + Str("/c") + Str("in") + Str("") + Int32(0) + Str("a") + Int32(1);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        MemoryBinaryStream stream(whole.substr(0, cut));
        FileName name("/kept");
        ReadFileName(stream, name);
        EXPECT_TRUE(stream.Fail());
        EXPECT_EQ(name.FullPath(), "/kept");
    }
    // An over-long path is cut to the reader's limit and the stream stays in step.
    MemoryBinaryStream longPath(Int32(2) + Str("") + Str("") + Str(std::string(3000, 'p')) +
                                Int32(0) + Str("aux") + Int32(8));
    FileName name;
    ReadFileName(longPath, name);
    EXPECT_TRUE(longPath.Good());
    EXPECT_EQ(name.PlainPath().size(), 1999u);
    EXPECT_EQ(name.AuxText(), "aux");
    EXPECT_EQ(name.AuxNumber(), 8);
}

// A stored name that points into the file being read is read as the reader names that file:
// "." (how the book document names its own file, wherever it lies) read from the file opened by
// its path names that path; the file's own path, as books stored it before, names "." when the
// file is the document's; a name of another file stays as stored either way.
TEST(FileNameRecord, NamesIntoTheFileReadFollowHowTheFileWasOpened) {
    TempFolder folder;
    const std::string path = folder.Path() + "/book.qmk";
    const std::vector<std::string> containers{".", path, "/elsewhere/other.qmk"};
    {
        StructuredStorage file{FileName(path), StorageModeCreateReadWrite};
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(file.OpenStream("names", stream, StorageModeCreateReadWrite).IsOk());
        for (const std::string& container : containers) {
            FileName name(container, 1);
            name.Append("Book Storage");
            WriteFileName(*stream, name);
        }
        stream.reset();
        ASSERT_TRUE(file.Commit().IsOk());
    }
    const auto namesIn = [&](Storage& root) {
        std::unique_ptr<BinaryStorageStream> stream;
        EXPECT_TRUE(root.OpenStream("names", stream, StorageModeRead).IsOk());
        std::vector<std::string> read;
        for (size_t i = 0; stream != nullptr && i < containers.size(); ++i) {
            FileName name;
            ReadFileName(*stream, name);
            read.push_back(name.FullPath());
        }
        return read;
    };
    StructuredStorage byPath{FileName(path), StorageModeRead};
    EXPECT_EQ(namesIn(byPath),
              (std::vector<std::string>{path + "/Book Storage", path + "/Book Storage",
                                        "/elsewhere/other.qmk/Book Storage"}));
    const std::unique_ptr<StructuredStorage> wrapped =
        StructuredStorage::OpenWrapped(path, StorageModeRead);
    ASSERT_TRUE(wrapped->IsOk());
    EXPECT_EQ(wrapped->GetFileName().FullPath(), ".");
    EXPECT_EQ(namesIn(*wrapped), (std::vector<std::string>{"./Book Storage", "./Book Storage",
                                                           "/elsewhere/other.qmk/Book Storage"}));
    const std::unique_ptr<StructuredStorage> missing =
        StructuredStorage::OpenWrapped(folder.Path() + "/none.qmk", StorageModeRead);
    EXPECT_EQ(missing->GetStatus(), FileStorageError(FileStorageError::NotFound));
}

} // namespace
