// Writes a 200 MB compound file of 2,000 streams, reads it back and checks every byte, and
// copies a file of the same size with cp, all in one run so the figures compare. A save syncs
// the file to disk before it takes the name, so the copy is also measured followed by a sync.
// Every round starts with no unwritten data pending (a sync outside the timing).
//
// Three more measure a figure beside its yardstick in the same round: a new file with one
// 200 MB stream written in pieces against the same pieces written to a plain file and synced,
// through the page cache and past it, the two taking turns (and the same with each round in a
// process of its own, as the first large write of a process is the dearest); one with 10,000
// streams of 4 KB against cp and a sync of the file written (ratio = their time / ours: 1 is
// as fast); and the memory (resident size) a file of 160,000 streams of 1 KB takes once opened
// and read, and at its peak on the way, against the bytes of its streams. And one 200 MB stream
// read back beside a plain read of a file of the same size, warm and cold (both files dropped
// from the page cache).
// The folder is QM_BENCH_DIR when set, else the system's temporary folder.

#include "BenchSupport.h"
#include "CompoundFile/CompoundFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kStreams = 2000;
constexpr size_t kStreamSize = 100 * 1024 + 9; // not a whole number of sectors
constexpr uint32_t kMode = CfReadWrite | CfShareExclusive;

std::filesystem::path Folder() {
    static const std::filesystem::path folder = bench_support::MakeFolder("cf-bench");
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

// `size` bytes of the block from a place that depends on `i`.
std::span<const uint8_t> Slice(size_t i, size_t size) {
    return std::span(Block()).subspan((i * 4099) % (Block().size() - size), size);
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

// A new file of `count` streams, stream i holding Slice(i, size); not yet committed.
std::shared_ptr<CfStorage> NewFileOfStreams(const std::string& path, size_t count, size_t size) {
    std::shared_ptr<CfStorage> root;
    if (CompoundFile::Create(path, kMode | CfCreate, root) != CfResult::Ok) {
        std::abort();
    }
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<CfStream> stream;
        size_t written = 0;
        if (root->CreateStream(StreamName(i), kMode | CfCreate, stream) != CfResult::Ok ||
            stream->Write(Slice(i, size), written) != CfResult::Ok) {
            std::abort();
        }
    }
    return root;
}

// Opens a file made by NewFileOfStreams and reads every stream through the interface; nullptr
// when one differs.
std::shared_ptr<CfStorage> OpenAndReadAll(const std::string& path, size_t count, size_t size) {
    std::shared_ptr<CfStorage> root;
    if (CompoundFile::Open(path, CfRead | CfShareExclusive, root) != CfResult::Ok) {
        std::abort();
    }
    std::vector<uint8_t> buffer(size);
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<CfStream> stream;
        size_t read = 0;
        if (root->OpenStream(StreamName(i), CfRead | CfShareExclusive, stream) != CfResult::Ok ||
            stream->Read(buffer, read) != CfResult::Ok || read != size ||
            !std::equal(buffer.begin(), buffer.end(), Slice(i, size).begin())) {
            return nullptr;
        }
    }
    return root;
}

std::shared_ptr<CfStorage> FillBook() {
    return NewFileOfStreams(BookPath(), kStreams, kStreamSize);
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
    for (auto _ : state) {
        Settle(state);
        if (OpenAndReadAll(BookPath(), kStreams, kStreamSize) == nullptr) {
            state.SkipWithError("stream read back differs");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreams * kStreamSize));
}

// Copies `source` to cp.bin with cp, then syncs the copy when `syncCopy`.
void Cp(const std::string& source, bool syncCopy) {
    const std::string copy = (Folder() / "cp.bin").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("cp", "cp", source.c_str(), copy.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::abort();
    }
    if (syncCopy) {
        const int fd = ::open(copy.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) {
            std::abort();
        }
        ::close(fd);
    }
}

