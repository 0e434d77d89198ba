#include "BusTesting/SessionBus.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

// Writes the address the session was given to descriptor 3, closes it and waits for the end of
// its input.
constexpr const char* kWaiter =
    "printf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\" >&3; exec 3>&-; read -r _ignored";

} // namespace

std::string ReadBusAddress(int fd) {
    std::string address;
    char chunk[512];
    ssize_t n = 0;
    while (address.find('\n') == std::string::npos && (n = ::read(fd, chunk, sizeof chunk)) > 0) {
        address.append(chunk, static_cast<std::size_t>(n));
    }
    if (const size_t end = address.find_first_of("\r\n"); end != std::string::npos) {
        address.resize(end);
    }
    return address;
}

std::string SessionBus::Start() {
    if (::access(kProgram, X_OK) != 0) {
        return kMissing;
    }
    int address[2];
    int hold[2];
    if (::pipe2(address, O_CLOEXEC) != 0) {
        return "no pipe for the bus address";
    }
    if (::pipe2(hold, O_CLOEXEC) != 0) {
        ::close(address[0]);
        ::close(address[1]);
        return "no pipe to hold the session";
    }
    const std::string config = "--config-file=" + configFile_;
    pid_ = ::fork();
    if (pid_ == 0) {
        // No death signal for the session: however the test ends, its end of the pipe closes,
        // the shell ends, and dbus-run-session then stops its daemon (killed itself, it would
        // leave the daemon behind).
        ::dup2(hold[0], 0);
        ::dup2(address[1], 3);
        // The daemon's complaints (a file limit it may not raise) are no part of the test.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
            ::dup2(null, 2);
        }
        if (configFile_.empty()) {
            ::execl(kProgram, "dbus-run-session", "--", "/bin/sh", "-c", kWaiter,
                    static_cast<char*>(nullptr));
        } else {
            ::execl(kProgram, "dbus-run-session", config.c_str(), "--", "/bin/sh", "-c", kWaiter,
                    static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(address[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    if (pid_ < 0) {
        ::close(address[0]);
        return "dbus-run-session could not be started";
    }
    address_ = ReadBusAddress(address[0]);
    ::close(address[0]);
    return address_.empty() ? "dbus-run-session gave no bus address" : "";
}

SessionBus::~SessionBus() {
    if (hold_ >= 0) {
        ::close(hold_);
    }
    if (pid_ > 0) {
        ::waitpid(pid_, nullptr, 0);
    }
}

} // namespace test_support
