/*
 * Starts programs under a private X server, times when their windows appear and are drawn, feeds
 * them input and ends them again. UseFreshHome comes first: it sets the environment that Spawn
 * passes on and then makes the one ScreenWatch, which must exist before a program starts so that
 * its windows are seen being created. Begin sets the title to look for and the start time; after
 * that X events flow from Drain to Handle, which keeps a state for each window and fills in the
 * sighting. WaitAWhile drives this reading, and AwaitEnd goes on with it while a child ends. Times
 * come from MonotonicNs when an event is read, so they are as exact as the reading is prompt.
 */
#include "ProgramWatch.h"

#include "BenchRounds.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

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
#include <fstream>
#include <memory>
#include <sstream>

extern char** environ;

namespace program_watch {

void Fail(const std::string& what) {
    throw RunFailed(what);
}

// Nanoseconds on a clock that changes to the time of day do not move, so differences and deadlines
// hold. It has no meaning as a date.
long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

namespace {

// Xlib's default handler ends the process on an error. With this one a failed request just yields
// zero or null, which Grab, Title and Click check for.
int IgnoreErrors(Display*, XErrorEvent*) {
    // Windows come and go while we ask about them: a window gone is no fault of the benchmark.
    return 0;
}

// A pixel counts as ink when it is darker than this (the sum of its red, green and blue).
constexpr unsigned kInkBelow = 3 * 128;

} // namespace

long long ChangedPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        // Pictures of 100x50 and 100x60 give 6000, the pixel count of the larger one.
        return static_cast<long long>(std::max(a.rgb.size(), b.rgb.size()));
    }
    long long changed = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        changed += a.rgb[i] != b.rgb[i] ? 1 : 0;
    }
    return changed;
}

double InkDifference(const InkMap& a, const InkMap& b) {
    if (a.width != b.width || a.height != b.height || a.cells.size() != b.cells.size()) {
        return 1;
    }
    long long apart = 0;
    for (size_t i = 0; i < a.cells.size(); ++i) {
        // Ink that moved to another cell counts twice, once where it is missing and once where it
        // is new. With 100 dark pixels all in one cell against 100 all in another, apart is 200
        // and the result 2, so the result can exceed 1.
        apart += std::abs(a.cells[i] - b.cells[i]);
    }
    // The 1 keeps the division valid for two maps without ink, which then differ by 0.
    const long long larger = std::max({a.total, b.total, 1LL});
    return static_cast<double>(apart) / static_cast<double>(larger);
}

ScreenWatch::ScreenWatch() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        Fail("cannot connect to the private X server");
    }
    int errorBase = 0;
    // Gives the number at which the extension's events begin; the server assigns it at run time,
    // and Handle needs it to recognise a damage event.
    if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase)) {
        Fail("the X server has no Damage extension");
    }
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(IgnoreErrors);
    root_ = DefaultRootWindow(display_);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    // Reports the creation, mapping, unmapping and destruction of the root's direct children,
    // which are the top-level windows.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // Waits until the server has taken the selection, so that a program started right after this
    // cannot create a window unnoticed.
    XSync(display_, False);
}
ScreenWatch::~ScreenWatch() {
    XCloseDisplay(display_);
}

int ScreenWatch::Fd() const {
    return ConnectionNumber(display_);
}

// A new start: drops what earlier starts left and watches for a window whose title holds
// `titlePart`, timing from `startNs`.
void ScreenWatch::Begin(const std::string& titlePart, long long startNs) {
    // Must come before the clear: a creation still queued from an earlier start would otherwise be
    // entered as a window of the new one. Windows that outlive the clear are not tracked again,
    // since only their creation enters them.
    Drain();
    windows_.clear();
    titlePart_ = titlePart;
    startNs_ = startNs;
    sighting_ = {};
}

// Reads every event waiting.
void ScreenWatch::Drain() {
    // XPending also sends requests still buffered and does not block. Handle may ask the server
    // for a title, and events that arrive during that exchange are picked up by this same loop.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event);
    }
}

