#pragma once

// An outside program played on a test's bus: it takes a well-known name, records every call it
// gets as "Method(argument, ...)" (variants unwrapped, strings quoted) and answers as the test
// says. It answers from a thread of its own, as a program in another process would, so that a
// driver may block on its calls.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>
#include <QThread>
#include <QVariant>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace test_support {

class RecordingServer : public QDBusVirtualObject {
public:
    // The reply to a call; the default answers with no value.
    using Answer = std::function<QDBusMessage(const QDBusMessage& call)>;

    RecordingServer(QDBusConnection bus, QString service, QString path, QString interface)
        : bus_(std::move(bus)), service_(std::move(service)), path_(std::move(path)),
          interface_(std::move(interface)) {}

    ~RecordingServer() override { Stop(); }

    // Registers and starts answering; false when the name or path could not be had.
    bool Start() {
        moveToThread(&thread_);
        thread_.start();
        return bus_.registerVirtualObject(path_, this) && bus_.registerService(service_);
    }

    // Leaves the bus as a program that ends: a driver that still holds it finds it gone.
    void Stop() {
        if (thread_.isRunning()) {
            bus_.unregisterService(service_);
            bus_.unregisterObject(path_);
            thread_.quit();
            thread_.wait();
            // As a program that ends: its connection, and the unique name with it, goes.
            const QString name = bus_.name();
            bus_ = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(name);
        }
    }

    // The method answers with one value.
    void AnswerWith(const QString& method, const QVariant& value) {
        SetAnswer(method, [value](const QDBusMessage& call) { return call.createReply(value); });
    }
    // The method answers with an error of the program's own.
    void FailWith(const QString& method, const QString& error) {
        SetAnswer(method, [error](const QDBusMessage& call) {
            return call.createErrorReply("org.quillmark.Test.Error", error);
        });
    }
    void SetAnswer(const QString& method, Answer answer) {
        const std::lock_guard lock(mutex_);
        answers_[method] = std::move(answer);
    }

    std::vector<std::string> Calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    void ClearCalls() {
        const std::lock_guard lock(mutex_);
        calls_.clear();
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() != interface_) {
            return false;
        }
        Answer answer;
        {
            const std::lock_guard lock(mutex_);
            calls_.push_back(Describe(message));
            if (const auto found = answers_.find(message.member()); found != answers_.end()) {
                answer = found->second;
            }
        }
        bus_.send(answer ? answer(message) : message.createReply());
        return true;
    }

    static std::string Describe(const QDBusMessage& message) {
        std::string text = message.member().toStdString() + "(";
        bool first = true;
        for (QVariant argument : message.arguments()) {
            if (argument.metaType() == QMetaType::fromType<QDBusVariant>()) {
                argument = argument.value<QDBusVariant>().variant();
            }
            text += first ? "" : ", ";
            first = false;
            if (argument.metaType() == QMetaType::fromType<QString>()) {
                text += "\"" + argument.toString().toStdString() + "\"";
            } else if (argument.metaType() == QMetaType::fromType<bool>()) {
                text += argument.toBool() ? "true" : "false";
            } else {
                text += argument.toString().toStdString();
            }
        }
        return text + ")";
    }

private:
    QDBusConnection bus_;
    QString service_;
    QString path_;
    QString interface_;
    QThread thread_;
    mutable std::mutex mutex_;
    std::map<QString, Answer> answers_;
    std::vector<std::string> calls_;
};

} // namespace test_support
