// Saving: a failed save leaves the original byte for byte, compaction, the file's state after a
// failure, and what a save that never ended leaves behind.

#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <limits>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace cftest;

namespace {

class Saving : public ScratchFolder {
protected:
    void TearDown() override {
        cf::testing::StopFailingSaves();
        cf::testing::SpillStreamsFrom(0);
        ScratchFolder::TearDown();
    }
    std::string MakeSample() { return MakeSampleAt("book.cfb"); }
    std::string MakeSampleAt(const std::string& name) {
        const std::string path = PathOf(name);
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        WriteSampleTree(*root);
        EXPECT_EQ(root->Commit(), CfResult::Ok);
        return path;
    }
};

TEST_F(Saving, FailedSaveLeavesTheOriginalAndNoTemporary) {
    const SaveFault rows[] = {
        {"disk full at the start", cf::testing::SaveStep::Write, ENOSPC, 0, CfResult::MediumFull},
        {"disk full partway", cf::testing::SaveStep::Write, ENOSPC, 20000, CfResult::MediumFull},
        {"quota partway", cf::testing::SaveStep::Write, EDQUOT, 70000, CfResult::MediumFull},
        {"write error", cf::testing::SaveStep::Write, EIO, 3000, CfResult::WriteFault},
        {"sync error", cf::testing::SaveStep::Sync, EIO, 0, CfResult::WriteFault},
        {"folder made read-only", cf::testing::SaveStep::Rename, EROFS, 0, CfResult::AccessDenied},
    };
    const std::string path = MakeSample();
    const auto original = ReadFileBytes(path);
    for (const SaveFault& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Extra", Pattern(50000, 7));
        ASSERT_EQ(root->DestroyElement(u"Small"), CfResult::Ok);
        cf::testing::FailSaves(row.step, row.error, row.afterBytes);
        EXPECT_EQ(root->Commit(), row.expected);
        root.reset(); // the closing save of a direct root fails the same way
        cf::testing::StopFailingSaves();
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.cfb"});
    }
    // Once the disk takes writes again, the same handle saves.
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    PutStream(*root, u"Extra", {1});
    cf::testing::FailSaves(cf::testing::SaveStep::Write, ENOSPC, 100);
    EXPECT_EQ(root->Commit(), CfResult::MediumFull);
    cf::testing::StopFailingSaves();
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Extra"), std::vector<uint8_t>{1});
    ExpectSampleTree(*root);
}

// Large files are written past the page cache, a buffer at a time, when the file system
// allows: the streams land whole, and failures partway leave the original as with small files.
// The large stream is written in pieces, as a program writes it, and kept in memory (not
// spilled to a file of its own), so that it lies in several large chunks that one write hands
// to the file together.
TEST_F(Saving, LargeFilesSaveWholeAndFailAlike) {
    const std::string path = PathOf("large.cfb");
    const auto large = Pattern(17 * 1024 * 1024 + 777, 5); // two buffers and an odd end
    cf::testing::SpillStreamsFrom(std::numeric_limits<uint64_t>::max());
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        std::shared_ptr<CfStream> stream;
        ASSERT_EQ(root->CreateStream(u"Large", kCreateReadWrite, stream), CfResult::Ok);
        for (size_t done = 0; done < large.size(); done += 64 * 1024) {
            const size_t n = std::min<size_t>(64 * 1024, large.size() - done);
            size_t written = 0;
            ASSERT_EQ(stream->Write(std::span(large).subspan(done, n), written), CfResult::Ok);
        }
        stream.reset();
        PutStream(*root, u"Small", Pattern(300, 6));
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    const auto original = ReadFileBytes(path);
    struct Row {
        const char* what;
        int error;
        uint64_t afterBytes;
        CfResult expected;
    };
    const Row rows[] = {
        {"disk full before the large stream", ENOSPC, 3000, CfResult::MediumFull},
        {"disk full inside the large stream", ENOSPC, 8 * 1024 * 1024, CfResult::MediumFull},
        {"write error in the tables at the end", EIO, original.size() - 100, CfResult::WriteFault},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Extra", Pattern(5000, 7));
        cf::testing::FailSaves(cf::testing::SaveStep::Write, row.error, row.afterBytes);
        EXPECT_EQ(root->Commit(), row.expected);
        root.reset();
        cf::testing::StopFailingSaves();
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"large.cfb"});
    }
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Large"), large);
    EXPECT_EQ(GetStream(*root, u"Small"), Pattern(300, 6));
}

