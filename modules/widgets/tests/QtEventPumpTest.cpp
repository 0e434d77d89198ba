#include "widgets/UT_QtEventPump.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Counts the events of its own kind that reach it.
class Receiver : public QObject {
public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    bool event(QEvent* event) override {
        if (event->type() == Kind()) {
            ++received;
            return true;
        }
        return QObject::event(event);
    }
    int received = 0;
};

// Runs `body` inside the application's event loop, as a render runs inside a paint's posted
// call, and answers the loop's exit code; a loop still running after 10 s ends with 99.
int RunInsideLoop(const std::function<void()>& body) {
    QTimer::singleShot(0, qApp, body);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    return QCoreApplication::exec();
}

// What the loop had waiting before the test is not the test's.
void Drain() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

TEST(QtEventPump, SeesWaitingEventsWithoutTakingThemAndDispatchesThem) {
    Drain();
    UT_QtEventPump pump;
    Receiver receiver;
    EXPECT_EQ(pump.DispatchNext(), std::nullopt);
    EXPECT_FALSE(pump.HasPendingEvent());

    QCoreApplication::postEvent(&receiver, new QEvent(Receiver::Kind()));
    EXPECT_TRUE(pump.HasPendingEvent());
    EXPECT_TRUE(pump.HasPendingEvent()) << "looking took the event";
    EXPECT_EQ(receiver.received, 0);
    EXPECT_EQ(pump.DispatchNext(), std::nullopt);
    EXPECT_EQ(receiver.received, 1);
    EXPECT_FALSE(pump.HasPendingEvent());
}

TEST(QtEventPump, AQuitDuringTheDispatchIsAnsweredNotActedOnAndPostedAgain) {
    Drain();
    UT_QtEventPump pump;
    QWidget window;
    window.show();
    Receiver receiver;
    std::optional<int> answered;
    bool openAfterDispatch = false;
    int dispatchedAfterQuit = -1;
    const int code = RunInsideLoop([&] {
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        // Dispatched in the same look: the quit stops nothing that waits beside it.
        QCoreApplication::postEvent(&receiver, new QEvent(Receiver::Kind()));
        answered = pump.DispatchNext();
        openAfterDispatch = window.isVisible();
        dispatchedAfterQuit = receiver.received;
        if (answered) {
            pump.PostQuit(*answered);
        }
    });
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(openAfterDispatch) << "the quit closed the windows inside the dispatch";
    EXPECT_EQ(dispatchedAfterQuit, 1);
    // Posted again as it came: the windows closed, and the loop ended with code 0.
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(window.isVisible());
}

TEST(QtEventPump, AQuitWithACodeEndsTheOuterLoopWithIt) {
    Drain();
    UT_QtEventPump pump;
    const int code = RunInsideLoop([&] {
        // Nothing to quit inside the dispatch: the pump only asks the loop to end.
        EXPECT_EQ(pump.DispatchNext(), std::nullopt);
        pump.PostQuit(3);
    });
    EXPECT_EQ(code, 3);
}

TEST(QtEventPump, OutsideADispatchAQuitReachesTheApplication) {
    Drain();
    UT_QtEventPump pump;
    // The pump is installed for the program's whole run: it holds quits only while it dispatches.
    const int code = RunInsideLoop([] { QCoreApplication::quit(); });
    EXPECT_EQ(code, 0);
}

} // namespace
