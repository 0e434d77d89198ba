// Handles: modes, names, exclusive opens, transactions, the writer's lock, stream operations.

#include "CompoundFile/CompoundFile.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace cftest;

namespace {

// Runs the storage and stream handles of CompoundFile against real files in a scratch folder,
// checking result codes, contents and what is found on disk. The fixture builds a small known
// file; a test then opens it in some mode, changes it through a root, a sub-storage or a stream,
// and looks at the path again through another handle. A change passes from a stream to its storage
// and on to the root, and a transacted level holds it back until its own Commit. Handles are
// dropped by reset or by scope where the next open, rename or save depends on it.
class Handles : public ScratchFolder {
protected:
    // A file holding the stream "S" (1 2 3) and the storage "Sub" with the stream "T".
    std::string MakeFile(const std::string& name = "book.cfb") {
        const std::string path = PathOf(name);
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        PutStream(*root, u"S", {1, 2, 3});
        std::shared_ptr<CfStorage> sub;
        EXPECT_EQ(root->CreateStorage(u"Sub", kCreateReadWrite, sub), CfResult::Ok);
        PutStream(*sub, u"T", {4});
        sub.reset();
        EXPECT_EQ(root->Commit(), CfResult::Ok);
        // The root handle is local and goes at the return, so the writer's lock is free again when
        // the test opens the path itself.
        return path;
    }

