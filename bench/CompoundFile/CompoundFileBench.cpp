// Writes a 200 MB compound file of 2,000 streams, reads it back and checks every byte, and
// copies a file of the same size with cp, all in one run so the figures compare. A save syncs
// the file to disk before it takes the name, so the copy is also measured followed by a sync.
// Every round starts with no unwritten data pending (a sync outside the timing).
// The folder is QM_BENCH_DIR when set, else the system's temporary folder.

#include "CompoundFile/CompoundFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kStreams = 2000;
constexpr size_t kStreamSize = 100 * 1024 + 9; // not a whole number of sectors
constexpr uint32_t kMode = CfReadWrite | CfShareExclusive;

std::filesystem::path Folder() {
    const char* dir = std::getenv("QM_BENCH_DIR");
    static const std::filesystem::path folder = [&] {
        std::string pattern = ((dir != nullptr ? std::filesystem::path(dir)
                                               : std::filesystem::temp_directory_path()) /
                               "cf-bench-XXXXXX")
                                  .string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// Stream i holds a slice of one random block, so every stream differs.
const std::vector<uint8_t>& Block() {
    static const std::vector<uint8_t> block = [] {
        std::vector<uint8_t> b(1 << 20);
        std::mt19937 random(42);
        for (auto& x : b) {
            x = static_cast<uint8_t>(random());
        }
        return b;
    }();
    return block;
}

std::span<const uint8_t> Contents(size_t i) {
    const size_t offset = (i * 4099) % (Block().size() - kStreamSize);
    return std::span(Block()).subspan(offset, kStreamSize);
}

std::u16string StreamName(size_t i) {
    std::u16string name = u"Stream ";
    for (char c : std::to_string(i)) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

std::string BookPath() {
    return (Folder() / "book.cfb").string();
}

std::shared_ptr<CfStorage> FillBook() {
    std::shared_ptr<CfStorage> root;
    if (CompoundFile::Create(BookPath(), kMode | CfCreate, root) != CfResult::Ok) {
        std::abort();
    }
    for (size_t i = 0; i < kStreams; ++i) {
        std::shared_ptr<CfStream> stream;
        size_t written = 0;
        if (root->CreateStream(StreamName(i), kMode | CfCreate, stream) != CfResult::Ok ||
            stream->Write(Contents(i), written) != CfResult::Ok) {
            std::abort();
        }
    }
    return root;
}

void WriteBook() {
    if (FillBook()->Commit() != CfResult::Ok) {
        std::abort();
    }
}

// Lets the disk catch up between rounds, outside the timing.
void Settle(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

void BM_WriteCompoundFile(benchmark::State& state) {
    for (auto _ : state) {
        Settle(state);
        WriteBook();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreams * kStreamSize));
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(BookPath())) / 1e6;
}

// The save alone: the tree is in memory already, as when a book that is open is saved.
void BM_SaveCompoundFile(benchmark::State& state) {
    const std::shared_ptr<CfStorage> root = FillBook();
    for (auto _ : state) {
        Settle(state);
        if (root->Commit() != CfResult::Ok) {
            std::abort();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreams * kStreamSize));
}

void BM_ReadAndVerifyCompoundFile(benchmark::State& state) {
    if (!std::filesystem::exists(BookPath())) {
        WriteBook();
    }
    std::vector<uint8_t> buffer(kStreamSize);
    for (auto _ : state) {
        Settle(state);
        std::shared_ptr<CfStorage> root;
        if (CompoundFile::Open(BookPath(), CfRead | CfShareExclusive, root) != CfResult::Ok) {
            std::abort();
        }
        for (size_t i = 0; i < kStreams; ++i) {
            std::shared_ptr<CfStream> stream;
            size_t read = 0;
            if (root->OpenStream(StreamName(i), CfRead | CfShareExclusive, stream) !=
                    CfResult::Ok ||
                stream->Read(buffer, read) != CfResult::Ok || read != kStreamSize ||
                std::memcmp(buffer.data(), Contents(i).data(), kStreamSize) != 0) {
                state.SkipWithError("stream read back differs");
                return;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreams * kStreamSize));
}

// The yardstick: cp of a file of the same size, alone and followed by a sync of the copy.
void CopyWithCp(benchmark::State& state, bool syncCopy) {
    if (!std::filesystem::exists(BookPath())) {
        WriteBook();
    }
    const std::string copy = (Folder() / "cp.bin").string();
    const std::string source = BookPath();
    for (auto _ : state) {
        Settle(state);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execlp("cp", "cp", source.c_str(), copy.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
        if (syncCopy) {
            const int fd = ::open(copy.c_str(), O_RDONLY);
            ::fsync(fd);
            ::close(fd);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreams * kStreamSize));
}

void BM_CpOfSameSize(benchmark::State& state) {
    CopyWithCp(state, false);
}

void BM_CpAndSyncOfSameSize(benchmark::State& state) {
    CopyWithCp(state, true);
}

BENCHMARK(BM_WriteCompoundFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SaveCompoundFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadAndVerifyCompoundFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_CpOfSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CpAndSyncOfSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
