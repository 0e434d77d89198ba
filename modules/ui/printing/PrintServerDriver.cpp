#include "ui/printing/PrintServerDriver.h"

#include "ui/printing/PrintServerProtocol.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>

namespace {

// A server that does not answer within this time counts as failed, so a hung server never
// holds the program for long.
constexpr int kCallTimeoutMs = 5000;

QDBusMessage Call(QDBusConnection& bus, const QString& to, const char* method,
                  const QList<QVariant>& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(to, print_server::kPrintServerPath,
                                                       print_server::kPrintServerInterface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, kCallTimeoutMs);
}

// The reply's only value when it is of type T, else nothing.
template <typename T>
T Answer(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return T{};
    }
    const QVariant value = reply.arguments().front();
    return value.metaType() == QMetaType::fromType<T>() ? value.value<T>() : T{};
}

} // namespace

PrintServerDriver::PrintServerDriver(QDBusConnection bus, QString uniqueName)
    : bus_(std::move(bus)), uniqueName_(std::move(uniqueName)) {}

double PrintServerDriver::Version() {
    return Answer<double>(Call(bus_, uniqueName_, "Version"));
}

int32_t PrintServerDriver::SubmitJob(const QString& document, int scriptFd, const QString& printer,
                                     int32_t copies, int16_t jobValue, const QString& colourMode) {
    // The descriptor is duplicated into the message; the caller keeps its own.
    const QDBusUnixFileDescriptor script(scriptFd);
    if (!script.isValid()) {
        return 0;
    }
    return Answer<int32_t>(Call(bus_, uniqueName_, "SubmitJob",
                                {document, QVariant::fromValue(script), printer, copies,
                                 QVariant::fromValue<short>(jobValue), colourMode}));
}

int16_t PrintServerDriver::JobCount() {
    return Answer<short>(Call(bus_, uniqueName_, "JobCount"));
}

int32_t PrintServerDriver::CancelJobs() {
    return Answer<int32_t>(Call(bus_, uniqueName_, "CancelJobs"));
}

int32_t PrintServerDriver::ReleaseJobs() {
    return Answer<int32_t>(Call(bus_, uniqueName_, "ReleaseJobs"));
}
