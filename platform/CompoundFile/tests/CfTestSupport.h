#pragma once

// Shared helpers of the compound-file tests: a scratch folder per test and small tree builders.

#include "BasicTesting/TempFolder.h"
#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace cftest {

constexpr uint32_t kExclusive = CfShareExclusive;
constexpr uint32_t kRead = CfRead | kExclusive;
constexpr uint32_t kReadWrite = CfReadWrite | kExclusive;
constexpr uint32_t kCreateReadWrite = CfReadWrite | kExclusive | CfCreate;

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    const test_support::TempFolder scratch_{"cf-test"};
    const std::filesystem::path folder_ = scratch_.Path();
};

inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return bytes;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void PutStream(CfStorage& storage, std::u16string_view name,
                      const std::vector<uint8_t>& bytes) {
    std::shared_ptr<CfStream> stream;
    ASSERT_EQ(storage.CreateStream(name, kCreateReadWrite, stream), CfResult::Ok);
    size_t written = 0;
    ASSERT_EQ(stream->Write(bytes, written), CfResult::Ok);
    ASSERT_EQ(written, bytes.size());
}

inline std::vector<uint8_t> GetStream(CfStorage& storage, std::u16string_view name,
                                      CfResult* result = nullptr) {
    std::shared_ptr<CfStream> stream;
    const CfResult r = storage.OpenStream(name, kRead, stream);
    if (result != nullptr) {
        *result = r;
    }
    if (r != CfResult::Ok) {
        return {};
    }
    std::vector<uint8_t> bytes(stream->Size());
    size_t read = 0;
    EXPECT_EQ(stream->Read(bytes, read), CfResult::Ok);
    EXPECT_EQ(read, bytes.size());
    return bytes;
}

inline std::vector<std::u16string> ChildNames(const CfStorage& storage) {
    std::vector<CfStat> stats;
    EXPECT_EQ(storage.Enumerate(stats), CfResult::Ok);
    std::vector<std::u16string> names;
    for (const auto& s : stats) {
        names.push_back(s.name);
    }
    return names;
}

// The tree most tests share: nested storages and streams on both sides of the mini-stream
// cutoff, an empty stream and one of exactly the cutoff.
struct SampleStream {
    std::vector<std::u16string> path; // storages, then the stream's name
    size_t size;
};

inline const std::vector<SampleStream>& SampleStreams() {
    static const std::vector<SampleStream> streams = {
        {{u"Small"}, 100},
        {{u"Five Thousand"}, 5000},
        {{u"Book Storage", u"Data"}, 100 * 1024},
        {{u"Book Storage", u"Empty"}, 0},
        {{u"Book Storage", u"Inner", u"Cutoff"}, 4096},
        {{u"Book Storage", u"Inner", u"Below Cutoff"}, 4095},
        {{u"Book Storage", u"Inner", u"Deeper", u"\x05Summary"}, 64},
    };
    return streams;
}

inline void WriteSampleTree(CfStorage& root) {
    uint32_t seed = 1;
    for (const auto& s : SampleStreams()) {
        std::shared_ptr<CfStorage> at = root.shared_from_this();
        for (size_t i = 0; i + 1 < s.path.size(); ++i) {
            std::shared_ptr<CfStorage> next;
            CfResult r = at->OpenStorage(s.path[i], kReadWrite, next);
            if (r == CfResult::FileNotFound) {
                r = at->CreateStorage(s.path[i], kCreateReadWrite, next);
            }
            ASSERT_EQ(r, CfResult::Ok);
            at = next;
        }
        PutStream(*at, s.path.back(), Pattern(s.size, seed++));
    }
}

inline void ExpectSampleTree(CfStorage& root) {
    uint32_t seed = 1;
    for (const auto& s : SampleStreams()) {
        std::shared_ptr<CfStorage> at = root.shared_from_this();
        for (size_t i = 0; i + 1 < s.path.size(); ++i) {
            std::shared_ptr<CfStorage> next;
            ASSERT_EQ(at->OpenStorage(s.path[i], kRead, next), CfResult::Ok);
            at = next;
        }
        EXPECT_EQ(GetStream(*at, s.path.back()), Pattern(s.size, seed++));
    }
}

// A fault a save meets (see CfTesting.h) and what the save answers.
struct SaveFault {
    const char* what;
    cf::testing::SaveStep step;
    int error;
    uint64_t afterBytes;
    CfResult expected;
};

struct UnnamedFile {
    std::string target; // what /proc shows: the folder, a name and " (deleted)"
    ino_t inode = 0;
};

// The files without a name in `folder` that this process holds open: large streams spilled to
// a file of their own.
inline std::vector<UnnamedFile> UnnamedFilesIn(const std::filesystem::path& folder) {
    cf::testing::WaitForBackgroundCloses(); // the files saves replaced
    const std::string prefix = std::filesystem::canonical(folder).string() + "/";
    std::vector<UnnamedFile> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error);
        struct stat st {};
        if (!error && target.starts_with(prefix) && target.ends_with(" (deleted)") &&
            ::stat(entry.path().c_str(), &st) == 0) {
            found.push_back({target, st.st_ino});
        }
    }
    return found;
}

inline ino_t InodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
}

// Opens `path` in a child process, writes the stream "Unsaved" (300,000 bytes in one write) and
// saves, killing itself (SIGKILL) at `step`, or before the save without one; the result is the
// child's end.
inline int SaveInAChildThatDies(const std::string& path, std::optional<cf::testing::SaveStep> step,
                                uint64_t afterBytes = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::shared_ptr<CfStorage> root;
        std::shared_ptr<CfStream> stream;
        size_t written = 0;
        const auto bytes = Pattern(300000, 9);
        if (CompoundFile::Open(path, kReadWrite, root) != CfResult::Ok ||
            root->CreateStream(u"Unsaved", kCreateReadWrite, stream) != CfResult::Ok ||
            stream->Write(bytes, written) != CfResult::Ok) {
            ::_exit(2);
        }
        if (!step) {
            ::raise(SIGKILL);
        }
        cf::testing::DieInSaves(*step, afterBytes);
        (void)root->Commit();
        ::_exit(3); // the save should not have returned
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace cftest
