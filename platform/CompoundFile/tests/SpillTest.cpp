// Large streams spilled to a file of their own as they grow: the file saved in place gives the
// same bytes as a save from memory, whatever was done to the stream; failed saves leave the
// original (killed ones: SaveTest.cpp); a spilled stream never saved leaves nothing behind.

#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/resource.h>

using namespace cftest;

namespace {

// Streams spill from this size on in these tests, so that they stay small.
constexpr uint64_t kSpillFrom = 64 * 1024;
constexpr size_t kPiece = 16 * 1024;

// Appends `bytes` to a new stream in pieces, as a program writes a large stream.
std::shared_ptr<CfStream> AppendInPieces(CfStorage& storage, std::u16string_view name,
                                         const std::vector<uint8_t>& bytes, size_t piece = kPiece) {
    std::shared_ptr<CfStream> stream;
    EXPECT_EQ(storage.CreateStream(name, kCreateReadWrite, stream), CfResult::Ok);
    for (size_t done = 0; stream && done < bytes.size(); done += piece) {
        const size_t n = std::min(piece, bytes.size() - done);
        size_t written = 0;
        EXPECT_EQ(stream->Write(std::span(bytes).subspan(done, n), written), CfResult::Ok);
    }
    return stream;
}

void WriteAt(CfStream& stream, uint64_t at, const std::vector<uint8_t>& bytes) {
    uint64_t position = 0;
    size_t written = 0;
    ASSERT_EQ(stream.Seek(static_cast<int64_t>(at), CfSeek::Set, position), CfResult::Ok);
    ASSERT_EQ(stream.Write(bytes, written), CfResult::Ok);
}

class Spilling : public ScratchFolder {
protected:
    void SetUp() override { cf::testing::SpillStreamsFrom(kSpillFrom); }
    void TearDown() override {
        cf::testing::SpillStreamsFrom(0);
        cf::testing::RefuseUnnamedFiles(false);
        cf::testing::StopFailingSaves();
    }

    std::vector<UnnamedFile> UnnamedFiles() const { return UnnamedFilesIn(folder_); }

    std::string MakeSample() {
        const std::string path = PathOf("book.cfb");
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
        WriteSampleTree(*root);
        EXPECT_EQ(root->Commit(), CfResult::Ok);
        return path;
    }

