#pragma once

// What the print tests of the shell share: a session bus of their own, a private runtime folder
// for job files, queues that record what they were sent, and the one printer they choose.
//
// A session bus of the test's own: a dbus-daemon started for the test process with the
// session configuration, its address handed to the connections the tests make and to the
// programs they start, stopped at the end (and when the test process dies). Like
// dbus-run-session, without wrapping the test.

#include "BasicTesting/TempFolder.h"
#include "BusTesting/SessionBus.h"
#include "pr/PrintQueueServer.h"
#include "ui/printing/UI_PrintDialogPrinters.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the bus in a fixture's SetUp or a test: skipped, saying what goes untested, when
// dbus-daemon is missing; failed when it would not start.
#define QM_START_PRIVATE_BUS(bus, untested)                                                        \
    do {                                                                                           \
        const std::string started_ = (bus).Start();                                                \
        if (started_ == "skip") {                                                                  \
            GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon): "          \
                         << (untested) << " is not tested";                                        \
        }                                                                                          \
        ASSERT_EQ(started_, "");                                                                   \
    } while (false)

namespace print_test {

class PrivateBus {
public:
    // Empty when the bus runs; "skip" when dbus-daemon is missing; else why it failed.
    std::string Start() {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0) {
            return "skip";
        }
        int addressPipe[2];
        if (::pipe2(addressPipe, O_CLOEXEC) != 0) {
            return "no pipe for the bus address";
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // The bus goes with the test process, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(addressPipe[1], 3);
            execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nosyslog",
                  "--print-address=3", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(addressPipe[1]);
        if (pid_ > 0) {
            address_ = test_support::ReadBusAddress(addressPipe[0]);
        }
        ::close(addressPipe[0]);
        return address_.empty() ? "dbus-daemon gave no address" : "";
    }

    ~PrivateBus() {
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& Address() const { return address_; }

    // A new connection of its own to the bus (its own unique name).
    QDBusConnection Connect(const QString& name) {
        names_.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
    }

private:
    std::string address_;
    pid_t pid_ = -1;
    std::vector<QString> names_;
};

// A private folder (mode 0700) made the user's runtime folder while it lives, where print jobs
// keep their temporary files.
class RuntimeFolder {
public:
    RuntimeFolder() {
        if (const char* before = std::getenv("XDG_RUNTIME_DIR")) {
            before_ = before;
        }
        ::setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    }
    ~RuntimeFolder() {
        if (before_) {
            ::setenv("XDG_RUNTIME_DIR", before_->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    const test_support::TempFolder& Folder() const { return folder_; }

private:
    test_support::TempFolder folder_{"qm-print-ui"};
    std::optional<std::string> before_;
};

// Queues that take every document and keep the last one's bytes.
class RecordingQueues : public PrintQueueServer {
public:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> documents;
        std::vector<std::string> colourModes; // each job's "print-color-mode"
        std::string data;
        bool refuse = false;
    };
    explicit RecordingQueues(Shared& shared) : shared_(shared) {}

    QueueLookup DocumentFormats(std::string_view, std::vector<std::string>& formats) override {
        formats = {"application/pdf"};
        return QueueLookup::Found;
    }
    bool AnyQueueTakes(std::string_view) override { return true; }
    bool CreateJob(std::string_view, std::string_view title, int32_t, std::string_view colourMode,
                   int32_t& jobId) override {
        const std::lock_guard lock(shared_.mutex);
        shared_.documents.emplace_back(title);
        shared_.colourModes.emplace_back(colourMode);
        jobId = 1;
        return !shared_.refuse;
    }
    bool StartDocument(std::string_view, int32_t, std::string_view, std::string_view) override {
        return true;
    }
    bool WriteData(std::span<const char> data) override {
        const std::lock_guard lock(shared_.mutex);
        shared_.data.append(data.data(), data.size());
        return true;
    }
    bool FinishDocument(std::string_view) override { return true; }
    void CancelJob(std::string_view, int32_t) override {}

private:
    Shared& shared_;
};

// Runs the event loop until `done` or `ms` pass; what `done` says at the end. The default is
// generous: a sanitized server program started beside a full parallel run can take seconds to
// come onto the bus, and a wait that ends early costs nothing.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(1000);
    }
    return done();
}

// The one printer the print tests choose: the queue "book", the default.
class OnePrinter : public UI_PrinterList {
public:
    std::vector<UI_PrinterEntry> Printers() override { return {{"book", true, {}}}; }
};

class NoPrinters : public UI_PrinterList {
public:
    std::vector<UI_PrinterEntry> Printers() override { return {}; }
};

} // namespace print_test
