// Start-up: the wall time from starting the quillmark program to its first painted main window
// with a book open, beside Scribus 1.5.8 started the same way on an equivalent document, both
// under one private Xvfb, in interleaved rounds.
//
// Both programs are watched from outside by the same X client: it asks the server for every
// top-level window as it is made (SubstructureNotify on the root) and for every drawing into it
// (the Damage extension, raw rectangles), and reads each window's title. A start counts as
// painted at the first drawing into a mapped top-level window whose title names the document,
// drawn after the window was both mapped and so titled: the moment the server itself holds
// pixels of a window that shows the book. As a program may go on drawing after that (a page
// canvas, palettes), the anchor's "settled" time is given too: the last drawing into the window
// before it stayed still for --quiet-ms. Our program reports its own first paint as well (it
// writes "painted <monotonic ns>" to the descriptor QM_FIRST_PAINT_FD names, then ends), which
// checks the outside figure. The processor time each used by then (its /proc stat, in clock
// ticks) is printed too, as the wall time of a busy machine says little.
//
// Set-up, not timed: a fresh home (HOME and the XDG folders) in a private folder; our program's
// first start there, which makes the sample content and opens the design "Garden Newsletter"
// (three pages with text and pictures); the anchor's document made by its own scripter (three
// A4 pages, each a text frame of words and an image frame holding a picture of the sample
// content) and its first start with it. Without scribus on the path our figures are printed
// alone.
//
//   StartupBench [--rounds=N] [--quiet-ms=N] [--pictures=DIR] [--compare=PROGRAM]
//                [benchmark flags]
//
// Defaults: 11 rounds, 1000 ms of stillness. --pictures keeps the anchor's window as it stood
// when settled (scribus-<n>.ppm). --compare starts another build of our program (an older
// commit's, say) in every round too, with the same book in the same home, the two taking turns
// at going first, so that a change is measured against the build before it under the same load. The
// programs' output goes to programs.log in the run's folder, which is kept when a start fails.

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "ProgramWatch.h"
#include "ScreenTesting/XvfbServer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace program_watch;

constexpr const char* kDesign = "garden-newsletter.qmk";
constexpr const char* kAnchorDocument = "startup-bench.sla";

// ---- one start of each program ----

struct Start {
    bool ok = false;
    std::string error;
    Sighting seen;
    double selfReported = -1; // our program's own first-paint line
    double cpu = -1;          // processor time used to the first paint (ours) or settling
};

struct Setup {
    fs::path folder;
    fs::path log;
    std::string quillmark = QM_QUILLMARK_PROGRAM;
    fs::path book;
    fs::path scribus; // empty when the anchor is not installed
    fs::path anchorDocument;
    int quietMs = 1000;
    fs::path pictures;    // where the anchor's window is kept once settled; empty: nowhere
    std::string compared; // another build of our program timed in the same rounds; empty: none
    int anchorStarts = 0;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// Our program (`program`, a build of it): started with the book, ended by itself once it has
// painted.
Start StartProgram(const std::string& program, int timeoutSeconds) {
    const Setup& s = Shared();
    Start result;
    const long long startNs = MonotonicNs();
    Watch().Begin(kDesign, startNs);
    Child child = Spawn({program, s.book.string()},
                        {"QM_FIRST_PAINT_FD=" + std::to_string(kSignalFd)}, s.log, true);
    const long long deadline = startNs + timeoutSeconds * 1000000000LL;
    std::string line;
    bool pipeOpen = true;
    int status = 0;
    bool exited = false;
    while (!(exited && !pipeOpen) && MonotonicNs() < deadline) {
        if (WaitAWhile(pipeOpen ? child.signalFd : -1, 20)) {
            char buffer[128];
            const ssize_t got = ::read(child.signalFd, buffer, sizeof buffer);
            if (got > 0) {
                line.append(buffer, static_cast<size_t>(got));
                if (result.cpu < 0 && line.find('\n') != std::string::npos) {
                    result.cpu = CpuSeconds(child.pid);
                }
            } else {
                pipeOpen = false;
            }
        }
        if (!exited && ::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            exited = true;
            child.pid = -1;
        }
    }
    // The server may still hold requests of the program that has ended: its windows are
    // destroyed only after them.
    while (exited && !Watch().AllGone() && MonotonicNs() < deadline) {
        WaitAWhile(-1, 20);
    }
    Stop(child);
    result.seen = Watch().Seen();
    long long paintedNs = 0;
    if (std::sscanf(line.c_str(), "painted %lld", &paintedNs) == 1) {
        result.selfReported = static_cast<double>(paintedNs - startNs) * 1e-9;
    }
    if (!exited) {
        result.error = "quillmark did not end within " + std::to_string(timeoutSeconds) +
                       " s (see " + s.log.string() + ")";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = "quillmark did not end cleanly (see " + s.log.string() + ")";
    } else if (result.selfReported < 0) {
        result.error = "quillmark wrote no first-paint line";
    } else if (result.seen.firstPaint < 0) {
        result.error = "no drawing into a window titled with " + std::string(kDesign) + " was seen";
    } else {
        result.ok = true;
    }
    return result;
}

Start StartQuillmark(int timeoutSeconds) {
    return StartProgram(Shared().quillmark, timeoutSeconds);
}

// The anchor: started with its document, ended by us once its window has stayed still.
Start StartScribus(int timeoutSeconds) {
    const Setup& s = Shared();
    Start result;
    const long long startNs = MonotonicNs();
    Watch().Begin(kAnchorDocument, startNs);
    Child child =
        Spawn({s.scribus.string(), "--no-splash", s.anchorDocument.string()}, {}, s.log, false);
    const long long deadline = startNs + timeoutSeconds * 1000000000LL;
    const long long quiet = static_cast<long long>(s.quietMs) * 1000000LL;
    while (MonotonicNs() < deadline) {
        WaitAWhile(-1, 20);
        const Sighting& seen = Watch().Seen();
        if (seen.firstPaint >= 0 && MonotonicNs() - seen.lastPaintNs >= quiet) {
            result.ok = true;
            result.cpu = CpuSeconds(child.pid);
            if (!s.pictures.empty()) {
                Watch().SavePicture(
                    seen.window,
                    s.pictures / ("scribus-" + std::to_string(++Shared().anchorStarts) + ".ppm"));
            }
            break;
        }
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            result.error =
                "scribus ended before it showed its document (see " + s.log.string() + ")";
            break;
        }
    }
    Stop(child);
    Watch().Drain();
    result.seen = Watch().Seen();
    if (!result.ok && result.error.empty()) {
        result.error = "scribus showed no window titled with " + std::string(kAnchorDocument) +
                       " within " + std::to_string(timeoutSeconds) + " s";
    }
    return result;
}

