/*
 * Answers whether the print server and a given queue take engine script, and sends a job's script
 * file there through SendToQueue.
 */
#include "pr/PrintProcessorInstaller.h"

#include "pr/CupsQueueServer.h"
#include "pr/PrintJob.h"

#include <algorithm>

PrintProcessorInstaller& PrintProcessorInstaller::Instance() {
    static CupsQueueServer server;
    // Holds a reference to `server`, which is built first and so destroyed last.
    static PrintProcessorInstaller installer(server);
    return installer;
}

bool PrintProcessorInstaller::IsInstalled() {
    if (!installed_) {
        // Only a positive answer is remembered, so a filter that goes away later is not noticed
        // here.
        installed_ = server_.AnyQueueTakes(kScriptFormat);
    }
    return installed_;
}

bool PrintProcessorInstaller::PrinterUsesProcessor(std::string_view printer) {
    std::vector<std::string> formats;
    return IsInstalled() && server_.DocumentFormats(printer, formats) == QueueLookup::Found &&
           std::find(formats.begin(), formats.end(), kScriptFormat) != formats.end();
}

// The job's script must already be closed, because the file is read by name.
bool PrintProcessorInstaller::SpoolFile(const PrintJob& job, std::string_view documentName,
                                        std::string_view printer) {
    const std::string name(documentName);
    lastError_ = SendToQueue(server_, {std::string(printer), job.ScriptFileName(),
                                       std::string(kScriptFormat), name, name, job.copies,
                                       std::string(job.outputColourMode.PrintColourMode())});
    return lastError_ == 0;
}
