/*
 * Keeps the link to one running print server. Connect finds or starts the server, makes a driver
 * for its unique bus name and subscribes to its signals; the driver's presence is what "connected"
 * means to every other method. Calls go out through the driver, while signals come in through a
 * small QObject that hands them to Deliver, which checks sender and form before the sink sees
 * them.
 */
#include "ui/printing/PrintServerConnection.h"

#include "pr/PrintJob.h"
#include "ui/printing/PrintServerDriver.h"
#include "ui/printing/PrintServerProtocol.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>

#include <QDBusReply>
#include <unistd.h>

// Receives the server's two signals from the bus and passes them to the connection with the
// name of their sender.
class PrintServerEvents : public QObject {
    Q_OBJECT
public:
    explicit PrintServerEvents(PrintServerConnection& owner) : owner_(owner) {}

public slots:
    void OnSignal(const QDBusMessage& message) {
        owner_.Deliver(message.service(), message.member(), message.arguments());
    }

private:
    // The connection owns this object, so the reference stays good for as long as signals can
    // arrive.
    PrintServerConnection& owner_;
};

namespace {

bool Subscribe(QDBusConnection& bus, const QString& server, PrintServerEvents* events,
               bool connect) {
    bool all = true;
    // The bus call stands before "&& all", so the second signal is still handled when the first
    // one failed.
    for (const char* signal : {print_server::kProgressSignal, print_server::kCompleteSignal}) {
        // The sender is the server's unique name, so the bus delivers no other's signals.
        all = (connect ? bus.connect(server, print_server::kPrintServerPath,
                                     print_server::kPrintServerInterface, signal, events,
                                     SLOT(OnSignal(QDBusMessage)))
                       : bus.disconnect(server, print_server::kPrintServerPath,
                                        print_server::kPrintServerInterface, signal, events,
                                        SLOT(OnSignal(QDBusMessage)))) &&
              all;
    }
    return all;
}

} // namespace

// Nothing is asked of the bus here; an empty service name stands for the protocol's own name.
PrintServerConnection::PrintServerConnection(std::unique_ptr<PrintServerEventSink> sink,
                                             int16_t jobValue, QDBusConnection bus,
                                             QString serviceName)
    : sink_(std::move(sink)), jobValue_(jobValue), bus_(std::move(bus)),
      serviceName_(serviceName.isEmpty() ? QString(print_server::kServiceName) : serviceName),
      events_(std::make_unique<PrintServerEvents>(*this)) {}

PrintServerConnection::~PrintServerConnection() {
    // Unsubscribes while the event receiver and the driver still exist; the members are destroyed
    // only after this body.
    Disconnect();
}

bool PrintServerConnection::Connect(bool& versionIs1) {
    // Ends any former link first, so that the old server's subscriptions do not stay behind when
    // the new driver replaces the old one.
    Disconnect();
    QDBusConnectionInterface* busInterface = bus_.interface();
    if (!bus_.isConnected() || busInterface == nullptr) {
        return false;
    }
    QDBusReply<QString> owner = busInterface->serviceOwner(serviceName_);
    if (!owner.isValid() || owner.value().isEmpty()) {
        // Not running: the bus starts the server from its service file, when one is installed,
        // and answers once the server holds its name (or failed to).
        if (!busInterface->startService(serviceName_).isValid()) {
            return false;
        }
        // A valid reply to the start request does not carry the owner's name, so it is asked for
        // again; the driver and the subscription both need it.
        owner = busInterface->serviceOwner(serviceName_);
        if (!owner.isValid() || owner.value().isEmpty()) {
            return false;
        }
    }
    driver_ = std::make_unique<PrintServerDriver>(bus_, owner.value());
    if (!Subscribe(bus_, owner.value(), events_.get(), true)) {
        // Without its signals the server counts as not connected, so the driver goes too and
        // IsConnected answers false.
        driver_.reset();
        return false;
    }
    // Asked last, as the version call needs the driver. A version call that fails yields 0.0, so
    // the connection then stands with versionIs1 false.
    versionIs1 = IsServerVersion1();
    return true;
}

void PrintServerConnection::Disconnect() {
    if (driver_ != nullptr) {
        // The driver holds the unique name the subscription was made with, so it must be read
        // before the driver is dropped.
        Subscribe(bus_, driver_->UniqueName(), events_.get(), false);
        driver_.reset();
    }
}

QString PrintServerConnection::ServerName() const {
    return driver_ != nullptr ? driver_->UniqueName() : QString();
}

int32_t PrintServerConnection::SubmitJob(std::string_view documentName, PrintJob& job) {
    if (driver_ == nullptr) {
        return 0;
    }
    // The descriptor belongs to this method from here on, and it is closed below whether or not
    // the server took the job.
    const int fd = job.OpenFinishedScript();
    if (fd < 0) {
        return 0;
    }
    const std::string_view colourMode = job.outputColourMode.PrintColourMode();
    // The call blocks until the server answers or the time runs out, and the message carries its
    // own duplicate, so closing the descriptor afterwards takes nothing from the server.
    const int32_t accepted = driver_->SubmitJob(
        QString::fromUtf8(documentName.data(), static_cast<qsizetype>(documentName.size())), fd,
        QString::fromStdString(job.PrinterName()), job.copies, jobValue_,
        QString::fromUtf8(colourMode.data(), static_cast<qsizetype>(colourMode.size())));
    ::close(fd);
    return accepted;
}

int32_t PrintServerConnection::CancelJob() {
    return driver_ != nullptr ? driver_->CancelJobs() : 0;
}

bool PrintServerConnection::ReleaseJobs() {
    if (driver_ == nullptr) {
        return false;
    }
    driver_->ReleaseJobs();
    return true;
}

double PrintServerConnection::GetServerVersion() {
    // -1.0 means no connection, while 0.0 means that a connected server gave no usable answer.
    return driver_ != nullptr ? driver_->Version() : -1.0;
}

bool PrintServerConnection::IsServerVersion1() {
    return driver_ != nullptr && GetServerVersion() == print_server::kSupportedVersion;
}

int PrintServerConnection::GetJobCount() {
    // A call that fails also counts as 0, so a server that has stopped answering appears to hold
    // no jobs.
    return driver_ != nullptr ? driver_->JobCount() : 0;
}

void PrintServerConnection::Deliver(const QString& sender, const QString& signal,
                                    const QList<QVariant>& arguments) {
    // Checked again here: after a reconnection a signal of the former server may still be
    // queued.
    if (driver_ == nullptr || sender != driver_->UniqueName()) {
        return;
    }
    // The types must match exactly, since a QVariant of another type would be converted silently
    // or give a default value. A signal with another count or type of arguments is dropped without
    // a word.
    if (signal == QLatin1String(print_server::kProgressSignal) && arguments.size() == 2 &&
        arguments[0].metaType() == QMetaType::fromType<QString>() &&
        arguments[1].metaType() == QMetaType::fromType<short>()) {
        sink_->OnPrintJobProgress(arguments[0].toString().toStdString(),
                                  arguments[1].value<short>());
    } else if (signal == QLatin1String(print_server::kCompleteSignal) && arguments.size() == 3 &&
               arguments[0].metaType() == QMetaType::fromType<QString>() &&
               arguments[1].metaType() == QMetaType::fromType<short>() &&
               arguments[2].metaType() == QMetaType::fromType<QString>()) {
        sink_->OnPrintJobComplete(arguments[0].toString().toStdString(),
                                  arguments[1].value<short>(),
                                  arguments[2].toString().toStdString());
    }
}

#include "PrintServerConnection.moc"