// The yardstick: cp of a file of the same size, alone and followed by a sync of the copy.
void CopyWithCp(benchmark::State& state, bool syncCopy) {
    if (!std::filesystem::exists(BookPath())) {
        WriteBook();
    }
    for (auto _ : state) {
        Settle(state);
        Cp(BookPath(), syncCopy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreams * kStreamSize));
}

void BM_CpOfSameSize(benchmark::State& state) {
    CopyWithCp(state, false);
}

void BM_CpAndSyncOfSameSize(benchmark::State& state) {
    CopyWithCp(state, true);
}

// --- Figures beside their yardsticks ----------------------------------------------------------

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads the file through once, so that it is in the page cache. Our saves write large files
// past the cache; cp should not have to fetch them from the disk for that.
void ReadThrough(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
           file.gcount() > 0) {
    }
}

// cp of `source` (in the page cache) followed by a sync of the copy: what writing the same
// bytes costs at least.
double CpAndSyncSeconds(const std::string& source) {
    ReadThrough(source);
    ::sync();
    const auto start = Clock::now();
    Cp(source, true);
    return SecondsSince(start);
}

// Each round writes a new file with `write` and then copies it with cp and a sync; the time is
// ours, the counters give both and the ratio of throughputs, over all rounds and the median of
// the rounds' own (which a busy machine sways less).
template <typename Write>
void AgainstCpAndSync(benchmark::State& state, Write write) {
    const std::string path = (Folder() / "goal.cfb").string();
    double ours = 0;
    double anchor = 0;
    std::vector<double> roundRatios;
    for (auto _ : state) {
        std::filesystem::remove(path);
        ::sync();
        const auto start = Clock::now();
        write(path);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        ours += seconds;
        const double copy = CpAndSyncSeconds(path);
        anchor += copy;
        roundRatios.push_back(copy / seconds);
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1e3 * ours / rounds;
    state.counters["cp_sync_ms"] = 1e3 * anchor / rounds;
    state.counters["ratio"] = anchor / ours;
    std::sort(roundRatios.begin(), roundRatios.end());
    state.counters["median_round_ratio"] = roundRatios[roundRatios.size() / 2];
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void WriteOrAbort(CfStream& stream, std::span<const uint8_t> bytes) {
    size_t written = 0;
    if (stream.Write(bytes, written) != CfResult::Ok || written != bytes.size()) {
        std::abort();
    }
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The counters of rounds in which ours and its plain-file counterpart each took `ours[i]` and
// `plain[i]` seconds: both times (mean and median), the ratio of throughputs over all rounds
// (plain time / ours: 1 is as fast as the plain file), the first round's on its own (a fresh
// process pays there for memory it touches for the first time), and the median, lowest and
// highest of the rounds'.
void ReportRounds(benchmark::State& state, const std::vector<double>& ours,
                  const std::vector<double>& plain) {
    double oursTotal = 0;
    double plainTotal = 0;
    std::vector<double> roundRatios;
    for (size_t i = 0; i < ours.size(); ++i) {
        oursTotal += ours[i];
        plainTotal += plain[i];
        roundRatios.push_back(plain[i] / ours[i]);
    }
    const auto rounds = static_cast<double>(ours.size());
    state.counters["ours_ms"] = 1e3 * oursTotal / rounds;
    state.counters["plain_ms"] = 1e3 * plainTotal / rounds;
    state.counters["ours_median_ms"] = 1e3 * Median(ours);
    state.counters["plain_median_ms"] = 1e3 * Median(plain);
    state.counters["ratio"] = plainTotal / oursTotal;
    state.counters["first_round_ratio"] = roundRatios.front();
    state.counters["median_round_ratio"] = Median(roundRatios);
    state.counters["lowest_round_ratio"] = *std::ranges::min_element(roundRatios);
    state.counters["highest_round_ratio"] = *std::ranges::max_element(roundRatios);
    // How far each side's own rounds stray: the plain file's slowest round against its median
    // is what noise alone does to a round's ratio, beside which our lowest round is judged.
    state.counters["plain_slowest_per_median"] = *std::ranges::max_element(plain) / Median(plain);
    state.counters["ours_slowest_per_median"] = *std::ranges::max_element(ours) / Median(ours);
    std::printf("rounds, ours/plain ms:");
    for (size_t i = 0; i < ours.size(); ++i) {
        std::printf(" %.0f/%.0f", 1e3 * ours[i], 1e3 * plain[i]);
    }
    std::printf("\n");
}

// Rounds in which ours and its plain-file counterpart take turns at going first: `turn(isOurs)`
// makes one ready, times it and gives its seconds, or a negative number to stop (the error is
// reported already). The time is ours; the counters are ReportRounds'.
template <typename Turn>
void TakeTurnsWithThePlainFile(benchmark::State& state, Turn turn) {
    std::vector<double> ours;
    std::vector<double> plain;
    for (auto _ : state) {
        double timed[2] = {0, 0};
        const bool oursFirst = ours.size() % 2 == 0;
        for (int t = 0; t < 2; ++t) {
            const bool isOurs = (t == 0) == oursFirst;
            timed[isOurs ? 0 : 1] = turn(isOurs);
            if (timed[isOurs ? 0 : 1] < 0) {
                return;
            }
        }
        state.SetIterationTime(timed[0]);
        ours.push_back(timed[0]);
        plain.push_back(timed[1]);
    }
    ReportRounds(state, ours, plain);
}

constexpr size_t kLargeStream = 200'000'000;
constexpr size_t kLargePiece = 64 * 1024;

// The piece of the large stream that starts at `done`.
std::span<const uint8_t> LargePiece(size_t done) {
    return std::span(Block()).subspan(done % (Block().size() - kLargePiece),
                                      std::min(kLargePiece, kLargeStream - done));
}

// A new compound file of one stream, "Large", of kLargeStream bytes written in pieces, saved.
void WriteLargeFile(const std::string& path) {
    const auto root = NewFileOfStreams(path, 0, 0);
    std::shared_ptr<CfStream> stream;
    if (root->CreateStream(u"Large", kMode | CfCreate, stream) != CfResult::Ok) {
        std::abort();
    }
    for (size_t done = 0; done < kLargeStream; done += kLargePiece) {
        WriteOrAbort(*stream, LargePiece(done));
    }
    stream.reset();
    if (root->Commit() != CfResult::Ok) {
        std::abort();
    }
}

// The same bytes written to a new plain file in the same pieces and synced: through the page
// cache, or past it (O_DIRECT, the pieces gathered in an aligned buffer of 2 MB, the last part
// through the cache), as a program writing a large file past the cache would.
void WritePlainFile(const std::string& path, bool pastTheCache) {
    constexpr size_t kBuffer = size_t{2} << 20;
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (pastTheCache ? O_DIRECT : 0), 0644);
    if (fd < 0) {
        std::abort();
    }
    const auto writeAll = [fd](const uint8_t* data, size_t size) {
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0) {
                std::abort();
            }
            done += static_cast<size_t>(n);
        }
    };
    if (pastTheCache) {
        static uint8_t* const buffer = static_cast<uint8_t*>(std::aligned_alloc(kBuffer, kBuffer));
        size_t used = 0;
        for (size_t done = 0; done < kLargeStream; done += kLargePiece) {
            const std::span<const uint8_t> piece = LargePiece(done);
            std::memcpy(buffer + used, piece.data(), piece.size());
            used += piece.size();
            if (used == kBuffer) {
                writeAll(buffer, used);
                used = 0;
            }
        }
        const size_t whole = used / 4096 * 4096;
        writeAll(buffer, whole);
        if (used > whole) {
            if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_DIRECT) != 0) {
                std::abort();
            }
            writeAll(buffer + whole, used - whole);
        }
    } else {
        for (size_t done = 0; done < kLargeStream; done += kLargePiece) {
            const std::span<const uint8_t> piece = LargePiece(done);
            writeAll(piece.data(), piece.size());
        }
    }
    if (::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
}

