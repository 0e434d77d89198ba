#pragma once

#include <cstdint>
#include <string_view>

class PrintJob;
class PrintQueueServer;

// The print server's side of printing engine script. Our filter program, its MIME type and its
// conversion rule are installed with the program (CMake install rules) into the CUPS server's
// folders; the program itself never installs anything nor changes a queue. This asks the server
// whether the filter is there, whether a queue takes engine script, and sends a job's script to
// such a queue.
class PrintProcessorInstaller {
public:
    // The MIME type of engine script, as our .types file names it.
    static constexpr std::string_view kScriptFormat = "application/vnd.quillmark-script";

    explicit PrintProcessorInstaller(PrintQueueServer& server) : server_(server) {}

    // The one for the default print server, made when first asked for; it lives until exit.
    static PrintProcessorInstaller& Instance();

    // True once some queue of the server has taken engine script; a failed search is repeated
    // at the next question.
    bool IsInstalled();
    // Whether the queue takes engine script (its server then has our filter).
    bool PrinterUsesProcessor(std::string_view printer);
    // Sends the job's script file, unchanged, to the printer as engine script, titled with the
    // document name. False with LastError set to the message of the failed step.
    bool SpoolFile(const PrintJob& job, std::string_view documentName, std::string_view printer);
    // The message of the last failed SpoolFile; 0 after a success.
    int32_t LastError() const { return lastError_; }

private:
    PrintQueueServer& server_;
    bool installed_ = false;
    int32_t lastError_ = 0;
};
