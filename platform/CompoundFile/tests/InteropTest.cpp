// Our files against another reader (olefile), and another writer's files (gsf) against ours.

#include "CompoundFile/CompoundFile.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace cftest;

namespace {

// Checks compound files in both directions against other programs: olefile reads files written
// here, and a file written by gsf is read back here. Expected contents come from a plain folder
// tree built from the source patterns, so a mistake shared by the writer and reader here cannot
// hide itself. Outside programs go through one fork-and-exec helper that returns an exit code and
// the collected output, and a test whose program is not installed is skipped.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs a program with its arguments (no shell), collecting standard output and error.
ProgramRun RunProgram(const std::vector<std::string>& args) {
    ProgramRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    // Reading to the end comes before the wait: a child that fills the pipe would block, and a
    // wait started first would never return. The end is seen only because the parent has closed
    // its own write end.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1 and a failed execv gives 127, so neither passes for
    // success.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Takes each UTF-16 unit as a whole character, so names must be free of surrogate pairs.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // For U+00E9, 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The sample tree as folders and files, made from the source bytes rather than from a read.
void WriteSampleMirror(const std::filesystem::path& mirror) {
    // Seeds count up from 1 in list order; contents match only if the sample tree was filled in
    // the same order.
    uint32_t seed = 1;
    for (const auto& s : SampleStreams()) {
        std::filesystem::path at = mirror;
        for (const auto& part : s.path) {
            at /= Utf8(part);
        }
        std::filesystem::create_directories(at.parent_path());
        WriteFileBytes(at.string(), Pattern(s.size, seed++));
    }
}

std::string SourceDir() {
    // The environment wins over the compiled-in path, so the tests can run with the sources
    // elsewhere.
    const char* fromTest = std::getenv("QM_SOURCE_DIR");
    return fromTest != nullptr ? std::string(fromTest) + "/platform/CompoundFile/tests"
                               : std::string(CF_TEST_SOURCE_DIR);
}

class Interop : public ScratchFolder {
protected:
    // Checks `file` against `mirror` with olefile; skips when the reader is not installed.
    void ExpectOlefileReads(const std::string& file, const std::string& mirror) {
        // A skip returns from this helper only, so the calling test carries on with its next
        // statement.
        if (::access("/usr/bin/python3", X_OK) != 0) {
            GTEST_SKIP() << "/usr/bin/python3 is not installed";
        }
        const ProgramRun run =
            RunProgram({"/usr/bin/python3", SourceDir() + "/olefile_check.py", file, mirror});
        if (run.exitCode == 2) {
            GTEST_SKIP() << "python3-olefile is not installed";
        }
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
};

TEST_F(Interop, OlefileReadsOurTree) {
    const std::string file = PathOf("sample.cfb");
    {
        // The scope drops the writer's handle before the other program opens the file.
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(file, kCreateReadWrite, root), CfResult::Ok);
        WriteSampleTree(*root);
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    WriteSampleMirror(PathOf("mirror"));
    ExpectOlefileReads(file, PathOf("mirror"));
}

// Past about 7 MB the header's 109 FAT sector ids run out and DIFAT sectors take over. A stream
// that large is spilled to a file of its own as it is written, which the save completes.
TEST_F(Interop, OlefileReadsFileWithDifatSectors) {
    const std::string file = PathOf("large.cfb");
    // A prime-length pattern over and over: cheap to make, and no two sectors alike.
    const auto piece = Pattern(65521, 9);
    std::vector<uint8_t> large;
    // Stops after 117 whole pieces, 7,665,957 bytes.
    while (large.size() < 7 * 1024 * 1024 + 300 * 1024) {
        large.insert(large.end(), piece.begin(), piece.end());
    }
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(file, kCreateReadWrite, root), CfResult::Ok);
        PutStream(*root, u"Large", large);
        // At 70 bytes this falls below the format's 4,096-byte cutoff, so the file holds a mini
        // stream beside the large one.
        PutStream(*root, u"After", Pattern(70, 10));
        const auto spilled = UnnamedFilesIn(folder_);
        ASSERT_EQ(spilled.size(), 1u);
        ASSERT_EQ(root->Commit(), CfResult::Ok);
        // The same inode shows that the save finished the spill file in place and gave it the
        // name, rather than copying the stream.
        EXPECT_EQ(InodeOf(file), spilled[0].inode);
    }
    // A 512-byte FAT sector holds 128 ids, so 109 of them map 13,952 sectors, or 7,143,424 bytes.
    // A smaller file would not reach the DIFAT.
    ASSERT_GT(std::filesystem::file_size(file), 109u * 128 * 512);
    std::filesystem::create_directories(PathOf("mirror"));
    WriteFileBytes(PathOf("mirror/Large"), large);
    WriteFileBytes(PathOf("mirror/After"), Pattern(70, 10));
    ExpectOlefileReads(file, PathOf("mirror"));

    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(file, kRead, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Large"), large);
}

TEST_F(Interop, OurReaderReadsGsfFile) {
    if (::access("/usr/bin/gsf", X_OK) != 0) {
        GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    }
    const std::filesystem::path mirror = PathOf("mirror");
    WriteSampleMirror(mirror);
    std::vector<std::string> args = {"/usr/bin/gsf", "createole", PathOf("gsf.cfb")};
    // Only top-level entries are passed; gsf has to descend into the folders itself.
    for (const auto& entry : std::filesystem::directory_iterator(mirror)) {
        args.push_back(entry.path().string());
    }
    const ProgramRun run = RunProgram(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(PathOf("gsf.cfb"), kRead, root), CfResult::Ok);
    ExpectSampleTree(*root);
    std::shared_ptr<CfStorage> book;
    ASSERT_EQ(root->OpenStorage(u"Book Storage", kRead, book), CfResult::Ok);
    // This is also the format's own order: shorter names first, then by letter.
    EXPECT_EQ(ChildNames(*book), (std::vector<std::u16string>{u"Data", u"Empty", u"Inner"}));
}

} // namespace