// Saves killed at each step, of a stream in memory and of one spilled to a file of its own (which
// the save completes in place): the original stays, and a temporary left behind goes when the
// next writer opens the file. A spill file has no name until just before the rename.
TEST_F(Saving, TemporariesOfSavesThatNeverEndedGoAtTheNextWriterOpen) {
    const struct {
        const char* what;
        bool spilled;
        cf::testing::SaveStep step;
        uint64_t afterBytes;
        size_t leftBehind;
    } rows[] = {
        {"killed while writing", false, cf::testing::SaveStep::Write, 100000, 1},
        {"killed before the sync", false, cf::testing::SaveStep::Sync, 0, 1},
        {"killed before the rename", false, cf::testing::SaveStep::Rename, 0, 1},
        {"spilled, killed writing the header", true, cf::testing::SaveStep::Write, 100, 0},
        {"spilled, killed writing after the stream", true, cf::testing::SaveStep::Write, 400000, 0},
        {"spilled, killed before the sync", true, cf::testing::SaveStep::Sync, 0, 0},
        {"spilled, killed once named, before the rename", true, cf::testing::SaveStep::Rename, 0,
         1},
    };
    const std::string path = MakeSample();
    const auto original = ReadFileBytes(path);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The child's stream, 300,000 bytes, spills from 64 KB on; else it stays in memory.
        cf::testing::SpillStreamsFrom(row.spilled ? 64 * 1024 : 0);
        const int status = SaveInAChildThatDies(path, row.step, row.afterBytes);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_EQ(FolderNames().size(), 1 + row.leftBehind);
        // A reader may not judge whether a save is under way; it leaves the temporary.
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
        root.reset();
        EXPECT_EQ(FolderNames().size(), 1 + row.leftBehind);
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.cfb"});
        ExpectSampleTree(*root);
        root.reset();
        EXPECT_EQ(ReadFileBytes(path), original);
    }
}

TEST_F(Saving, TheTemporaryOfAWriterStillSavingStays) {
    const std::string path = MakeSample();
    ASSERT_TRUE(WIFSIGNALED(SaveInAChildThatDies(path, cf::testing::SaveStep::Sync, 0)));
    std::vector<std::string> names = FolderNames();
    std::erase(names, "book.cfb");
    ASSERT_EQ(names.size(), 1u);
    const std::string temporary = PathOf(names[0]);
    std::shared_ptr<CfStorage> writer;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, writer), CfResult::Ok);
    // As if the writer were saving now: its temporary must outlive a second writer's attempt.
    WriteFileBytes(temporary, {1, 2, 3});
    std::shared_ptr<CfStorage> second;
    EXPECT_EQ(CompoundFile::Open(path, kReadWrite, second), CfResult::LockViolation);
    EXPECT_EQ(CompoundFile::Create(path, kCreateReadWrite, second), CfResult::LockViolation);
    EXPECT_TRUE(std::filesystem::exists(temporary));
    // Another file's temporaries are none of this file's business.
    const std::string other = MakeSampleAt("other.cfb");
    ASSERT_EQ(CompoundFile::Compact(other), CfResult::Ok);
    EXPECT_TRUE(std::filesystem::exists(temporary));
    writer.reset();
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, second), CfResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(Saving, FilesWithTheLongestNamesSave) {
    const std::string name = std::string(251, 'n') + ".cfb";
    ASSERT_EQ(name.size(), 255u);
    const std::string path = MakeSampleAt(name);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Second Save", {4, 5});
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{name});
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    ExpectSampleTree(*root);
    EXPECT_EQ(GetStream(*root, u"Second Save"), (std::vector<uint8_t>{4, 5}));
}

TEST_F(Saving, AFolderThatCannotBeSyncedIsReported) {
    const std::string path = MakeSample();
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    PutStream(*root, u"Extra", {1});
    cf::testing::FailSaves(cf::testing::SaveStep::SyncFolder, EIO);
    EXPECT_EQ(root->Commit(), CfResult::WriteFault);
    cf::testing::StopFailingSaves();
    // The new file has the name, though it may not survive a crash; the writer keeps its lock
    // and saves again.
    std::shared_ptr<CfStorage> other;
    EXPECT_EQ(CompoundFile::Open(path, kReadWrite, other), CfResult::LockViolation);
    EXPECT_EQ(root->Commit(), CfResult::Ok);
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Extra"), std::vector<uint8_t>{1});
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.cfb"});
}

