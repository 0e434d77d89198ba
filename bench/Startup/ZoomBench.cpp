// A zoom step on a page of 5,000 words, from the person's gesture to the window's new picture, in
// quillmark and in Scribus 1.5.8 under one private Xvfb, in interleaved rounds. Each program is
// started on its page as a person starts it (ours in the fresh home of the run, on the story book
// of TextBrowserTypingBench: one story of 5,000 words through the linked text frames of 16 pages,
// the first page shown; the anchor on the page TypingBench makes with its scripter: one A4 page,
// a text frame of two columns holding all 5,000 words in 4.5/5.4 pt), its window filling the
// screen and given the keyboard as a window manager does, the pointer in its middle, the page at
// its actual size by both programs' Ctrl+1. Then the page is zoomed in and out again by two
// gestures, each through the XTest extension:
// - the zoom keys of both programs' menus, Ctrl++ and Ctrl+-; ours go through the main window's
//   accelerators to its page scroll frame and page views. The '+' is typed on a key of its own,
//   as on a German keyboard (the server's map gives '+' a free key before the programs start):
//   the anchor takes no Ctrl++ typed as Ctrl, Shift and '=' (the US keyboard's way, which ours
//   takes), nor Ctrl and the keypad's +;
// - the wheel turned one notch up, then down, with Ctrl held.
// A gesture whose zoom-in draws nothing within two seconds is not tried again in that session
// (nor zoomed out by) and counts as one step in with no new picture.
//
// Every drawing into the window (Damage extension) after the gesture is followed by a read of the
// middle of the window (a sixth of each side cut off: the page, without menus, tool bars, rulers
// or status line). A step is timed from the gesture to
// - the first drawing after which that part differs from its picture before in more pixels than
//   any drawing changed over two seconds with none (twice that and 10 more, as the typing
//   benchmarks count a key);
// - the drawing after which it showed the picture it settled on (within 1 % of the change);
// - the last drawing into the window before it drew nothing for half a second.
// A second step taken while the first one's render runs: Ctrl++ once more as soon as the first
// step's first new picture is drawn, timed from that second gesture to the program taking it (its
// "zoom" stage) and to its page painted at the new scale ("zoom-painted"), as our program's zoom
// trace has them on the bench's clock (the bench has the program trace into a file of the run's
// when QM_ZOOM_TRACE names none). Our page view renders on the user-interface thread; the step
// is taken between two bands of that render when the program pumps its events, after the render
// otherwise. Ctrl+- twice, waited on, goes back.
// The processor time each program used over its steps is read from /proc (clock ticks of 10 ms,
// so given as a mean over a session's steps). A first session of each program in the fresh home
// is not timed; the programs take turns going first, round by round. Without scribus on the path
// our figures are printed alone.
//
//   ZoomBench [--rounds=N] [--keys=N] [--cache=DIR] [--pictures=DIR]
//
// Defaults: 5 rounds of 10 steps in and 10 out by each gesture. --pictures keeps each program's
// window of each round before the steps (quillmark-zoom-<round>-before.ppm, scribus-zoom-...),
// and the middle of the window at the first new picture and settled of the first step in by
// each gesture (-in-<gesture>-first.ppm, -settled.ppm; gesture 0 the keys, 1 the wheel).
// With QM_ZOOM_PROGRAM=<path> the bench times that build of our program instead of its own (another
// commit's, for a before and after; the story book is still made by this build's book bench).
// With QM_ZOOM_TRACE=<file> in the environment our program appends the stages of each step to
// the file (UI_ZoomTrace), and the bench each step's gesture, drawings and first new picture,
// on the same clock: which stage a slow step spent its time in.

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "ProgramWatch.h"
#include "ScreenTesting/XvfbServer.h"
#include "TypingWatch.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace program_watch;
using namespace typing_watch;

// A step has ended once the window drew nothing for this long, or nothing at all this long after
// the gesture.
constexpr long long kQuietNs = 500'000'000LL;
constexpr long long kNothingDrawnNs = 2'000'000'000LL;