    // Opens the path afresh for reading, so it sees what was saved and not what a writer in the
    // test still holds back. A stream that cannot be read comes back as the single byte 0xEE, so a
    // test expects absence by comparing with {0xEE}. An empty result means an empty stream or a
    // file that did not open, and the second also fails the test.
    std::vector<uint8_t> StreamOnDisk(const std::string& path, std::u16string_view name) {
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
        if (!root) {
            return {};
        }
        CfResult r = CfResult::Ok;
        auto bytes = GetStream(*root, name, &r);
        return r == CfResult::Ok ? bytes : std::vector<uint8_t>{0xEE};
    }
};

// Every mode of the storage layer's table, on a file: what it creates, what it may read and
// write, and when its changes reach the file.
TEST_F(Handles, EveryFileMode) {
    // One mode with its flag word and what follows from it. The four booleans choose the branch
    // taken and the result expected at each step of the loop.
    struct Row {
        int mode;
        uint32_t flags;
        bool creates, reads, writes, transacted;
    };
    // The columns follow from the bits: the lowest digit is 0 for reading, 1 for writing and 2 for
    // both, 0x1000 creates and 0x10000 is transacted. So 0x11011 in mode 9 creates, may write but
    // not read, and waits for a commit.
    const Row rows[] = {
        {0, 0x00000, false, true, false, false}, {2, 0x00010, false, true, false, false},
        {3, 0x00011, false, false, true, false}, {4, 0x00012, false, true, true, false},
        {5, 0x01011, true, false, true, false},  {6, 0x01012, true, true, true, false},
        {7, 0x10011, false, false, true, true},  {8, 0x10012, false, true, true, true},
        {9, 0x11011, true, false, true, true},   {10, 0x11012, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        // Each row gets a file of its own, because the row before may have replaced or changed it;
        // the path is the same and is removed at the end of the loop.
        const std::string path = MakeFile();
        std::shared_ptr<CfStorage> root;
        if (row.creates) {
            // Creating over an existing file gives an empty root at once, while a reader of the
            // path still finds the old stream.
            ASSERT_EQ(CompoundFile::Create(path, row.flags, root), CfResult::Ok);
            EXPECT_TRUE(ChildNames(*root).empty());
            EXPECT_EQ(StreamOnDisk(path, u"S"), (std::vector<uint8_t>{1, 2, 3}))
                << "the old file stays until the first save";
        } else {
            // Without the create bit an existing file is not replaced. For the two rows that
            // cannot write, the flags are refused first, so the answer is InvalidFlag although the
            // file exists.
            EXPECT_EQ(CompoundFile::Create(path, row.flags, root),
                      row.writes ? CfResult::FileAlreadyExists : CfResult::InvalidFlag);
            ASSERT_EQ(CompoundFile::Open(path, row.flags, root), CfResult::Ok);
            std::shared_ptr<CfStream> s, second;
            ASSERT_EQ(root->OpenStream(u"S", row.flags, s), CfResult::Ok);
            std::vector<uint8_t> got(3);
            size_t n = 0;
            // The stream is opened with the root's own flags, so write-only modes such as 0x00011
            // open it but cannot read it.
            EXPECT_EQ(s->Read(got, n), row.reads ? CfResult::Ok : CfResult::AccessDenied);
            // The first handle is still alive, so a second open is refused in read mode too. Both
            // handles go at the end of this branch.
            EXPECT_EQ(root->OpenStream(u"S", row.flags, second), CfResult::AccessDenied);
        }
        std::shared_ptr<CfStream> added;
        // Asks for write access alone, because a write-only root may not hand out read access;
        // asking for both would fail in modes 3, 5, 7 and 9 for the wrong reason.
        const CfResult created = root->CreateStream(u"New", CfWrite | CfCreate, added);
        EXPECT_EQ(created, row.writes ? CfResult::Ok : CfResult::AccessDenied);
        if (created == CfResult::Ok) {
            size_t n = 0;
            ASSERT_EQ(added->Write(std::vector<uint8_t>{9}, n), CfResult::Ok);
            added.reset();
            // Before the commit the new stream must be missing on disk, hence the 0xEE marker.
            // Direct rows are not checked here, since only the state after Commit matters for
            // them.
            if (row.transacted) {
                EXPECT_EQ(StreamOnDisk(path, u"New"), std::vector<uint8_t>{0xEE});
            }
            ASSERT_EQ(root->Commit(), CfResult::Ok);
            EXPECT_EQ(StreamOnDisk(path, u"New"), std::vector<uint8_t>{9});
            // After the save a creating row has replaced the whole file, so "S" is gone; the other
            // rows added "New" beside it.
            const std::vector<uint8_t> oldStream =
                row.creates ? std::vector<uint8_t>{0xEE} : std::vector<uint8_t>{1, 2, 3};
            EXPECT_EQ(StreamOnDisk(path, u"S"), oldStream);
        }
        // The handle goes before the file is removed, so that no late save by a direct root can
        // put the path back.
        root.reset();
        std::filesystem::remove(path);
    }
}

TEST_F(Handles, FileOpenErrors) {
    std::shared_ptr<CfStorage> root;
    // A missing file in an existing folder and a missing folder give different codes, for opening
    // and creating alike.
    EXPECT_EQ(CompoundFile::Open(PathOf("missing.cfb"), kRead, root), CfResult::FileNotFound);
    EXPECT_EQ(CompoundFile::Open(PathOf("no/such/folder.cfb"), kRead, root),
              CfResult::PathNotFound);
    EXPECT_EQ(CompoundFile::Create(PathOf("no/such/folder.cfb"), kCreateReadWrite, root),
              CfResult::PathNotFound);
    const std::string path = MakeFile();
    // The file exists and the flags lack the create bit, so Create refuses to replace it.
    EXPECT_EQ(CompoundFile::Create(path, kReadWrite, root), CfResult::FileAlreadyExists);
    // Creating needs write access, so read with the create bit is a bad combination whatever the
    // path holds.
    EXPECT_EQ(CompoundFile::Create(path, CfRead | CfCreate, root), CfResult::InvalidFlag);
    // The access digit may be 0, 1 or 2; 3 is none of them. The next check adds the bit 0x4 to
    // valid flags, which must be refused as well and not ignored.
    EXPECT_EQ(CompoundFile::Open(path, 0x3, root), CfResult::InvalidFlag);
    EXPECT_EQ(CompoundFile::Open(path, kReadWrite | 0x4, root), CfResult::InvalidFlag);
    // Five bytes are too few for a header, and that counts as a wrong header and not as a damaged
    // file.
    WriteFileBytes(PathOf("text.txt"), {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(CompoundFile::Open(PathOf("text.txt"), kRead, root), CfResult::InvalidHeader);
    // The same pointer went through the failed calls above, so none of them may have left a handle
    // in it.
    EXPECT_EQ(root, nullptr);
}

TEST_F(Handles, CreatingInAFolderWeCannotWriteIsAccessDenied) {
    std::string folder = folder_.string();
    if (::geteuid() == 0) {
        folder = "/sys"; // permissions do not stop the superuser; sysfs refuses new files
        // Without this folder there is nothing that refuses the superuser, so the test is skipped
        // and not passed.
        if (!std::filesystem::is_directory(folder)) {
            GTEST_SKIP() << "no folder this user cannot write";
        }
    } else {
        // Making a file needs write permission on its folder. Read and execute stay, so the path
        // can still be searched and the failure comes from the creation itself.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
    }
    std::shared_ptr<CfStorage> root;
    EXPECT_EQ(CompoundFile::Create(folder + "/new.cfb", kCreateReadWrite, root),
              CfResult::AccessDenied);
}

TEST_F(Handles, SecondOpenOfAnOpenElementFails) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    std::shared_ptr<CfStream> first, second;
    ASSERT_EQ(root->OpenStream(u"S", kRead, first), CfResult::Ok);
    // The name differs in case on purpose: the check for an open element must go by the element
    // found, not by the spelling asked for.
    EXPECT_EQ(root->OpenStream(u"s", kRead, second), CfResult::AccessDenied);
    EXPECT_EQ(second, nullptr);
    // An open handle also blocks removing, renaming and replacing the element, since each would
    // pull it from under the handle.
    EXPECT_EQ(root->DestroyElement(u"S"), CfResult::AccessDenied);
    EXPECT_EQ(root->RenameElement(u"S", u"R"), CfResult::AccessDenied);
    EXPECT_EQ(root->CreateStream(u"S", kCreateReadWrite, second), CfResult::AccessDenied);
    // The claim on the element belongs to the handle, so dropping it makes the same open succeed.
    first.reset();
    EXPECT_EQ(root->OpenStream(u"S", kRead, second), CfResult::Ok);

    std::shared_ptr<CfStorage> sub, again;
    // The same rules for a storage, whose open handle blocks a read-only open too.
    ASSERT_EQ(root->OpenStorage(u"Sub", kReadWrite, sub), CfResult::Ok);
    EXPECT_EQ(root->OpenStorage(u"SUB", kRead, again), CfResult::AccessDenied);
    EXPECT_EQ(root->DestroyElement(u"Sub"), CfResult::AccessDenied);
    sub.reset();
    EXPECT_EQ(root->OpenStorage(u"Sub", kRead, again), CfResult::Ok);
}

TEST_F(Handles, SecondWriterGetsTheLockCodeAndReadersStillRead) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> writer, other, reader;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, writer), CfResult::Ok);
    // The refusal is LockViolation and not AccessDenied, so a caller can tell a file in use from
    // one it may not write.
    EXPECT_EQ(CompoundFile::Open(path, kReadWrite, other), CfResult::LockViolation);
    // Replacing the file and compacting it both write to it, so they need the same lock and fail
    // in the same way.
    EXPECT_EQ(CompoundFile::Create(path, kCreateReadWrite, other), CfResult::LockViolation);
    EXPECT_EQ(CompoundFile::Compact(path), CfResult::LockViolation);
    // The lock moves with the file through a save.
    PutStream(*writer, u"Added", {7});
    ASSERT_EQ(writer->Commit(), CfResult::Ok);
    EXPECT_EQ(CompoundFile::Open(path, kReadWrite, other), CfResult::LockViolation);
    // A reader takes no part in the lock: it opens while the writer is alive and sees the saved
    // stream.
    ASSERT_EQ(CompoundFile::Open(path, kRead, reader), CfResult::Ok);
    EXPECT_EQ(GetStream(*reader, u"Added"), std::vector<uint8_t>{7});
    // The lock goes with the writer's handle. The reader is still open here and does not stop the
    // next writer.
    writer.reset();
    EXPECT_EQ(CompoundFile::Open(path, kReadWrite, other), CfResult::Ok);
}

