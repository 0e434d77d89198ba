// Typing where a person types in our program, from the key to the window's picture changing, as
// TypingBench times the anchor: quillmark started as a person starts it, on a book whose one
// story of 5,000 words runs through the linked text frames of 16 pages (BookWorkspaceBench
// --write-story, kept in the cache folder), the text browser shown through Browse, Texts (Alt+B,
// T), the caret put in the story's middle (a click into the editor, Ctrl+End, Page Up until the
// editor stops moving, then Page Down half as often), and letters typed one at a time through the
// XTest extension. A key counts as shown at the first drawing into the text browser's window
// (Damage extension) after which its editor differs from its picture before the key in more
// pixels than the blinking caret accounts for (TypingWatch).
//
// Then the edited story is applied: three letters typed at its start (so that the page shown
// changes), and OK pressed by a click on it; the time runs from the click to the drawing into
// the main window after which it showed (within 1 % of the change) the picture it settled on,
// with the story laid out again and the page repainted.
//
// Each round runs our session, then, when scribus is on the path, the anchor's session of
// TypingBench (its own 5,000-word page, the frame entered, the same letters typed). A first
// session of ours in the fresh home is not timed. The load averages are given before and after.
//
//   TextBrowserTypingBench [--rounds=N] [--keys=N] [--cache=DIR] [--pictures=DIR]
//
// Defaults: 5 rounds of 10 keys. --pictures keeps our windows (quillmark-typing-<round>-
// browser.ppm, -typed.ppm, -applied.ppm) and the anchor's.

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "ProgramWatch.h"
#include "ScreenTesting/XvfbServer.h"
#include "TypingWatch.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace program_watch;
using namespace typing_watch;

constexpr const char* kBook = kStoryBook;
// The text browser's window is titled with the browser's title.
constexpr const char* kBrowserTitle = "Text";

// Where a browser window of w x h pixels puts its children (as modules/bw lays them out; a
// benchmark outside the program links no Qt): the tab window with the editor page, and OK.
struct BrowserPlaces {
    Area tabs;
    int okX;
    int okY;
};

BrowserPlaces PlacesIn(int w, int h) {
    constexpr int kButtonWidth = 63;
    constexpr int kButtonHeight = 23;
    return {{8, 12, w - 16, h - 128}, w - 140 + kButtonWidth / 2, h - 44 + kButtonHeight / 2};
}

XWindowAttributes SizeOf(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(Watch().Connection(), window, &attributes);
    return attributes;
}

// Shows the text browser through the menu; its window once it stands still. A key that came
// before the menu bar heard it is tried again, once any menu left open is closed. Still means
// 300 ms without drawing: the editor's caret, which has the focus at once, blinks every 500 ms,
// and a wait for 500 ms of stillness missed the shown browser in about one run in ten.
Window ShowTextBrowser(Window main) {
    const XWindowAttributes size = SizeOf(main);
    // The keyboard follows the pointer until a window takes the focus.
    Watch().Click(main, size.width / 2, size.height / 2, 0);
    Watch().Follow(kBrowserTitle);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Watch().Key(XK_Escape);
        Watch().Key(XK_Escape);
        WaitQuietly(200);
        Watch().Key(XK_b, XK_Alt_L);
        WaitQuietly(300);
        Watch().Key(XK_t);
        if (AwaitStill(300, MonotonicNs() + 10000000000LL)) {
            return Watch().Seen().window;
        }
    }
    Fail("no text browser was shown after Browse, Texts");
}

// Puts the caret in the middle of the story: to its end, up a page at a time to its start,
// counting, then down half as many pages.
void CaretToMiddle(Window browser) {
    const XWindowAttributes size = SizeOf(browser);
    const Area tabs = PlacesIn(size.width, size.height).tabs;
    Watch().Click(browser, tabs.x + tabs.width / 2 - 60, tabs.y + tabs.height / 2, 1);
    (void)AwaitStill(200, MonotonicNs() + 5000000000LL);
    (void)StepKey(browser, XK_End, XK_Control_L);
    int pages = 0;
    while (pages < 1000 && StepKey(browser, XK_Page_Up)) {
        ++pages;
    }
    std::fprintf(stderr, "the story is %d pages of the editor\n", pages);
    if (pages < 2) {
        Fail("the text browser's editor did not page through the story");
    }
    for (int i = 0; i < pages / 2; ++i) {
        (void)StepKey(browser, XK_Page_Down);
    }
}

// The editor's part of the browser's window: its page but for the style column on the right.
Area EditorArea(Window browser) {
    const XWindowAttributes size = SizeOf(browser);
    const Area tabs = PlacesIn(size.width, size.height).tabs;
    return {tabs.x, tabs.y, tabs.width - 100, tabs.height};
}