// How a person zooms: the menus' keys, or the wheel with Ctrl.
enum class Gesture { Keys, Wheel };
constexpr Gesture kGestures[] = {Gesture::Keys, Gesture::Wheel};

const char* NameOf(Gesture gesture) {
    return gesture == Gesture::Keys ? "Ctrl++ / Ctrl+-" : "Ctrl+wheel";
}

void Zoom(Gesture gesture, bool in) {
    if (gesture == Gesture::Keys) {
        Watch().Key(in ? XK_plus : XK_minus, XK_Control_L);
    } else {
        Watch().Wheel(in, XK_Control_L);
    }
}

// One step's figures in seconds from the gesture; negative when not seen.
struct Step {
    double first = -1;
    double shown = -1;
    double last = -1;
};

// The file QM_ZOOM_TRACE names, which our program writes the stages of its steps into; null
// when not tracing.
const char* TracePath() {
    static const char* path = [] {
        const char* named = std::getenv("QM_ZOOM_TRACE");
        return named != nullptr && *named != 0 ? named : nullptr;
    }();
    return path;
}

// Adds a line "<ns> <what> <value>" to the trace, on our program's clock.
void Trace(const char* what, long long ns, long long value) {
    if (FILE* file = TracePath() != nullptr ? std::fopen(TracePath(), "a") : nullptr) {
        std::fprintf(file, "%lld %s %lld\n", ns, what, value);
        std::fclose(file);
    }
}

struct Drawn {
    long long ns;
    Picture picture;
};

// Makes the gesture and reads the area after every drawing until the window is still. With
// `keep`, the area's first new picture and its settled one are kept as <keep>-first.ppm and
// <keep>-settled.ppm.
Step TimeStep(Window window, const Area& area, long long threshold, Gesture gesture, bool in,
              const fs::path& keep = {}) {
    const Picture before = GrabArea(window, area);
    std::vector<Drawn> drawn;
    long long readAfter = Watch().Seen().lastPaintNs;
    const long long startNs = MonotonicNs();
    Zoom(gesture, in);
    for (;;) {
        WaitAWhile(-1, 2);
        const long long at = Watch().Seen().lastPaintNs;
        if (at != readAfter) {
            readAfter = at;
            drawn.push_back({at, GrabArea(window, area)});
        } else if (drawn.empty() ? MonotonicNs() - startNs > kNothingDrawnNs
                                 : MonotonicNs() - readAfter > kQuietNs) {
            break;
        }
    }
    if (TracePath() != nullptr) {
        // The gesture (0 keys, 1 wheel) twice, plus 1 for a step in; each drawing with the
        // pixels it changed.
        Trace("bench-gesture", startNs, 2 * static_cast<int>(gesture) + (in ? 1 : 0));
        for (const Drawn& d : drawn) {
            Trace("bench-drawn", d.ns, ChangedPixels(before, d.picture));
        }
    }
    Step step;
    if (drawn.empty()) {
        return step;
    }
    const auto seconds = [startNs](long long ns) {
        return static_cast<double>(ns - startNs) * 1e-9;
    };
    step.last = seconds(drawn.back().ns);
    const Picture& settled = drawn.back().picture;
    const long long change = ChangedPixels(before, settled);
    for (const Drawn& d : drawn) {
        if (step.first < 0 && ChangedPixels(before, d.picture) > threshold) {
            step.first = seconds(d.ns);
            Trace("bench-first", d.ns, threshold);
            if (!keep.empty()) {
                SavePicture(d.picture, keep.string() + "-first.ppm");
                SavePicture(settled, keep.string() + "-settled.ppm");
            }
        }
        if (step.shown < 0 && change > threshold &&
            ChangedPixels(d.picture, settled) <= change / 100) {
            step.shown = seconds(d.ns);
        }
    }
    return step;
}

