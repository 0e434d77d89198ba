// Layout of the benchmark text (LayoutScene.h) timed by the wall clock in interleaved rounds
// beside its anchor, pdfTeX setting the same words into the same measure: once whole (PDF
// written), once breaking lines and pages only (pages dropped, nothing written), and once on an
// empty page, which is what starting the program costs. Our CPU time is printed too, as the
// wall time of a busy machine says little. Prints
// medians with the spread, allocations per character and the heap the layout takes at its peak
// (a counting operator new), the process's peak resident size, and the time per character from
// 100,000 to 10,000,000 characters.
//
//   LayoutRounds [rounds] [characters] [--no-scaling]      defaults 11 and 1,000,000
//
// Without pdftex on the path our figures are printed alone.

#include "BenchRounds.h"
#include "LayoutScene.h"
#include "Typesetter/TypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Counted while a layout runs: every operator new, and the heap held (usable sizes).
struct HeapCount {
    bool on = false;
    size_t allocations = 0;
    long long live = 0;
    long long peak = 0;
};
HeapCount g_heap;

void* Allocate(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (g_heap.on) {
        ++g_heap.allocations;
        g_heap.live += static_cast<long long>(malloc_usable_size(p));
        g_heap.peak = std::max(g_heap.peak, g_heap.live);
    }
    return p;
}

