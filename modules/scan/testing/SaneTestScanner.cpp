/*
 * Writes SANE configuration folders for the test backend and runs scanning code against them in
 * forked children. Each child points SANE_CONFIG_DIR at its folder, does its work and sends one
 * string back through a pipe, so the parent's environment stays unchanged. The configuration must
 * be written before the child starts.
 */
#include "scan/testing/SaneTestScanner.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace scan_testing {

namespace {

// The test backend's own settings, with the picture small enough to scan in an instant.
const std::map<std::string, std::string>& DefaultSettings() {
    static const std::map<std::string, std::string> settings{
        {"number_of_devices", "1"},
        {"mode", "Gray"},
        {"depth", "8"},
        {"hand-scanner", "false"},
        {"three-pass", "false"},
        {"three-pass-order", "RGB"},
        {"resolution", "50.0"},
        {"test-picture", "\"Solid black\""},
        {"read-limit", "false"},
        {"read-status-code", "\"Default\""},
        {"br_x", "80.0"},
        {"br_y", "100.0"},
        {"tl_x", "0.0"},
        {"tl_y", "0.0"},
    };
    return settings;
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the bytes, so the next round starts at `done`.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

bool TestBackendInstalled() {
    return access(QM_SANE_TEST_BACKEND, R_OK) == 0;
}

void WriteSaneConfiguration(const std::string& folder, bool withDevice,
                            const std::map<std::string, std::string>& changes) {
    std::ofstream(folder + "/dll.conf") << (withDevice ? "test\n" : "");
    std::map<std::string, std::string> settings = DefaultSettings();
    // Replaces a default or adds a setting that has none, such as read-limit-size. Values go out
    // verbatim, so a string that needs quotes must bring them.
    for (const auto& [name, value] : changes)
        settings[name] = value;
    std::ofstream conf(folder + "/test.conf");
    for (const auto& [name, value] : settings)
        conf << name << ' ' << value << '\n';
}

namespace {

// Runs `work` in a child process with SANE_CONFIG_DIR set to `configFolder` and gives back what
// it answered; nothing when the child could not run or ended abnormally.
std::optional<std::string> AnswerFromChild(const std::string& configFolder,
                                           const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        setenv("SANE_CONFIG_DIR", configFolder.c_str(), 1);
        // The leading dot makes even an empty answer one byte long, which tells it apart from a
        // child that died before writing.
        WriteAll(fds[1], "." + work());
        close(fds[1]);
        // Ends without the exit handlers: the parent's test state is not the child's to finish.
        _exit(0);
    }
    // While the parent holds its own copy of the write end, the read loop below would never see
    // the end of the pipe.
    close(fds[1]);
    std::string answer;
    char buffer[4096];
    // Reads to the end before waiting: a child with more to say than the pipe holds would
    // otherwise block in write while the parent blocks in waitpid.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
        return std::nullopt;
    return answer.substr(1);
}

} // namespace

ScanOutcome ScanInChild(const std::string& configFolder, const std::string& path,
                        const ScanSettings& settings) {
    // Callbacks in `settings` run on the child's copy of memory, so a counter they raise stays
    // unchanged in the caller.
    const std::optional<std::string> answer = AnswerFromChild(configFolder, [&] {
        std::string text;
        const bool written = ScanImageToFile(path, text, settings);
        // The first character carries the result: a failure with the text "Document feeder jammed"
        // crosses the pipe as ".0Document feeder jammed" and is split again below.
        return (written ? "1" : "0") + text;
    });
    if (!answer || answer->empty())
        return {false, "the scanning process ended abnormally"};
    return {(*answer)[0] == '1', answer->substr(1)};
}

std::string OpenInChild(const std::string& configFolder, const std::string& deviceName) {
    return AnswerFromChild(configFolder,
                           [&] {
                               ScanDriver driver(deviceName);
                               return driver.Create() ? driver.Device() : std::string();
                           })
        .value_or("the scanning process ended abnormally");
}

} // namespace scan_testing