TEST_F(Saving, CreatingAFileThatCannotBeWrittenLeavesNothing) {
    cf::testing::FailSaves(cf::testing::SaveStep::Write, ENOSPC, 0);
    std::shared_ptr<CfStorage> root;
    EXPECT_EQ(CompoundFile::Create(PathOf("new.cfb"), kCreateReadWrite, root),
              CfResult::MediumFull);
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(Saving, SaveKeepsTheFilePermissions) {
    const std::string path = MakeSample();
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Extra", {1});
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

TEST_F(Saving, SavingThroughASymbolicLinkReplacesTheFileItLinksTo) {
    const std::string path = MakeSample();
    std::filesystem::create_symlink(path, PathOf("link.cfb"));
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(PathOf("link.cfb"), kReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Through Link", {1});
        ASSERT_EQ(root->Commit(), CfResult::Ok);
        std::shared_ptr<CfStorage> other;
        EXPECT_EQ(CompoundFile::Open(path, kReadWrite, other), CfResult::LockViolation);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.cfb")));
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Through Link"), std::vector<uint8_t>{1});
}

TEST_F(Saving, CompactShrinksAndKeepsTheTree) {
    const std::string path = MakeSample();
    const auto size = std::filesystem::file_size(path);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Temporary", Pattern(300000, 5));
    }
    ASSERT_GT(std::filesystem::file_size(path), size + 300000);
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        ASSERT_EQ(root->DestroyElement(u"Temporary"), CfResult::Ok);
    }
    EXPECT_EQ(std::filesystem::file_size(path), size);
    ASSERT_EQ(CompoundFile::Compact(path), CfResult::Ok);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    ExpectSampleTree(*root);
}

// Compaction rewrites a file only when that changes its bytes: a file as our saves write it is
// left alone, time stamp and all, and one with room to spare is written anew, compact.
TEST_F(Saving, CompactRewritesOnlyAFileThatIsNotCompact) {
    namespace fs = std::filesystem;
    const std::string path = MakeSample();
    const auto compact = ReadFileBytes(path);
    const auto identity = [&path] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return std::make_tuple(st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    };
    const auto before = identity();
    ASSERT_EQ(CompoundFile::Compact(path), CfResult::Ok);
    EXPECT_EQ(identity(), before);
    EXPECT_EQ(ReadFileBytes(path), compact);

    // A free sector at the end, as another writer may leave one.
    auto roomy = compact;
    roomy.resize(roomy.size() + 512, 0);
    WriteFileBytes(path, roomy);
    const auto written = identity();
    ASSERT_EQ(CompoundFile::Compact(path), CfResult::Ok);
    EXPECT_NE(identity(), written);
    EXPECT_EQ(ReadFileBytes(path), compact);
    EXPECT_EQ(fs::file_size(path), compact.size());
}

TEST_F(Saving, CompactFailuresLeaveTheFile) {
    const std::string path = MakeSample();
    auto damaged = ReadFileBytes(path);
    // A free sector at the end, so that compaction has something to write.
    damaged.resize(damaged.size() + 512, 0);
    damaged[600] ^= 0xFF; // inside the first stream: still a valid file
    damaged[30] = 12;     // but not a sector size we read
    WriteFileBytes(path, damaged);
    EXPECT_EQ(CompoundFile::Compact(path), CfResult::InvalidHeader);
    EXPECT_EQ(ReadFileBytes(path), damaged);
    EXPECT_EQ(CompoundFile::Compact(PathOf("missing.cfb")), CfResult::FileNotFound);

    damaged[30] = 9;
    WriteFileBytes(path, damaged);
    cf::testing::FailSaves(cf::testing::SaveStep::Write, ENOSPC, 1000);
    EXPECT_EQ(CompoundFile::Compact(path), CfResult::MediumFull);
    EXPECT_EQ(ReadFileBytes(path), damaged);
}

} // namespace
