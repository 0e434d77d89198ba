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
//   StartupBench [--rounds=N] [--quiet-ms=N] [--pictures=DIR] [benchmark flags]
//
// Defaults: 11 rounds, 1000 ms of stillness. --pictures keeps the anchor's window as it stood
// when settled (scribus-<n>.ppm). The programs' output goes to programs.log in the run's folder,
// which is kept when a start fails.

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "ScreenTesting/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kDesign = "garden-newsletter.qmk";
constexpr const char* kAnchorDocument = "startup-bench.sla";
// The descriptor our program writes its line to.
constexpr int kSignalFd = 3;

// Ends the run: main stops the X server and says why (the run's folder is kept).
struct RunFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what) {
    throw RunFailed(what);
}

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// ---- watching the X server ----

struct WindowState {
    bool mapped = false;
    bool titled = false;
    bool armed = false; // mapped and titled: drawing from now on shows the book
};

// What one start showed, in seconds from the start of the process; negative when not seen.
struct Sighting {
    double mapped = -1;     // the window naming the document mapped (and titled)
    double firstPaint = -1; // the first drawing into it after that
    double lastPaint = -1;  // the latest drawing into it so far
    long long lastPaintNs = 0;
    Window window = 0; // the window that showed the document
};

int IgnoreErrors(Display*, XErrorEvent*) {
    // Windows come and go while we ask about them: a window gone is no fault of the benchmark.
    return 0;
}

class ScreenWatch {
public:
    ScreenWatch() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            Fail("cannot connect to the private X server");
        }
        int errorBase = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase)) {
            Fail("the X server has no Damage extension");
        }
        XSetErrorHandler(IgnoreErrors);
        root_ = DefaultRootWindow(display_);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~ScreenWatch() { XCloseDisplay(display_); }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    int Fd() const { return ConnectionNumber(display_); }

    // A new start: drops what earlier starts left and watches for a window whose title holds
    // `titlePart`, timing from `startNs`.
    void Begin(const std::string& titlePart, long long startNs) {
        Drain();
        windows_.clear();
        titlePart_ = titlePart;
        startNs_ = startNs;
        sighting_ = {};
    }

    // Reads every event waiting.
    void Drain() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Handle(event);
        }
    }

    const Sighting& Seen() const { return sighting_; }
    // Whether every window made since Begin has been destroyed.
    bool AllGone() const { return windows_.empty(); }

    // The window's pixels as a binary PPM, to look at what was counted as shown.
    void SavePicture(Window window, const fs::path& file) {
        XWindowAttributes attributes{};
        if (window == 0 || !XGetWindowAttributes(display_, window, &attributes)) {
            return;
        }
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return;
        }
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << image->width << ' ' << image->height << "\n255\n";
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF),
                                     static_cast<char>((pixel >> 8) & 0xFF),
                                     static_cast<char>(pixel & 0xFF)};
                out.write(rgb, 3);
            }
        }
        XDestroyImage(image);
    }