TEST_F(Handles, NameRules) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    // A name and the result expected from each call that takes a name.
    struct Row {
        std::u16string name;
        CfResult expected;
    };
    // The limit is 31 units, since the 64-byte name field also holds a terminator: 31 * 2 + 2 =
    // 64. The name with a zero inside is built with its length, because a plain literal would end
    // at the zero. A leading control character and letters outside ASCII are allowed.
    const Row rows[] = {
        {std::u16string(31, u'n'), CfResult::Ok},
        {std::u16string(32, u'n'), CfResult::InvalidName},
        {u"", CfResult::InvalidName},
        {u"a/b", CfResult::InvalidName},
        {u"a\\b", CfResult::InvalidName},
        {u"a:b", CfResult::InvalidName},
        {u"a!b", CfResult::InvalidName},
        {std::u16string(u"a\0b", 3), CfResult::InvalidName},
        {u"\x05SummaryInformation", CfResult::Ok},
        {u"Ünïcödé €", CfResult::Ok},
    };
    // The calls are in an order that lets one name pass through all of them: the storage is
    // destroyed so that the rename finds the name free, and the rename is undone so that "S" is
    // there for the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.name.size()) + " units");
        std::shared_ptr<CfStream> stream;
        std::shared_ptr<CfStorage> storage;
        EXPECT_EQ(root->CreateStorage(row.name, kCreateReadWrite, storage), row.expected);
        storage.reset();
        if (row.expected == CfResult::Ok) {
            ASSERT_EQ(root->DestroyElement(row.name), CfResult::Ok);
        }
        EXPECT_EQ(root->RenameElement(u"S", row.name), row.expected);
        if (row.expected == CfResult::Ok) {
            ASSERT_EQ(root->RenameElement(row.name, u"S"), CfResult::Ok);
        }
        // A bad name is reported as such even in a look-up; a good one is not in use at this point
        // and is simply not found.
        EXPECT_EQ(root->OpenStream(row.name, kRead, stream),
                  row.expected == CfResult::Ok ? CfResult::FileNotFound : row.expected);
        // Streams with good names stay in the file, to be looked up after the save below.
        EXPECT_EQ(root->CreateStream(row.name, kCreateReadWrite, stream), row.expected);
    }
    // Reopening shows that the names survive the file. The look-ups use the opposite case, so
    // folding must work for letters such as ü and É too, not only for ASCII.
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    std::shared_ptr<CfStream> stream;
    EXPECT_EQ(root->OpenStream(std::u16string(31, u'N'), kRead, stream), CfResult::Ok);
    EXPECT_EQ(root->OpenStream(u"üNÏCÖDÉ €", kRead, stream), CfResult::Ok);
}

