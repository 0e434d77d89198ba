#pragma once

#include "pr/ColourModeValue.h"
#include "pr/DevModeBuffer.h"
#include "pr/PassThroughLines.h"
#include "pr/PrintJobDeviceList.h"
#include "pr/PrintResolutionValue.h"
#include "pr/PrintSheets.h"
#include "pr/ScriptRender.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class ImpositionSettings;
class OutputDevice;
class PrintPageSource;
class PrintProcessorInstaller;
class PrintQueueServer;
class ScriptFileBuffer;
class ScriptWriterDevice;
struct UT_PaperSetup;

// One print job: an engine script file that describes every printed sheet (a device block for
// the printer, one document, one engine page per sheet, on it the pages the imposition places),
// then delivered along one route: the script itself to a queue whose server renders it with our
// filter, rendered here to PDF and sent to a queue, rendered here to a file, or passed line by
// line to a printer whose driver reads engine script.
class PrintJob : public PrintSheetWriter {
public:
    enum class Status : int32_t { Ok = 1, ScriptFailed = 3 };

    // Opens the script file for writing, lines ending in CR LF: the named file, or, when the
    // name is empty, a new temporary file in the user's private folder that the job removes when
    // it goes, however it was delivered. `options` is the page renderer's option word.
    PrintJob(std::string scriptFileName, int32_t options);
    ~PrintJob() override;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Filled by the print command before the device block is written.
    std::string deviceClassName;
    std::string deviceName;
    std::string driverName;
    std::string portName;
    std::string documentName;
    PrintJobDeviceList deviceList;
    int32_t antialias = 0;
    int32_t usePrintDialog = 0;
    // 0 all sheets, 1 odd-numbered sheets only, 2 even-numbered sheets only.
    int32_t sheetChoice = 0;
    int32_t draft = 0;
    PrintResolutionValue resolution{1};
    ColourModeValue outputColourMode;
    // The colour calibration file of the printer, when the settings name one.
    std::string outputColourMap;
    int32_t copies = 1;

    const std::string& ScriptFileName() const { return fileName_; }
    bool IsTemporary() const { return temporary_; }
    // Ok while every write went through; ScriptFailed once the file could not be opened, a
    // write failed (writing then goes on into nothing) or a block was opened or closed where
    // the language allows none (the engine would refuse the script).
    Status GetStatus() const;
    // The device the script is written through; only while the script is open.
    OutputDevice& Device() override;

    void SetDevMode(const DevModeBuffer& buffer);
    bool HasDevMode() const { return hasDevMode_; }
    // The queue the job is for: the device name, else the name in the device mode.
    std::string PrinterName() const;
    // The print-processor side the job asks and spools through; the process-wide one unless set.
    void SetPrintProcessor(PrintProcessorInstaller& installer) { installer_ = &installer; }

    void WriteDeviceBlock();
    void BeginDocument(double width, double height);
    void EndDocument();
    void BeginSheet(std::string_view name) override;
    void EndSheet() override;
    void WriteComment(std::string_view text) override;
    // Every sheet of the setup's page range that the sheet choice takes, through the layout of
    // the settings; a sheet whose slots hold only pages beyond the count is written empty.
    // Answers 1.
    int32_t PrintPages(PrintPageSource& pages, const ImpositionSettings& settings,
                       const UT_PaperSetup& setup, int32_t pageCount, float xResolution,
                       float yResolution);

    // Delivery. Each closes the script first; nothing more may be written afterwards.
    // Renders the script here into a PDF or PostScript file.
    [[nodiscard]] bool RenderScriptFile(const std::string& outputFile, ScriptOutputFormat format,
                                        std::string& errorText,
                                        const RenderProgress& progress = {});
    // Renders the script here to PDF and sends that to the job's queue with the copies and the
    // document name as title. False for a failed job, with `message` 15002 and the engine's text
    // when rendering failed, or the message of the failed sending step.
    [[nodiscard]] bool SubmitToPrintServer(PrintQueueServer& server, std::string_view title,
                                           int32_t& message, std::string& errorText,
                                           const RenderProgress& progress = {});
    // Line by line to a printer whose driver reads engine script. 1 when all was sent.
    int32_t SendScriptPassThrough(const PassThroughEscape& escape);
    // The finished script opened for reading, for a print server in another process: the
    // descriptor (close-on-exec, the caller closes it), or -1 for a failed job. The server
    // reads the file through it, so the job may still remove its temporary file when it goes.
    [[nodiscard]] int OpenFinishedScript();
    // Whether the script draws from files (pictures): a renderer that runs as another user, as a
    // print server's filter does, may not be allowed to read them.
    bool NamesFiles() const { return namesFiles_; }
    // Whether the job's printer (named by its device mode) takes engine script.
    bool PrinterUsesPrintProcessor() const;
    // The script itself to the job's printer, rendered there by our filter. 0 when the printer
    // takes no engine script (the error stays as it was); for a failed job or a failed step a
    // message goes to `error` when given.
    int32_t SpoolRaw(std::string_view title, int32_t* error);

    static constexpr int32_t kRenderFailedMessage = 15002;

private:
    // Lets go of the device and closes the file; false when anything written was lost.
    bool CloseScript();
    PrintProcessorInstaller& Installer() const;

    std::string fileName_;
    std::unique_ptr<ScriptFileBuffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    std::unique_ptr<ScriptWriterDevice> device_;
    bool temporary_ = false;
    bool failed_ = false;
    bool hasDevMode_ = false;
    bool namesFiles_ = false;
    DevModeBuffer devMode_;
    PrintProcessorInstaller* installer_ = nullptr;
};
