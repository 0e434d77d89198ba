/*
 * Drives desktop programs on a private X server and measures how soon a key shows in their
 * windows. The waiting and timing functions share one pattern: call WaitAWhile, look whether
 * Watch().Seen().lastPaintNs has moved, and grab and compare pixels only when it has. That state
 * belongs to the one Watch(), so a session starts with Begin and Spawn, waits for a still window,
 * and only then takes its comparison pictures. TypingMain surrounds all this: it reads the
 * options, starts the server, calls the benchmark's run function and ends the watch.
 */
#include "TypingWatch.h"

#include "BenchSupport.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace typing_watch {

using namespace program_watch;

// `deadline` is a point on the MonotonicNs clock, not a duration; one already past gives false
// without waiting.
bool AwaitStill(int quietMs, long long deadline) {
    while (MonotonicNs() < deadline) {
        WaitAWhile(-1, 10);
        const Sighting& seen = Watch().Seen();
        // Until a first drawing is seen there is no stillness, so a window that never paints runs
        // to the deadline. Quiet time counts from the last drawing, not from the call: with
        // quietMs 500 and the last drawing 600 ms ago, this is true after the first wait.
        if (seen.firstPaint >= 0 && MonotonicNs() - seen.lastPaintNs >= quietMs * 1000000LL) {
            return true;
        }
    }
    return false;
}

Picture GrabArea(Window window, const Area& area) {
    return Watch().Grab(window, area.x, area.y, area.width, area.height);
}

void WaitQuietly(int ms) {
    const long long end = MonotonicNs() + ms * 1000000LL;
    while (MonotonicNs() < end) {
        WaitAWhile(-1, 10);
    }
}

// `before` has to be grabbed before the action whose effect is awaited. The drawing time at entry
// is the starting point, so only a drawing noted after that leads to a comparison, and a repaint
// with identical pixels does not end the wait.
bool AwaitChange(Window window, const Picture& before, int ms) {
    const long long end = MonotonicNs() + ms * 1000000LL;
    long long readAfter = Watch().Seen().lastPaintNs;
    while (MonotonicNs() < end) {
        WaitAWhile(-1, 10);
        if (Watch().Seen().lastPaintNs != readAfter) {
            readAfter = Watch().Seen().lastPaintNs;
            if (ChangedPixels(before, Watch().Grab(window)) > 0) {
                return true;
            }
        }
    }
    return false;
}

// Every reading is compared with the first picture, not with the one before it, so a caret
// blinking on and off counts once at its full size instead of adding up. No drawing at all gives
// 0.
long long Noise(Window window, const Area& area, int ms) {
    const Picture before = GrabArea(window, area);
    long long most = 0;
    long long readAfter = Watch().Seen().lastPaintNs;
    const long long end = MonotonicNs() + ms * 1000000LL;
    while (MonotonicNs() < end) {
        WaitAWhile(-1, 10);
        if (Watch().Seen().lastPaintNs != readAfter) {
            readAfter = Watch().Seen().lastPaintNs;
            most = std::max(most, ChangedPixels(before, GrabArea(window, area)));
        }
    }
    return most;
}

// Takes at most four readings of two seconds each. A later reading replaces the earlier one, and
// the last is returned even when it is still above kMostCaret, so callers get a higher threshold
// then, not an error.
long long SettledNoise(Window window, const Area& area) {
    long long noise = Noise(window, area, 2000);
    for (int attempt = 0; attempt < 3 && noise > kMostCaret; ++attempt) {
        noise = Noise(window, area, 2000);
    }
    return noise;
}

// `before` stays the same for the whole wait, so a letter painted in several small drawings passes
// once their sum exceeds the threshold.
double TypeOne(Window window, const Area& area, long long threshold) {
    const Picture before = GrabArea(window, area);
    long long readAfter = Watch().Seen().lastPaintNs;
    // Read before the key is sent, so the cost of sending it is part of the figure.
    const long long keyNs = MonotonicNs();
    Watch().Key(XK_x);
    while (MonotonicNs() < keyNs + 2000000000LL) {
        WaitAWhile(-1, 2);
        const long long drawn = Watch().Seen().lastPaintNs;
        if (drawn != readAfter) {
            readAfter = drawn;
            if (ChangedPixels(before, GrabArea(window, area)) > threshold) {
                // Uses the drawing's own time, taken before the grab, so grabbing and comparing
                // the pixels does not lengthen the result.
                return static_cast<double>(drawn - keyNs) * 1e-9;
            }
        }
    }
    return -1;
}

