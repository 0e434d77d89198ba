#include "oa/AutomationDriver.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

AutomationDriver::AutomationDriver(QDBusConnection bus, AutomationServerNames names)
    : bus_(std::move(bus)), names_(names) {}

bool AutomationDriver::CreateDispatch() {
    server_.clear();
    QDBusConnectionInterface* daemon = bus_.isConnected() ? bus_.interface() : nullptr;
    if (daemon == nullptr) {
        return false;
    }
    const QString name = QString::fromLatin1(names_.serviceName);
    QDBusReply<QString> owner = daemon->serviceOwner(name);
    if (!owner.isValid()) {
        // Not running: the bus starts it when a service file names it.
        if (!daemon->startService(name).isValid()) {
            return false;
        }
        owner = daemon->serviceOwner(name);
    }
    if (owner.isValid()) {
        server_ = owner.value();
    }
    return HasDispatch();
}

QDBusMessage AutomationDriver::Call(const char* method, const QList<QVariant>& arguments) {
    if (!HasDispatch()) {
        throw AutomationError(std::string(method) + ": the program is not connected", false);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        server_, QString::fromLatin1(names_.objectPath), QString::fromLatin1(names_.interface),
        QString::fromLatin1(method));
    call.setArguments(arguments);
    const QDBusMessage reply = bus_.call(call, QDBus::Block);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return reply;
    }
    // An error the program sent itself comes from its own name; the bus's errors (the name has
    // gone) and a call that timed out here do not.
    const bool answered = reply.type() == QDBusMessage::ErrorMessage && reply.service() == server_;
    throw AutomationError(std::string(method) + ": " + reply.errorName().toStdString() + ": " +
                              reply.errorMessage().toStdString(),
                          answered);
}
