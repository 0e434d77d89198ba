// Typing into a text frame of a page of 5,000 words, from the key to the window's picture
// changing, for Scribus 1.5.8 under a private Xvfb: the page is its own document made by its
// scripter (one A4 page, a text frame of two columns holding 5,000 words in 4.5/5.4 pt Liberation
// Serif, the page of PageViewBench), opened, the frame selected by a click in the middle of the
// window and entered by a double click there, and letters typed one at a time through the XTest
// extension, as a keyboard does.
//
// A key counts as shown at the first drawing into the window (Damage extension) after which the
// part of the window around the click differs from its picture before the key in more pixels
// than the blinking caret accounts for: before typing, the window is watched for two seconds
// with no key and the most pixels any drawing changed then (the caret) is taken as the noise;
// a key needs more than twice that and 10 pixels more.
//
// Our program has no typing into a frame on the page: a frame's text is edited in the text
// browser or the word processor and set into the story whole. Its nearest figure, a character
// inserted into a 5,000-word story, the story laid out again and the page repainted, is
// PageViewBench's (modules/ui/bench), run in a process of its own in each round, before the
// anchor's session of the round (the anchor started on its page, the frame entered, the keys
// typed, the anchor closed).
//
//   TypingBench [--rounds=N] [--keys=N] [--cache=DIR] [--pictures=DIR]
//
// Defaults: 5 rounds of 10 keys. --pictures keeps the anchor's window before and after the
// typing of each round (scribus-typing-<round>-selected.ppm, -before.ppm, -after.ppm).

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "ProgramWatch.h"
#include "ScreenTesting/XvfbServer.h"

#include <X11/keysym.h>

#include <sys/wait.h>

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

struct Settings {
    int rounds = 5;
    int keys = 10;
    fs::path cache = QM_BENCH_CACHE;
    fs::path pictures;
};

// Waits until the watched window has had no drawing for `quietMs`; false at the deadline.
bool AwaitStill(int quietMs, long long deadline) {
    while (MonotonicNs() < deadline) {
        WaitAWhile(-1, 10);
        const Sighting& seen = Watch().Seen();
        if (seen.firstPaint >= 0 && MonotonicNs() - seen.lastPaintNs >= quietMs * 1000000LL) {
            return true;
        }
    }
    return false;
}

// The part of the window the typing shows in: around the point clicked into.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

Picture GrabArea(Window window, const Area& area) {
    return Watch().Grab(window, area.x, area.y, area.width, area.height);
}

// Reads what the server sends for `ms`.
void WaitQuietly(int ms) {
    const long long end = MonotonicNs() + ms * 1000000LL;
    while (MonotonicNs() < end) {
        WaitAWhile(-1, 10);
    }
}

// Waits up to `ms` for the window to differ from `before`; false when it stayed as it was.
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

// More pixels than a blinking caret changes (a line's height, a few pixels wide).
constexpr long long kMostCaret = 200;

// The most pixels of the area any drawing changes over `ms` with no key pressed.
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

// Types one letter; the seconds from the key to the drawing that showed it, negative when
// nothing beyond the noise was drawn within two seconds.
double TypeOne(Window window, const Area& area, long long threshold) {
    const Picture before = GrabArea(window, area);
    long long readAfter = Watch().Seen().lastPaintNs;
    const long long keyNs = MonotonicNs();
    Watch().Key(XK_x);
    while (MonotonicNs() < keyNs + 2000000000LL) {
        WaitAWhile(-1, 2);
        const long long drawn = Watch().Seen().lastPaintNs;
        if (drawn != readAfter) {
            readAfter = drawn;
            if (ChangedPixels(before, GrabArea(window, area)) > threshold) {
                return static_cast<double>(drawn - keyNs) * 1e-9;
            }
        }
    }
    return -1;
}

// One session of the anchor: its page opened, the frame entered, `keys` letters typed; the
// seconds each key took to show (negative: not shown).
struct Session {
    std::vector<double> seconds;
    long long noise = 0;
};

Session TypeInAnchor(const Settings& settings, const fs::path& scribus, const fs::path& document,
                     const fs::path& log, int round) {
    Session session;
    Watch().Begin(kAnchorDocument, MonotonicNs());
    Child child = Spawn({scribus.string(), "--no-splash", document.string()}, {}, log, false);
    if (!AwaitStill(1500, MonotonicNs() + 120000000000LL)) {
        Stop(child);
        Fail("scribus showed no still window with its page (see " + log.string() + ")");
    }
    const Window window = Watch().Seen().window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(Watch().Connection(), window, &attributes);
    const int cx = attributes.width / 2;
    const int cy = attributes.height / 2;
    const std::string picture = "scribus-typing-" + std::to_string(round);
    const Area area{std::max(0, cx - 400), std::max(0, cy - 300), 800, 600};
    // The anchor may go on working a while after its window stood still: the clicks wait.
    WaitQuietly(2000);
    // A click selects the frame, a double click puts the caret into its text, which shows the
    // frame's tabs on the ruler: tried again while nothing changes.
    Watch().Click(window, cx, cy, 1);
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    if (!settings.pictures.empty()) {
        Watch().SavePicture(window, settings.pictures / (picture + "-selected.ppm"));
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Picture selected = Watch().Grab(window);
        Watch().Click(window, cx, cy, 2);
        if (AwaitChange(window, selected, 5000)) {
            break;
        }
    }
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    if (!settings.pictures.empty()) {
        Watch().SavePicture(window, settings.pictures / (picture + "-before.ppm"));
    }
    // A drawing late from the clicks is no caret: the noise is read again while it is large.
    session.noise = Noise(window, area, 2000);
    for (int attempt = 0; attempt < 3 && session.noise > kMostCaret; ++attempt) {
        session.noise = Noise(window, area, 2000);
    }
    const long long threshold = 2 * session.noise + 10;
    for (int key = 0; key < settings.keys; ++key) {
        session.seconds.push_back(TypeOne(window, area, threshold));
        // The next key once the page has settled again, as a person types slowly.
        (void)AwaitStill(150, MonotonicNs() + 2000000000LL);
    }
    if (!settings.pictures.empty()) {
        Watch().SavePicture(window, settings.pictures / (picture + "-after.ppm"));
    }
    Watch().Close(window);
    if (!AwaitEnd(child, 3000)) {
        Stop(child); // it asks whether to save the page typed into
    }
    return session;
}