TEST_F(Handles, LookUpIgnoresCaseAndOrderIsLengthFirst) {
    EXPECT_EQ(CompoundFile::CompareNames(u"Data", u"dATA"), 0);
    EXPECT_EQ(CompoundFile::CompareNames(u"Ärger", u"äRGER"), 0);
    // Length decides first: "Z" comes before "AA" although Z follows A. Only at equal length do
    // the letters count, without case, so "abc" is below "ABD".
    EXPECT_LT(CompoundFile::CompareNames(u"Z", u"AA"), 0);
    EXPECT_LT(CompoundFile::CompareNames(u"abc", u"ABD"), 0);

    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    std::shared_ptr<CfStorage> storage;
    ASSERT_EQ(root->CreateStorage(u"Book Storage", kCreateReadWrite, storage), CfResult::Ok);
    storage.reset();
    // The taken name is found in spite of its case, and as these flags lack the create bit the old
    // storage stays.
    EXPECT_EQ(root->CreateStorage(u"BOOK storage", kReadWrite, storage),
              CfResult::FileAlreadyExists);
    EXPECT_EQ(root->OpenStorage(u"book STORAGE", kRead, storage), CfResult::Ok);
    // The handle must go here, or the renames below would be refused because the element is open.
    storage.reset();
    std::shared_ptr<CfStream> stream;
    EXPECT_EQ(root->OpenStream(u"Book Storage", kRead, stream), CfResult::FileNotFound)
        << "a storage is not a stream";
    EXPECT_EQ(root->OpenStream(u"Nothing", kRead, stream), CfResult::FileNotFound);
    // Renaming to another case of the same name is allowed; to a taken name is not.
    EXPECT_EQ(root->RenameElement(u"book storage", u"BOOK STORAGE"), CfResult::Ok);
    // "sub" is taken by "Sub"; the failed rename leaves the element under the name it had.
    EXPECT_EQ(root->RenameElement(u"BOOK STORAGE", u"sub"), CfResult::FileAlreadyExists);
    // The lengths are 1, 3 and 12, in the order of CompareNames, and the last name has the
    // spelling given by the rename that succeeded.
    EXPECT_EQ(ChildNames(*root), (std::vector<std::u16string>{u"S", u"Sub", u"BOOK STORAGE"}));
}

TEST_F(Handles, ChildNeverGetsMoreAccessThanItsParent) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root, sub;
    // A write-only parent: the child may have write access but not read access, so the limit is by
    // kind of access and not by rank.
    ASSERT_EQ(CompoundFile::Open(path, CfWrite | kExclusive, root), CfResult::Ok);
    std::shared_ptr<CfStream> stream;
    EXPECT_EQ(root->OpenStream(u"S", kRead, stream), CfResult::AccessDenied);
    EXPECT_EQ(root->OpenStream(u"S", CfWrite, stream), CfResult::Ok);
    // Both handles have to go, as an open stream keeps the file in use after its root handle is
    // dropped.
    root.reset();
    stream.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    EXPECT_EQ(root->OpenStorage(u"Sub", kReadWrite, sub), CfResult::AccessDenied);
    // A read-only storage still opens for reading, but each call that would change its children is
    // refused.
    ASSERT_EQ(root->OpenStorage(u"Sub", kRead, sub), CfResult::Ok);
    EXPECT_EQ(sub->DestroyElement(u"T"), CfResult::AccessDenied);
    EXPECT_EQ(sub->RenameElement(u"T", u"U"), CfResult::AccessDenied);
    EXPECT_EQ(sub->CreateStream(u"New", kCreateReadWrite, stream), CfResult::AccessDenied);
    // The create bit makes no sense with read access, so the flags are refused although "T" exists
    // and could be read.
    EXPECT_EQ(sub->OpenStream(u"T", kRead | CfCreate, stream), CfResult::InvalidFlag);
}

