#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

// A call of an outside program that did not give what was asked: the program answered with an
// error of its own, or it could not be reached (gone, no answer, a reply of another form).
class AutomationError : public std::runtime_error {
public:
    AutomationError(const std::string& text, bool answered)
        : std::runtime_error(text), answered_(answered) {}
    // True when the program itself answered with the error: it is still there.
    bool ServerAnswered() const { return answered_; }

private:
    bool answered_;
};

// The names an outside program is found by on the bus.
struct AutomationServerNames {
    const char* serviceName;
    const char* objectPath;
    const char* interface;
};

// A driver of one outside program on the bus. CreateDispatch finds the program by its
// well-known name (the bus starts it when it can) and holds the unique name it has then; every
// call goes to that name and blocks until the program answers. A call that fails throws
// AutomationError, which the command that made it catches.
class AutomationDriver {
public:
    AutomationDriver(QDBusConnection bus, AutomationServerNames names);
    virtual ~AutomationDriver() = default;

    // True when the program runs (started now if need be) and is held.
    bool CreateDispatch();
    void ReleaseDispatch() { server_.clear(); }
    bool HasDispatch() const { return !server_.isEmpty(); }
    const QString& ServerName() const { return server_; }

protected:
    // The reply of a method call; throws AutomationError on any failure or without a program.
    QDBusMessage Call(const char* method, const QList<QVariant>& arguments = {});
    // The reply's one value, which must be of type T.
    template <typename T>
    T CallFor(const char* method, const QList<QVariant>& arguments = {}) {
        const QDBusMessage reply = Call(method, arguments);
        if (reply.arguments().size() != 1 ||
            reply.arguments().front().metaType() != QMetaType::fromType<T>()) {
            throw AutomationError(std::string(method) + ": the answer is not of the form asked",
                                  true);
        }
        return reply.arguments().front().value<T>();
    }

private:
    QDBusConnection bus_;
    AutomationServerNames names_;
    QString server_;
};

// A variant argument, as the word processor's methods take their values.
template <typename T>
QVariant AsVariantArgument(const T& value) {
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
}