    const std::vector<uint8_t> big_ = Pattern(300 * 1024 + 77, 3); // not whole sectors
};

// Each row builds a tree twice, once with nothing spilled (the stream in memory, as before
// spilling) and once spilled; both files must hold the same bytes. `spills` is how many
// unnamed files the tree holds before the save, `inPlace` whether the save took the spill file
// as the new file.
TEST_F(Spilling, SavesGiveTheBytesOfASaveFromMemory) {
    struct Row {
        const char* what;
        std::function<void(CfStorage&, const std::vector<uint8_t>&)> build;
        size_t spills;
        bool inPlace;
        bool refuseUnnamedFiles = false;
    };
    const Row rows[] = {
        {"appended in pieces",
         [](CfStorage& root, const auto& big) {
             AppendInPieces(root, u"Big", big);
             PutStream(root, u"Small", Pattern(100, 4));
         },
         1, true},
        {"appended in pieces smaller than a page, then in one large piece",
         [](CfStorage& root, const auto& big) {
             const auto stream = AppendInPieces(root, u"Big", big, 1000);
             WriteAt(*stream, big.size(), Pattern(70000, 12));
         },
         1, true},
        {"appended as a stream buffer gives it, then written inside the part still waiting",
         [](CfStorage& root, const auto& big) {
             const auto stream = AppendInPieces(root, u"Big", big, 6144);
             WriteAt(*stream, big.size() - 20000, Pattern(9000, 13));
             WriteAt(*stream, big.size(), Pattern(70000, 14));
         },
         1, true},
        {"written again inside and across its end",
         [](CfStorage& root, const auto& big) {
             const auto stream = AppendInPieces(root, u"Big", big);
             WriteAt(*stream, 1000, Pattern(5000, 5));
             WriteAt(*stream, big.size() - 100, Pattern(3000, 6));
         },
         1, true},
        {"cut, appended to and grown with zeros",
         [](CfStorage& root, const auto& big) {
             const auto stream = AppendInPieces(root, u"Big", big);
             ASSERT_EQ(stream->SetSize(100 * 1024 + 1), CfResult::Ok);
             WriteAt(*stream, 100 * 1024 + 1, Pattern(50000, 7));
             ASSERT_EQ(stream->SetSize(500 * 1024), CfResult::Ok);
         },
         1, true},
        {"written past its end",
         [](CfStorage& root, const auto& big) {
             WriteAt(*AppendInPieces(root, u"Big", big), big.size() + 10000, Pattern(1000, 8));
         },
         1, true},
        {"read back before the save",
         [](CfStorage& root, const auto& big) {
             AppendInPieces(root, u"Big", big);
             EXPECT_EQ(GetStream(root, u"Big"), big);
         },
         1, true},
        {"a second large stream stays in memory",
         [](CfStorage& root, const auto& big) {
             AppendInPieces(root, u"Big", big);
             AppendInPieces(root, u"Bigger", Pattern(200000, 9));
         },
         1, true},
        {"not the largest stream of the file",
         [](CfStorage& root, const auto& big) {
             AppendInPieces(root, u"Zzz", big);
             AppendInPieces(root, u"Aaa", Pattern(400 * 1024, 10));
         },
         1, false},
        {"the largest stream, not the first in directory order",
         [](CfStorage& root, const auto& big) {
             PutStream(root, u"Aaa", Pattern(50000, 10));
             AppendInPieces(root, u"Zzz", big);
         },
         1, true},
        {"cut below the mini-stream cutoff",
         [](CfStorage& root, const auto& big) {
             ASSERT_EQ(AppendInPieces(root, u"Big", big)->SetSize(1000), CfResult::Ok);
         },
         1, false},
        {"in a transacted storage, committed",
         [](CfStorage& root, const auto& big) {
             std::shared_ptr<CfStorage> part;
             ASSERT_EQ(root.CreateStorage(u"Part", kCreateReadWrite | CfTransacted, part),
                       CfResult::Ok);
             AppendInPieces(*part, u"Big", big);
             ASSERT_EQ(part->Commit(), CfResult::Ok);
         },
         1, true},
        {"destroyed before the save",
         [](CfStorage& root, const auto& big) {
             AppendInPieces(root, u"Gone", big);
             ASSERT_EQ(root.DestroyElement(u"Gone"), CfResult::Ok);
             PutStream(root, u"Small", Pattern(100, 4));
         },
         0, false},
        {"in a folder that takes no unnamed files",
         [](CfStorage& root, const auto& big) { AppendInPieces(root, u"Big", big); }, 1, false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string memory = PathOf("memory.cfb");
        const std::string spilled = PathOf("spilled.cfb");
        cf::testing::SpillStreamsFrom(std::numeric_limits<uint64_t>::max());
        {
            std::shared_ptr<CfStorage> root;
            ASSERT_EQ(CompoundFile::Create(memory, kCreateReadWrite, root), CfResult::Ok);
            row.build(*root, big_);
            ASSERT_TRUE(UnnamedFiles().empty());
            ASSERT_EQ(root->Commit(), CfResult::Ok);
        }
        cf::testing::SpillStreamsFrom(kSpillFrom);
        cf::testing::RefuseUnnamedFiles(row.refuseUnnamedFiles);
        {
            std::shared_ptr<CfStorage> root;
            ASSERT_EQ(CompoundFile::Create(spilled, kCreateReadWrite, root), CfResult::Ok);
            row.build(*root, big_);
            const auto unnamed = UnnamedFiles();
            ASSERT_EQ(unnamed.size(), row.spills);
            // In the book's own folder, so that it can take the book's name.
            for (const UnnamedFile& file : unnamed) {
                EXPECT_EQ(std::filesystem::path(file.target).parent_path(),
                          std::filesystem::canonical(folder_));
            }
            ASSERT_EQ(root->Commit(), CfResult::Ok);
            EXPECT_EQ(!unnamed.empty() && unnamed[0].inode == InodeOf(spilled), row.inPlace);
        }
        EXPECT_TRUE(UnnamedFiles().empty());
        EXPECT_EQ(ReadFileBytes(spilled), ReadFileBytes(memory));
        std::filesystem::remove(memory);
        std::filesystem::remove(spilled);
        EXPECT_TRUE(FolderNames().empty());
    }
}

// At the usual size a stream spills at 4 MB, and its pages go to the disk and leave the page
// cache a window at a time as it grows (windows twice as large past 32 MB), synced behind the
// writer: read back and written again before the save, it still reads as written, and the save
// takes its file in place.
TEST_F(Spilling, AStreamOfManyWindowsReadsBackAndSavesInPlace) {
    cf::testing::SpillStreamsFrom(0);
    const std::string path = PathOf("book.cfb");
    auto expected = Pattern(40 * 1024 * 1024 + 77, 13);
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
    auto stream = AppendInPieces(*root, u"Big", expected, 64 * 1024);
    const auto unnamed = UnnamedFiles();
    ASSERT_EQ(unnamed.size(), 1u);
    stream.reset();
    EXPECT_EQ(GetStream(*root, u"Big"), expected);
    ASSERT_EQ(root->OpenStream(u"Big", kReadWrite, stream), CfResult::Ok);
    const auto patch = Pattern(10000, 14);
    std::copy(patch.begin(), patch.end(), expected.begin() + 1000);
    WriteAt(*stream, 1000, patch);
    stream.reset();
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    EXPECT_EQ(InodeOf(path), unnamed[0].inode);
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Big"), expected);
}

// A spilled stream that is never saved takes its file with it, however it goes.
TEST_F(Spilling, AStreamNeverSavedLeavesNoFile) {
    const std::string path = MakeSample();
    const auto original = ReadFileBytes(path);
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "a named file removed at once" : "an unnamed file");
        cf::testing::RefuseUnnamedFiles(refuse);
        {
            std::shared_ptr<CfStorage> root;
            ASSERT_EQ(CompoundFile::Open(path, kReadWrite | CfTransacted, root), CfResult::Ok);
            AppendInPieces(*root, u"Dropped", big_);
            ASSERT_EQ(UnnamedFiles().size(), 1u);
            ASSERT_EQ(root->Revert(), CfResult::Ok);
            EXPECT_TRUE(UnnamedFiles().empty());
            AppendInPieces(*root, u"Dropped", big_);
            ASSERT_EQ(UnnamedFiles().size(), 1u);
        } // a transacted root that goes without a commit
        EXPECT_TRUE(UnnamedFiles().empty());
        // A process killed with the stream written.
        const int status = SaveInAChildThatDies(path, std::nullopt);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.cfb"});
        EXPECT_EQ(ReadFileBytes(path), original);
    }
}