// Compares the whole window and needs more than 400 changed pixels (2 * 200). The wait for
// stillness follows whether or not the key showed, and its outcome does not alter the result.
bool StepKey(Window window, unsigned long keysym, unsigned long modifier) {
    const Picture before = Watch().Grab(window);
    Watch().Key(keysym, modifier);
    const long long end = MonotonicNs() + 1000000000LL;
    long long readAfter = Watch().Seen().lastPaintNs;
    bool changed = false;
    while (!changed && MonotonicNs() < end) {
        WaitAWhile(-1, 10);
        if (Watch().Seen().lastPaintNs != readAfter) {
            readAfter = Watch().Seen().lastPaintNs;
            // The caret blinking in the meantime is no answer to the key.
            changed = ChangedPixels(before, Watch().Grab(window)) > 2 * kMostCaret;
        }
    }
    (void)AwaitStill(100, MonotonicNs() + 2000000000LL);
    return changed;
}

void KeyFigures::Add(const std::vector<double>& seconds, long long noise) {
    std::vector<double> shown;
    for (const double s : seconds) {
        if (s < 0) {
            ++missed;
        } else {
            shown.push_back(s);
        }
    }
    keys.insert(keys.end(), shown.begin(), shown.end());
    if (!shown.empty()) {
        rounds.push_back(bench_support::SpreadOf(shown).median);
    }
    noises.push_back(noise);
}

bench_support::Spread KeyFigures::Print() const {
    // Also guards the noise range below: Add puts a noise in with every round, so `noises` cannot
    // be empty when `keys` is not, and min_element has something to point at.
    if (keys.empty()) {
        Fail("no key was seen");
    }
    Row("every key shown", keys);
    Row("median key of each round", rounds);
    // Missed keys are not in `keys`, so they count neither as within a frame nor in the total
    // printed beside it.
    const auto within =
        std::count_if(keys.begin(), keys.end(), [](double s) { return s <= 1.0 / 60; });
    std::printf("  keys within one 16.7 ms frame: %ld of %zu; not shown within 2 s: %d "
                "(caret noise %lld..%lld pixels)\n",
                static_cast<long>(within), keys.size(), missed, *std::ranges::min_element(noises),
                *std::ranges::max_element(noises));
    return bench_support::SpreadOf(keys);
}

int TypingMain(int argc, char** argv, const char* name, const fs::path& cache, TypingRun run) {
    Settings settings;
    settings.cache = cache;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            // atoi gives 0 for text that is no number, which becomes 1 here, as do negative
            // values.
            settings.rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--keys=", 7) == 0) {
            settings.keys = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--cache=", 8) == 0) {
            settings.cache = fs::absolute(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
            settings.pictures = fs::absolute(argv[i] + 11);
        } else {
            std::fprintf(
                stderr, "usage: %s [--rounds=N] [--keys=N] [--cache=DIR] [--pictures=DIR]\n", name);
            return 2;
        }
    }
    screen_testing::XvfbServer xvfb;
    if (!xvfb.Start()) {
        std::printf("%s: %s\n", name, xvfb.Message().c_str());
        // A machine without the X server skips the benchmark with success; a server that is there
        // but did not start is a failure.
        return xvfb.Missing() ? 0 : 1;
    }
    const fs::path folder = bench_support::MakeFolder(std::string("qm-") + name);
    int code = 0;
    try {
        code = run(settings, xvfb, folder);
    } catch (const RunFailed& failure) {
        // The watch ends on this path and on the normal one while `xvfb`, declared outside the
        // try, is still alive.
        EndWatch();
        std::fprintf(stderr, "%s: %s (the run's folder %s is kept)\n", name, failure.what(),
                     folder.c_str());
        return 1;
    }
    EndWatch();
    std::error_code ignored;
    // With an error code given, a folder that cannot be removed does not turn a finished run into
    // a failed one. The folder goes whatever `code` is; only RunFailed keeps it.
    fs::remove_all(folder, ignored);
    return code;
}