TEST_F(Handles, TransactedStorageCommitAndRevert) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root, sub;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    // A transacted storage inside a direct root: its changes need its own commit to reach the
    // root, then the root's commit to reach the file.
    ASSERT_EQ(root->OpenStorage(u"Sub", kReadWrite | CfTransacted, sub), CfResult::Ok);
    PutStream(*sub, u"Pending", {5, 6});
    ASSERT_EQ(sub->DestroyElement(u"T"), CfResult::Ok);

    // Nothing reaches the parent or the file before the commit.
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    std::shared_ptr<CfStorage> disk, diskSub;
    ASSERT_EQ(CompoundFile::Open(path, kRead, disk), CfResult::Ok);
    ASSERT_EQ(disk->OpenStorage(u"Sub", kRead, diskSub), CfResult::Ok);
    // The root was saved with the sub-storage still uncommitted, so the file shows neither the
    // added stream nor the removal of "T".
    EXPECT_EQ(ChildNames(*diskSub), std::vector<std::u16string>{u"T"});

    // Revert drops the changes, and handles opened through the storage go with them.
    std::shared_ptr<CfStream> pending;
    // The storage itself does see its uncommitted stream. The handle is opened now so that the
    // revert finds it in use.
    ASSERT_EQ(sub->OpenStream(u"Pending", kReadWrite, pending), CfResult::Ok);
    ASSERT_EQ(sub->Revert(), CfResult::Ok);
    EXPECT_EQ(ChildNames(*sub), std::vector<std::u16string>{u"T"});
    size_t n = 0;
    // The handle object stays valid to call, but it answers Reverted, for a seek as well as for a
    // write.
    EXPECT_EQ(pending->Write(std::vector<uint8_t>{1}, n), CfResult::Reverted);
    uint64_t at = 0;
    EXPECT_EQ(pending->Seek(0, CfSeek::Set, at), CfResult::Reverted);
    pending.reset();

    // One change is committed and a second is not. Revert goes back to the last commit and not to
    // the open, so "Kept" stays and "Dropped" goes.
    PutStream(*sub, u"Kept", {8});
    ASSERT_EQ(sub->Commit(), CfResult::Ok);
    PutStream(*sub, u"Dropped", {9});
    ASSERT_EQ(sub->Revert(), CfResult::Ok);
    EXPECT_EQ(ChildNames(*sub), (std::vector<std::u16string>{u"T", u"Kept"}));
    sub.reset();
    // The storage's commit reached only the root; this one writes it to the file.
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    // The file is opened again because the earlier handle shows it as it was at its own open.
    disk.reset();
    diskSub.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, disk), CfResult::Ok);
    ASSERT_EQ(disk->OpenStorage(u"Sub", kRead, diskSub), CfResult::Ok);
    EXPECT_EQ(ChildNames(*diskSub), (std::vector<std::u16string>{u"T", u"Kept"}));
}

TEST_F(Handles, NestedTransactionsCommitOneLevelAtATime) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root, outer, inner;
    // Three transacted levels, root, "Sub" and "Inner", so a stream written at the bottom needs
    // three commits to reach the file.
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite | CfTransacted, root), CfResult::Ok);
    ASSERT_EQ(root->OpenStorage(u"Sub", kReadWrite | CfTransacted, outer), CfResult::Ok);
    ASSERT_EQ(outer->CreateStorage(u"Inner", kCreateReadWrite | CfTransacted, inner), CfResult::Ok);
    PutStream(*inner, u"Deep", {1});
    ASSERT_EQ(inner->Commit(), CfResult::Ok);
    // Reverting the outer storage takes the inner commit with it.
    ASSERT_EQ(outer->Revert(), CfResult::Ok);
    std::vector<CfStat> stats;
    // The inner storage was created through the outer one since its last commit, so the revert
    // invalidates its handle as well.
    EXPECT_EQ(inner->Enumerate(stats), CfResult::Reverted);
    EXPECT_EQ(ChildNames(*outer), std::vector<std::u16string>{u"T"});

    // The dead handle goes first, then the same storage is created again under the same name, this
    // time to be committed upwards.
    inner.reset();
    ASSERT_EQ(outer->CreateStorage(u"Inner", kCreateReadWrite | CfTransacted, inner), CfResult::Ok);
    PutStream(*inner, u"Deep", {1});
    ASSERT_EQ(inner->Commit(), CfResult::Ok);
    ASSERT_EQ(outer->Commit(), CfResult::Ok);
    // Two of three commits are done, so the file must still be the one from MakeFile.
    EXPECT_EQ(StreamOnDisk(path, u"S"), (std::vector<uint8_t>{1, 2, 3}));
    {
        std::shared_ptr<CfStorage> disk;
        ASSERT_EQ(CompoundFile::Open(path, kRead, disk), CfResult::Ok);
        std::shared_ptr<CfStorage> diskSub;
        ASSERT_EQ(disk->OpenStorage(u"Sub", kRead, diskSub), CfResult::Ok);
        EXPECT_EQ(ChildNames(*diskSub), std::vector<std::u16string>{u"T"})
            << "the transacted root has not committed yet";
    }
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    // Handles are dropped from the inside out, and the tree is then read from disk so that nothing
    // held in memory can answer for it.
    inner.reset();
    outer.reset();
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    ASSERT_EQ(root->OpenStorage(u"Sub", kRead, outer), CfResult::Ok);
    ASSERT_EQ(outer->OpenStorage(u"Inner", kRead, inner), CfResult::Ok);
    EXPECT_EQ(GetStream(*inner, u"Deep"), std::vector<uint8_t>{1});
}

