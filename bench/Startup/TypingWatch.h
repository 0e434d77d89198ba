#pragma once
// What the typing and zoom benchmarks share: waiting for a window to stand still or to change,
// the caret's blinking read as noise, one key timed from XTest to the drawing that showed it, the
// anchor's 5,000-word page opened and a session typing into it, and our 5,000-word story book.

#include "BenchRounds.h"
#include "ProgramWatch.h"
#include "ScreenTesting/XvfbServer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace typing_watch {

namespace fs = std::filesystem;
using program_watch::Child;
using program_watch::Picture;

// Waits until the watched window has had no drawing for `quietMs`; false at the deadline.
bool AwaitStill(int quietMs, long long deadline);
// Reads what the server sends for `ms`.
void WaitQuietly(int ms);
// Waits up to `ms` for the window to differ from `before`; false when it stayed as it was.
bool AwaitChange(Window window, const Picture& before, int ms);

// A part of a window: where the typing shows.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

Picture GrabArea(Window window, const Area& area);

// More pixels than a blinking caret changes (a line's height, a few pixels wide).
constexpr long long kMostCaret = 200;

// The most pixels of the area any drawing changes over `ms` with no key pressed; read again
// while it is more than a caret accounts for (a drawing late from an earlier step).
long long Noise(Window window, const Area& area, int ms);
long long SettledNoise(Window window, const Area& area);

// The pixels a key must change: more than twice the noise and 10 more.
inline long long KeyThreshold(long long noise) {
    return 2 * noise + 10;
}

// Types one letter; the seconds from the key to the drawing that showed it, negative when
// nothing beyond `threshold` was drawn within two seconds.
double TypeOne(Window window, const Area& area, long long threshold);

// Presses the key and waits until the window has drawn something and stood still again, as a
// person moving the caret does; false when nothing beyond a caret's blinking was drawn within a
// second.
bool StepKey(Window window, unsigned long keysym, unsigned long modifier = 0);

// A program started on its document, its window standing still.
struct Opened {
    Child child;
    Window window = 0;
};

// Our program (`program`) started on `book` as a person starts it.
Opened OpenOurs(const char* program, const fs::path& book, const fs::path& log);
// Closes the window as its close button does; ends the program when it has not ended within
// `ms` (it asks whether to save).
void CloseProgram(Opened& opened, int ms);
// Keeps the window's picture as <pictures>/<name>.ppm when pictures are asked for.
void Keep(const fs::path& pictures, Window window, const std::string& name);

// The anchor: its own page of 5,000 words, made once by its scripter into the cache, and one
// session typing into it.
class Anchor {
public:
    // Finds the anchor on the path and makes its page when the cache has none; Installed() is
    // false without it.
    Anchor(const fs::path& cache, const fs::path& folder, const fs::path& log);
    bool Installed() const { return !program_.empty(); }
    static const char* Document();

    // The anchor started on its page, its window standing still and quiet again.
    Opened Open() const;

    // One session: the page opened, the frame entered, `keys` letters typed, the anchor closed.
    struct Session {
        std::vector<double> seconds; // negative: not shown
        long long noise = 0;
    };
    // `pictures`, when not empty, keeps the window before and after the typing.
    Session Type(int keys, int round, const fs::path& pictures) const;

private:
    fs::path program_;
    fs::path document_;
    fs::path log_;
};

// Our book of one 5,000-word story through the linked text frames of 16 pages.
constexpr const char* kStoryBook = "typing-story-5000.qmk";

// What a run of our program beside the anchor starts from: a fresh home, the programs' log, our
// story book (made once into the cache by `maker`, BookWorkspaceBench --write-story) and the
// anchor, said when missing.
struct StoryRun {
    fs::path log;
    fs::path book;
    Anchor anchor;
};
StoryRun StartStoryRun(const char* maker, const fs::path& cache, const fs::path& folder,
                       const screen_testing::XvfbServer& xvfb);

// The keys' figures of the rounds of one program: every key shown, and each round's median.
struct KeyFigures {
    std::vector<double> keys;
    std::vector<double> rounds;
    std::vector<long long> noises;
    int missed = 0; // not shown within two seconds

    // One round's seconds (negative: not shown) and its caret noise.
    void Add(const std::vector<double>& seconds, long long noise);
    // Prints the rows; gives the spread of every key (median and slowest). Fails without keys.
    bench_support::Spread Print() const;
};

// What the typing benchmarks are told on their command line.
struct Settings {
    int rounds = 5;
    int keys = 10;
    fs::path cache;
    fs::path pictures;
};

using TypingRun = int (*)(const Settings&, screen_testing::XvfbServer&, const fs::path& folder);

// The body of a typing benchmark's main: reads [--rounds=N] [--keys=N] [--cache=DIR]
// [--pictures=DIR] (the cache by default `cache`), starts the private X server and a folder of
// the run's own, and runs `run`; the folder is removed unless the run failed.
int TypingMain(int argc, char** argv, const char* name, const fs::path& cache, TypingRun run);

// The system's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string LoadAverage();

} // namespace typing_watch