// ---- set-up ----

// The anchor's scripter makes its document: three A4 pages, each a text frame of words and an
// image frame holding one of the sample pictures, as our design's pages hold.
constexpr const char* kAnchorScript = R"(import sys
import scribus
out, picture = sys.argv[1], sys.argv[2]
scribus.newDocument(scribus.PAPER_A4, (40, 40, 40, 40), scribus.PORTRAIT, 1,
                    scribus.UNIT_POINTS, scribus.PAGE_1, 0, 3)
for page in range(1, 4):
    scribus.gotoPage(page)
    text = scribus.createText(50, 50, 495, 340)
    scribus.setText(("Page %d of the start-up benchmark, some words to set. " % page) * 30, text)
    image = scribus.createImage(50, 420, 495, 340)
    scribus.loadImage(picture, image)
    scribus.setScaleImageToFrame(True, True, image)
scribus.saveDocAs(out)
)";
void Prepare(screen_testing::XvfbServer& xvfb) {
    Setup& s = Shared();
    s.folder = bench_support::MakeFolder("qm-startup");
    s.log = s.folder / "programs.log";
    const fs::path data = UseFreshHome(s.folder, xvfb);

    // Our first start makes the sample content, the design among it, and then opens it.
    s.book = data / "quillmark" / "designs" / kDesign;
    if (const Start first = StartQuillmark(300); !first.ok) {
        Fail("the first start failed: " + first.error);
    }
    s.scribus = screen_testing::FindOnPath("scribus");
    if (s.scribus.empty()) {
        std::printf("scribus is not installed (Debian package scribus): our figures alone\n");
        return;
    }
    const fs::path script = s.folder / "make-document.py";
    std::ofstream(script) << kAnchorScript;
    s.anchorDocument = s.folder / kAnchorDocument;
    const fs::path picture = data / "quillmark" / "images" / "landscape-01.png";
    (void)RunToEnd({s.scribus.string(), "-g", "-ns", "-py", script.string(),
                    s.anchorDocument.string(), picture.string()},
                   s.log, 300);
    if (!fs::exists(s.anchorDocument)) {
        Fail("scribus's scripter made no document (see " + s.log.string() + ")");
    }
    if (const Start warm = StartScribus(120); !warm.ok) {
        Fail("the anchor's first start failed: " + warm.error);
    }
}

// ---- Google Benchmark: each program alone ----

void TimeStarts(benchmark::State& state, Start (*start)(int)) {
    for (auto _ : state) {
        const Start one = start(60);
        if (!one.ok) {
            state.SkipWithError(one.error.c_str());
            return;
        }
        state.SetIterationTime(one.seen.firstPaint);
    }
}

void BM_StartQuillmark(benchmark::State& state) {
    TimeStarts(state, StartQuillmark);
}

void BM_StartScribus(benchmark::State& state) {
    if (Shared().scribus.empty()) {
        state.SkipWithError("scribus is not installed");
        return;
    }
    TimeStarts(state, StartScribus);
}

