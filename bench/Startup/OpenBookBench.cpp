// Opening a book of 1,000 pages: the wall time from starting the quillmark program with the book
// named on its command line to its window showing the book's first page, beside Scribus 1.5.8
// started the same way on a 1,000-page document of its own, both under one private Xvfb, in
// interleaved rounds.
//
// Both programs are watched from outside by one X client, as the start-up benchmark watches
// them: the top-level window titled with the document's file name, and every drawing into it
// (Damage extension). After each burst of drawing the window's picture is read and kept as a
// coarse map of its ink (the dark pixels counted in each cell of a 32 x 32 grid). Once the
// window has stayed still for --quiet-ms its picture counts as the first page shown; the time
// given is that of the drawing after which the window first showed (almost) that picture: at
// most 2 % of the ink placed otherwise, which a caret or a status line may account for. The
// last drawing before stillness ("settled") and the first drawing into the titled window are
// given too, with the processor time each program used by the time it settled. Each program is
// then closed as the window manager's close button does.
//
// The books, in the cache folder (--cache=DIR, by default beside this program): ours is the
// "long" book of BookWorkspaceBench (one story of 2.74 million characters through a text frame on
// each of 1,000 A4 pages, an image frame showing a linked picture and a group of two shapes on
// each page), which that program writes at every run, its picture in the fresh home's data folder
// (the one search root the program's first start sets); the anchor's, made once and kept, by its
// own scripter: 1,000 A4 pages, on each a 100 x 180 mm text frame of a chain through all of them
// holding one story of 2.74 million characters of words in 10/12 pt Liberation Serif, justified,
// an image frame showing the picture our book links to, and two shapes. Each program's first start
// on its book in the fresh home is not timed. Without scribus on the path our figures are printed
// alone.
//
//   OpenBookBench [--rounds=N] [--quiet-ms=N] [--cache=DIR] [--pictures=DIR]
//
// Defaults: 5 rounds, 2000 ms of stillness. --pictures keeps each program's window as it stood
// when settled (quillmark-<n>.ppm, scribus-<n>.ppm).

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "ProgramWatch.h"
#include "ScreenTesting/XvfbServer.h"

#include <fcntl.h>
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

constexpr const char* kBook = "open-bench-1000.qmk";
constexpr const char* kAnchorDocument = "open-bench-1000.sla";

struct Settings {
    int rounds = 5;
    int quietMs = 2000;
    fs::path cache = QM_BENCH_CACHE;
    fs::path pictures;
};

struct Setup {
    Settings settings;
    fs::path folder;
    fs::path log;
    fs::path book;
    fs::path scribus; // empty when the anchor is not installed
    fs::path anchorDocument;
    int pictureCount = 0;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// What one open showed, in seconds from the start of the process.
struct Opening {
    bool ok = false;
    std::string error;
    double firstPaint = -1; // the first drawing into the titled window
    double shown = -1;      // the drawing after which it showed the settled picture
    double settled = -1;    // the last drawing before stillness
    double cpu = -1;        // processor time used by then
    double peakMiB = -1;    // the program's highest resident size by then
    long long ink = 0;      // the settled picture's ink, in pixels
};

// The window's ink as read after a drawing.
struct InkSeen {
    double at; // seconds from the start
    InkMap ink;
};

// The highest resident size of process `pid` so far, in MiB; -1 when it cannot be read.
double PeakResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return -1;
}

