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
#include "TypingWatch.h"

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
using typing_watch::Anchor;
using typing_watch::Settings;

// The line of PageViewBench's figure for a typed character: the page repainted through the
// window's own event loop, as a person sees it.
constexpr const char* kTypingLine = "typing, window repainted";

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
        if (line.starts_with(kTypingLine)) {
            (void)std::sscanf(line.c_str() + line.find("median") + 6, "%lf", &median);
        }
    }
    fs::remove(out);
    return median < 0 ? -1 : median * 1e-3;
}

int Run(const Settings& settings, screen_testing::XvfbServer& xvfb, const fs::path& folder) {
    const fs::path log = folder / "programs.log";
    (void)UseFreshHome(folder, xvfb);
    const Anchor anchor(settings.cache, folder, log);
    if (!anchor.Installed()) {
        std::printf("scribus is not installed (Debian package scribus): our figures alone\n");
    }
    std::vector<double> ours;
    typing_watch::KeyFigures theirs;
    for (int round = 1; round <= settings.rounds; ++round) {
        ours.push_back(TypeInOurs(log));
        if (!anchor.Installed()) {
            continue;
        }
        const Anchor::Session session = anchor.Type(settings.keys, round, settings.pictures);
        theirs.Add(session.seconds, session.noise);
    }
    std::printf(
        "\nTyping a letter into a text frame of a 5,000-word page, %d interleaved rounds:\n",
        settings.rounds);
    std::printf(" quillmark (PageViewBench, in its own process: a character inserted, the story "
                "laid out again, the page repainted), medians of the rounds:\n");
    const double oursMedian = Row("typing a character", ours);
    if (std::ranges::all_of(ours, [](double s) { return s < 0; })) {
        std::printf("  PageViewBench printed no line \"%s\"\n", kTypingLine);
    } else {
        std::printf("  goal: one 16 ms frame: %s\n", oursMedian <= 0.016 ? "met" : "missed");
    }
    if (!anchor.Installed()) {
        return 0;
    }
    std::printf(" scribus 1.5.8, %s, under Xvfb, key to the window's picture changing, "
                "%d keys a round:\n",
                Anchor::Document(), settings.keys);
    (void)theirs.Print();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return typing_watch::TypingMain(argc, argv, "TypingBench", QM_BENCH_CACHE, Run);
}