BENCHMARK(BM_StartQuillmark)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartScribus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void InterleavedRounds(int rounds) {
    const bool anchor = !Shared().scribus.empty();
    std::vector<double> ours;
    std::vector<double> oursSelf;
    std::vector<double> oursMapped;
    std::vector<double> oursLast;
    std::vector<double> oursCpu;
    const bool compare = !Shared().compared.empty();
    std::vector<double> compared;
    std::vector<double> comparedCpu;
    std::vector<double> theirsCpu;
    std::vector<double> theirs;
    std::vector<double> theirsMapped;
    std::vector<double> theirsSettled;
    for (int round = 0; round < rounds; ++round) {
        // The compared build goes first in every other round, so neither gains from the order.
        const auto startCompared = [&] {
            const Start c = StartProgram(Shared().compared, 60);
            if (!c.ok) {
                Fail("round " + std::to_string(round + 1) + ", compared build: " + c.error);
            }
            compared.push_back(c.seen.firstPaint);
            comparedCpu.push_back(c.cpu);
        };
        if (compare && round % 2 == 1) {
            startCompared();
        }
        const Start q = StartQuillmark(60);
        if (!q.ok) {
            Fail("round " + std::to_string(round + 1) + ": " + q.error);
        }
        if (compare && round % 2 == 0) {
            startCompared();
        }
        ours.push_back(q.seen.firstPaint);
        oursSelf.push_back(q.selfReported);
        oursMapped.push_back(q.seen.mapped);
        oursLast.push_back(q.seen.lastPaint);
        oursCpu.push_back(q.cpu);
        if (anchor) {
            const Start a = StartScribus(60);
            if (!a.ok) {
                Fail("round " + std::to_string(round + 1) + ": " + a.error);
            }
            theirs.push_back(a.seen.firstPaint);
            theirsMapped.push_back(a.seen.mapped);
            theirsSettled.push_back(a.seen.lastPaint);
            theirsCpu.push_back(a.cpu);
        }
    }
    std::printf("\nStart-up to the first painted window with a book open, under Xvfb, %d "
                "interleaved rounds (wall time from starting the process):\n",
                rounds);
    std::printf(" quillmark, %s:\n", kDesign);
    Row("window with the book mapped", oursMapped);
    const double oursMedian = Row("first paint seen by the X server", ours);
    Row("first paint as the program reports it", oursSelf);
    Row("last paint before it ended", oursLast);
    const double oursCpuMedian = Row("processor time to its first paint", oursCpu);
    std::printf("  goal: at most 500 ms: %s\n", oursMedian <= 0.5 ? "met" : "missed");
    if (compare) {
        std::printf(" compared build %s, the same rounds:\n", Shared().compared.c_str());
        const double comparedMedian = Row("first paint seen by the X server", compared);
        const double comparedCpuMedian = Row("processor time to its first paint", comparedCpu);
        std::printf("  ours / compared: first paint %.3f, processor time %.3f\n",
                    oursMedian / comparedMedian, oursCpuMedian / comparedCpuMedian);
        // The processor time comes in clock ticks (10 ms): medians of two builds a few
        // milliseconds apart often tie, where the means over the rounds still differ.
        const auto mean = [](const std::vector<double>& seconds) {
            double sum = 0;
            for (const double s : seconds) {
                sum += s;
            }
            return seconds.empty() ? 0.0 : 1000 * sum / static_cast<double>(seconds.size());
        };
        std::printf("  processor time, mean over the rounds: ours %.1f ms, compared %.1f ms\n",
                    mean(oursCpu), mean(comparedCpu));
    }
    if (!anchor) {
        std::printf(" scribus: not installed, not measured\n");
        return;
    }
    std::printf(" scribus 1.5.8, %s (three pages of text and pictures):\n", kAnchorDocument);
    Row("window with the document mapped", theirsMapped);
    const double theirsMedian = Row("first paint seen by the X server", theirs);
    const double settledMedian = Row("settled (last paint before stillness)", theirsSettled);
    Row("processor time to settling", theirsCpu);
    std::printf("  ours / scribus, first paint: %.3f (goal: under 0.2: %s)\n",
                oursMedian / theirsMedian, oursMedian < 0.2 * theirsMedian ? "met" : "missed");
    std::printf("  ours / scribus settled: %.3f\n", oursMedian / settledMedian);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 11;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
            Shared().pictures = argv[i] + 11;
        } else if (std::strncmp(argv[i], "--compare=", 10) == 0) {
            Shared().compared = argv[i] + 10;
        } else if (std::strncmp(argv[i], "--quiet-ms=", 11) == 0) {
            Shared().quietMs = std::max(50, std::atoi(argv[i] + 11));
        } else {
            rest.push_back(argv[i]);
        }
    }
    screen_testing::XvfbServer xvfb;
    if (!xvfb.Start()) {
        std::printf("StartupBench: %s\n", xvfb.Message().c_str());
        return xvfb.Missing() ? 0 : 1;
    }
    try {
        Prepare(xvfb);
        int count = static_cast<int>(rest.size());
        benchmark::Initialize(&count, rest.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        InterleavedRounds(rounds);
    } catch (const RunFailed& failure) {
        EndWatch();
        std::fprintf(stderr, "StartupBench: %s\n", failure.what());
        return 1;
    }
    EndWatch();
    std::error_code ignored;
    fs::remove_all(Shared().folder, ignored);
    return 0;
}