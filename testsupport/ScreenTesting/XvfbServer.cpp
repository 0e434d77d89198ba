/*
 * Runs a private Xvfb for tests and, separately, runs a program to its end under a time limit.
 * Start writes a cookie file, spawns the server and waits on a pipe for its display number;
 * ClientEnvironment then builds a client's variables from that number and the same folder, so it
 * is of use only after Start has returned true. RunProgram takes such variables as its extra
 * environment. Both spawns need C arrays, which Pointers makes from strings that the caller keeps
 * alive.
 */
#include "ScreenTesting/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "BasicTesting/TempFolder.h"

// POSIX leaves it to the program to declare this null-ended array of NAME=value strings.
extern char** environ;

namespace screen_testing {

namespace fs = std::filesystem;

namespace {

// The wildcard address family of an authority file: the entry serves every display.
constexpr unsigned kFamilyWild = 0xFFFF;

// Writes the length as two bytes, high byte first, then the bytes: the 18 letters of
// "MIT-MAGIC-COOKIE-1" are preceded by 0x00 0x12. A length above 65535 would not fit.
void PutCounted(std::string& out, std::string_view bytes) {
    out.push_back(static_cast<char>((bytes.size() >> 8) & 0xFF));
    out.push_back(static_cast<char>(bytes.size() & 0xFF));
    out.append(bytes);
}

// An authority file with one random cookie that any display of this server accepts. The server
// reads the cookie at start, before it has chosen its display number, so the entry cannot name
// the number.
bool WriteAuthority(const fs::path& file) {
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i) {
        cookie.push_back(static_cast<char>(random() & 0xFF));
    }
    std::string entry;
    entry.push_back(static_cast<char>(kFamilyWild >> 8));
    entry.push_back(static_cast<char>(kFamilyWild & 0xFF));
    // Address and display number, both left empty. The whole entry comes to 2 + 2 + 2 + 20 + 18 =
    // 44 bytes.
    PutCounted(entry, "");
    PutCounted(entry, "");
    PutCounted(entry, "MIT-MAGIC-COOKIE-1");
    PutCounted(entry, cookie);
    std::ofstream out(file, std::ios::binary);
    out << entry;
    // Flushed before the check, so that a failed write shows here and not unseen in the
    // destructor. A file that could not be opened also gives false.
    return static_cast<bool>(out.flush());
}

// Inherited variables that `extra` also names are left out, so no name from `extra` appears twice
// and its value is the one the program sees.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> merged;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        const std::string name(text.substr(0, text.find('=')));
        if (!extra.contains(name)) {
            merged.emplace_back(text);
        }
    }
    for (const auto& [name, value] : extra) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// The pointers lead into the strings themselves: the vector must outlive their use and must not
// change meanwhile. The closing null marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Gives an empty string when the file cannot be opened.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

fs::path FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry in PATH, as between two colons, stands for the current folder.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Defined here, where TempFolder is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
XvfbServer::XvfbServer() = default;

// The members go after this body, so the server has ended before its folder is released.
XvfbServer::~XvfbServer() {
    Stop();
}

bool XvfbServer::Start(int width, int height) {
    const fs::path program = FindOnPath("Xvfb");
    if (program.empty()) {
        missing_ = true;
        message_ = "Xvfb is not installed (package xvfb): no screenshot taken";
        return false;
    }
    folder_ = std::make_unique<test_support::TempFolder>("qm-xvfb");
    const fs::path authority = folder_->Path("Xauthority");
    const fs::path log = folder_->Path("xvfb.log");
    if (!WriteAuthority(authority)) {
        message_ = "cannot write " + authority.string();
        return false;
    }
    // The server inherits the write end and is told its number by -displayfd. This process closes
    // its own copy after the spawn; otherwise read would not see the end of the pipe when the
    // server dies.
    int ready[2];
    if (::pipe(ready) != 0) {
        message_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = {program.string(),
                                     "-displayfd",
                                     std::to_string(ready[1]),
                                     "-nolisten",
                                     "tcp",
                                     "-auth",
                                     authority.string(),
                                     "-screen",
                                     "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Kept in a file so that the message of a failed start can quote it.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = Pointers(args);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    // posix_spawn returns the error number itself, so the message uses that and not errno.
    if (spawned != 0) {
        ::close(ready[0]);
        // Must not be left with a stray value, as Stop signals any positive pid.
        pid_ = -1;
        message_ = "cannot start Xvfb: " + std::string(std::strerror(spawned));
        return false;
    }
    // The server writes its display number once it takes clients; the pipe closes unwritten when
    // it dies first.
    std::string number;
    // One deadline for the whole wait: if 3 s have gone, the next poll may take at most 17 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The number may come in pieces, "1" and then "2\n"; only the newline shows that it is
    // complete.
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{ready[0], POLLIN, 0};
        // The time left is tested first because a negative timeout would make poll wait for ever.
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        // Stop waits for the server to end, so the log is complete when it is read.
        Stop();
        message_ = "Xvfb did not start: " + ReadAll(log);
        return false;
    }
    // atoi stops at the newline: "99\n" gives 99.
    display_ = std::atoi(number.c_str());
    return true;
}

std::map<std::string, std::string> XvfbServer::ClientEnvironment() const {
    // Appended rather than ":" + ..., which GCC 12 warns of wrongly (-Wrestrict) when optimising.
    std::string display(":");
    display += std::to_string(display_);
    return {{"DISPLAY", display},
            {"XAUTHORITY", folder_ ? folder_->Path("Xauthority").string() : std::string()}};
}

void XvfbServer::Stop() {
    // Guards against kill with -1, which would signal every process it may. Resetting the pid
    // makes a second call harmless, as when the destructor follows a failed start.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

// argv[0] must be present and be a path, since posix_spawn does not search PATH. The exit code
// stays -1 when the program cannot start, runs out of time or is ended by a signal; the message
// tells which.
ProgramRun RunProgram(const std::vector<std::string>& argvIn,
                      const std::map<std::string, std::string>& extra, int seconds) {
    ProgramRun run;
    std::vector<std::string> args = argvIn;
    std::vector<std::string> environment = MergedEnvironment(extra);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
    if (spawned != 0) {
        run.message = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // With WNOHANG, 0 means still running. Looking every 20 ms lets the deadline be checked
    // between looks; after a kill, the blocking waitpid collects the process so that no zombie
    // stays.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.message = args[0] + " took longer than " + std::to_string(seconds) + " s";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Exit code 0 leaves the message empty; 3 gives "... exited with 3".
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        if (run.exitCode != 0) {
            run.message = args[0] + " exited with " + std::to_string(run.exitCode);
        }
    } else {
        run.message = args[0] + " ended by signal " + std::to_string(WTERMSIG(status));
    }
    return run;
}

} // namespace screen_testing