private:
    double Seconds(long long ns) const { return static_cast<double>(ns - startNs_) * 1e-9; }

    std::string Title(Window window) {
        for (const Atom name : {netWmName_, XA_WM_NAME}) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window, name, 0, 1024, False, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                data != nullptr) {
                std::string title(reinterpret_cast<const char*>(data), count);
                XFree(data);
                if (!title.empty()) {
                    return title;
                }
            }
        }
        return {};
    }

    void Arm(Window window, WindowState& state) {
        if (state.armed || !state.mapped || !state.titled) {
            return;
        }
        state.armed = true;
        if (sighting_.mapped < 0) {
            sighting_.mapped = Seconds(MonotonicNs());
            sighting_.window = window;
        }
    }

    void Handle(const XEvent& event) {
        const long long now = MonotonicNs();
        switch (event.type) {
        case CreateNotify: {
            const XCreateWindowEvent& made = event.xcreatewindow;
            if (made.parent != root_ || made.override_redirect) {
                return;
            }
            // Asked for before the window can be mapped, so that no drawing into it is missed.
            XSelectInput(display_, made.window, PropertyChangeMask);
            XDamageCreate(display_, made.window, XDamageReportRawRectangles);
            windows_[made.window] = {};
            return;
        }
        case MapNotify: {
            const auto found = windows_.find(event.xmap.window);
            if (found != windows_.end()) {
                found->second.mapped = true;
                found->second.titled =
                    Title(event.xmap.window).find(titlePart_) != std::string::npos;
                Arm(found->first, found->second);
            }
            return;
        }
        case UnmapNotify: {
            // Hidden again: drawing counts only once it is shown once more.
            const auto found = windows_.find(event.xunmap.window);
            if (found != windows_.end()) {
                found->second.mapped = false;
                found->second.armed = false;
            }
            return;
        }
        case DestroyNotify:
            windows_.erase(event.xdestroywindow.window);
            return;
        case PropertyNotify: {
            const auto found = windows_.find(event.xproperty.window);
            if (found != windows_.end() &&
                (event.xproperty.atom == netWmName_ || event.xproperty.atom == XA_WM_NAME)) {
                found->second.titled =
                    Title(event.xproperty.window).find(titlePart_) != std::string::npos;
                Arm(found->first, found->second);
            }
            return;
        }
        default:
            break;
        }
        if (event.type == damageEvent_ + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const auto found = windows_.find(damage.drawable);
            if (found != windows_.end() && found->second.armed) {
                if (sighting_.firstPaint < 0) {
                    sighting_.firstPaint = Seconds(now);
                }
                sighting_.lastPaint = Seconds(now);
                sighting_.lastPaintNs = now;
            }
        }
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    Atom netWmName_ = None;
    int damageEvent_ = 0;
    std::map<Window, WindowState> windows_;
    std::string titlePart_;
    long long startNs_ = 0;
    Sighting sighting_;
};

// ---- starting the programs ----