// Clicks OK and times the main window until it settles; seconds to the drawing after which it
// showed its settled picture, negative when the page did not change.
double ApplyWithOk(Window browser, Window main) {
    const XWindowAttributes size = SizeOf(browser);
    const BrowserPlaces places = PlacesIn(size.width, size.height);
    Watch().Follow(kBook);
    const Picture before = Watch().Grab(main);
    struct Drawn {
        long long ns;
        Picture picture;
    };
    std::vector<Drawn> drawn;
    const long long clickNs = MonotonicNs();
    Watch().Click(browser, places.okX, places.okY, 1);
    long long readAfter = 0;
    while (MonotonicNs() < clickNs + 10000000000LL) {
        WaitAWhile(-1, 5);
        const Sighting& seen = Watch().Seen();
        if (seen.firstPaint >= 0 && seen.lastPaintNs != readAfter) {
            readAfter = seen.lastPaintNs;
            drawn.push_back({readAfter, Watch().Grab(main)});
        } else if (seen.firstPaint >= 0 && MonotonicNs() - seen.lastPaintNs > 1000000000LL) {
            break;
        }
    }
    const Picture settled = Watch().Grab(main);
    const long long change = ChangedPixels(before, settled);
    if (change == 0) {
        return -1;
    }
    for (const Drawn& d : drawn) {
        if (ChangedPixels(d.picture, settled) <= change / 100) {
            return static_cast<double>(d.ns - clickNs) * 1e-9;
        }
    }
    return -1;
}

struct Session {
    std::vector<double> seconds; // each key; negative: not shown
    long long noise = 0;
    double apply = -1;
};

Session TypeInOurs(const Settings& settings, const fs::path& book, const fs::path& log, int keys,
                   const std::string& name) {
    Session session;
    Opened opened = OpenOurs(QM_QUILLMARK_PROGRAM, book, log);
    const Window main = opened.window;
    const Window browser = ShowTextBrowser(main);
    Keep(settings.pictures, browser, name + "-shown");
    CaretToMiddle(browser);
    Keep(settings.pictures, browser, name + "-browser");
    const Area area = EditorArea(browser);
    session.noise = SettledNoise(browser, area);
    const long long threshold = KeyThreshold(session.noise);
    for (int key = 0; key < keys; ++key) {
        session.seconds.push_back(TypeOne(browser, area, threshold));
        // The next key once the editor has settled again, as a person types slowly.
        (void)AwaitStill(150, MonotonicNs() + 2000000000LL);
    }
    Keep(settings.pictures, browser, name + "-typed");
    // Letters at the story's start change the page the main window shows.
    (void)StepKey(browser, XK_Home, XK_Control_L);
    for (int i = 0; i < 3; ++i) {
        (void)StepKey(browser, XK_x);
    }
    session.apply = ApplyWithOk(browser, main);
    Keep(settings.pictures, main, name + "-applied");
    CloseProgram(opened, 2000); // it asks whether to save the book
    return session;
}

int Run(const Settings& settings, screen_testing::XvfbServer& xvfb, const fs::path& folder) {
    const StoryRun run = StartStoryRun(QM_BOOK_BENCH_PROGRAM, settings.cache, folder, xvfb);
    const fs::path& log = run.log;
    const fs::path& book = run.book;
    const Anchor& anchor = run.anchor;
    const std::string loadBefore = LoadAverage();
    // The first start in the fresh home makes the sample content: not timed.
    (void)TypeInOurs(settings, book, log, 2, "quillmark-typing-0");
    KeyFigures ours;
    KeyFigures theirs;
    std::vector<double> applies;
    for (int round = 1; round <= settings.rounds; ++round) {
        const Session session = TypeInOurs(settings, book, log, settings.keys,
                                           "quillmark-typing-" + std::to_string(round));
        ours.Add(session.seconds, session.noise);
        applies.push_back(session.apply);
        if (anchor.Installed()) {
            const Anchor::Session typed = anchor.Type(settings.keys, round, settings.pictures);
            theirs.Add(typed.seconds, typed.noise);
        }
    }
    std::printf("\nTyping a letter in the middle of a 5,000-word story, %d interleaved rounds of "
                "%d keys, under Xvfb, key (XTest) to the window's picture changing; load "
                "average %s before, %s after:\n",
                settings.rounds, settings.keys, loadBefore.c_str(), LoadAverage().c_str());
    std::printf(" quillmark, %s, the text browser's editor:\n", kBook);
    const bench_support::Spread keys = ours.Print();
    std::printf("  goal: median under 16 ms: %s; slowest under 33 ms: %s\n",
                keys.median < 0.016 ? "met" : "missed", keys.high < 0.033 ? "met" : "missed");
    if (anchor.Installed()) {
        std::printf(" scribus 1.5.8, %s, a text frame on the page:\n", Anchor::Document());
        (void)theirs.Print();
    }
    std::printf(" quillmark, OK in the text browser to the page repainted (the story laid out "
                "again through its frames):\n");
    const int notSeen =
        static_cast<int>(std::ranges::count_if(applies, [](double s) { return s < 0; }));
    const double apply = Row("OK to the page repainted", applies);
    if (applies.size() > static_cast<size_t>(notSeen)) {
        std::printf("  goal: under 100 ms: %s (slowest %.1f ms); rounds whose page did not "
                    "change: %d\n",
                    apply < 0.1 ? "met" : "missed", 1e3 * *std::ranges::max_element(applies),
                    notSeen);
    } else {
        Fail("no round's page changed after OK");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TypingMain(argc, argv, "TextBrowserTypingBench", QM_BENCH_CACHE, Run);
}
