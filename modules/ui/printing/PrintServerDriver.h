#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>

// The calls of the print server over the bus, each sent to the unique name the server had when
// the connection was made: a server that leaves and another that takes the well-known name is
// not talked to. A call that fails (no answer, an error, a reply of the wrong form) yields 0.
class PrintServerDriver {
public:
    PrintServerDriver(QDBusConnection bus, QString uniqueName);

    const QString& UniqueName() const { return uniqueName_; }
    QDBusConnection& Bus() { return bus_; }

    // 0.0 when the call fails.
    double Version();
    int32_t SubmitJob(const QString& document, int scriptFd, const QString& printer, int32_t copies,
                      int16_t jobValue, const QString& colourMode);
    int16_t JobCount();
    int32_t CancelJobs();
    int32_t ReleaseJobs();

private:
    QDBusConnection bus_;
    QString uniqueName_;
};