// One 200 MB stream written to a new compound file and saved, beside the same bytes written to a
// new plain file and synced, through the page cache (state.range(0) 1) or past it (0), taking
// turns. Each turn starts with nothing unwritten pending (a sync outside the timing) and its
// file of the round before removed.
// One turn of the large write: a new file in `folder`, ours or the plain one, its file of the
// turn before removed and nothing unwritten pending (a sync) before the clock starts; gives its
// seconds.
double LargeWriteTurn(const std::filesystem::path& folder, bool isOurs, bool throughTheCache) {
    const std::string path = (folder / (isOurs ? "write.cfb" : "write.bin")).string();
    std::filesystem::remove(path);
    // The bytes both sides write are made before either is timed: made in the first turn (1 MB
    // from a random generator, and its pages touched) they cost whichever side went first.
    (void)Block();
    ::sync();
    const auto start = Clock::now();
    if (isOurs) {
        WriteLargeFile(path);
    } else {
        WritePlainFile(path, !throughTheCache);
    }
    return SecondsSince(start);
}

void BM_OneLargeStreamWriteAgainstPlainWrite(benchmark::State& state) {
    const bool throughTheCache = state.range(0) != 0;
    TakeTurnsWithThePlainFile(
        state, [&](bool isOurs) { return LargeWriteTurn(Folder(), isOurs, throughTheCache); });
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(Folder() / "write.cfb")) / 1e6;
}