// The window's pixels as a binary PPM, to look at what was counted as shown.
Picture ScreenWatch::Grab(Window window, int x, int y, int width, int height) {
    Picture picture;
    XWindowAttributes attributes{};
    // Fails for a window that is already gone, and the caller gets the empty picture.
    if (window == 0 || !XGetWindowAttributes(display_, window, &attributes)) {
        return picture;
    }
    // The part asked for, within the window; the whole window when no size is given.
    x = std::clamp(x, 0, attributes.width);
    y = std::clamp(y, 0, attributes.height);
    // In a window 800 wide, x = 700 with width = 200 gives 100 columns. Staying inside the window
    // matters because the server refuses an image that reaches past its edge.
    width = width <= 0 ? attributes.width - x : std::min(width, attributes.width - x);
    height = height <= 0 ? attributes.height - y : std::min(height, attributes.height - y);
    if (width <= 0 || height <= 0) {
        return picture;
    }
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The window can vanish or be hidden after its attributes were read, so this request can fail
    // too.
    if (image == nullptr) {
        return picture;
    }
    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    // True when each pixel is a 32-bit word laid out as 0xRRGGBB, so that a row can be read
    // directly instead of through a call for each pixel.
    const bool packed = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int row = 0; row < image->height; ++row) {
        uint32_t* to = picture.rgb.data() + static_cast<size_t>(row) * picture.width;
        if (packed) {
            // The server's usual 24-bit visual: the row is the pixels already.
            const auto* from =
                reinterpret_cast<const uint32_t*>(image->data + row * image->bytes_per_line);
            for (int column = 0; column < image->width; ++column) {
                // The top byte carries no colour; dropping it keeps ChangedPixels from counting
                // differences nobody can see.
                to[column] = from[column] & 0xFFFFFF;
            }
        } else {
            for (int column = 0; column < image->width; ++column) {
                to[column] = static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
            }
        }
    }
    XDestroyImage(image);
    return picture;
}

void ScreenWatch::SavePicture(Window window, const fs::path& file) {
    // The qualified name is needed: inside the class the member hides the free function.
    program_watch::SavePicture(Grab(window), file);
}

void SavePicture(const Picture& picture, const fs::path& file) {
    // An empty picture leaves no file behind.
    if (picture.width == 0) {
        return;
    }
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (const uint32_t pixel : picture.rgb) {
        // PPM wants red, green and blue as single bytes in that order: 0x1A2B3C is written as 1A
        // 2B 3C.
        const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF),
                             static_cast<char>((pixel >> 8) & 0xFF),
                             static_cast<char>(pixel & 0xFF)};
        out.write(rgb, 3);
    }
}