// The processor time a process has used so far, user and system, in seconds (its /proc stat,
// in clock ticks); negative when it cannot be read.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The fields after the command name, which may hold blanks, closed by the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 13 && fields >> field; ++n) {
    }
    if (!(fields >> user >> system)) {
        return -1;
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Child {
    pid_t pid = -1;
    int signalFd = -1; // the read end of our program's signal pipe
};

// Starts `args` with this process's environment plus `extra`; the output goes to `log`. With
// `signalPipe` the write end of a pipe is the child's descriptor kSignalFd.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra,
            const fs::path& log, bool signalPipe) {
    Child child;
    int pipeFds[2] = {-1, -1};
    if (signalPipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Fail(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (signalPipe) {
        // dup2 clears close-on-exec on the copy only.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kSignalFd);
    }
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::vector<std::string> argsCopy = args;
    for (std::string& a : argsCopy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const int spawned =
        ::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (signalPipe) {
        ::close(pipeFds[1]);
        child.signalFd = pipeFds[0];
    }
    if (spawned != 0) {
        Fail("cannot start " + args[0] + ": " + std::strerror(spawned));
    }
    return child;
}

// Ends a child that is still running: politely, then for good.
void Stop(Child& child) {
    if (child.pid <= 0) {
        return;
    }
    int status = 0;
    if (::waitpid(child.pid, &status, WNOHANG) == 0) {
        ::kill(child.pid, SIGTERM);
        const long long deadline = MonotonicNs() + 3000000000LL;
        while (::waitpid(child.pid, &status, WNOHANG) == 0) {
            if (MonotonicNs() > deadline) {
                ::kill(child.pid, SIGKILL);
                ::waitpid(child.pid, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
    child.pid = -1;
    if (child.signalFd >= 0) {
        ::close(child.signalFd);
        child.signalFd = -1;
    }
}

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
    fs::path pictures; // where the anchor's window is kept once settled; empty: nowhere
    int anchorStarts = 0;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// The watch lives while the server does: main ends it before the server stops.
std::unique_ptr<ScreenWatch> g_watch;

ScreenWatch& Watch() {
    if (!g_watch) {
        g_watch = std::make_unique<ScreenWatch>();
    }
    return *g_watch;
}

// Waits on the X connection (and the signal pipe) for at most `ms`; true when there was
// something to read on the pipe.
bool WaitAWhile(int signalFd, int ms) {
    pollfd fds[2] = {{Watch().Fd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
    Watch().Drain();
    const int count = signalFd >= 0 ? 2 : 1;
    if (::poll(fds, count, ms) > 0) {
        Watch().Drain();
        return count == 2 && (fds[1].revents & (POLLIN | POLLHUP)) != 0;
    }
    return false;
}

// Our program: started with the book, ended by itself once it has painted.
Start StartQuillmark(int timeoutSeconds) {
    const Setup& s = Shared();
    Start result;
    const long long startNs = MonotonicNs();
    Watch().Begin(kDesign, startNs);
    Child child = Spawn({s.quillmark, s.book.string()},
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

void SetVariable(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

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
    const fs::path home = s.folder / "home";
    const fs::path data = home / ".local" / "share";
    const fs::path config = home / ".config";
    const fs::path cache = home / ".cache";
    const fs::path runtime = s.folder / "runtime";
    for (const fs::path& folder : {data, config, cache, runtime}) {
        fs::create_directories(folder);
    }
    ::chmod(runtime.c_str(), 0700);
    // Both programs, and this client of the server, see the same fresh home and display.
    SetVariable("HOME", home.string());
    SetVariable("XDG_DATA_HOME", data.string());
    SetVariable("XDG_CONFIG_HOME", config.string());
    SetVariable("XDG_CACHE_HOME", cache.string());
    SetVariable("XDG_RUNTIME_DIR", runtime.string());
    SetVariable("QT_QPA_PLATFORM", "xcb");
    // No session bus for either: neither may reach the person's desktop or start a bus.
    SetVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (runtime / "no-bus").string());
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SESSION_MANAGER");
    for (const auto& [name, value] : xvfb.ClientEnvironment()) {
        SetVariable(name.c_str(), value);
    }
    (void)Watch();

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
    Child scripter = Spawn({s.scribus.string(), "-g", "-ns", "-py", script.string(),
                            s.anchorDocument.string(), picture.string()},
                           {}, s.log, false);
    int status = 0;
    const long long deadline = MonotonicNs() + 300000000000LL;
    while (::waitpid(scripter.pid, &status, WNOHANG) == 0 && MonotonicNs() < deadline) {
        ::usleep(20000);
    }
    Stop(scripter);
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

// ---- interleaved rounds ----

using bench_support::Spread;
using bench_support::SpreadOf;

// A figure's median and spread; rounds where it could not be read (negative) are left out.
double Row(const char* what, std::vector<double> seconds) {
    std::erase_if(seconds, [](double s) { return s < 0; });
    if (seconds.empty()) {
        return 0;
    }
    const Spread s = SpreadOf(seconds);
    std::printf("  %-46s median %7.1f ms   spread %7.1f .. %7.1f ms\n", what, 1e3 * s.median,
                1e3 * s.low, 1e3 * s.high);
    return s.median;
}

void InterleavedRounds(int rounds) {
    const bool anchor = !Shared().scribus.empty();
    std::vector<double> ours;
    std::vector<double> oursSelf;
    std::vector<double> oursMapped;
    std::vector<double> oursLast;
    std::vector<double> oursCpu;
    std::vector<double> theirsCpu;
    std::vector<double> theirs;
    std::vector<double> theirsMapped;
    std::vector<double> theirsSettled;
    for (int round = 0; round < rounds; ++round) {
        const Start q = StartQuillmark(60);
        if (!q.ok) {
            Fail("round " + std::to_string(round + 1) + ": " + q.error);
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
    Row("processor time to its first paint", oursCpu);
    std::printf("  goal: at most 500 ms: %s\n", oursMedian <= 0.5 ? "met" : "missed");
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
        g_watch.reset();
        std::fprintf(stderr, "StartupBench: %s\n", failure.what());
        return 1;
    }
    g_watch.reset();
    std::error_code ignored;
    fs::remove_all(Shared().folder, ignored);
    return 0;
}