// Streams read from a file share its bytes until written; a write must touch only its copy.
TEST_F(Handles, WritingAStreamReadFromTheFileLeavesOtherCopiesAlone) {
    // The file is saved by the end of the scope, without a commit. At 9000 and 5000 bytes both
    // streams are over the 4096-byte cutoff and lie in whole sectors.
    const std::string path = PathOf("big.cfb");
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Big", Pattern(9000, 1));
        PutStream(*root, u"Other", Pattern(5000, 2));
    }
    std::shared_ptr<CfStorage> root, second;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite | CfTransacted, root), CfResult::Ok);
    std::shared_ptr<CfStream> big;
    ASSERT_EQ(root->OpenStream(u"Big", kReadWrite, big), CfResult::Ok);
    uint64_t at = 0;
    size_t n = 0;
    // The write changes bytes 4000 to 4009 only. If it went to the shared bytes, the revert would
    // have nothing unchanged to go back to.
    ASSERT_EQ(big->Seek(4000, CfSeek::Set, at), CfResult::Ok);
    ASSERT_EQ(big->Write(std::vector<uint8_t>(10, 0xEE), n), CfResult::Ok);
    big.reset();
    ASSERT_EQ(root->Revert(), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Big"), Pattern(9000, 1));

    ASSERT_EQ(root->OpenStream(u"Big", kReadWrite, big), CfResult::Ok);
    // Shrinking is a change too, and it must leave the stream beside it alone; the expected
    // contents are the first 8000 bytes of the old pattern.
    ASSERT_EQ(big->SetSize(8000), CfResult::Ok);
    big.reset();
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    auto expected = Pattern(9000, 1);
    expected.resize(8000);
    EXPECT_EQ(GetStream(*root, u"Big"), expected);
    EXPECT_EQ(GetStream(*root, u"Other"), Pattern(5000, 2));
    ASSERT_EQ(root->Revert(), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Big"), expected) << "a revert goes back to the last commit";
    // The root handle is dropped so that the last check reads the shortened stream from the file.
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, second), CfResult::Ok);
    EXPECT_EQ(GetStream(*second, u"Big"), expected);
}

TEST_F(Handles, TransactedRootWithoutCommitLeavesTheFile) {
    const std::string path = MakeFile();
    // The whole file is compared byte by byte, so even a rewrite with equal streams in another
    // layout would be noticed.
    const auto before = ReadFileBytes(path);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite | CfTransacted, root), CfResult::Ok);
        // One stream changes and one storage goes, with no commit; closing a transacted root drops
        // both, where a direct one would save them.
        PutStream(*root, u"S", {0});
        ASSERT_EQ(root->DestroyElement(u"Sub"), CfResult::Ok);
    }
    EXPECT_EQ(ReadFileBytes(path), before);
}

// A stream may outlive the storage handles it was opened through; a direct root then saves
// when the last handle goes.
TEST_F(Handles, StreamOutlivesItsStoragesAndDirectRootSavesAtTheEnd) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStream> stream;
    {
        // Both storage handles go at the end of this scope, while the stream opened through them
        // stays usable.
        std::shared_ptr<CfStorage> root, sub;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        ASSERT_EQ(root->OpenStorage(u"Sub", kReadWrite, sub), CfResult::Ok);
        ASSERT_EQ(sub->OpenStream(u"T", kReadWrite, stream), CfResult::Ok);
    }
    size_t n = 0;
    // The write starts at position 0, so the old single byte 4 is overwritten and 5 is added after
    // it.
    ASSERT_EQ(stream->Write(std::vector<uint8_t>{4, 5}, n), CfResult::Ok);
    // This was the last handle on the file, so the save happens here and the open below can find
    // the new bytes.
    stream.reset();
    std::shared_ptr<CfStorage> root, sub;
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    ASSERT_EQ(root->OpenStorage(u"Sub", kRead, sub), CfResult::Ok);
    EXPECT_EQ(GetStream(*sub, u"T"), (std::vector<uint8_t>{4, 5}));
}

