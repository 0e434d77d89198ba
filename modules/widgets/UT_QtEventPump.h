#pragma once

#include "Utility/UT_EventPump.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class QEvent;

// The application's Qt event loop as a render sees it between two bands. Input, paints, posted
// calls and socket notifiers are dispatched: the person's key, click or zoom step is what the
// pump is for. Timers wait for the render's end: no person waits on one between two bands, and
// what they start (the hover feedback, the tips, polling, a script driving the program) is work
// of its own, which may wait on the render itself. What else must not run inside a render keeps
// itself out (the queue answers a nested render busy, commands and the page tabs' thumbnails wait
// for the render's end, the window's close stops the render first).
//
// A request to quit (QEvent::Quit: quit(), the last window closed) that comes while the pump
// dispatches is not acted on inside the render: it is returned as exit code 0, and PostQuit posts
// it again for the outer loop. QCoreApplication::exit() needs neither: Qt ends every running
// loop with it, the outer one included, once the render has unwound.
class UT_QtEventPump : public QObject, public UT_EventPump {
public:
    UT_QtEventPump();
    ~UT_QtEventPump() override;
    UT_QtEventPump(const UT_QtEventPump&) = delete;
    UT_QtEventPump& operator=(const UT_QtEventPump&) = delete;

    bool HasPendingEvent() override;
    std::optional<int> DispatchNext() override;
    void PostQuit(int exitCode) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How often the pump looks for what no source reports: events posted before the render's
    // own call, and everything when Qt does not run on GLib.
    static constexpr qint64 kBlindLookMilliseconds = 10;

    // Qt runs on GLib's default main context, which can tell without dispatching.
    bool onGlib_ = false;
    int depth_ = 0;
    std::optional<int> quit_;
    QElapsedTimer sinceDispatch_;
};