// Our page view's figure: PageViewBench run in a process of its own; its median for a typed
// character, in seconds (negative when it could not be read).
double TypeInOurs(const fs::path& log) {
    const fs::path out = log.parent_path() / "page-view.txt";
    if (!RunToEnd({QM_PAGE_VIEW_BENCH_PROGRAM, "15"}, out, 300)) {
        return -1;
    }
    std::ifstream in(out);
    std::string line;
    double median = -1;
    while (std::getline(in, line)) {
        if (line.starts_with("typing a character")) {
            (void)std::sscanf(line.c_str() + line.find("median") + 6, "%lf", &median);
        }
    }
    fs::remove(out);
    return median < 0 ? -1 : median * 1e-3;
}

int Run(const Settings& settings, screen_testing::XvfbServer& xvfb, const fs::path& folder) {
    const fs::path log = folder / "programs.log";
    (void)UseFreshHome(folder, xvfb);
    const fs::path scribus = screen_testing::FindOnPath("scribus");
    if (scribus.empty()) {
        std::printf("scribus is not installed (Debian package scribus): our figures alone\n");
    } else {
        fs::create_directories(settings.cache);
    }
    const fs::path document = settings.cache / kAnchorDocument;
    if (!scribus.empty() && !fs::exists(document)) {
        const fs::path script = folder / "make-page.py";
        std::ofstream(script) << kAnchorScript;
        const fs::path making = folder / kAnchorDocument;
        (void)RunToEnd({scribus.string(), "-g", "-ns", "-py", script.string(), making.string()},
                       log, 600);
        if (!fs::exists(making)) {
            Fail("scribus's scripter made no page (see " + log.string() + ")");
        }
        fs::copy_file(making, document);
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> theirsRounds;
    std::vector<long long> noises;
    int missed = 0;
    for (int round = 1; round <= settings.rounds; ++round) {
        ours.push_back(TypeInOurs(log));
        if (scribus.empty()) {
            continue;
        }
        const Session session = TypeInAnchor(settings, scribus, document, log, round);
        noises.push_back(session.noise);
        std::vector<double> shown;
        for (const double s : session.seconds) {
            if (s < 0) {
                ++missed;
            } else {
                shown.push_back(s);
            }
        }
        theirs.insert(theirs.end(), shown.begin(), shown.end());
        if (!shown.empty()) {
            theirsRounds.push_back(bench_support::SpreadOf(shown).median);
        }
    }
    std::printf(
        "\nTyping a letter into a text frame of a 5,000-word page, %d interleaved rounds:\n",
        settings.rounds);
    std::printf(" quillmark (PageViewBench, in its own process: a character inserted, the story "
                "laid out again, the page repainted), medians of the rounds:\n");
    const double oursMedian = Row("typing a character", ours);
    std::printf("  goal: one 16 ms frame: %s\n", oursMedian <= 0.016 ? "met" : "missed");
    if (scribus.empty()) {
        return 0;
    }
    std::printf(" scribus 1.5.8, %s, under Xvfb, key to the window's picture changing, "
                "%d keys a round (caret noise %lld..%lld pixels):\n",
                kAnchorDocument, settings.keys, *std::ranges::min_element(noises),
                *std::ranges::max_element(noises));
    if (theirs.empty()) {
        Fail("no key was seen on the anchor's page");
    }
    Row("every key shown", theirs);
    Row("median key of each round", theirsRounds);
    const auto within =
        std::count_if(theirs.begin(), theirs.end(), [](double s) { return s <= 1.0 / 60; });
    std::printf("  keys within one 16.7 ms frame: %ld of %zu; not shown within 2 s: %d\n",
                static_cast<long>(within), theirs.size(), missed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            settings.rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--keys=", 7) == 0) {
            settings.keys = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--cache=", 8) == 0) {
            settings.cache = fs::absolute(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
            settings.pictures = fs::absolute(argv[i] + 11);
        } else {
            std::fprintf(
                stderr,
                "usage: TypingBench [--rounds=N] [--keys=N] [--cache=DIR] [--pictures=DIR]\n");
            return 2;
        }
    }
    screen_testing::XvfbServer xvfb;
    if (!xvfb.Start()) {
        std::printf("TypingBench: %s\n", xvfb.Message().c_str());
        return xvfb.Missing() ? 0 : 1;
    }
    const fs::path folder = bench_support::MakeFolder("qm-typing");
    int code = 0;
    try {
        code = Run(settings, xvfb, folder);
    } catch (const RunFailed& failure) {
        EndWatch();
        std::fprintf(stderr, "TypingBench: %s (the run's folder %s is kept)\n", failure.what(),
                     folder.c_str());
        return 1;
    }
    EndWatch();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return code;
}
