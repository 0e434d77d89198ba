/*
 * Writes a print job into an engine script file and then delivers that file along one of several
 * routes. The constructor stacks a file buffer, an output stream and a script writer; the block
 * and sheet methods write through Device(), and PrintPages hands the layout to PrintSheets with a
 * callback that draws a page. The delivery methods take that stack down with CloseScript before
 * the file is read by name. CloseScript keeps the outcome in failed_, so a later delivery or
 * status query still sees an earlier failure. The public fields and the device mode must be set
 * before WriteDeviceBlock.
 */
#include "pr/PrintJob.h"

#include "Utility/UT_PaperSetup.h"
#include "pr/PrintPageSource.h"
#include "pr/PrintProcessorInstaller.h"
#include "pr/PrintQueueServer.h"
#include "pr/PrintSheets.h"
#include "pr/PrivateTempFile.h"
#include "pr/ScriptFileBuffer.h"
#include "rd/ScriptWriterDevice.h"

#include <cassert>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

// unique_ptr skips its deleter for a null pointer, so fclose is not reached when fopen failed.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::string_view kPdfFormat = "application/pdf";

// The job's script writer, noting whether the script draws from files of the person's: a
// picture, or an engine document (whose own pictures are named by their paths).
class JobScriptWriter final : public ScriptWriterDevice {
public:
    // The flag is the job's own member, held by reference, because CloseScript destroys this
    // writer while NamesFiles() may still be asked afterwards.
    JobScriptWriter(std::ostream& out, bool& namesFiles)
        : ScriptWriterDevice(out), namesFiles_(namesFiles) {}
    void OpImage(std::string_view path, int32_t n, bool compose) override {
        namesFiles_ = true;
        ScriptWriterDevice::OpImage(path, n, compose);
    }
    void OpDocumentImage(RdDocumentHeader& document, int32_t n, bool compose) override {
        namesFiles_ = true;
        ScriptWriterDevice::OpDocumentImage(document, n, compose);
    }

private:
    bool& namesFiles_;
};

} // namespace

