#pragma once

// A private X server with no screen of its own, for tests that must see real pixels.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test_support {
class TempFolder;
}

namespace screen_testing {

// An Xvfb of this process on a display it chose free itself (-displayfd), listening on its local
// socket only and asking for a cookie of its own, so no other program on the machine can draw to
// it or read it. The server stops when the object goes.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and waits until it takes clients. False, with Message() telling why, when
    // Xvfb is not installed or did not start in time.
    bool Start(int width = 1280, int height = 1024);
    // Whether Start failed because there is no Xvfb to start (the test skips rather than fails).
    bool Missing() const { return missing_; }
    const std::string& Message() const { return message_; }

    // The variables a client needs: DISPLAY and XAUTHORITY.
    std::map<std::string, std::string> ClientEnvironment() const;

private:
    void Stop();

    std::unique_ptr<test_support::TempFolder> folder_;
    pid_t pid_ = -1;
    int display_ = -1;
    bool missing_ = false;
    std::string message_;
};

// The outcome of a program run under the server.
struct ProgramRun {
    int exitCode = -1; // -1 when it could not be started or was stopped after the time limit
    std::string message;
};

// Runs `argv` to its end with the environment of this process plus `extra` (which wins), giving up
// and killing it after `seconds`.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& extra, int seconds);

// Where a program of that name is found on PATH; empty when nowhere.
std::filesystem::path FindOnPath(const std::string& name);

} // namespace screen_testing
