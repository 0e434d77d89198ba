#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class PrintQueueServer;

// The print server's object on the bus. Jobs wait in the order they came and are printed one
// at a time from the event loop: the script read through the descriptor the client sent,
// rendered to a private temporary PDF and sent to the printer's queue. A client is known by its
// unique bus name: only its own jobs are counted, cancelled or released for it, and only it is
// told of their progress and end.
class PrintServerService : public QDBusVirtualObject {
public:
    // Makes the queue server for each job (CUPS in the program).
    using QueueFactory = std::function<std::unique_ptr<PrintQueueServer>()>;

    PrintServerService(QDBusConnection bus, QueueFactory queues);
    ~PrintServerService() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The client's jobs still to print; a job being printed counts.
    int16_t JobCount(const QString& client) const;

    static constexpr double kVersion = 1.0;

private:
    struct Job {
        int32_t id = 0;
        QString client;
        bool released = false;
        QString document;
        int fd = -1;
        QString printer;
        int32_t copies = 1;
        // The job's "print-color-mode"; "monochrome" is rendered in grey.
        QString colourMode;
    };

    int32_t Submit(const QDBusMessage& message);
    int32_t Cancel(const QString& client);
    int32_t Release(const QString& client);
    void ScheduleNext();
    void PrintNext();
    void Progress(const Job& job, int16_t percent);
    void Complete(const Job& job, int16_t status, const std::string& errorText);

    QDBusConnection bus_;
    QueueFactory queues_;
    std::deque<Job> jobs_;
    bool printing_ = false;
    bool scheduled_ = false;
    int32_t nextId_ = 1;
};