TEST_F(Handles, StreamReadWriteSeekResize) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    std::shared_ptr<CfStream> s;
    ASSERT_EQ(root->OpenStream(u"S", kReadWrite, s), CfResult::Ok);
    uint64_t at = 0;
    size_t n = 0;
    // A write after a seek past the end leaves zeros in the gap.
    ASSERT_EQ(s->Seek(2, CfSeek::End, at), CfResult::Ok);
    // The stream holds 3 bytes, so 2 past the end is position 5; one byte written there gives a
    // size of 6 with zeros at 3 and 4.
    EXPECT_EQ(at, 5u);
    ASSERT_EQ(s->Write(std::vector<uint8_t>{7}, n), CfResult::Ok);
    EXPECT_EQ(s->Size(), 6u);
    ASSERT_EQ(s->Seek(-6, CfSeek::Current, at), CfResult::Ok);
    std::vector<uint8_t> got(10, 0xAA);
    // Asking for 10 bytes when 6 are left is no error: the call returns Ok and the count says how
    // many are valid. At the end it is Ok with 0.
    ASSERT_EQ(s->Read(got, n), CfResult::Ok);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 6),
              (std::vector<uint8_t>{1, 2, 3, 0, 0, 7}));
    ASSERT_EQ(s->Read(got, n), CfResult::Ok);
    EXPECT_EQ(n, 0u) << "at the end";
    EXPECT_EQ(s->Seek(-1, CfSeek::Set, at), CfResult::InvalidFunction);
    // The position is 6, so adding INT64_MAX would overflow; it must be refused and not wrap
    // round.
    EXPECT_EQ(s->Seek(INT64_MAX, CfSeek::Current, at), CfResult::InvalidFunction);
    EXPECT_EQ(at, 6u) << "a failed seek keeps the position";
    // A seek far past the end is allowed, as it changes no size. The write there would have to
    // grow the stream beyond the limit, and that is what fails.
    ASSERT_EQ(s->Seek(INT64_MAX - 10, CfSeek::Set, at), CfResult::Ok);
    EXPECT_EQ(s->Write(std::vector<uint8_t>{1}, n), CfResult::MediumFull);
    EXPECT_EQ(s->SetSize(CfMaxStreamSize + 1), CfResult::MediumFull);
    // Crossing the mini-stream cutoff both ways.
    ASSERT_EQ(s->SetSize(4096), CfResult::Ok);
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    // 4096 is the smallest size kept in whole sectors; at 2 bytes below the stream goes into the
    // mini stream, so the two saves cover both moves.
    EXPECT_EQ(StreamOnDisk(path, u"S").size(), 4096u);
    ASSERT_EQ(s->SetSize(2), CfResult::Ok);
    CfStat stat;
    // Stat reports the new size before it is saved.
    ASSERT_EQ(s->Stat(stat), CfResult::Ok);
    EXPECT_EQ(stat.name, u"S");
    EXPECT_EQ(stat.size, 2u);
    EXPECT_EQ(stat.type, CfElementType::Stream);
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    EXPECT_EQ(StreamOnDisk(path, u"S"), (std::vector<uint8_t>{1, 2}));

    std::shared_ptr<CfStream> readOnly;
    // The writing handle must go first, or the read-only open would be refused because the stream
    // is in use.
    s.reset();
    ASSERT_EQ(root->OpenStream(u"S", kRead, readOnly), CfResult::Ok);
    EXPECT_EQ(readOnly->Write(std::vector<uint8_t>{1}, n), CfResult::AccessDenied);
    EXPECT_EQ(readOnly->SetSize(0), CfResult::AccessDenied);
}

TEST_F(Handles, RootStatNamesTheFile) {
    const std::string path = MakeFile();
    std::shared_ptr<CfStorage> root, sub;
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    CfStat stat;
    ASSERT_EQ(root->Stat(stat), CfResult::Ok);
    // Widening the path char by char is right only while it is plain ASCII, as a UTF-8 sequence
    // would need decoding.
    EXPECT_EQ(stat.name, std::u16string(path.begin(), path.end()));
    EXPECT_EQ(stat.flags, kRead);
    ASSERT_EQ(root->OpenStorage(u"sub", kRead, sub), CfResult::Ok);
    ASSERT_EQ(sub->Stat(stat), CfResult::Ok);
    EXPECT_EQ(stat.name, u"Sub") << "the stored spelling";
    std::vector<CfStat> stats;
    ASSERT_EQ(root->Enumerate(stats), CfResult::Ok);
    // Only direct children are listed: "S" and "Sub", and not "T" inside "Sub".
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].type, CfElementType::Stream);
    EXPECT_EQ(stats[0].size, 3u);
    EXPECT_EQ(stats[1].type, CfElementType::Storage);
}

} // namespace

