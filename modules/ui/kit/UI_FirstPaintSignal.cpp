#include "ui/kit/UI_FirstPaintSignal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

std::optional<int> UI_FirstPaintSignal::DescriptorFrom(const char* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    const char* end = value + std::strlen(value);
    int fd = -1;
    const auto [stop, error] = std::from_chars(value, end, fd);
    if (error != std::errc() || stop != end || fd <= STDERR_FILENO || ::fcntl(fd, F_GETFD) == -1) {
        return std::nullopt;
    }
    return fd;
}

std::optional<int> UI_FirstPaintSignal::DescriptorFromEnvironment() {
    return DescriptorFrom(std::getenv(std::string(kVariable).c_str()));
}

UI_FirstPaintSignal::UI_FirstPaintSignal(QWidget& window, int fd, std::function<bool()> bookOpen)
    : QObject(&window), fd_(fd), bookOpen_(std::move(bookOpen)) {
    window.installEventFilter(this);
}

bool UI_FirstPaintSignal::eventFilter(QObject* watched, QEvent* event) {
    if (!painted_ && event->type() == QEvent::Paint && bookOpen_()) {
        painted_ = true;
        // The paint event comes before the window's widgets have drawn and the result has gone
        // to the display; a zero timer runs once this whole repaint is done.
        QTimer::singleShot(0, this, [this] { Signal(); });
    }
    return QObject::eventFilter(watched, event);
}

void UI_FirstPaintSignal::Signal() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const std::string line = "painted " + std::to_string(nanoseconds) + "\n";
    // One short write to a pipe; a reader that went away must not stop the program.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    (void)!::write(fd_, line.data(), line.size());
    ::sigaction(SIGPIPE, &previous, nullptr);
    signalled_ = true;
    // Queued: the event loop is ended from the loop itself, once this call has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}
