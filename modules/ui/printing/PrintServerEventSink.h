#pragma once

#include <cstdint>
#include <string>

// What the print server reports about this program's jobs, passed on by the connection: the
// progress of the page being printed and the end of a job. The application's sink is the print
// job reporter.
class PrintServerEventSink {
public:
    virtual ~PrintServerEventSink() = default;

    virtual int OnPrintJobProgress(const std::string& jobName, int16_t percent) = 0;
    // `status` 0: the job printed; anything else: it did not, `errorText` saying why.
    virtual int OnPrintJobComplete(const std::string& jobName, int16_t status,
                                   const std::string& errorText) = 0;
};
