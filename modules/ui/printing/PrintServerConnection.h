#pragma once

#include "ui/printing/PrintServerEventSink.h"

#include <QDBusConnection>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>

class PrintJob;
class PrintServerDriver;
class PrintServerEvents;

// The program's one connection to the print server on the session bus: made at start-up, not
// connected until the first print that needs the server, dropped again when the server holds
// nothing more of this program. The server knows this program by its unique bus name; the
// connection takes events only from the unique name of the server it connected to and hands
// them to its sink.
class PrintServerConnection {
public:
    // `jobValue` goes with every job; `serviceName` is the server's well-known name.
    PrintServerConnection(std::unique_ptr<PrintServerEventSink> sink, int16_t jobValue,
                          QDBusConnection bus = QDBusConnection::sessionBus(),
                          QString serviceName = {});
    ~PrintServerConnection();
    PrintServerConnection(const PrintServerConnection&) = delete;
    PrintServerConnection& operator=(const PrintServerConnection&) = delete;

    // Disconnects first; connects to the server that owns the well-known name, asking the bus
    // to start it (from its service file) when none runs. False when no server runs or could
    // be started (versionIs1 then untouched); true otherwise, with versionIs1 telling whether
    // the server is of the version this program works with.
    bool Connect(bool& versionIs1);
    void Disconnect();
    bool IsConnected() const { return driver_ != nullptr; }

    // Sends the finished script of the job to the server, as an open descriptor, for the job's
    // printer and copies. The server's job number (non-zero) when it took the job; 0 when not
    // connected, for a failed job, or when the server refused it.
    int32_t SubmitJob(std::string_view documentName, PrintJob& job);
    // Drops this program's waiting jobs; the server's answer, 0 when not connected.
    int32_t CancelJob();
    // Lets this program's jobs go on without it (the program is closing); false when not
    // connected.
    bool ReleaseJobs();
    // -1.0 when not connected.
    double GetServerVersion();
    bool IsServerVersion1();
    bool HasPendingJobs() { return GetJobCount() != 0; }
    // This program's jobs the server still holds; 0 when not connected.
    int GetJobCount();

    PrintServerEventSink& Sink() { return *sink_; }
    // The unique bus name of the server connected to; empty when not connected.
    QString ServerName() const;

private:
    friend class PrintServerEvents;
    void Deliver(const QString& sender, const QString& signal, const QList<QVariant>& arguments);

    std::unique_ptr<PrintServerEventSink> sink_;
    int16_t jobValue_;
    QDBusConnection bus_;
    QString serviceName_;
    std::unique_ptr<PrintServerEvents> events_;
    std::unique_ptr<PrintServerDriver> driver_;
};