// The least the open's bytes cost: the book copied with read and write in pieces of 1 MB and the
// copy synced, the book in the page cache as it is for the program; gives its seconds.
double CopyAndSyncSeconds(const fs::path& source, const fs::path& target) {
    ::sync();
    const long long start = MonotonicNs();
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char> buffer(1 << 20);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t n = 0; ok && (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
        ok = ::write(out, buffer.data(), static_cast<size_t>(n)) == n;
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    if (!ok) {
        Fail("the plain copy of " + source.string() + " failed");
    }
    return static_cast<double>(MonotonicNs() - start) / 1e9;
}

// Starts `args`, watches the window titled with `title` until it has stayed still, then closes
// the program.
Opening Open(const std::vector<std::string>& args, const std::string& title, const char* name,
             int timeoutSeconds) {
    const Setup& s = Shared();
    Opening result;
    const long long startNs = MonotonicNs();
    Watch().Begin(title, startNs);
    Child child = Spawn(args, {}, s.log, false);
    const long long deadline = startNs + timeoutSeconds * 1000000000LL;
    const long long quiet = static_cast<long long>(s.settings.quietMs) * 1000000LL;
    std::vector<InkSeen> pictures;
    long long readAfter = 0; // the drawing the latest picture was read after
    while (MonotonicNs() < deadline) {
        WaitAWhile(-1, 10);
        const Sighting& seen = Watch().Seen();
        if (seen.firstPaint >= 0 && seen.lastPaintNs != readAfter) {
            readAfter = seen.lastPaintNs;
            pictures.push_back({seen.lastPaint, Watch().Ink(seen.window)});
            continue;
        }
        if (seen.firstPaint >= 0 && MonotonicNs() - seen.lastPaintNs >= quiet) {
            result.cpu = CpuSeconds(child.pid);
            result.peakMiB = PeakResidentMiB(child.pid);
            const InkMap final = Watch().Ink(seen.window);
            result.ink = final.total;
            result.firstPaint = seen.firstPaint;
            result.settled = seen.lastPaint;
            for (const InkSeen& picture : pictures) {
                if (InkDifference(picture.ink, final) <= 0.02) {
                    result.shown = picture.at;
                    break;
                }
            }
            if (!s.settings.pictures.empty()) {
                Watch().SavePicture(seen.window,
                                    s.settings.pictures /
                                        (std::string(name) + "-" +
                                         std::to_string(++Shared().pictureCount) + ".ppm"));
            }
            result.ok = final.total > 0 && result.shown >= 0;
            if (!result.ok) {
                result.error = std::string(name) + "'s settled window shows nothing";
            }
            Watch().Close(seen.window);
            break;
        }
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            result.error = std::string(name) + " ended before it showed " + title + " (see " +
                           s.log.string() + ")";
            break;
        }
    }
    if (!result.ok && result.error.empty()) {
        result.error = std::string(name) + " showed no still window titled with " + title +
                       " within " + std::to_string(timeoutSeconds) + " s";
    }
    // Closing is not timed; a program that asks something on the way out is ended.
    if (!AwaitEnd(child, 10000)) {
        Stop(child);
    }
    while (!Watch().AllGone() && MonotonicNs() < deadline + 5000000000LL) {
        WaitAWhile(-1, 20);
    }
    return result;
}

Opening OpenQuillmark(int timeoutSeconds) {
    return Open({QM_QUILLMARK_PROGRAM, Shared().book.string()}, kBook, "quillmark", timeoutSeconds);
}

Opening OpenScribus(int timeoutSeconds) {
    const Setup& s = Shared();
    return Open({s.scribus.string(), "--no-splash", s.anchorDocument.string()}, kAnchorDocument,
                "scribus", timeoutSeconds);
}

// ---- set-up ----

// The anchor's scripter makes its document as our book is made: 1,000 A4 pages, each with a text
// frame of one chain that holds the whole story, an image frame holding a picture and two shapes
// at the foot.
constexpr const char* kAnchorScript = R"(import random
import sys
import scribus
out, picture = sys.argv[1], sys.argv[2]
random.seed(45)
letters = "abcdefghijklmnopqrstuvwxyz"
def words(characters):
    text = []
    size = 0
    count = 0
    while size < characters:
        word = "".join(random.choice(letters) for _ in range(random.randint(2, 9)))
        count += 1
        text.append(word + ("\r" if count % 100 == 0 else " "))
        size += len(word) + 1
    return "".join(text)
mm = 72.0 / 25.4
scribus.newDocument(scribus.PAPER_A4, (20, 20, 20, 20), scribus.PORTRAIT, 1,
                    scribus.UNIT_POINTS, scribus.PAGE_1, 0, 1000)