TEST_F(Spilling, FailedSavesLeaveTheOriginalAndTheStreamWhole) {
    struct Row {
        SaveFault fault;
        bool retriedInPlace; // a spill file that was named once cannot take a save again
    };
    const Row rows[] = {
        {{"disk full at the header", cf::testing::SaveStep::Write, ENOSPC, 0, CfResult::MediumFull},
         true},
        {{"disk full after the stream", cf::testing::SaveStep::Write, ENOSPC,
          512 + big_.size() + 5000, CfResult::MediumFull},
         true},
        {{"sync error", cf::testing::SaveStep::Sync, EIO, 0, CfResult::WriteFault}, true},
        {{"rename refused once named", cf::testing::SaveStep::Rename, EROFS, 0,
          CfResult::AccessDenied},
         false},
    };
    const std::string path = MakeSample();
    const auto original = ReadFileBytes(path);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault.what);
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
        const auto stream = AppendInPieces(*root, u"Extra", big_);
        const auto unnamed = UnnamedFiles();
        ASSERT_EQ(unnamed.size(), 1u);
        cf::testing::FailSaves(row.fault.step, row.fault.error, row.fault.afterBytes);
        EXPECT_EQ(root->Commit(), row.fault.expected);
        cf::testing::StopFailingSaves();
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.cfb"});
        // What the failed save wrote after the stream is gone: a gap left there reads as zeros.
        auto expected = big_;
        expected.resize(big_.size() + 600);
        expected.push_back(9);
        WriteAt(*stream, big_.size() + 600, {9});
        ASSERT_EQ(root->Commit(), CfResult::Ok);
        EXPECT_EQ(unnamed[0].inode == InodeOf(path), row.retriedInPlace);
        root.reset();
        ASSERT_EQ(CompoundFile::Open(path, kRead, root), CfResult::Ok);
        EXPECT_EQ(GetStream(*root, u"Extra"), expected);
        ExpectSampleTree(*root);
        root.reset();
        WriteFileBytes(path, original);
    }
}