// Takes the first three fields and leaves the rest; an unreadable file gives just the two
// separating spaces.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// ---- the anchor ----

namespace {

// Names the cached file and is also what Open tells the watch to look for. A page already in the
// cache is not made again when the script below changes, unless this name changes too or the file
// is deleted.
constexpr const char* kAnchorDocument = "typing-bench-5000.sla";

// The anchor's scripter makes the page: one A4 page, a text frame of two columns of 5,000 words.
constexpr const char* kAnchorScript = R"(import random
import sys
import scribus
out = sys.argv[1]
random.seed(7)
letters = "abcdefghijklmnopqrstuvwxyz"
words = []
for count in range(1, 5001):
    word = "".join(random.choice(letters) for _ in range(random.randint(2, 9)))
    words.append(word + ("\r" if count % 100 == 0 else " "))
mm = 72.0 / 25.4
scribus.newDocument(scribus.PAPER_A4, (20, 20, 20, 20), scribus.PORTRAIT, 1,
                    scribus.UNIT_POINTS, scribus.PAGE_1, 0, 1)
text = scribus.createText(15 * mm, 15 * mm, 180 * mm, 270 * mm)
scribus.setText("".join(words), text)
scribus.setFont("Liberation Serif Regular", text)
scribus.setFontSize(4.5, text)
scribus.setLineSpacing(5.4, text)
scribus.setColumns(2, text)
scribus.setColumnGap(6 * mm, text)
scribus.setTextAlignment(scribus.ALIGN_BLOCK, text)
scribus.saveDocAs(out)
)";

} // namespace

const char* Anchor::Document() {
    return kAnchorDocument;
}

Anchor::Anchor(const fs::path& cache, const fs::path& folder, const fs::path& log)
    : program_(screen_testing::FindOnPath("scribus")), document_(cache / kAnchorDocument),
      log_(log) {
    // Without the program the object stays usable only for Installed() and Document().
    if (program_.empty() || fs::exists(document_)) {
        return;
    }
    fs::create_directories(cache);
    const fs::path script = folder / "make-page.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the scripter is started.
    std::ofstream(script) << kAnchorScript;
    // Made in the run's folder and copied afterwards, so a scripter that fails leaves no partial
    // page in the cache for later runs to pick up.
    const fs::path making = folder / kAnchorDocument;
    (void)RunToEnd({program_.string(), "-g", "-ns", "-py", script.string(), making.string()}, log_,
                   600);
    // Whether the page exists decides, not the result of the scripter's run, which is ignored.
    if (!fs::exists(making)) {
        Fail("scribus's scripter made no page (see " + log_.string() + ")");
    }
    fs::copy_file(making, document_);
}

// Call only when Installed() is true. Begin comes before Spawn so that the watch is already set up
// when the window appears.
Opened Anchor::Open() const {
    Opened opened;
    Watch().Begin(kAnchorDocument, MonotonicNs());
    opened.child = Spawn({program_.string(), "--no-splash", document_.string()}, {}, log_, false);
    if (!AwaitStill(1500, MonotonicNs() + 120000000000LL)) {
        // Stopped before failing, because the caller gets no Opened through which to close it.
        Stop(opened.child);
        Fail("scribus showed no still window with its page (see " + log_.string() + ")");
    }
    opened.window = Watch().Seen().window;
    // The anchor may go on working a while after its window stood still.
    WaitQuietly(2000);
    return opened;
}

Opened OpenOurs(const char* program, const fs::path& book, const fs::path& log) {
    Opened opened;
    // The watch is given the book's file name without its folder, such as typing-story-5000.qmk.
    const std::string title = book.filename().string();
    Watch().Begin(title, MonotonicNs());
    opened.child = Spawn({program, book.string()}, {}, log, false);
    if (!AwaitStill(1500, MonotonicNs() + 120000000000LL)) {
        Stop(opened.child);
        Fail("quillmark showed no still window with " + title);
    }
    opened.window = Watch().Seen().window;
    WaitQuietly(500);
    return opened;
}

