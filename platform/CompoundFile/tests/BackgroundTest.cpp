// Work a save hands to threads of its own: a sync behind the writer reports what the disk
// refused to the save, and the file a save replaced is let go of.

#include "CompoundFile/CfBackground.h"
#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace cftest;

namespace {

class Background : public ScratchFolder {};

// A pipe cannot be synced: its syncs fail as a failing disk's would.
TEST_F(Background, ASyncThatFailedIsReportedAtEveryStop) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    {
        cf::BackgroundSync sync(pipe[1]);
        EXPECT_EQ(sync.Stop(), 0); // never asked
        sync.Request();
        sync.Request();
        EXPECT_EQ(sync.Stop(), EINVAL);
        EXPECT_EQ(sync.Stop(), EINVAL);
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST_F(Background, SyncsGoOnWhileTheFileIsWrittenAndStartAgainAfterAStop) {
    const int fd = ::open(PathOf("file").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const auto bytes = Pattern(256 * 1024, 5);
    {
        cf::BackgroundSync sync(fd);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 8; ++i) {
                ASSERT_EQ(::write(fd, bytes.data(), bytes.size()),
                          static_cast<ssize_t>(bytes.size()));
                sync.Request();
            }
            EXPECT_EQ(sync.Stop(), 0);
        }
        sync.Request();
    } // a sync asked for and not waited for ends with the object
    EXPECT_EQ(std::filesystem::file_size(PathOf("file")), 16 * bytes.size());
    ::close(fd);
}

// Pieces handed to the writer behind are written in their order, from the buffers as filled,
// which go round; once one fails nothing after it is written (it would leave what failed a hole
// among written bytes), and the error stays for every later wait.
TEST_F(Background, PiecesAreWrittenInTurnAndNoneAfterOneFailed) {
    std::vector<std::pair<uint64_t, uint8_t>> written; // where, and the piece's first byte
    cf::WriteBehind writer([&](std::span<const uint8_t> bytes, uint64_t at) {
        written.emplace_back(at, bytes[0]);
        return at == 7 ? EIO : 0;
    });
    std::set<uint8_t*> buffers;
    for (uint8_t piece = 0; piece < 6; ++piece) {
        uint8_t* buffer = writer.Buffer();
        buffers.insert(buffer);
        buffer[0] = piece;
        writer.Submit(buffer, 1, piece);
    }
    EXPECT_EQ(writer.Drain(), 0);
    EXPECT_LE(buffers.size(), 3u);
    for (uint8_t piece = 6; piece < 12; ++piece) {
        uint8_t* buffer = writer.Buffer();
        buffer[0] = piece;
        writer.Submit(buffer, 1, piece);
    }
    EXPECT_EQ(writer.Drain(), EIO);
    EXPECT_EQ(writer.Error(), EIO);
    std::vector<std::pair<uint64_t, uint8_t>> expected;
    for (uint8_t piece = 0; piece < 8; ++piece) {
        expected.emplace_back(piece, piece);
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(writer.Release(), EIO);
}

// The descriptor of the file a save replaced (the old file's lock) is closed after the save,
// on a thread of its own: the process holds no file of the folder that has lost its name.
TEST_F(Background, TheFilesSavesReplacedAreClosed) {
    const std::string path = PathOf("book.cfb");
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Create(path, kCreateReadWrite, root), CfResult::Ok);
    for (int save = 0; save < 3; ++save) {
        PutStream(*root, u"Stream" + std::u16string(1, static_cast<char16_t>(u'0' + save)),
                  Pattern(5000, save));
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    EXPECT_TRUE(UnnamedFilesIn(folder_).empty()); // waits for the closes
}

} // namespace