std::string ScreenWatch::Title(Window window) {
    // The newer UTF-8 property is tried first; the older one serves programs that set nothing
    // else. Both missing, or the window gone, gives an empty title.
    for (const Atom name : {netWmName_, XA_WM_NAME}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so at most 4096 bytes of the title are read.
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

void ScreenWatch::Arm(Window window, WindowState& state) {
    // Called after each change of mapping or title, in whichever order they come; the window is
    // armed once both hold. Only unmapping or Follow disarms it, so a later change of title does
    // not.
    if (state.armed || !state.mapped || !state.titled) {
        return;
    }
    state.armed = true;
    // The first window armed gives the sighting its window and time; others armed later leave both
    // as they are, though drawing into them still counts as paint.
    if (sighting_.mapped < 0) {
        sighting_.mapped = Seconds(MonotonicNs());
        sighting_.window = window;
    }
}

void ScreenWatch::Handle(const XEvent& event) {
    // Taken before any request to the server, so that the time spent asking for a title is not
    // added to a paint.
    const long long now = MonotonicNs();
    switch (event.type) {
    case CreateNotify: {
        const XCreateWindowEvent& made = event.xcreatewindow;
        // Windows with override_redirect, such as menus and tooltips, are placed by the program
        // itself and are not followed. They therefore do not hold up AllGone either.
        if (made.parent != root_ || made.override_redirect) {
            return;
        }
        // Asked for before the window can be mapped, so that no drawing into it is missed.
        XSelectInput(display_, made.window, PropertyChangeMask);
        // Raw rectangles report each drawing as it happens, without this client having to clear
        // the damage in between.
        XDamageCreate(display_, made.window, XDamageReportRawRectangles);
        windows_[made.window] = {};
        return;
    }
    case MapNotify: {
        const auto found = windows_.find(event.xmap.window);
        if (found != windows_.end()) {
            found->second.mapped = true;
            // The title may have been set before its changes were selected, so it is read here and
            // not left to PropertyNotify alone.
            found->second.titled = Title(event.xmap.window).find(titlePart_) != std::string::npos;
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
        // AllGone turns true once the last entry has gone this way.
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
    // The number is known only at run time, so it cannot be a case label above.
    if (event.type == damageEvent_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const auto found = windows_.find(damage.drawable);
        // Drawing into a window not yet mapped and titled is left out, so a splash window with
        // another title does not count as the first paint.
        if (found != windows_.end() && found->second.armed) {
            if (sighting_.firstPaint < 0) {
                sighting_.firstPaint = Seconds(now);
            }
            // Moves on with every drawing, so a caller can compare lastPaintNs with the clock to
            // tell how long the window has been quiet.
            sighting_.lastPaint = Seconds(now);
            sighting_.lastPaintNs = now;
        }
    }
}

InkMap ScreenWatch::Ink(Window window) {
    const Picture picture = Grab(window);
    InkMap map;
    if (picture.width == 0) {
        return map;
    }
    map.width = picture.width;
    map.height = picture.height;
    map.cells.assign(kInkGrid * kInkGrid, 0);
    for (int y = 0; y < picture.height; ++y) {
        // Scales the row to the grid: at a height of 600, y = 0 falls in row 0 and y = 599 in 599
        // * 32 / 600 = 31, so the index stays within the grid.
        const int row = y * kInkGrid / picture.height;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.rgb[static_cast<size_t>(y) * picture.width + x];
            const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            // Mid grey 0x808080 sums to 384 and is not ink; 0x7F7F7F sums to 381 and is.
            if (sum < kInkBelow) {
                // Grid row 2 and x = 400 of a width of 800 give cell 2 * 32 + 16 = 80.
                ++map.cells[static_cast<size_t>(row * kInkGrid + x * kInkGrid / picture.width)];
                ++map.total;
            }
        }
    }
    return map;
}

// Only sends the request; the program decides when to act on it, so the caller must wait for
// AllGone or AwaitEnd.
void ScreenWatch::Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void ScreenWatch::Focus(Window window) {
    // The server refuses focus for a window that is not viewable, and IgnoreErrors drops that
    // error, so the window should be mapped first. When it goes away, the keyboard follows the
    // pointer again.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

// Returns before the window has its new size; the program's redrawing arrives later as damage.
void ScreenWatch::FillScreen(Window window) {
    const int screen = DefaultScreen(display_);
    XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(DisplayWidth(display_, screen)),
                      static_cast<unsigned>(DisplayHeight(display_, screen)));
    XFlush(display_);
}

void ScreenWatch::Click(Window window, int x, int y, int clicks) {
    XWindowAttributes attributes{};
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    // XTest moves the pointer in root coordinates, so the point is translated first. If the window
    // is gone, nothing is clicked.
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, root_, x, y, &rootX, &rootY, &child)) {
        return;
    }
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    // There is no pause between the clicks, so two of them arrive in quick succession, as a double
    // click does.
    for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    XFlush(display_);
}

void ScreenWatch::Key(unsigned long keysym, unsigned long modifier) {
    // Key code 0 stands for no key, both here and for shift below; the loops skip it.
    const KeyCode held = modifier != 0 ? XKeysymToKeycode(display_, modifier) : 0;
    const auto own = ownKeys_.find(keysym);
    // A key set up by GiveKeyOfItsOwn comes before the one Xlib would find for the same keysym.
    const KeyCode code = own != ownKeys_.end() ? own->second : XKeysymToKeycode(display_, keysym);
    // A symbol on a key's second level ('+' over '=') is typed with Shift, as a person does.
    const KeyCode shift = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym &&
                                  XkbKeycodeToKeysym(display_, code, 0, 1) == keysym
                              ? XKeysymToKeycode(display_, XK_Shift_L)
                              : 0;
    // The modifiers go down before the key and come up after it in reverse order, so the program
    // sees them held and none stays down for later input.
    for (const KeyCode down : {held, shift}) {
        if (down != 0) {
            XTestFakeKeyEvent(display_, down, True, CurrentTime);
        }
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (const KeyCode up : {shift, held}) {
        if (up != 0) {
            XTestFakeKeyEvent(display_, up, False, CurrentTime);
        }
    }
    XFlush(display_);
}

bool ScreenWatch::GiveKeyOfItsOwn(unsigned long keysym) {
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(display_, &lowest, &highest);
    int perCode = 0;
    // The map holds perCode keysyms for each key code in turn. With lowest = 8 and perCode = 7,
    // the keysyms of code 10 start at index 14.
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(lowest), highest - lowest + 1, &perCode);
    if (map == nullptr) {
        return false;
    }
    // X key codes start at 8, so 0 can mean that none was found.
    int free = 0;
    // From the top: the highest key codes are the ones keyboards lack.
    for (int code = highest; code >= lowest && free == 0; --code) {
        const KeySym* symbols = map + static_cast<ptrdiff_t>(code - lowest) * perCode;
        if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; })) {
            free = code;
        }
    }
    XFree(map);
    if (free == 0) {
        return false;
    }
    // The keysym sits on both levels, so the key gives it with or without Shift.
    KeySym symbols[2] = {keysym, keysym};
    XChangeKeyboardMapping(display_, free, 2, symbols, 1);
    // The server has the new map before this returns, so a program started next reads it.
    XSync(display_, False);
    ownKeys_[keysym] = static_cast<KeyCode>(free);
    return true;
}

