#include "ui/printing/UI_PrintJobReporter.h"

#include "Utility/UT_Messages.h"
#include "ui/printing/PrintServerConnection.h"

namespace {

int32_t g_jobTotal = 0;
bool g_printing = false;

} // namespace

int UI_PrintJobReporter::OnPrintJobProgress(const std::string& jobName, int16_t percent) {
    jobText_ = jobName;
    ShowStatusMessage(kProgressText, jobName.c_str(), page_, g_jobTotal,
                      static_cast<int32_t>(percent));
    g_printing = true;
    // Only a rise to 100 finishes a page: the server may repeat its last report.
    if (percent == 100 && lastPercent_ < 100) {
        ++page_;
    }
    lastPercent_ = percent;
    return 0;
}

int UI_PrintJobReporter::OnPrintJobComplete(const std::string& jobName, int16_t status,
                                            const std::string& errorText) {
    if (status != 0) {
        // A job that did not print is never reported as printed.
        const std::string why =
            !errorText.empty() ? errorText : FormatResourceString(kNotPrintedText).value_or("");
        ShowStatusMessage(kEndedWithMessageText, jobName.c_str(), why.c_str());
    } else if (!errorText.empty()) {
        ShowStatusMessage(kEndedWithMessageText, jobName.c_str(), errorText.c_str());
    } else {
        ShowStatusMessage(kPrintedText, jobName.c_str());
    }
    page_ = 1;
    g_jobTotal = 0;
    lastPercent_ = -1;
    jobText_.clear();
    g_printing = false;
    // The server drops a job before it reports its end, so the job that just ended is no longer
    // counted: the connection goes once nothing else of this program is left, and a second job
    // still waiting keeps it (and its events).
    if (connection_ != nullptr && connection_->GetJobCount() == 0) {
        connection_->Disconnect();
    }
    return 0;
}

void UI_PrintJobReporter::SetJobPageCount(int32_t total) {
    g_jobTotal = total;
}

int32_t UI_PrintJobReporter::JobPageCount() {
    return g_jobTotal;
}

bool UI_PrintJobReporter::IsPrinting() {
    return g_printing;
}

void UI_PrintJobReporter::ResetForTests() {
    g_jobTotal = 0;
    g_printing = false;
}
