#pragma once

#include "ui/printing/PrintServerEventSink.h"

#include <cstdint>
#include <string>

class PrintServerConnection;

// Shows the print server's reports about this program's jobs in the main window's status bar,
// and drops the connection when the server holds nothing more of this program.
class UI_PrintJobReporter : public PrintServerEventSink {
public:
    // String numbers of the status texts.
    static constexpr uint32_t kProgressText = 10091;
    static constexpr uint32_t kPrintedText = 10092;
    static constexpr uint32_t kEndedWithMessageText = 10093;
    static constexpr uint32_t kNotPrintedText = 10063;

    // The connection whose server reports here; borrowed, may be null.
    void SetConnection(PrintServerConnection* connection) { connection_ = connection; }

    int OnPrintJobProgress(const std::string& jobName, int16_t percent) override;
    int OnPrintJobComplete(const std::string& jobName, int16_t status,
                           const std::string& errorText) override;

    int32_t PageBeingPrinted() const { return page_; }

    // The sheets times copies of the job last given to the server; 0 when none.
    static void SetJobPageCount(int32_t total);
    static int32_t JobPageCount();
    // Set while the server reports progress of a job.
    static bool IsPrinting();
    static void ResetForTests();

private:
    PrintServerConnection* connection_ = nullptr;
    std::string jobText_;
    int32_t page_ = 1;
    int32_t lastPercent_ = -1;
};