// The first round of a fresh process, where the large write pays for memory touched for the
// first time: each round runs in a new process (this program started again with
// kFreshRoundOption), ours and the plain file taking turns at going first, wall time.
constexpr const char* kFreshRoundOption = "--fresh-round";

// The fresh process's side: one round in `folder`; prints ours and the plain file's seconds.
int RunFreshRound(const std::filesystem::path& folder, bool oursFirst, bool throughTheCache) {
    double timed[2] = {0, 0};
    for (const bool isOurs : {oursFirst, !oursFirst}) {
        timed[isOurs ? 0 : 1] = LargeWriteTurn(folder, isOurs, throughTheCache);
    }
    std::printf("%.9f %.9f\n", timed[0], timed[1]);
    return 0;
}

// Runs one round in a new process; false when it fails.
bool FreshRound(bool oursFirst, bool throughTheCache, double& ours, double& plain) {
    int out[2];
    if (::pipe(out) != 0) {
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl("/proc/self/exe", "CompoundFileBench", kFreshRoundOption, Folder().c_str(),
                oursFirst ? "1" : "0", throughTheCache ? "1" : "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text.c_str(), "%lf %lf", &ours, &plain) == 2;
}

void BM_OneLargeStreamWriteOfAFreshProcess(benchmark::State& state) {
    const bool throughTheCache = state.range(0) != 0;
    std::vector<double> ours;
    std::vector<double> plain;
    for (auto _ : state) {
        double o = 0;
        double p = 0;
        if (!FreshRound(ours.size() % 2 == 0, throughTheCache, o, p)) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(o);
        ours.push_back(o);
        plain.push_back(p);
    }
    ReportRounds(state, ours, plain);
}

void BM_ManyStreamsAgainstCpAndSync(benchmark::State& state) {
    constexpr size_t kCount = 10'000;
    constexpr size_t kSize = 4096;
    AgainstCpAndSync(state, [&](const std::string& path) {
        if (NewFileOfStreams(path, kCount, kSize)->Commit() != CfResult::Ok) {
            std::abort();
        }
    });
}

// Drops a file's pages from the page cache (they are clean: the files were synced).
void DropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
        std::abort();
    }
    ::close(fd);
}

// Reads a plain file through in pieces of the buffer's size; gives the bytes read.
size_t ReadPlainFile(const std::string& path, std::span<uint8_t> buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        std::abort();
    }
    size_t total = 0;
    for (ssize_t n = 0; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        total += static_cast<size_t>(n);
    }
    ::close(fd);
    return total;
}