// Streams of 1 MB and more are read from the file when asked for, not at the open: what a
// reader sees must not change for that, through saves of other writers, its own changes and
// saves, and a file cut short under it.
TEST_F(Handles, LargeStreamsReadFromTheFileAsAtTheOpen) {
    const std::string path = PathOf("large.cfb");
    // The size is 1,049,353 bytes, above 1 MB and no multiple of 512, so the last sector is only
    // partly used.
    const auto large = Pattern((size_t{1} << 20) + 777, 11);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Large", large);
        PutStream(*root, u"Small", Pattern(300, 12));
    }
    std::shared_ptr<CfStorage> reader;
    ASSERT_EQ(CompoundFile::Open(path, kRead, reader), CfResult::Ok);
    std::shared_ptr<CfStream> stream;
    ASSERT_EQ(reader->OpenStream(u"Large", kRead, stream), CfResult::Ok);
    // Pieces from a seek into the middle to past the end.
    uint64_t at = 0;
    size_t n = 0;
    ASSERT_EQ(stream->Seek(5000, CfSeek::Set, at), CfResult::Ok);
    std::vector<uint8_t> got;
    // An odd piece size keeps the reads off sector borders. From 5000 there are 1,044,353 bytes
    // left: three full pieces, one of 144,350, then 0 to end the loop.
    std::vector<uint8_t> piece(300'001);
    do {
        ASSERT_EQ(stream->Read(piece, n), CfResult::Ok);
        got.insert(got.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(n));
    } while (n > 0);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), large.begin() + 5000, large.end()));
    EXPECT_EQ(got.size(), large.size() - 5000);
    // The reader opens "Large" again below, which would be refused while this handle lives.
    stream.reset();

    // Another writer saves new contents: the reader keeps reading the file it opened.
    {
        std::shared_ptr<CfStorage> writer;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, writer), CfResult::Ok);
        PutStream(*writer, u"Large", Pattern(large.size(), 13));
    }
    // A save puts a new file at the path, so the reader's own file keeps the old contents while a
    // fresh open sees the new.
    EXPECT_EQ(GetStream(*reader, u"Large"), large);
    EXPECT_EQ(StreamOnDisk(path, u"Large"), Pattern(large.size(), 13));

    // A writer saves, then changes a large stream in the middle and saves again: the bytes it
    // did not change come from the file it opened, which the first save replaced.
    {
        std::shared_ptr<CfStorage> writer;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, writer), CfResult::Ok);
        PutStream(*writer, u"Second", Pattern(300, 14));
        ASSERT_EQ(writer->Commit(), CfResult::Ok);
        std::shared_ptr<CfStream> changing;
        ASSERT_EQ(writer->OpenStream(u"Large", kReadWrite, changing), CfResult::Ok);
        ASSERT_EQ(changing->Seek(1000, CfSeek::Set, at), CfResult::Ok);
        ASSERT_EQ(changing->Write(std::vector<uint8_t>(10, 0xEE), n), CfResult::Ok);
        changing.reset();
        ASSERT_EQ(writer->Commit(), CfResult::Ok);
    }
    auto changed = Pattern(large.size(), 13);
    std::fill_n(changed.begin() + 1000, 10, 0xEE);
    EXPECT_EQ(StreamOnDisk(path, u"Large"), changed);
    EXPECT_EQ(StreamOnDisk(path, u"Second"), Pattern(300, 14));

    // A file cut short after the open: the bytes that are gone fail to read, not read as
    // something else.
    std::shared_ptr<CfStorage> cut;
    ASSERT_EQ(CompoundFile::Open(path, kRead, cut), CfResult::Ok);
    // This cuts the file in place, unlike a save, so it hits the very file that the handle has
    // open.
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    // Opening the stream still works, since its entry was read when the file was opened; the loss
    // shows only when its bytes are asked for.
    ASSERT_EQ(cut->OpenStream(u"Large", kRead, stream), CfResult::Ok);
    ASSERT_EQ(stream->Seek(10000, CfSeek::Set, at), CfResult::Ok);
    EXPECT_EQ(stream->Read(piece, n), CfResult::FileCorrupt);
    EXPECT_EQ(n, 0u);
}

// A large stream's file image stays readable by offset after every handle on the file is gone,
// as the file stood at the open, whatever another writer saves; a stream in memory, or one
// written since the open, has none.
TEST_F(Handles, ALargeStreamsFileImageOutlivesItsHandles) {
    const std::string path = PathOf("image.cfb");
    const auto large = Pattern((size_t{1} << 20) + 333, 21);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Large", large);
        PutStream(*root, u"Small", Pattern(300, 22));
    }
    // Declared outside the scope so that it is still there when the root and the stream have gone.
    std::shared_ptr<const CfStreamImage> image;
    {
        std::shared_ptr<CfStorage> reader;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, reader), CfResult::Ok);
        std::shared_ptr<CfStream> stream;
        ASSERT_EQ(reader->OpenStream(u"Small", kRead, stream), CfResult::Ok);
        // A 300-byte stream is held in memory, so there is no part of the file to give out.
        EXPECT_EQ(stream->FileImage(), nullptr);
        stream.reset();
        ASSERT_EQ(reader->OpenStream(u"Large", kReadWrite, stream), CfResult::Ok);
        image = stream->FileImage();
        ASSERT_NE(image, nullptr);
        size_t n = 0;
        ASSERT_EQ(stream->Write(std::vector<uint8_t>(10, 0xEE), n), CfResult::Ok);
        // The written stream no longer matches the file, so it offers no image; the one taken
        // before the write stays valid and keeps the old bytes.
        EXPECT_EQ(stream->FileImage(), nullptr);
    }
    {
        std::shared_ptr<CfStorage> writer;
        // This open works only because the image, which is still held, does not hold the writer's
        // lock.
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, writer), CfResult::Ok);
        PutStream(*writer, u"Large", Pattern(large.size(), 23));
    }
    EXPECT_EQ(image->Size(), large.size());
    // Short parts in order (from the window, and past its end), a long one, the last byte.
    for (const auto& [at, size] : std::vector<std::pair<size_t, size_t>>{
             {100, 10}, {200, 50}, {65'000, 1'000}, {5'000, 70'000}, {large.size() - 1, 1}}) {
        std::vector<uint8_t> got(size);
        ASSERT_EQ(image->ReadAt(at, got), CfResult::Ok);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), large.begin() + static_cast<ptrdiff_t>(at)))
            << at;
    }
    std::vector<uint8_t> past(10);
    // Five of the ten bytes asked for lie past the end. ReadAt fails in that case, where a
    // stream's Read would return a short count.
    EXPECT_EQ(image->ReadAt(large.size() - 5, past), CfResult::FileCorrupt);
}
