#include "widgets/UT_QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

#include <glib.h>

#include <utility>

UT_QtEventPump::UT_QtEventPump() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    onGlib_ = dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

UT_QtEventPump::~UT_QtEventPump() {
    if (depth_ > 0 && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool UT_QtEventPump::HasPendingEvent() {
    // Events posted before the event now being dispatched (the render's own posted call) are not
    // seen by any source: GLib's posted-event source reports only what came after its pass
    // began. They are looked for now and then.
    if (!sinceDispatch_.isValid() || sinceDispatch_.hasExpired(kBlindLookMilliseconds)) {
        return true;
    }
    // Prepares and checks every source (window-system input, events posted since, due timers,
    // ready sockets) with a poll that does not wait; nothing is dispatched.
    // FIXME: a due timer, which the dispatch leaves for the render's end, answers true as well:
    // the queue then spends its few looks a band on it.
    return onGlib_ && g_main_context_pending(nullptr) != FALSE;
}

std::optional<int> UT_QtEventPump::DispatchNext() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return std::nullopt;
    }
    // A modal loop run from what is dispatched nests inside this call: the quit it sees is this
    // call's, and an inner call keeps its own.
    std::optional<int> outer = std::exchange(quit_, std::nullopt);
    if (depth_++ == 0) {
        application->installEventFilter(this);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    if (--depth_ == 0) {
        application->removeEventFilter(this);
    }
    sinceDispatch_.start();
    return std::exchange(quit_, std::move(outer));
}

void UT_QtEventPump::PostQuit(int exitCode) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    if (exitCode == 0) {
        // As it came: the application closes its windows before the loop ends.
        QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
        return;
    }
    QMetaObject::invokeMethod(
        application, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

bool UT_QtEventPump::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        quit_ = 0;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