// The time of the first line of `stage` in the trace after `afterNs`; negative when none.
long long TraceMarkAfter(const char* stage, long long afterNs) {
    std::ifstream in(TracePath() != nullptr ? TracePath() : "");
    long long ns = 0;
    std::string what;
    long long value = 0;
    while (in >> ns >> what >> value) {
        if (ns > afterNs && what == stage) {
            return ns;
        }
    }
    return -1;
}

// A second step in taken during the first one's render, from its gesture; negative when not
// seen.
struct SecondStep {
    double taken = -1;
    double painted = -1;
};

// Zooms in, and in again as soon as the first step draws its first new picture; goes back by
// two steps out, waiting for the window to be still after each.
SecondStep TimeStepDuringRender(Window window, const Area& area, long long threshold) {
    const Picture before = GrabArea(window, area);
    long long readAfter = Watch().Seen().lastPaintNs;
    const long long firstNs = MonotonicNs();
    long long secondNs = -1;
    Zoom(Gesture::Keys, true);
    while (secondNs < 0 && MonotonicNs() - firstNs < kNothingDrawnNs) {
        WaitAWhile(-1, 2);
        const long long at = Watch().Seen().lastPaintNs;
        if (at != readAfter) {
            readAfter = at;
            if (ChangedPixels(before, GrabArea(window, area)) > threshold) {
                secondNs = MonotonicNs();
                Zoom(Gesture::Keys, true);
            }
        }
    }
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    SecondStep step;
    if (secondNs >= 0) {
        const long long taken = TraceMarkAfter("zoom", secondNs);
        const long long painted = taken >= 0 ? TraceMarkAfter("zoom-painted", taken) : -1;
        step.taken = taken >= 0 ? static_cast<double>(taken - secondNs) * 1e-9 : -1;
        step.painted = painted >= 0 ? static_cast<double>(painted - secondNs) * 1e-9 : -1;
    }
    for (int back = 0; back < (secondNs >= 0 ? 2 : 1); ++back) {
        Zoom(Gesture::Keys, false);
        (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    }
    return step;
}

// The steps of one gesture over the rounds, by direction.
struct GestureSteps {
    std::vector<Step> in;
    std::vector<Step> out;
};

// The steps of the rounds of one program.
struct ZoomFigures {
    GestureSteps byGesture[std::size(kGestures)];
    // A second step in taken during the first's render.
    std::vector<SecondStep> duringRender;
    std::vector<double> cpuPerStep; // each session's mean
    std::vector<long long> noises;

    void Print() const;
};

std::vector<double> Pick(const std::vector<Step>& steps, double Step::*figure) {
    std::vector<double> picked;
    for (const Step& step : steps) {
        picked.push_back(step.*figure);
    }
    return picked;
}

void PrintSteps(const char* gesture, const GestureSteps& steps) {
    for (const auto& [way, list] : {std::pair{"in", &steps.in}, std::pair{"out", &steps.out}}) {
        const std::vector<double> first = Pick(*list, &Step::first);
        const auto missed = std::ranges::count_if(first, [](double s) { return s < 0; });
        std::printf("  %s, zoom %s: %zu steps, %ld with no new picture\n", gesture, way,
                    list->size(), static_cast<long>(missed));
        if (missed == static_cast<long>(list->size())) {
            continue;
        }
        const auto within =
            std::ranges::count_if(first, [](double s) { return s >= 0 && s <= 0.016; });
        (void)Row("  gesture to the first new picture", first);
        std::printf("      first new picture within 16 ms: %ld of %zu steps\n",
                    static_cast<long>(within), list->size());
        (void)Row("  to the settled picture shown", Pick(*list, &Step::shown));
        (void)Row("  to the last drawing", Pick(*list, &Step::last));
    }
}

void ZoomFigures::Print() const {
    for (size_t g = 0; g < std::size(kGestures); ++g) {
        PrintSteps(NameOf(kGestures[g]), byGesture[g]);
    }
    if (!duringRender.empty()) {
        std::printf("  Ctrl++ again at the first step's first new picture: %zu steps\n",
                    duringRender.size());
        for (const auto& [what, figure] :
             {std::pair{"  second gesture to the program taking it", &SecondStep::taken},
              std::pair{"  second gesture to its page painted", &SecondStep::painted}}) {
            std::vector<double> seconds;
            for (const SecondStep& step : duringRender) {
                seconds.push_back(step.*figure);
            }
            (void)Row(what, seconds);
            const auto seen = std::ranges::count_if(seconds, [](double v) { return v >= 0; });
            std::printf("      seen in %ld of %zu steps, slowest %.1f ms\n",
                        static_cast<long>(seen), seconds.size(),
                        1e3 * *std::ranges::max_element(seconds));
        }
    }
    (void)Row("processor time a step (each session's mean)", cpuPerStep);
    if (!noises.empty()) {
        std::printf("  noise with no gesture: %lld..%lld pixels\n",
                    *std::ranges::min_element(noises), *std::ranges::max_element(noises));
    }
}

// The slowest first new picture of every step seen, in and out; negative when none was seen.
double Slowest(const GestureSteps& steps) {
    double slowest = -1;
    for (const std::vector<Step>* list : {&steps.in, &steps.out}) {
        for (const Step& step : *list) {
            slowest = std::max(slowest, step.first);
        }
    }
    return slowest;
}

// Zooms the window's page in and out `keys` times each by each gesture and adds the steps to
// `figures`.
void ZoomSteps(const Settings& settings, Window window, pid_t pid, int keys,
               const std::string& name, ZoomFigures& figures) {
    XWindowAttributes size{};
    XGetWindowAttributes(Watch().Connection(), window, &size);
    const Area area{size.width / 6, size.height / 6, size.width * 2 / 3, size.height * 2 / 3};
    // Moved only: a click would select a frame.
    Watch().Click(window, size.width / 2, size.height / 2, 0);
    Watch().Focus(window);
    (void)AwaitStill(300, MonotonicNs() + 5000000000LL);
    // Both programs' Actual Size key: the steps start from the same scale of the page.
    Watch().Key(XK_1, XK_Control_L);
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    Keep(settings.pictures, window, name + "-before");
    const long long noise = SettledNoise(window, area);
    const long long threshold = KeyThreshold(noise);
    bool answers[std::size(kGestures)];
    std::ranges::fill(answers, true);
    int steps = 0;
    const double cpuBefore = CpuSeconds(pid);
    for (int key = 0; key < keys; ++key) {
        for (size_t g = 0; g < std::size(kGestures); ++g) {
            if (!answers[g]) {
                continue;
            }
            GestureSteps& into = figures.byGesture[g];
            const fs::path keep = key == 0 && !settings.pictures.empty()
                                      ? settings.pictures / (name + "-in-" + std::to_string(g))
                                      : fs::path();
            into.in.push_back(TimeStep(window, area, threshold, kGestures[g], true, keep));
            ++steps;
            // A gesture that does not zoom in is not waited on again, nor zoomed out by: the
            // other gesture's steps start from the same zoom.
            answers[g] = into.in.back().last >= 0;
            if (answers[g]) {
                into.out.push_back(TimeStep(window, area, threshold, kGestures[g], false));
                ++steps;
            }
        }
    }
    const double cpuAfter = CpuSeconds(pid);
    if (answers[0]) {
        for (int key = 0; key < keys; ++key) {
            figures.duringRender.push_back(TimeStepDuringRender(window, area, threshold));
        }
    }
    if (cpuBefore >= 0 && cpuAfter >= 0 && steps > 0) {
        figures.cpuPerStep.push_back((cpuAfter - cpuBefore) / steps);
    }
    figures.noises.push_back(noise);
}

// Our program as built with the bench, or the build QM_ZOOM_PROGRAM names.
const char* OurProgram() {
    const char* named = std::getenv("QM_ZOOM_PROGRAM");
    return named != nullptr && *named != 0 ? named : QM_QUILLMARK_PROGRAM;
}

void ZoomInOurs(const Settings& settings, const fs::path& book, const fs::path& log, int keys,
                const std::string& name, ZoomFigures& figures) {
    Opened opened = OpenOurs(OurProgram(), book, log);
    ZoomSteps(settings, opened.window, opened.child.pid, keys, name, figures);
    CloseProgram(opened, 2000);
}

void ZoomInAnchor(const Settings& settings, const Anchor& anchor, int keys, const std::string& name,
                  ZoomFigures& figures) {
    Opened opened = anchor.Open();
    // Its window as large as ours, which fills the screen.
    Watch().FillScreen(opened.window);
    (void)AwaitStill(500, MonotonicNs() + 10000000000LL);
    ZoomSteps(settings, opened.window, opened.child.pid, keys, name, figures);
    CloseProgram(opened, 3000);
}

int Run(const Settings& settings, screen_testing::XvfbServer& xvfb, const fs::path& folder) {
    // The step taken during a render is read from the program's trace.
    if (std::getenv("QM_ZOOM_TRACE") == nullptr) {
        ::setenv("QM_ZOOM_TRACE", (folder / "zoom-trace.txt").c_str(), 1);
    }
    const StoryRun run = StartStoryRun(QM_BOOK_BENCH_PROGRAM, settings.cache, folder, xvfb);
    if (!Watch().GiveKeyOfItsOwn(XK_plus)) {
        Fail("the keyboard map has no free key for '+'");
    }
    const fs::path& log = run.log;
    const fs::path& book = run.book;
    const Anchor& anchor = run.anchor;
    // The first starts in the fresh home make the sample content and the font caches: not timed.
    ZoomFigures untimed;
    ZoomInOurs(settings, book, log, 1, "quillmark-zoom-0", untimed);
    if (anchor.Installed()) {
        ZoomInAnchor(settings, anchor, 1, "scribus-zoom-0", untimed);
    }
    const std::string loadBefore = LoadAverage();
    ZoomFigures ours;
    ZoomFigures theirs;
    for (int round = 1; round <= settings.rounds; ++round) {
        const std::string suffix = "-zoom-" + std::to_string(round);
        const bool oursFirst = round % 2 == 1 || !anchor.Installed();
        if (oursFirst) {
            ZoomInOurs(settings, book, log, settings.keys, "quillmark" + suffix, ours);
        }
        if (anchor.Installed()) {
            ZoomInAnchor(settings, anchor, settings.keys, "scribus" + suffix, theirs);
        }
        if (!oursFirst) {
            ZoomInOurs(settings, book, log, settings.keys, "quillmark" + suffix, ours);
        }
    }
    std::printf("\nA zoom step on a page of 5,000 words, %d interleaved rounds of %d steps each "
                "way by each gesture, under Xvfb, gesture (XTest) to the middle of the window "
                "changing; load average %s before, %s after:\n",
                settings.rounds, settings.keys, loadBefore.c_str(), LoadAverage().c_str());
    std::printf(" quillmark (%s), %s (the first of its 16 pages), the main window's page "
                "scroll frame:\n",
                OurProgram(), kStoryBook);
    ours.Print();
    for (size_t g = 0; g < std::size(kGestures); ++g) {
        const double slowest = Slowest(ours.byGesture[g]);
        std::printf("  goal: slowest step to the first new picture under 16 ms, %s: %s "
                    "(%.1f ms)\n",
                    NameOf(kGestures[g]), slowest >= 0 && slowest < 0.016 ? "met" : "missed",
                    1e3 * slowest);
    }
    if (anchor.Installed()) {
        std::printf(" scribus 1.5.8, %s (one A4 page), its canvas:\n", Anchor::Document());
        theirs.Print();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TypingMain(argc, argv, "ZoomBench", QM_BENCH_CACHE, Run);
}
