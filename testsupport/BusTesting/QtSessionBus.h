#pragma once

// Qt's connections to a test's own session bus, each with a name of its own, closed when the
// bus object goes.

#include "BusTesting/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QString>

#include <string>
#include <vector>

#include <unistd.h>

namespace test_support {

class QtSessionBus : public SessionBus {
public:
    using SessionBus::SessionBus;
    ~QtSessionBus() {
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
    }

    // A new connection of its own (its own unique name) to the bus.
    QDBusConnection Connect(const QString& name) {
        names_.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(Address()), name);
    }

private:
    std::vector<QString> names_;
};

// Sends a call and runs this thread's event loop until the answer comes (at most `ms`), so that
// an object this thread serves can answer it; the reply, or an error reply when none came.
inline QDBusMessage CallWhilePumping(QDBusConnection& bus, const QDBusMessage& call,
                                     int ms = 5000) {
    QDBusPendingCall pending = bus.asyncCall(call, ms);
    QElapsedTimer timer;
    timer.start();
    while (!pending.isFinished() && timer.elapsed() < ms + 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(500);
    }
    return pending.isFinished() ? pending.reply()
                                : call.createErrorReply(QDBusError::NoReply, "no answer");
}

} // namespace test_support