scribus.setRedraw(False)
frames = []
for page in range(1, 1001):
    scribus.gotoPage(page)
    frames.append(scribus.createText(55 * mm, 30 * mm, 100 * mm, 180 * mm))
    image = scribus.createImage(20 * mm, 20 * mm, 60 * mm, 35 * mm)
    scribus.loadImage(picture, image)
    scribus.setScaleImageToFrame(True, True, image)
    scribus.createRect(20 * mm, 270 * mm, 20 * mm, 10 * mm)
    scribus.createEllipse(50 * mm, 270 * mm, 20 * mm, 10 * mm)
for a, b in zip(frames, frames[1:]):
    scribus.linkTextFrames(a, b)
scribus.setText(words(2740000), frames[0])
scribus.setFont("Liberation Serif Regular", frames[0])
scribus.setFontSize(10, frames[0])
scribus.setLineSpacing(12, frames[0])
scribus.setTextAlignment(scribus.ALIGN_BLOCK, frames[0])
scribus.setRedraw(True)
scribus.saveDocAs(out)
)";

void Prepare(screen_testing::XvfbServer& xvfb) {
    Setup& s = Shared();
    s.folder = bench_support::MakeFolder("qm-open");
    s.log = s.folder / "programs.log";
    // A book names its pictures below the search roots only, and the first start makes the
    // program's data folder its one root: the picture goes there, and the book, which links it
    // by its full path, is made afresh for each fresh home (it takes a few seconds).
    const fs::path dataRoot = UseFreshHome(s.folder, xvfb) / "quillmark";
    fs::create_directories(dataRoot);
    fs::create_directories(s.settings.cache);
    s.book = s.settings.cache / kBook;
    std::printf("making %s, its picture in %s\n", s.book.c_str(), dataRoot.c_str());
    const fs::path making = s.settings.cache / (std::string(kBook) + ".part");
    if (!RunToEnd({QM_BOOK_BENCH_PROGRAM, "--write-book", making.string(), dataRoot.string()},
                  s.log, 600)) {
        Fail("BookWorkspaceBench made no book (see " + s.log.string() + ")");
    }
    fs::rename(making, s.book);
    // The first start in the fresh home makes the sample content; like the anchor's first start,
    // it brings the program's files into memory.
    if (const Opening first = OpenQuillmark(300); !first.ok) {
        Fail("the first open failed: " + first.error);
    }
    s.scribus = screen_testing::FindOnPath("scribus");
    if (s.scribus.empty()) {
        std::printf("scribus is not installed (Debian package scribus): our figures alone\n");
        return;
    }
    s.anchorDocument = s.settings.cache / kAnchorDocument;
    if (!fs::exists(s.anchorDocument)) {
        std::printf("making %s with scribus's scripter\n", s.anchorDocument.c_str());
        const fs::path script = s.folder / "make-document.py";
        std::ofstream(script) << kAnchorScript;
        // The picture our book's image frames link to, copied beside the document, which keeps
        // its link relative to its own folder and so is made there.
        const fs::path picture = s.settings.cache / "picture.png";
        fs::copy_file(dataRoot / "picture.png", picture, fs::copy_options::overwrite_existing);
        const fs::path making = s.settings.cache / ("making-" + std::string(kAnchorDocument));
        (void)RunToEnd({s.scribus.string(), "-g", "-ns", "-py", script.string(), making.string(),
                        picture.string()},
                       s.log, 3600);
        if (!fs::exists(making)) {
            Fail("scribus's scripter made no document (see " + s.log.string() + ")");
        }
        fs::rename(making, s.anchorDocument);
    }
    if (const Opening warm = OpenScribus(600); !warm.ok) {
        Fail("the anchor's first open failed: " + warm.error);
    }
}

// ---- interleaved rounds ----