void Free(void* p) {
    if (p != nullptr && g_heap.on) {
        g_heap.live -= static_cast<long long>(malloc_usable_size(p));
    }
    std::free(p);
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

using bench_support::Spread;
using bench_support::SpreadOf;

void PrintRow(const char* what, const std::vector<double>& seconds) {
    const Spread s = SpreadOf(seconds);
    std::printf("  %-44s median %7.3f s   spread %.3f .. %.3f s\n", what, s.median, s.low, s.high);
}

// One layout of the whole text; the lines stay in the text until the next.
struct OurRun {
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    size_t allocations = 0;
    long long peakHeap = 0;
};

OurRun LayOutOnce(layout_scene::Scene& scene) {
    layout_scene::RegionChain chain(layout_scene::FirstRegion());
    TypesetterEngine& engine = GetTypesetterEngine(EngineKind::Basic);
    // The lines of the previous run go first, so that they are not counted against this one.
    scene.text->RemoveAttributeList(TypesettingAttributes::kKindId);
    g_heap = HeapCount{true, 0, 0, 0};
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    engine.LayOut(scene.Whole(), chain, 0);
    OurRun run{Seconds(start), CpuSeconds() - cpuStart, g_heap.allocations, g_heap.peak};
    g_heap.on = false;
    return run;
}

// The same words for plain pdfTeX: 10 pt type on 12 pt, a 100 mm measure, 180 mm pages,
// justified, no indent, no hyphenation (the first pass takes every paragraph, so no second
// pass looks for hyphens).
std::string TexSource(const std::u16string& text, bool shipPages, bool empty = false) {
    std::string tex = "\\pdfoutput=1 \\pdfcompresslevel=0\n"
                      "\\hsize=100mm \\vsize=180mm \\pdfpagewidth=120mm \\pdfpageheight=200mm\n"
                      "\\font\\body=cmr10 \\body \\baselineskip=12pt \\parindent=0pt\n"
                      "\\pretolerance=10000 \\hyphenpenalty=10000 \\exhyphenpenalty=10000\n"
                      "\\hbadness=10000 \\vbadness=10000 \\hfuzz=\\maxdimen\n";
    if (!shipPages) {
        tex += "\\output={\\setbox0=\\box255 \\deadcycles=0}\n";
    }
    if (empty) {
        return tex + "\\end\n";
    }
    for (const char16_t c : text) {
        if (c == u'\n') {
            tex += "\n\n";
        } else {
            tex += static_cast<char>(c);
        }
    }
    tex += "\n\\par\\vfill\\penalty-20000\\end\n";
    return tex;
}

bool HavePdfTex() {
    return std::system("command -v pdftex >/dev/null 2>&1") == 0;
}

// The wall time of a whole pdftex process on the file, or a negative value when it failed. The
// process is spawned without copying this one's pages for writing (as fork would), so that the
// layout rounds after it do not pay for copies of the memory they touch.
double RunPdfTex(const std::filesystem::path& folder, const std::string& name) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "pdftex";
    std::string mode = "-interaction=batchmode";
    std::string file = name;
    char* args[] = {program.data(), mode.data(), file.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "pdftex", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1.0;
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Scaling() {
    // The pools keep what the smaller texts took, so the larger ones count only what they add. A
    // first run also pays for the memory it is the first to touch; the later ones reuse it.
    std::printf("\nTime per character, median of 3 rounds (the first round alone):\n");
    for (const size_t characters : {100'000UL, 1'000'000UL, 10'000'000UL}) {
        layout_scene::Scene scene(characters);
        const int rounds = 3;
        std::vector<double> seconds;
        std::optional<OurRun> run;
        for (int r = 0; r < rounds; ++r) {
            const OurRun one = LayOutOnce(scene);
            seconds.push_back(one.seconds);
            if (!run) {
                run = one;
            }
        }
        const double median = SpreadOf(seconds).median;
        std::printf("  %10zu characters  %8.3f s  %6.1f ns/character (%6.1f)  %.2f allocations/"
                    "character  heap peak %.1f MiB\n",
                    characters, median, 1e9 * median / static_cast<double>(characters),
                    1e9 * seconds.front() / static_cast<double>(characters),
                    static_cast<double>(run->allocations) / static_cast<double>(characters),
                    static_cast<double>(run->peakHeap) / (1024.0 * 1024.0));
        scene.text.reset();
        ReleaseTypesetterEngines();
    }
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const size_t characters =
        argc > 2 ? static_cast<size_t>(std::max(1L, std::atol(argv[2]))) : 1'000'000UL;

    layout_scene::Scene scene(characters);
    // The font the layout measures with is opened before the resident size is taken.
    {
        layout_scene::Scene warm(1000);
        layout_scene::RegionChain chain(layout_scene::FirstRegion());
        GetTypesetterEngine(EngineKind::Basic).LayOut(warm.Whole(), chain, 0);
    }
    const long residentBefore = PeakResidentKiB();
    const bool tex = HavePdfTex();
    std::filesystem::path folder;
    if (tex) {
        char pattern[] = "/tmp/layout-rounds-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = pattern;
        const std::u16string text = scene.text->ToString();
        std::ofstream(folder / "whole.tex") << TexSource(text, true);
        std::ofstream(folder / "breaking.tex") << TexSource(text, false);
        std::ofstream(folder / "empty.tex") << TexSource(text, false, true);
    }

    std::vector<double> ours;
    std::vector<double> oursCpu;
    std::vector<double> texWhole;
    std::vector<double> texBreaking;
    std::vector<double> texEmpty;
    // Allocations and heap are those of the first run, which starts the process's pools.
    std::optional<OurRun> first;
    std::vector<std::function<void()>> steps{[&] {
        const OurRun run = LayOutOnce(scene);
        ours.push_back(run.seconds);
        oursCpu.push_back(run.cpuSeconds);
        if (!first) {
            first = run;
        }
    }};
    if (tex) {
        steps.emplace_back([&] { texWhole.push_back(RunPdfTex(folder, "whole.tex")); });
        steps.emplace_back([&] { texBreaking.push_back(RunPdfTex(folder, "breaking.tex")); });
        steps.emplace_back([&] { texEmpty.push_back(RunPdfTex(folder, "empty.tex")); });
    }
    // Each round starts with the next step, so that no side always runs first.
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[(static_cast<size_t>(r) + i) % steps.size()]();
        }
    }

    std::printf("Layout of %zu characters (%zu paragraphs) into 100 x 180 mm regions: %zu lines,"
                " %d regions; %d interleaved rounds, wall time\n",
                characters, scene.paragraphs, scene.LineCount(),
                GetTypesetterEngine(EngineKind::Basic).RegionCount(), rounds);
    PrintRow("ours: layout", ours);
    PrintRow("ours: layout, CPU time", oursCpu);
    if (tex) {
        const auto anyFailed = [](const std::vector<double>& seconds) {
            return std::any_of(seconds.begin(), seconds.end(), [](double s) { return s < 0.0; });
        };
        const bool failed = anyFailed(texWhole) || anyFailed(texBreaking) || anyFailed(texEmpty);
        if (failed) {
            std::printf("  pdftex failed: see the logs in %s\n", folder.c_str());
        } else {
            PrintRow("pdfTeX (cmr10): whole run, PDF written", texWhole);
            PrintRow("pdfTeX (cmr10): line and page breaking only", texBreaking);
            PrintRow("pdfTeX: an empty page (starting the program)", texEmpty);
            std::printf("  pdfTeX's breaking less its start, medians: %.3f s\n",
                        SpreadOf(texBreaking).median - SpreadOf(texEmpty).median);
            std::filesystem::remove_all(folder);
        }
    } else {
        std::printf("  pdftex is not on the path: no anchor in this run\n");
    }
    std::printf("  allocations: %.3f per character (%zu), first run\n",
                static_cast<double>(first->allocations) / static_cast<double>(characters),
                first->allocations);
    std::printf("  heap taken by the layout at its peak: %.1f MiB (the lines it made included),"
                " first run\n",
                static_cast<double>(first->peakHeap) / (1024.0 * 1024.0));
    std::printf("  digest of the lines: %llu\n",
                static_cast<unsigned long long>(layout_scene::DigestOf(*scene.Lines())));
    std::printf("  peak resident size of this process: %.1f MiB before the first layout (the text"
                " made), %.1f MiB after the rounds\n",
                static_cast<double>(residentBefore) / 1024.0,
                static_cast<double>(PeakResidentKiB()) / 1024.0);
    scene.text.reset();
    ReleaseTypesetterEngines();
    if (argc <= 3 || std::string(argv[3]) != "--no-scaling") {
        Scaling();
    }
    return 0;
}