void ScreenWatch::Wheel(bool up, unsigned long modifier) {
    // A modifier without a key on the map gives 0, and the notch is then sent without it.
    const KeyCode held = modifier != 0 ? XKeysymToKeycode(display_, modifier) : 0;
    if (held != 0) {
        XTestFakeKeyEvent(display_, held, True, CurrentTime);
    }
    // The wheel is buttons 4 (up) and 5 (down), pressed and released at once for each notch.
    const unsigned button = up ? 4 : 5;
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    if (held != 0) {
        XTestFakeKeyEvent(display_, held, False, CurrentTime);
    }
    XFlush(display_);
}

// Unlike Begin it keeps the known windows and the start time, so the new sighting is still
// measured from the same start.
void ScreenWatch::Follow(const std::string& titlePart) {
    Drain();
    titlePart_ = titlePart;
    sighting_ = {};
    for (auto& [window, state] : windows_) {
        state.armed = false;
        // The stored flag answered for the old title part, so each title is read again. A window
        // already mapped is armed at once and gets the present moment as its mapped time.
        state.titled = Title(window).find(titlePart_) != std::string::npos;
        Arm(window, state);
    }
}

namespace {

std::unique_ptr<ScreenWatch> g_watch;

} // namespace

ScreenWatch& Watch() {
    // Made on demand, so a call after EndWatch connects anew; the environment must name a running
    // server by then.
    if (!g_watch) {
        g_watch = std::make_unique<ScreenWatch>();
    }
    return *g_watch;
}

// Closes the connection. References from Watch are invalid afterwards.
void EndWatch() {
    g_watch.reset();
}