void InterleavedRounds(int rounds) {
    const bool anchor = !Shared().scribus.empty();
    std::vector<Opening> ours;
    std::vector<Opening> theirs;
    std::vector<double> copies;
    // Beside the book, on the same disk.
    const fs::path copy = Shared().settings.cache / "copy-of-book.qmk";
    for (int round = 0; round < rounds; ++round) {
        copies.push_back(CopyAndSyncSeconds(Shared().book, copy));
        ours.push_back(OpenQuillmark(120));
        if (!ours.back().ok) {
            Fail("round " + std::to_string(round + 1) + ": " + ours.back().error);
        }
        if (anchor) {
            theirs.push_back(OpenScribus(600));
            if (!theirs.back().ok) {
                Fail("round " + std::to_string(round + 1) + ": " + theirs.back().error);
            }
        }
    }
    const auto rows = [](const std::vector<Opening>& opens) {
        std::vector<double> first, shown, settled, cpu;
        for (const Opening& o : opens) {
            first.push_back(o.firstPaint);
            shown.push_back(o.shown);
            settled.push_back(o.settled);
            cpu.push_back(o.cpu);
        }
        Row("first drawing into the titled window", first);
        const double median = Row("first page shown", shown);
        Row("settled (last drawing before stillness)", settled);
        Row("processor time to settling", cpu);
        return median;
    };
    std::printf("\nOpening a book of 1,000 pages until its first page is shown, under Xvfb, %d "
                "interleaved rounds (wall time from starting the process):\n",
                rounds);
    std::printf(" quillmark, %s:\n", kBook);
    const double oursMedian = rows(ours);
    std::printf("  goal: at most 1 s: %s\n", oursMedian <= 1.0 ? "met" : "missed");
    std::vector<double> peaks;
    std::vector<double> perCopy;
    for (size_t i = 0; i < ours.size(); ++i) {
        peaks.push_back(ours[i].peakMiB);
        perCopy.push_back(ours[i].shown / copies[i]);
    }
    fs::remove(copy);
    const double copyMedian = Row("plain copy and sync of the book's file", copies);
    const bench_support::Spread ratio = bench_support::SpreadOf(perCopy);
    std::printf("  first page shown / copy, rounds' median %.2f (%.2f .. %.2f), of medians %.2f\n",
                ratio.median, ratio.low, ratio.high, oursMedian / copyMedian);
    std::erase_if(peaks, [](double p) { return p < 0; });
    if (!peaks.empty()) {
        const bench_support::Spread peak = bench_support::SpreadOf(peaks);
        std::printf("  peak resident size of the program by settling: median %.1f MiB (%.1f .. "
                    "%.1f)\n",
                    peak.median, peak.low, peak.high);
    }
    if (!anchor) {
        std::printf(" scribus: not installed, not measured\n");
        return;
    }
    std::printf(" scribus 1.5.8, %s:\n", kAnchorDocument);
    const double theirsMedian = rows(theirs);
    std::printf("  ours / scribus, first page shown: %.3f\n", oursMedian / theirsMedian);
}

} // namespace

int main(int argc, char** argv) {
    Settings& settings = Shared().settings;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            settings.rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--quiet-ms=", 11) == 0) {
            settings.quietMs = std::max(100, std::atoi(argv[i] + 11));
        } else if (std::strncmp(argv[i], "--cache=", 8) == 0) {
            settings.cache = fs::absolute(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
            settings.pictures = fs::absolute(argv[i] + 11);
        } else {
            std::fprintf(stderr, "usage: OpenBookBench [--rounds=N] [--quiet-ms=N] [--cache=DIR] "
                                 "[--pictures=DIR]\n");
            return 2;
        }
    }
    screen_testing::XvfbServer xvfb;
    if (!xvfb.Start()) {
        std::printf("OpenBookBench: %s\n", xvfb.Message().c_str());
        return xvfb.Missing() ? 0 : 1;
    }
    try {
        Prepare(xvfb);
        InterleavedRounds(settings.rounds);
    } catch (const RunFailed& failure) {
        EndWatch();
        std::fprintf(stderr, "OpenBookBench: %s (the run's folder %s is kept)\n", failure.what(),
                     Shared().folder.c_str());
        return 1;
    }
    EndWatch();
    std::error_code ignored;
    fs::remove_all(Shared().folder, ignored);
    return 0;
}