// Opens a compound file and reads its stream "Large" through in pieces of the buffer's size;
// gives the bytes read.
size_t ReadLargeStream(const std::string& path, std::span<uint8_t> buffer) {
    std::shared_ptr<CfStorage> root;
    std::shared_ptr<CfStream> stream;
    if (CompoundFile::Open(path, CfRead | CfShareExclusive, root) != CfResult::Ok ||
        root->OpenStream(u"Large", CfRead | CfShareExclusive, stream) != CfResult::Ok) {
        std::abort();
    }
    size_t total = 0;
    for (size_t n = 0;; total += n) {
        if (stream->Read(buffer, n) != CfResult::Ok) {
            std::abort();
        }
        if (n == 0) {
            return total;
        }
    }
}

// A compound file of one 200 MB stream, "Large", and a plain file of the same size beside it,
// both synced.
void MakeLargeFiles(const std::string& ours, const std::string& plain) {
    WriteLargeFile(ours);
    Cp(ours, true);
    std::filesystem::rename(Folder() / "cp.bin", plain);
    ::sync();
}

// One 200 MB stream read back beside a plain read of a file of the same size, in pieces of
// state.range(1) bytes into one buffer; with a cold cache (both files dropped from the page
// cache before each read) when state.range(0) is 1, taking turns.
void BM_OneLargeStreamReadAgainstPlainRead(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    const std::string ours = (Folder() / "large.cfb").string();
    const std::string plain = (Folder() / "plain.bin").string();
    if (!std::filesystem::exists(ours) || !std::filesystem::exists(plain)) {
        MakeLargeFiles(ours, plain);
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(1)));
    TakeTurnsWithThePlainFile(state, [&](bool isOurs) {
        if (cold) {
            DropFromCache(ours);
            DropFromCache(plain);
        }
        const auto start = Clock::now();
        const size_t read = isOurs ? ReadLargeStream(ours, buffer) : ReadPlainFile(plain, buffer);
        const double seconds = SecondsSince(start);
        if (read != (isOurs ? kLargeStream : std::filesystem::file_size(plain))) {
            state.SkipWithError("short read");
            return -1.0;
        }
        return seconds;
    });
}

// The heap a file of many small streams takes once open and every stream read through the
// interface, against the bytes of the streams themselves.
void BM_MemoryOfManySmallStreams(benchmark::State& state) {
    constexpr size_t kCount = 160'000;
    constexpr size_t kSize = 1024;
    const std::string path = (Folder() / "small.cfb").string();
    NewFileOfStreams(path, kCount, kSize); // saved as its last handle goes
    double ratio = 0;
    double peakRatio = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        bench_support::ResetPeakResident();
        const size_t residentBefore = bench_support::StatusBytes("VmRSS");
        const auto root = OpenAndReadAll(path, kCount, kSize);
        if (root == nullptr) {
            state.SkipWithError("stream read back differs");
            return;
        }
        ::malloc_trim(0);
        ratio = static_cast<double>(bench_support::StatusBytes("VmRSS") - residentBefore) /
                (kCount * kSize);
        peakRatio = static_cast<double>(bench_support::StatusBytes("VmHWM") - residentBefore) /
                    (kCount * kSize);
    }
    state.counters["data_MB"] = kCount * kSize / 1e6;
    state.counters["ratio"] = ratio;          // resident once everything was read
    state.counters["peak_ratio"] = peakRatio; // highest resident size on the way
}

BENCHMARK(BM_WriteCompoundFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SaveCompoundFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadAndVerifyCompoundFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_CpOfSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CpAndSyncOfSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OneLargeStreamWriteAgainstPlainWrite)
    ->ArgName("cache")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_OneLargeStreamWriteOfAFreshProcess)
    ->ArgName("cache")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);
BENCHMARK(BM_ManyStreamsAgainstCpAndSync)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_OneLargeStreamReadAgainstPlainRead)
    ->ArgNames({"cold", "piece"})
    ->ArgsProduct({{0, 1}, {1 << 20, kLargeStream}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_MemoryOfManySmallStreams)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == kFreshRoundOption) {
        return RunFreshRound(argv[2], std::string_view(argv[3]) == "1",
                             std::string_view(argv[4]) == "1");
    }
    return bench_support::RunThenRemoveFolder(argc, argv, Folder());
}