// Waits on the X connection (and the signal pipe) for at most `ms`; true when there was
// something to read on the pipe.
bool WaitAWhile(int signalFd, int ms) {
    pollfd fds[2] = {{Watch().Fd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
    // Xlib may already have read events from the socket into its own queue, where poll cannot see
    // them. Without this, they could sit there for the whole wait.
    Watch().Drain();
    const int count = signalFd >= 0 ? 2 : 1;
    // Returns as soon as either side has something, so a caller that wants the full time must loop
    // against its own deadline, as AwaitEnd does.
    if (::poll(fds, count, ms) > 0) {
        Watch().Drain();
        // A hang-up counts as well: it is true when the writer has closed the pipe, and a read may
        // then find nothing but the end.
        return count == 2 && (fds[1].revents & (POLLIN | POLLHUP)) != 0;
    }
    return false;
}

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
    // Skips the bracket and the blank after it, so that reading starts at field 3.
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
    // At 100 ticks a second, 150 user and 50 system ticks give 2.0 seconds.
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Starts `args` with this process's environment plus `extra`; the output goes to `log`. With
// `signalPipe` the write end of a pipe is the child's descriptor kSignalFd.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra,
            const fs::path& log, bool signalPipe) {
    Child child;
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both ends out of other programs started; this child gets its end through
    // the dup2 below.
    if (signalPipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Fail(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appends, so several starts can share one log.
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
    // posix_spawn takes pointers to non-const characters, hence the copy. The pointers lead into
    // argsCopy and environment, so neither may change until the call is done.
    std::vector<std::string> argsCopy = args;
    for (std::string& a : argsCopy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // Does not search PATH, so args must hold at least the program's path as its first element.
    const int spawned =
        ::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // This process must give up its write end: the read end reports a hang-up only when no writer
    // is left.
    if (signalPipe) {
        ::close(pipeFds[1]);
        child.signalFd = pipeFds[0];
    }
    // posix_spawn returns the error number itself and does not promise to set errno.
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
    // Zero means still running. A child that has already ended is reaped by this same call and
    // needs no signal.
    if (::waitpid(child.pid, &status, WNOHANG) == 0) {
        ::kill(child.pid, SIGTERM);
        // Three seconds to end after SIGTERM. SIGKILL cannot be ignored, so the blocking wait
        // after it comes to an end.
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
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    child.pid = -1;
    if (child.signalFd >= 0) {
        ::close(child.signalFd);
        child.signalFd = -1;
    }
}

// True for any end, a crash included, as the exit status is not passed on. It is also true at once
// for a child already marked as ended.
bool AwaitEnd(Child& child, int ms) {
    const long long deadline = MonotonicNs() + ms * 1000000LL;
    int status = 0;
    while (child.pid > 0 && MonotonicNs() < deadline) {
        // Paces the loop and goes on reading X events, so the closing windows are taken off the
        // list meanwhile.
        WaitAWhile(-1, 10);
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
        }
    }
    return child.pid <= 0;
}

namespace {

// Replaces a value already set. It changes this process's environment, which Spawn copies for each
// child.
void SetVariable(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

} // namespace

fs::path UseFreshHome(const fs::path& folder, const screen_testing::XvfbServer& xvfb) {
    const fs::path home = folder / "home";
    const fs::path data = home / ".local" / "share";
    const fs::path config = home / ".config";
    const fs::path cache = home / ".cache";
    // The XDG rules want this folder open to its owner alone, hence the mode set below.
    const fs::path runtime = folder / "runtime";
    for (const fs::path& made : {data, config, cache, runtime}) {
        // Keeps what is already there, so the home is fresh only when the given folder is.
        fs::create_directories(made);
    }
    ::chmod(runtime.c_str(), 0700);
    // Every program started, and this client of the server, see the same fresh home and display.
    SetVariable("HOME", home.string());
    SetVariable("XDG_DATA_HOME", data.string());
    SetVariable("XDG_CONFIG_HOME", config.string());
    SetVariable("XDG_CACHE_HOME", cache.string());
    SetVariable("XDG_RUNTIME_DIR", runtime.string());
    SetVariable("QT_QPA_PLATFORM", "xcb");
    // No session bus: no program may reach the person's desktop or start a bus.
    SetVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (runtime / "no-bus").string());
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SESSION_MANAGER");
    // Must be done before the watch is made below, because XOpenDisplay(nullptr) takes the display
    // from the environment.
    for (const auto& [name, value] : xvfb.ClientEnvironment()) {
        SetVariable(name.c_str(), value);
    }
    (void)Watch();
    return data;
}

// Looks every 20 ms whether the program has ended, without reading X events. Only an exit status
// of 0 gives true; an end by a signal gives false, and one still running at the deadline is
// stopped.
bool RunToEnd(const std::vector<std::string>& args, const fs::path& log, int seconds) {
    Child child = Spawn(args, {}, log, false);
    int status = 0;
    const long long deadline = MonotonicNs() + seconds * 1000000000LL;
    while (MonotonicNs() < deadline) {
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ::usleep(20000);
    }
    Stop(child);
    return false;
}

// A figure's median and spread; rounds where it could not be read (negative) are left out.
double Row(const char* what, std::vector<double> seconds) {
    // Works on its own copy, so the caller's list keeps the negative marks: 0.2, -1 and 0.4 are
    // summed up here as 0.2 and 0.4.
    std::erase_if(seconds, [](double s) { return s < 0; });
    if (seconds.empty()) {
        // No row is printed in this case.
        return 0;
    }
    const bench_support::Spread s = bench_support::SpreadOf(seconds);
    // Printed in milliseconds, while the value returned stays in seconds.
    std::printf("  %-46s median %7.1f ms   spread %7.1f .. %7.1f ms\n", what, 1e3 * s.median,
                1e3 * s.low, 1e3 * s.high);
    return s.median;
}

} // namespace program_watch