// Does not throw for a file that cannot be opened: the job is still built, and GetStatus reports
// the failure.
PrintJob::PrintJob(std::string scriptFileName, int32_t options)
    : fileName_(std::move(scriptFileName)) {
    int fd = -1;
    if (fileName_.empty()) {
        fd = MakePrivateTempFile("qmjob", ".qms", fileName_);
        // Set only when the file was really made, so the destructor does not unlink a name that
        // this job did not create.
        temporary_ = fd >= 0;
    } else {
        fd = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    buffer_ = std::make_unique<ScriptFileBuffer>(fd);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    if (fd < 0) {
        // With the stream bad from the start, formatted output is dropped and GetStatus answers
        // ScriptFailed; CloseScript later turns this into failed_.
        stream_->setstate(std::ios::badbit);
    }
    device_ = std::make_unique<JobScriptWriter>(*stream_, namesFiles_);
    device_->EnableComments(true);
    device_->SetOptions(options);
}

// The script is closed before its name is removed. A file the caller named stays on disk.
PrintJob::~PrintJob() {
    CloseScript();
    if (temporary_) {
        ::unlink(fileName_.c_str());
    }
}

// While the script is open the answer comes from the live stream and writer; after CloseScript
// both pointers are null and failed_ alone decides.
PrintJob::Status PrintJob::GetStatus() const {
    const bool broken = failed_ || (stream_ != nullptr && !stream_->good()) ||
                        (device_ != nullptr && device_->BlocksBroken());
    return broken ? Status::ScriptFailed : Status::Ok;
}

OutputDevice& PrintJob::Device() {
    assert(device_ != nullptr);
    return *device_;
}

// May be called repeatedly: once the stream is gone, a further call only repeats the recorded
// result. SubmitToPrintServer relies on this, as RenderScriptFile closes the script again.
bool PrintJob::CloseScript() {
    if (stream_ == nullptr) {
        return !failed_;
    }
    if (device_ != nullptr) {
        // The writer's verdict has to be saved before the writer is destroyed, or a wrongly nested
        // block would be forgotten.
        failed_ = failed_ || device_->BlocksBroken();
        device_->DetachStream();
        device_.reset();
    }
    stream_->flush();
    // The flush comes first so that a failed write of the last buffered text shows in good(). An
    // error from closing the file counts as a lost script too.
    if (!stream_->good() || !buffer_->Close()) {
        failed_ = true;
    }
    // The stream points at the buffer, so it goes first.
    stream_.reset();
    buffer_.reset();
    return !failed_;
}

PrintProcessorInstaller& PrintJob::Installer() const {
    return installer_ != nullptr ? *installer_ : PrintProcessorInstaller::Instance();
}

void PrintJob::SetDevMode(const DevModeBuffer& buffer) {
    devMode_ = buffer;
    hasDevMode_ = true;
}

std::string PrintJob::PrinterName() const {
    return deviceName.empty() ? devMode_.DeviceName() : deviceName;
}

// Needs an open script. The order matters to callers as well: a device mode set after this call
// reaches neither the block nor the print_direct choice.
void PrintJob::WriteDeviceBlock() {
    OutputDevice& device = Device();
    device.WriteHeader();
    device.BeginDevice(deviceClassName);
    if (!documentName.empty()) {
        device.SetDocumentName(documentName);
    }
    const std::pair<std::string_view, const std::string&> names[] = {
        {"device_name", deviceName},
        {"device_driver", driverName},
        {"device_port", portName},
        {"output_color_map", outputColourMap}};
    for (const auto& [key, value] : names) {
        if (!value.empty()) {
            device.SetStringParam(key, value);
        }
    }
    // A device mode replaces the dialog, antialias and device list entries; they are written only
    // without one.
    if (hasDevMode_) {
        device.WriteDevMode(devMode_.Bytes());
    } else {
        device.SetUsePrintDialog(usePrintDialog);
        if (antialias != 0) {
            device.SetAntialias(antialias);
        }
        deviceList.WriteAll(device);
    }
    device.SetColourSpace("RGB");
    device.SetDoubleParam("resolution_limit", resolution.DotsPerMillimetre());
    // True only with a device mode, and it asks the print server, so writing this block can
    // involve a server query.
    if (PrinterUsesPrintProcessor()) {
        device.SetIntParam("print_direct", 1);
    }
    device.SetIntParam("num_copies", copies);
    device.EndDevice();
}

void PrintJob::BeginDocument(double width, double height) {
    Device().BeginDocument(width, height);
}

void PrintJob::EndDocument() {
    Device().EndDocument();
    // The writer buffers its lines: a script that could not be written shows in the status
    // only once it has been pushed out.
    if (stream_ != nullptr) {
        stream_->flush();
    }
}

void PrintJob::BeginSheet(std::string_view name) {
    Device().BeginPage(name);
}

void PrintJob::EndSheet() {
    Device().EndPage();
}

void PrintJob::WriteComment(std::string_view text) {
    Device().WriteComment(text);
}

int32_t PrintJob::PrintPages(PrintPageSource& pages, const ImpositionSettings& settings,
                             const UT_PaperSetup& setup, int32_t pageCount, float xResolution,
                             float yResolution) {
    // The caller's setup is const, so the job's own sheet choice goes into a copy and overrides
    // whatever the setup held.
    UT_PaperSetup chosen = setup;
    chosen.sheetChoice = sheetChoice;
    const PrintPageQuality quality{resolution.GetIndex(), draft != 0, xResolution, yResolution};
    return PrintSheets::PrintPages(
        *this, settings, chosen, pageCount,
        [&](OutputDevice& device, int32_t page) { pages.DrawPage(device, page, quality); });
}

bool PrintJob::RenderScriptFile(const std::string& outputFile, ScriptOutputFormat format,
                                std::string& errorText, const RenderProgress& progress) {
    // The file is read back by name, so the buffered end of the script must be on disk before
    // fopen.
    if (!CloseScript()) {
        errorText = "the print job's script could not be written";
        return false;
    }
    const std::unique_ptr<std::FILE, FileClose> script(std::fopen(fileName_.c_str(), "rb"));
    if (script == nullptr) {
        errorText = "the print job's script could not be read";
        return false;
    }
    return RenderScriptToFile(script.get(), outputFile, format, errorText, progress,
                              outputColourMode.IsGreyscale() ? ScriptColours::Grey
                                                             : ScriptColours::AsDrawn);
}

bool PrintJob::SubmitToPrintServer(PrintQueueServer& server, std::string_view title,
                                   int32_t& message, std::string& errorText,
                                   const RenderProgress& progress) {
    // A job whose script already failed returns false with message still 0 and errorText
    // untouched; callers must check the result, not just the message.
    message = 0;
    if (GetStatus() != Status::Ok || !CloseScript()) {
        return false;
    }
    std::string pdf;
    const int fd = MakePrivateTempFile("qmprint", ".pdf", pdf);
    if (fd < 0) {
        message = kRenderFailedMessage;
        errorText = "there is no private folder for the printed file";
        return false;
    }
    ::close(fd);
    // The renderer gets the file by name, which is why the descriptor was closed above. A partly
    // written PDF is removed on failure.
    if (!RenderScriptFile(pdf, ScriptOutputFormat::Pdf, errorText, progress)) {
        ::unlink(pdf.c_str());
        message = kRenderFailedMessage;
        return false;
    }
    const std::string name(title);
    // The title serves as both job title and document name. SendToQueue answers 0 for success, so
    // message doubles as the result.
    message = SendToQueue(server, {PrinterName(), pdf, std::string(kPdfFormat), name, name, copies,
                                   std::string(outputColourMode.PrintColourMode())});
    // The server has its own copy now, or refused: either way the file is ours to remove.
    ::unlink(pdf.c_str());
    return message == 0;
}

int32_t PrintJob::SendScriptPassThrough(const PassThroughEscape& escape) {
    if (GetStatus() != Status::Ok || !CloseScript()) {
        return 0;
    }
    // Binary mode leaves the CR LF line ends as they are; SendLinesPassThrough strips and adds
    // them itself.
    std::ifstream script(fileName_, std::ios::binary);
    return script && SendLinesPassThrough(script, escape) ? 1 : 0;
}

// Opens the file anew, since the job's own descriptor was write-only; reading therefore starts at
// the first byte.
int PrintJob::OpenFinishedScript() {
    if (GetStatus() != Status::Ok || !CloseScript()) {
        return -1;
    }
    return ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
}

// Without a device mode the answer is false and the server is not asked, even when deviceName is
// filled.
bool PrintJob::PrinterUsesPrintProcessor() const {
    if (!hasDevMode_) {
        return false;
    }
    PrintProcessorInstaller& installer = Installer();
    return installer.IsInstalled() && installer.PrinterUsesProcessor(PrinterName());
}

int32_t PrintJob::SpoolRaw(std::string_view title, int32_t* error) {
    if (!PrinterUsesPrintProcessor()) {
        return 0;
    }
    PrintProcessorInstaller& installer = Installer();
    // The order of the tests is needed: SpoolFile reads the script by its name, so it may run only
    // after CloseScript has written everything out.
    const bool spooled = GetStatus() == Status::Ok && CloseScript() &&
                         installer.SpoolFile(*this, title, PrinterName());
    if (!spooled && error != nullptr) {
        *error = installer.LastError() != 0 ? installer.LastError() : SpoolMessage::kOpenFile;
    }
    return spooled ? 1 : 0;
}
