#pragma once
// What the benchmarks that run whole programs under a private Xvfb share: starting a program in
// a fresh home, watching the X server for its windows and their drawing (the Damage extension),
// reading a window's picture, and ending the program again.

#include "ScreenTesting/XvfbServer.h"

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace program_watch {

namespace fs = std::filesystem;

// Ends the run: main stops the X server and says why (the run's folder is kept).
struct RunFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what);

long long MonotonicNs();

// ---- watching the X server ----

// What one start showed, in seconds from the start of the process; negative when not seen.
struct Sighting {
    double mapped = -1;     // the window naming the document mapped (and titled)
    double firstPaint = -1; // the first drawing into it after that
    double lastPaint = -1;  // the latest drawing into it so far
    long long lastPaintNs = 0;
    Window window = 0; // the window that showed the document
};

// A window's pixels, or a part of them, as 0xRRGGBB row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
};

// How many pixels two pictures of the same size differ in; every pixel when the sizes differ.
long long ChangedPixels(const Picture& a, const Picture& b);

// Writes the picture as a binary PPM, to look at what was counted as shown.
void SavePicture(const Picture& picture, const fs::path& file);

// A coarse map of a window's picture: the dark pixels ("ink") counted in each cell of a grid
// laid over it. Two maps compare what two pictures show without keeping the pictures.
struct InkMap {
    int width = 0;
    int height = 0;
    std::vector<int> cells; // kInkGrid x kInkGrid, row by row
    long long total = 0;
};

constexpr int kInkGrid = 32;

// How far two maps of a window of the same size differ: the ink counted in one cell and not the
// other, over all cells, as a share of the larger total. 1 for maps of different sizes.
double InkDifference(const InkMap& a, const InkMap& b);

class ScreenWatch {
public:
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    int Fd() const;

    // A new start: drops what earlier starts left and watches for a window whose title holds
    // `titlePart`, timing from `startNs`.
    void Begin(const std::string& titlePart, long long startNs);
    // Reads every event waiting.
    void Drain();

    const Sighting& Seen() const { return sighting_; }
    // Whether every window made since Begin has been destroyed.
    bool AllGone() const { return windows_.empty(); }

    // The window's pixels, or the part of them from (x, y) of that size (to its edge when the
    // size is not given); empty (width 0) when they cannot be read.
    Picture Grab(Window window, int x = 0, int y = 0, int width = 0, int height = 0);
    // The window's pixels as a binary PPM, to look at what was counted as shown.
    void SavePicture(Window window, const fs::path& file);
    // The window's picture as a map of its ink; empty (width 0) when it cannot be read.
    InkMap Ink(Window window);
    // Asks the window to close, as the window manager's close button does.
    void Close(Window window);
    // Gives the window the keyboard, as a window manager does on a click; without one the
    // keyboard follows the pointer, which some programs do not take as being made active.
    void Focus(Window window);
    // Moves and sizes the window to fill the screen, as a window manager maximises it.
    void FillScreen(Window window);
    // Moves the pointer to (x, y) of the window and clicks the first button `clicks` times.
    void Click(Window window, int x, int y, int clicks);
    // Presses and releases the key of the keysym, as the keyboard does; with a modifier's
    // keysym (XK_Control_L, XK_Alt_L) held down around it when one is given.
    void Key(unsigned long keysym, unsigned long modifier = 0);
    // Gives the keysym a key of its own, on its first level (as the '+' key of a German
    // keyboard), in place of a key the keyboard map leaves empty; Key types it there from now
    // on, with no Shift. False when no key is free. Programs started later read the new map.
    bool GiveKeyOfItsOwn(unsigned long keysym);
    // Turns the wheel one notch up (`up`) or down where the pointer is, with a modifier's
    // keysym held down around it when one is given.
    void Wheel(bool up, unsigned long modifier = 0);
    // Watches the windows whose title holds `titlePart` from now on, in place of those watched
    // so far (another window of the same program); the sighting starts afresh.
    void Follow(const std::string& titlePart);
    Display* Connection() const { return display_; }

private:
    struct WindowState {
        bool mapped = false;
        bool titled = false;
        bool armed = false; // mapped and titled: drawing from now on shows the document
    };

    double Seconds(long long ns) const { return static_cast<double>(ns - startNs_) * 1e-9; }
    std::string Title(Window window);
    void Arm(Window window, WindowState& state);
    void Handle(const XEvent& event);

    Display* display_ = nullptr;
    Window root_ = 0;
    Atom netWmName_ = None;
    int damageEvent_ = 0;
    std::map<Window, WindowState> windows_;
    std::map<unsigned long, KeyCode> ownKeys_; // keysyms given a key of their own
    std::string titlePart_;
    long long startNs_ = 0;
    Sighting sighting_;
};

// The one watch of the run, made at the first call once the server's variables are set; main
// ends it (EndWatch) before the server stops.
ScreenWatch& Watch();
void EndWatch();

// Waits on the X connection (and the signal pipe) for at most `ms`; true when there was
// something to read on the pipe.
bool WaitAWhile(int signalFd, int ms);

// ---- starting the programs ----

// The processor time a process has used so far, user and system, in seconds (its /proc stat,
// in clock ticks); negative when it cannot be read.
double CpuSeconds(pid_t pid);

struct Child {
    pid_t pid = -1;
    int signalFd = -1; // the read end of our program's signal pipe
};

// The descriptor our program writes its first-paint line to.
constexpr int kSignalFd = 3;

// Starts `args` with this process's environment plus `extra`; the output goes to `log`. With
// `signalPipe` the write end of a pipe is the child's descriptor kSignalFd.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra,
            const fs::path& log, bool signalPipe);
// Ends a child that is still running: politely, then for good.
void Stop(Child& child);
// Waits up to `ms` for the child to end by itself; true when it did.
bool AwaitEnd(Child& child, int ms);

// Makes a fresh home (HOME and the XDG folders) under `folder` and sets it, the server's
// variables and the X platform for every program started from now on; no session bus.
// Gives the home's data folder (XDG_DATA_HOME).
fs::path UseFreshHome(const fs::path& folder, const screen_testing::XvfbServer& xvfb);

// Runs a helper program to its end (at most `seconds`); false when it did not end cleanly.
bool RunToEnd(const std::vector<std::string>& args, const fs::path& log, int seconds);

// A figure's median and spread printed as a row; rounds where it could not be read (negative)
// are left out. Gives the median (0 when none was read).
double Row(const char* what, std::vector<double> seconds);

} // namespace program_watch
