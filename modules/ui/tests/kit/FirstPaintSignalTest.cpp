#include "ui/kit/UI_FirstPaintSignal.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        ::close(read);
        ::close(write);
    }
    std::string Take() const {
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = ::read(read, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
};

long long NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

// Only a number naming an open descriptor past the standard streams is taken, so a stray value
// can never make the program write into its own output or a descriptor it does not hold.
TEST(FirstPaintSignal, TakesOnlyAnOpenDescriptorPastTheStandardStreams) {
    const Pipe pipe;
    ASSERT_GE(pipe.write, 3);
    const std::string open = std::to_string(pipe.write);
    const int spare = ::dup(pipe.write);
    ::close(spare);
    const std::string closed = std::to_string(spare);
    const struct {
        const char* value;
        bool taken;
    } cases[] = {{nullptr, false},       {"", false},
                 {"abc", false},         {"3x", false},
                 {" 3", false},          {"-1", false},
                 {"0", false},           {"1", false},
                 {"2", false},           {closed.c_str(), false},
                 {"99999999999", false}, {open.c_str(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        const std::optional<int> fd = UI_FirstPaintSignal::DescriptorFrom(c.value);
        EXPECT_EQ(fd.has_value(), c.taken);
        if (fd) {
            EXPECT_EQ(*fd, pipe.write);
        }
    }
}

// Paints before a book is open say nothing; the first paint with one writes the line once, with
// a time after the start, and ends the event loop.
TEST(FirstPaintSignal, WritesOnceAfterThePaintWithABookOpenAndEnds) {
    const Pipe pipe;
    QMainWindow window;
    bool bookOpen = false;
    auto* signal = new UI_FirstPaintSignal(window, pipe.write, [&bookOpen] { return bookOpen; });
    const long long before = NowNs();
    window.show();
    window.repaint();
    QApplication::processEvents();
    EXPECT_EQ(pipe.Take(), "");
    EXPECT_FALSE(signal->Signalled());

    bookOpen = true;
    window.update();
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(5000);
    QApplication::exec();
    ASSERT_FALSE(timedOut) << "no line after the paint";
    EXPECT_TRUE(signal->Signalled());
    long long painted = 0;
    const std::string line = pipe.Take();
    ASSERT_EQ(std::sscanf(line.c_str(), "painted %lld\n", &painted), 1) << line;
    EXPECT_GE(painted, before);
    EXPECT_LE(painted, NowNs());

    window.repaint();
    QApplication::processEvents();
    EXPECT_EQ(pipe.Take(), "") << "a second line";
}
