#include "ScreenTesting/ScreenTesting.h"

#include <cstdlib>

namespace screen_testing {

namespace fs = std::filesystem;

namespace {

// Set in the copy of the test program that runs under Xvfb.
constexpr const char* kCopyVariable = "QM_SCREEN_COPY";
// A copy that has not finished by then is stopped: a screenshot takes a second or two.
constexpr int kCopySeconds = 60;

fs::path ThisProgram() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

} // namespace

void PrepareQtPlatform() {
    if (!InScreenCopy()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

bool InScreenCopy() {
    const char* value = std::getenv(kCopyVariable);
    return value != nullptr && *value != '\0';
}

fs::path ScreenshotFolder() {
    const char* given = std::getenv("QM_SCREENSHOT_FOLDER");
    const fs::path folder =
        given != nullptr && *given != '\0' ? fs::path(given) : fs::path(QM_SCREENSHOT_FOLDER);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

ScreenRun RunUnderXvfb(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& extra) {
    ScreenRun result;
    XvfbServer server;
    if (!server.Start()) {
        result.skipped = server.Missing();
        result.message = server.Message();
        return result;
    }
    std::map<std::string, std::string> environment = server.ClientEnvironment();
    environment["QT_QPA_PLATFORM"] = "xcb";
    environment["QM_SCREENSHOT_FOLDER"] = ScreenshotFolder().string();
    // The libraries behind the xcb platform keep what they allocate until exit.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    environment["LSAN_OPTIONS"] = std::string(leakOptions != nullptr ? leakOptions : "") +
                                  (leakOptions != nullptr && *leakOptions != '\0' ? ":" : "") +
                                  "print_suppressions=0:suppressions=" QM_XCB_LEAK_SUPPRESSIONS;
    for (const auto& [name, value] : extra) {
        environment[name] = value;
    }
    const ProgramRun run = RunProgram(argv, environment, kCopySeconds);
    result.exitCode = run.exitCode;
    result.message = run.message;
    return result;
}

ScreenRun RunCurrentTestUnderXvfb() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Brief: the copy's output goes into the message of a failing test, where only its failures
    // are of use.
    return RunUnderXvfb({ThisProgram().string(), "--gtest_filter=" + name, "--gtest_brief=1"},
                        {{kCopyVariable, "1"}});
}

} // namespace screen_testing