void CloseProgram(Opened& opened, int ms) {
    Watch().Close(opened.window);
    if (!AwaitEnd(opened.child, ms)) {
        Stop(opened.child);
    }
}

void Keep(const fs::path& pictures, Window window, const std::string& name) {
    if (!pictures.empty()) {
        fs::create_directories(pictures);
        Watch().SavePicture(window, pictures / (name + ".ppm"));
    }
}

Anchor::Session Anchor::Type(int keys, int round, const fs::path& pictures) const {
    Session session;
    Opened opened = Open();
    const Window window = opened.window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(Watch().Connection(), window, &attributes);
    const int cx = attributes.width / 2;
    const int cy = attributes.height / 2;
    const std::string picture = "scribus-typing-" + std::to_string(round);
    // 800 by 600 pixels around the click point: a window of 1280 by 1024 gives a corner at 240,
    // 212. The corner is held at 0 in windows smaller than that.
    const Area area{std::max(0, cx - 400), std::max(0, cy - 300), 800, 600};
    // A click selects the frame, a double click puts the caret into its text, which shows the
    // frame's tabs on the ruler: tried again while nothing changes.
    Watch().Click(window, cx, cy, 1);
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    if (!pictures.empty()) {
        Watch().SavePicture(window, pictures / (picture + "-selected.ppm"));
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Grabbed anew for each attempt, so what an earlier double click drew late is not taken
        // for the answer to this one. After three attempts without a change the typing goes ahead
        // anyway.
        const Picture selected = Watch().Grab(window);
        Watch().Click(window, cx, cy, 2);
        if (AwaitChange(window, selected, 5000)) {
            break;
        }
    }
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    if (!pictures.empty()) {
        Watch().SavePicture(window, pictures / (picture + "-before.ppm"));
    }
    // A drawing late from the clicks is no caret: the noise is read again while it is large.
    session.noise = SettledNoise(window, area);
    // One threshold serves the whole session: a noise of 40 pixels asks for more than 90 changed
    // ones.
    const long long threshold = KeyThreshold(session.noise);
    for (int key = 0; key < keys; ++key) {
        session.seconds.push_back(TypeOne(window, area, threshold));
        // The next key once the page has settled again, as a person types slowly.
        (void)AwaitStill(150, MonotonicNs() + 2000000000LL);
    }
    if (!pictures.empty()) {
        Watch().SavePicture(window, pictures / (picture + "-after.ppm"));
    }
    CloseProgram(opened, 3000);
    return session;
}

namespace {

fs::path StoryBook(const char* maker, const fs::path& cache, const fs::path& log) {
    fs::create_directories(cache);
    const fs::path book = cache / kStoryBook;
    if (!fs::exists(book)) {
        std::printf("making %s\n", book.c_str());
        const fs::path making = cache / (std::string(kStoryBook) + ".part");
        if (!RunToEnd({maker, "--write-story", making.string()}, log, 600)) {
            Fail("BookWorkspaceBench made no book (see " + log.string() + ")");
        }
        // The rename stays within one directory, so the final name appears only once the maker has
        // succeeded; an interrupted run leaves just the .part file, which the exists check above
        // does not look at.
        fs::rename(making, book);
    }
    return book;
}

} // namespace

// The fresh home is set up before the book maker and the scripter run, so keep that call first.
// The anchor's constructor may start its scripter, which can take minutes on an empty cache.
StoryRun StartStoryRun(const char* maker, const fs::path& cache, const fs::path& folder,
                       const screen_testing::XvfbServer& xvfb) {
    const fs::path log = folder / "programs.log";
    (void)UseFreshHome(folder, xvfb);
    fs::path book = StoryBook(maker, cache, log);
    // `book` is moved from here; use run.book afterwards.
    StoryRun run{log, std::move(book), Anchor(cache, folder, log)};
    // A missing anchor is no failure: the run is returned all the same, and callers check
    // Installed() before opening it.
    if (!run.anchor.Installed()) {
        std::printf("scribus is not installed (Debian package scribus): our figures alone\n");
    }
    return run;
}

} // namespace typing_watch
