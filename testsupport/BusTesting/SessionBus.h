#pragma once

// A session bus of the test's own: dbus-run-session started by the test with a shell that hands
// back the bus address and then waits on a pipe the test holds. When the test lets go of the
// pipe (or dies), the shell ends and dbus-run-session stops its bus with it.

#include <string>
#include <utility>

#include <sys/types.h>

// Starts the bus in a fixture's SetUp or a test: skipped, saying what goes untested, when
// dbus-run-session is missing; failed when it would not start.
#define QM_START_SESSION_BUS(bus, untested)                                                        \
    do {                                                                                           \
        const std::string started_ = (bus).Start();                                                \
        if (started_ == test_support::SessionBus::kMissing) {                                      \
            GTEST_SKIP() << "dbus-run-session is not installed (Debian package dbus-daemon): "     \
                         << (untested) << " is not tested";                                        \
        }                                                                                          \
        ASSERT_EQ(started_, "");                                                                   \
    } while (false)

namespace test_support {

// The first line a bus daemon (or the session around it) writes to `fd`, its address, without
// the line's end; empty when none came.
std::string ReadBusAddress(int fd);

class SessionBus {
public:
    static constexpr const char* kProgram = "/usr/bin/dbus-run-session";
    static constexpr const char* kMissing = "missing";

    SessionBus() = default;
    // `configFile`: the daemon's configuration in place of the standard session one.
    explicit SessionBus(std::string configFile) : configFile_(std::move(configFile)) {}
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Empty when the bus runs; kMissing without dbus-run-session; else why it failed.
    std::string Start();
    const std::string& Address() const { return address_; }

private:
    std::string configFile_;
    std::string address_;
    pid_t pid_ = -1;
    int hold_ = -1;
};

} // namespace test_support
