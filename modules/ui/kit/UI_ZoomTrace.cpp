/*
 * Appends timed marks to a trace file named by the environment. Mark may be called from anywhere
 * and does nothing without an open file; WatchApplication adds an event filter that marks keys and
 * wheel turns through the same function.
 */
#include "ui/kit/UI_ZoomTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace ui_zoom_trace {
namespace {

int TraceFd() {
    // Opened on the first use and kept for the life of the process; a failed open also gives -1,
    // which turns tracing off.
    static const int fd = [] {
        const char* path = std::getenv("QM_ZOOM_TRACE");
        return path != nullptr && *path != 0
                   ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)
                   : -1;
    }();
    return fd;
}

class EventMarks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            Mark("key", static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::ShortcutOverride:
            // A key the menus' shortcuts take arrives as this, not as a key press.
            Mark("shortcut-key", static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::Wheel:
            Mark("wheel");
            break;
        default:
            break;
        }
        // False lets the event go on to its receiver: the filter only watches.
        return false;
    }
};

} // namespace

void Mark(const char* stage, long long value) {
    const int fd = TraceFd();
    if (fd < 0) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[96];
    // At 5 s and 7 ns, a "key" mark of 65 reads "5000000007 key 65".
    const int length = std::snprintf(
        line, sizeof line, "%lld %s %lld\n",
        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, stage, value);
    if (length > 0) {
        // A line lost to a full disk only thins the record.
        [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<size_t>(length));
    }
}

void WatchApplication() {
    if (TraceFd() >= 0 && QCoreApplication::instance() != nullptr) {
        // The application is the filter's parent and deletes it. A second call would install a
        // second filter and double the marks.
        QCoreApplication::instance()->installEventFilter(
            new EventMarks(QCoreApplication::instance()));
    }
}

} // namespace ui_zoom_trace