// The stream's pages are written by a thread behind the writer: a write there that fails (a file
// size limit the system enforces, as a full disk would refuse) fails the save, which leaves the
// original, and every later write of the stream, whose bytes are not all in its file.
TEST_F(Spilling, AWriteBehindTheWriterThatFailedFailsTheSaveAndTheStream) {
    cf::testing::SpillStreamsFrom(0);
    const std::string path = MakeSample();
    const auto original = ReadFileBytes(path);
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, kReadWrite, root), CfResult::Ok);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    limit.rlim_cur = 6 << 20; // the spill file starts at 4 MB and is refused past 6 MB
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::shared_ptr<CfStream> stream;
    ASSERT_EQ(root->CreateStream(u"Big", kCreateReadWrite, stream), CfResult::Ok);
    const auto piece = Pattern(64 * 1024, 21);
    CfResult appended = CfResult::Ok;
    for (int i = 0; i < 320 && appended == CfResult::Ok; ++i) { // up to 20 MB
        size_t written = 0;
        appended = stream->Write(piece, written);
    }
    const CfResult saved = root->Commit();
    size_t written = 0;
    const CfResult later = stream->Write(piece, written);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, ignored);
    EXPECT_EQ(appended, CfResult::MediumFull); // the failure came back while the stream grew
    EXPECT_EQ(saved, CfResult::MediumFull);
    EXPECT_EQ(later, CfResult::MediumFull);
    stream.reset();
    root.reset();
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.cfb"});
}

// Once saved in place the spill file is the file: writing the stream again must not change it
// before the next save, which writes a new file as usual.
TEST_F(Spilling, WritesAfterASaveInPlaceLeaveTheSavedFile) {
    const std::string path = PathOf("book.cfb");
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
    auto stream = AppendInPieces(*root, u"Big", big_);
    const ino_t spill = UnnamedFiles().at(0).inode;
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    ASSERT_EQ(InodeOf(path), spill);
    const auto saved = ReadFileBytes(path);
    auto expected = big_;
    const auto patch = Pattern(2000, 11);
    std::copy(patch.begin(), patch.end(), expected.begin() + 100);
    WriteAt(*stream, 100, patch);
    ASSERT_EQ(stream->SetSize(big_.size() - 1000), CfResult::Ok);
    expected.resize(big_.size() - 1000);
    EXPECT_EQ(ReadFileBytes(path), saved);
    cf::testing::FailSaves(cf::testing::SaveStep::Write, ENOSPC, 1000);
    EXPECT_EQ(root->Commit(), CfResult::MediumFull);
    cf::testing::StopFailingSaves();
    EXPECT_EQ(ReadFileBytes(path), saved);
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    stream.reset();
    EXPECT_EQ(GetStream(*root, u"Big"), expected);
    std::shared_ptr<CfStorage> reader;
    ASSERT_EQ(CompoundFile::Open(path, kRead, reader), CfResult::Ok);
    EXPECT_EQ(GetStream(*reader, u"Big"), expected);
}

} // namespace
