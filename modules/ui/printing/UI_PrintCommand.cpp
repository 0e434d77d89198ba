/*
 * Carries a print command from the dialog to its outcome. UI_FilePrint prepares the dialog and the
 * print setup, runs the dialog, measures the printer, writes the book into a PrintJob, then picks
 * one of four routes: a file, the print processor, the print server, or rendering here for a print
 * queue. The context carries the choices and the job's totals between these steps, and the setup
 * it points to outlasts the command, so the next print starts from it. The remaining functions
 * answer the questions of the route, the help and the closing of the program.
 */
#include "ui/printing/UI_PrintCommand.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Items/ImpositionSettings.h"
#include "Imposition/ImpositionLayout.h"
#include "Unit/MeasureUnit.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_PaperSetup.h"
#include "Utility/UT_ProgressDialog.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/BookPageSource.h"
#include "pr/PrintJob.h"
#include "pr/PrintQueueServer.h"
#include "pr/PrintSetup.h"
#include "ui/kit/UI_Profile.h"
#include "ui/printing/PrintServerConnection.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintJobReporter.h"
#include "ui/printing/UI_PrintToFileDialog.h"

#include <QDir>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <unistd.h>

namespace {

constexpr uint32_t kReadyText = 10018;
constexpr uint32_t kPreparingText = 10061;
constexpr uint32_t kPrintedText = 10062;
constexpr uint32_t kNotPrintedText = 10063;
constexpr uint32_t kAbortedMessage = 10124;
constexpr uint32_t kPendingJobsQuestion = 10094;
constexpr uint32_t kCancellingText = 10095;
constexpr uint32_t kAskingServerText = 10096;
constexpr uint32_t kOtherVersionMessage = 15016;
constexpr uint32_t kNoServerMessage = 15017;
constexpr uint32_t kPrinterNotListedMessage = 15067;
constexpr std::string_view kPrintProcessorSection = "Use RddPrint Processor";
constexpr std::string_view kAllPrinters = "All";
constexpr std::string_view kDeviceClass = "gdi_print";

// One flag for both server messages: once either has been shown, neither is shown again in this
// run of the program.
bool g_serverMessageShown = false;

// The book's print layout, on an A4 portrait sheet when there is no book.
ImpositionSettings ReadPrintLayout(const BookWorkspaceInterface* book) {
    // The default sheet stays in place only without a book, since the book fills the settings in
    // otherwise.
    ImpositionSettings settings{UT_PaperSize(UT_PaperSize::DefaultType, 0)};
    if (book != nullptr) {
        book->GetImpositionSettings(settings);
    }
    return settings;
}

} // namespace

// Opens the printer and reads its page, printable area, offsets and resolution. A null query or a
// printer that cannot be opened ends it early, so callers must expect a measure that was never
// filled in.
UI_PrinterMeasure UI_MeasurePrinter(WU_PrinterQuery* query, const std::string& printer) {
    UI_PrinterMeasure measure;
    WU_DeviceContext device;
    if (query == nullptr || !device.OpenPrinter(printer, *query).IsOk() ||
        !device.GetPhysicalPage(measure.physical).IsOk()) {
        return measure;
    }
    // The result is not checked: a printer that gives no printable size is still measured for the
    // rest.
    device.GetPrintableSize(measure.printable);
    if (!device.GetPrintOffsetX(measure.offsetX).IsOk() ||
        !device.PixelsToLengthY(device.Metrics().physicalOffsetY, measure.offsetY).IsOk() ||
        !device.SetUnit(MeasureUnit(MeasureUnit::Millimetre)).IsOk()) {
        // A fresh measure drops the sizes already read, so that a page size is never handed on
        // without its offsets and resolution.
        return UI_PrinterMeasure();
    }
    // Read only after the unit was set to millimetres above.
    measure.pixelsPerMmX = device.PixelsPerMmX();
    measure.pixelsPerMmY = device.PixelsPerMmY();
    return measure;
}

namespace {

// The progress dialog of a job rendered here, when the context makes one, told of each page.
class RenderWithProgress {
public:
    // The dialog appears as soon as this object is made, and context.jobTotal must already be set,
    // as the page text shows it. Without a dialog the job renders silently and cannot be cancelled
    // here.
    explicit RenderWithProgress(UI_PrintContext& context)
        : dialog_(context.makeProgress ? context.makeProgress() : nullptr) {
        if (dialog_ != nullptr) {
            progress_.emplace(*dialog_, context.jobTotal);
        }
    }
    RenderProgress Progress() {
        // The callback holds a pointer to this object, which must therefore outlive the render.
        // False asks the render to stop; without a dialog the answer is always true.
        return [this](int32_t percent) { return !progress_ || (*progress_)(percent); };
    }
    bool Aborted() const { return dialog_ != nullptr && dialog_->IsAborted(); }

private:
    // Declared before progress_, which keeps a reference to the dialog: members are destroyed in
    // reverse order, so the dialog goes last.
    std::unique_ptr<UT_ProgressDialog> dialog_;
    std::optional<UI_PrintProgress> progress_;
};

// The job rendered here into the PDF file; a file the render left unfinished is removed, as a
// person would take it for the book.
bool RenderIntoPdfFile(PrintJob& job, const std::string& file, UI_PrintContext& context) {
    RenderWithProgress render(context);
    std::string errorText;
    if (job.RenderScriptFile(file, ScriptOutputFormat::Pdf, errorText, render.Progress())) {
        return true;
    }
    // The error code form keeps a file that is missing or cannot be removed from throwing; the
    // message below is shown either way.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    // A cancelled render also returns false, so the dialog is asked which of the two it was; the
    // person's own cancelling is not reported as a failure.
    if (render.Aborted()) {
        ShowInfoMessage(kAbortedMessage);
    } else {
        ShowInfoMessage(PrintJob::kRenderFailedMessage, errorText.c_str());
    }
    return false;
}

// The device mode a job prints with: the set-up's, or a fresh one for the printer, resolved
// against the print server's list so that the printer's own defaults (paper, sides, colour,
// resolution) go into it. The photo and fluorescent calibrations keep it as the dialog made
// it. A printer the server does not list is said, and printed to as it is; with no printer at
// all (printing to a file on a machine without printers) there is nothing to resolve.
DevModeBuffer JobDevMode(const PrintSetup& setup, const std::string& printer,
                         WU_PrinterQuery* printers) {
    // Works on a setup of its own, so that resolving the printer leaves the person's setup as it
    // was.
    PrintSetup printing;
    printing.CopyFrom(setup);
    if (printing.GetDevModeBuffer().IsEmpty()) {
        printing.ReplaceDevMode(DevModeBuffer::ForPrinter(printer, {}));
    }
    if (printers != nullptr && printing.calibration.GetMode() == ColourCalibration::Colour &&
        !printer.empty()) {
        int32_t found = 0;
        printing.QueryPrinters({}, printer, {}, found, *printers);
        if (found == 0) {
            ShowInfoMessage(kPrinterNotListedMessage);
        }
    }
    DevModeBuffer mode = printing.GetPrintServerLink().GetDevMode();
    // Applied last, so that the job's colour choice wins over the printer's default resolved
    // above. A value of 0 means no choice and leaves the mode alone.
    if (const int32_t colour = setup.outputColourMode.DevModeColour(); colour != 0) {
        (void)mode.SetField(DevModeField::Colour, colour);
    }
    return mode;
}

// The printer's driver name as the spooler gives it, else the printer's own name.
std::string DriverNameOf(WU_PrinterQuery* printers, const std::string& printer) {
    WU_PrinterDriver driver;
    if (printers == nullptr || !printers->DriverInfo(printer, driver).IsOk()) {
        // Replaces whatever the failed query may have left, so the settings are looked up under
        // the printer's own name.
        driver.name = printer;
    }
    return driver.name;
}

// The calibration file the settings name for the driver in the setup's calibration mode;
// empty when they name none.
std::string CalibrationFileOf(const PrintSetup& setup, const std::string& driverName) {
    std::string file;
    if (!driverName.empty()) {
        (void)setup.calibration.LookupCalibrationFile(UI_Profile().Settings(), driverName, file);
    }
    return file;
}

} // namespace

bool UI_IsPdfFileName(const std::string& fileName) {
    // Only the last extension counts, in any case of letters: "Book.PDF" is a PDF file,
    // "book.pdf.ps" is not, nor is a file named just ".pdf", which has no extension.
    std::string extension = std::filesystem::path(fileName).extension().string();
    // Taken as unsigned char because tolower is undefined for negative values, which bytes beyond
    // ASCII can have in a plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pdf";
}

uint32_t UI_PrintLayoutDescriptionId(int32_t layoutType) {
    // Indexed by layout type, so the order of the entries matters: type 0 gives 15081, type 3
    // gives 15061 and type 11 gives 15087. A type of -1 or 12 gives 0, which the caller takes as
    // no description.
    static constexpr uint32_t kIds[] = {15081, 15064, 15065, 15061, 15062, 15063,
                                        15066, 15083, 15084, 15085, 15086, 15087};
    return layoutType >= 0 && layoutType < static_cast<int32_t>(std::size(kIds)) ? kIds[layoutType]
                                                                                 : 0;
}

// Picks the help topic by the first rule that fits, so the order of the tests is part of the
// result. The mirror mode decides first, together with the sheet type or the odd-sheet setting;
// the layout type is looked at only when none of those rules applied.
std::optional<uint32_t> UI_PrintLayoutHelpContext(const ImpositionSettings& settings) {
    const int32_t kind = settings.GetMirrorMode();
    const int32_t variant = settings.GetTurnOddSheets();
    const int32_t type = settings.GetLayoutType();
    const int32_t firstFlag = settings.GetAreaMode();
    const int32_t pageType = settings.GetSheet().GetType();
    // Stands before the layout type: with mirror mode 0 and sheet type 5, layout type 4 gives 127
    // and not 118.
    if (kind == 0 && (pageType == 5 || pageType == 0)) {
        return 127;
    }
    if (kind == 3 && variant == 0) {
        return 114;
    }
    if (kind == 3 && variant == 1) {
        return 115;
    }
    // Mirror mode 3 with an odd-sheet value other than 0 or 1 matches no case here and goes on to
    // the layout type, as mode 0 does.
    switch (kind) {
    case 1:
        return 123;
    case 2:
        return 124;
    case 6:
        return 126;
    case 4:
        return 116;
    default:
        break;
    }
    if (type == 1 || type == 11) {
        return 127;
    }
    if (type == 4) {
        return 118;
    }
    if (type == 5) {
        return 121;
    }
    if (type == 9) {
        return firstFlag != 0 ? 119 : 125;
    }
    if (type == 0 && variant == 1) {
        return 122;
    }
    if (type == 0 && variant == 0) {
        return 120;
    }
    // Reached for the layout types without a topic, and for type 0 when the odd-sheet value is
    // neither 0 nor 1; no help is opened then.
    return std::nullopt;
}

bool UI_ShowPrintLayoutHelp(const ImpositionSettings& settings) {
    const std::optional<uint32_t> context = UI_PrintLayoutHelpContext(settings);
    return context && UT_ShowHelp(UT_HelpCommand::Context, *context);
}

int32_t UI_ClampPage(int32_t page, const IntRange& range) {
    // In a range of 1 to 10, page 12 gives 10 and page 0 gives 1. The minimum is tested first, so
    // a range whose minimum lies above its maximum still gives one of its two ends.
    return page < range.minimum ? range.minimum : page > range.maximum ? range.maximum : page;
}

int32_t UI_PrintJobTotal(const ImpositionSettings& settings, const UT_PaperSetup& setup,
                         int32_t pageCount, const IntRange& pages, int32_t copies) {
    // Counts sheets as the layout makes them, not book pages, and multiplies by the copies: sheets
    // 2 to 5 in 3 copies make 4 * 3 = 12. Without a layout each page counts as a sheet.
    const std::unique_ptr<ImpositionLayout> layout =
        ImpositionLayout::Create(settings, setup, pageCount);
    const IntRange sheets = layout != nullptr ? layout->GetSheetRange(pages) : pages;
    return (sheets.maximum - sheets.minimum + 1) * copies;
}

bool UI_PrintServerAvailable(PrintServerConnection* connection) {
    if (connection == nullptr) {
        return false;
    }
    // No version test is needed here, because a connection made below is kept only when its
    // version fits.
    if (connection->IsConnected()) {
        return true;
    }
    bool versionIs1 = false;
    const bool connected = connection->Connect(versionIs1);
    if (connected && versionIs1) {
        return true;
    }
    if (connected) {
        // Left connected, a server this program cannot work with would pass as available on
        // the next print.
        connection->Disconnect();
    }
    if (!g_serverMessageShown) {
        g_serverMessageShown = true;
        ShowInfoMessage(connected ? kOtherVersionMessage : kNoServerMessage);
    }
    return false;
}

void UI_ResetPrintServerMessagesForTests() {
    g_serverMessageShown = false;
}

// Asks only when the server still holds jobs of this program. Yes releases them, so that they
// print without it; No leaves them as they are and keeps the program open. With no connection
// nothing is asked of the person or the server.
bool UI_PrintServerAllowsClose(PrintServerConnection* connection) {
    if (connection == nullptr || !connection->IsConnected()) {
        return true;
    }
    ShowStatusMessage(kAskingServerText);
    bool mayClose = true;
    if (connection->HasPendingJobs()) {
        mayClose = AskYesNo(kPendingJobsQuestion) == UT_MessageAnswer::Yes;
        if (mayClose) {
            connection->ReleaseJobs();
        }
    }
    ShowStatusMessage(kReadyText);
    return mayClose;
}

// The number the server answers is passed on; without a server it is 0, and the status line still
// returns to its ready text.
int32_t UI_CancelServerJobs(PrintServerConnection* connection) {
    ShowStatusMessage(kCancellingText);
    const int32_t cancelled = connection != nullptr ? connection->CancelJob() : 0;
    ShowStatusMessage(kReadyText);
    return cancelled;
}

// A file comes before every printer route, and the print processor before the server. The server's
// state is a function and not a flag because asking may start the server, wait for it and show a
// message, which must not happen when an earlier route already fits.
UI_PrintRoute UI_ChooseRoute(const UI_RouteFacts& facts) {
    if (facts.toFile) {
        return UI_PrintRoute::File;
    }
    if (facts.printProcessor) {
        // A queue that takes script prints what our filter makes of it, PDF, as well.
        return facts.scriptNamesFiles ? UI_PrintRoute::RenderHere : UI_PrintRoute::PrintProcessor;
    }
    if (facts.printServerAvailable && facts.printServerAvailable()) {
        return UI_PrintRoute::PrintServer;
    }
    return UI_PrintRoute::RenderHere;
}

bool UI_UsePrintProcessor(const std::string& driverName) {
    const UI_Profile profile;
    // The general entry is the default for the driver's own: with "All" off and the driver's entry
    // on, that driver uses the processor. With neither entry present the answer is yes.
    const bool all = profile.GetProfileBool(kPrintProcessorSection, kAllPrinters, true);
    return driverName.empty() ? all
                              : profile.GetProfileBool(kPrintProcessorSection, driverName, all);
}

UI_PrintProgress::UI_PrintProgress(UT_ProgressDialog& dialog, int32_t total)
    : dialog_(dialog), total_(total) {
    // Shows page 1 before the first report arrives; the missing text of an absent resource becomes
    // an empty one.
    dialog_.SetText(FormatResourceString(kPageText, 1, total_).value_or(""));
}

bool UI_PrintProgress::operator()(int32_t percent) {
    // The page number is not passed in: a report of 0 percent counts as the start of the next
    // page, so the render must report 0 once for each page.
    if (percent == 0) {
        ++page_;
        dialog_.SetText(FormatResourceString(kPageText, page_, total_).value_or(""));
    }
    // Polled on every report, so cancelling does not have to wait for the next shown step.
    const bool aborted = dialog_.PollCancel();
    // The bar moves only in tens: 37 is passed over, 40 is shown, and the 0 of a new page sets it
    // back.
    if (percent % 10 == 0) {
        dialog_.SetPercent(percent);
    }
    return !aborted;
}

std::string UI_DefaultPrintFileName(const std::string& title) {
    std::string name = title.empty() ? std::string("print") : title;
    // A title is no path: its separators would name folders.
    std::replace(name.begin(), name.end(), '/', '-');
    return (std::filesystem::path(QDir::homePath().toStdString()) / (name + ".pdf")).string();
}

// Runs the dialog until the person leaves it, prints to a printer, or settles on a file. The
// choices go into the context on each round, so a file name given before a final cancel remains
// there.
bool UI_RunPrintDialog(UI_PrintDialog& dialog, UI_PrintContext& context) {
    dialog.toFile = context.toFile;
    dialog.fileName =
        context.fileName.empty() ? UI_DefaultPrintFileName(context.title) : context.fileName;
    for (;;) {
        // A context without a dialog runner counts as cancelled, so nothing is printed unasked.
        if (!context.runDialog || !context.runDialog(dialog)) {
            return false;
        }
        context.toFile = dialog.toFile;
        context.fileName = dialog.fileName;
        if (!context.toFile) {
            return true;
        }
        // No to replacing a file, or the file chooser left, is the person's own choice: the
        // dialog comes back with the name they gave, to give another.
        if (const std::optional<std::string> target = UI_PrintFileTarget(context.fileName)) {
            context.fileName = *target;
            return true;
        }
    }
}

// Makes the dialog and the setup agree before the dialog opens: a setup from an earlier print
// fills the dialog, while on the first print the dialog's defaults make the setup. After this call
// the setup exists, which UI_FilePrint relies on.
void UI_PreparePrintDialog(UI_PrintDialog& dialog, UI_PrintContext& context,
                           const IntRange& pages) {
    std::unique_ptr<PrintSetup>& setup = *context.setup;
    const bool hadSetup = setup != nullptr;
    if (hadSetup) {
        dialog.LoadFromSetup(*setup, true, true);
    } else {
        dialog.GetDefaults();
    }
    // The remembered pages may come from a longer book: with pages 1 to 10, a remembered 3 to 40
    // becomes 3 to 10.
    const int32_t from = UI_ClampPage(dialog.values.fromPage, pages);
    const int32_t to = UI_ClampPage(dialog.values.toPage, pages);
    if (!hadSetup) {
        setup = dialog.MakeDefaultSetup();
        dialog.StoreToSetup(*setup, true);
    }
    // Written after the setup was made or stored, so that the clamped pages stand whatever the
    // dialog put there.
    setup->firstPage = from;
    setup->lastPage = to;
    setup->lowestPage = pages.minimum;
    setup->highestPage = pages.maximum;

    const ImpositionSettings settings = ReadPrintLayout(context.book);
    const std::unique_ptr<ImpositionLayout> layout =
        ImpositionLayout::Create(settings, UT_PaperSetup(), pages.maximum);
    // The choice is offered only when the layout supports it and the area mode is 1; a book that
    // gives no layout never offers it.
    dialog.bothSidesEnabled =
        layout != nullptr && layout->OffersTwoSided() != 0 && settings.GetAreaMode() == 1;
    if (!dialog.bothSidesEnabled) {
        // With the choice not offered, the value is settled here and replaces what an earlier
        // print left in the setup.
        setup->twoSided = layout != nullptr && layout->IsOneSided() == 0 ? 0 : 1;
    }
    // Said of the layout the sheets are made by, whatever the book's other layout fields hold.
    const uint32_t description = UI_PrintLayoutDescriptionId(settings.GetLayoutType());
    dialog.layoutDescription =
        description != 0 ? FormatResourceString(description).value_or("") : std::string();
}

// Runs the whole command. context.printers and context.setup must be set, as both are used
// unchecked; the book, the server, the printer query and the help flag may be null.
UI_PrintOutcome UI_FilePrint(UI_PrintContext& context) {
    const int32_t pageCount =
        context.book != nullptr ? static_cast<int32_t>(context.book->GetPageCount()) : 0;
    const IntRange pages(1, pageCount);
    UI_PrintDialog dialog(false, *context.printers);
    UI_PreparePrintDialog(dialog, context, pages);

    ImpositionSettings settings = ReadPrintLayout(context.book);
    if (!context.authoring && context.showPrintHelp != nullptr && *context.showPrintHelp) {
        UI_ShowPrintLayoutHelp(settings);
    }
    dialog.showPrintHelp = context.showPrintHelp != nullptr && *context.showPrintHelp ? 1 : 0;
    PrintSetup& setup = **context.setup;
    // The dialog shows what the setup holds, the clamped pages among them.
    dialog.LoadFromSetup(setup, true, true);
    // Cancelling returns before anything is stored, so the person's edits in the dialog reach
    // neither the setup nor the help flag.
    if (!UI_RunPrintDialog(dialog, context)) {
        return UI_PrintOutcome::Cancelled;
    }
    dialog.StoreToSetup(setup, true);
    if (context.showPrintHelp != nullptr) {
        *context.showPrintHelp = dialog.showPrintHelp != 0;
    }

    IntRange range(1, pageCount);
    // Clamped again, because the person may have typed any numbers since the dialog was prepared.
    // With neither flag set the whole book is printed.
    if ((dialog.values.flags & PrintDialogValues::kPageNumbers) != 0) {
        range = IntRange(UI_ClampPage(dialog.values.fromPage, pages),
                         UI_ClampPage(dialog.values.toPage, pages));
    } else if ((dialog.values.flags & PrintDialogValues::kSelection) != 0) {
        // A selection stands for the current page alone.
        range = IntRange(context.currentPage, context.currentPage);
    }
    const std::string printer = dialog.ChosenPrinter();
    const UI_PrinterMeasure measure = UI_MeasurePrinter(context.printerQuery, printer);

    UT_PaperSetup record;
    record.physicalPage = measure.physical;
    record.printableArea = measure.printable;
    record.printOffsetX = measure.offsetX;
    record.printOffsetY = measure.offsetY;
    record.pageRange = range;
    record.sheetChoice = UI_PrintDialog::SheetChoiceOf(dialog.oddEven);
    record.copies = dialog.values.copies;
    record.dialogOption = dialog.printToFile;
    record.draft = dialog.draft;
    record.collate = 0;
    record.printerMarks = dialog.printerMarks;
    // Marks inside the page are the corner ticks drawn along its edges (a mark style other than
    // 0); outside it, the crop marks around it.
    record.markStyle = context.internalCropMarks ? 1 : 0;
    record.twoSided = dialog.bothSides;

    // The dialog settled the file (an existing one agreed to be replaced).
    const std::string outputFile = context.toFile ? context.fileName : std::string();
    // A PDF file is rendered from the job's script, which then goes into a temporary file.
    const bool pdfFile = context.toFile && UI_IsPdfFileName(outputFile);

    ShowStatusMessage(kPreparingText);
    const std::string driverName = DriverNameOf(context.printerQuery, printer);
    PrintJob job(pdfFile ? std::string() : outputFile, context.printImageProxies ? 1 : 0);
    bool printed = false;
    bool withServer = false;
    // A job that could not be set up skips both blocks and ends as not printed.
    if (job.GetStatus() == PrintJob::Status::Ok) {
        job.documentName = context.title;
        job.deviceClassName = std::string(kDeviceClass);
        job.deviceName = printer;
        job.copies = dialog.values.copies;
        job.sheetChoice = record.sheetChoice;
        job.draft = dialog.draft;
        job.resolution = setup.resolution;
        job.outputColourMode = setup.outputColourMode;
        job.outputColourMap = CalibrationFileOf(setup, driverName);
        // Kept in the context because the job itself is gone when this function returns.
        context.jobColourMode = job.outputColourMode.GetValue();
        context.jobColourMap = job.outputColourMap;
        job.SetDevMode(JobDevMode(setup, printer, context.printerQuery));
        job.WriteDeviceBlock();
        job.BeginDocument(measure.physical.GetWidth(), measure.physical.GetHeight());
        // Without a book the document is still begun and ended, but has no pages.
        if (context.book != nullptr) {
            BookPageSource source(*context.book, MeasureUnit(MeasureUnit::Millimetre));
            job.PrintPages(source, settings, record, pageCount, measure.pixelsPerMmX,
                           measure.pixelsPerMmY);
        }
        job.EndDocument();
    }
    // Tested again, as writing the pages can fail after a good start; a broken script is never
    // sent on any route.
    if (job.GetStatus() == PrintJob::Status::Ok) {
        // Set before the route is taken: the progress dialog and the job reporter both read it.
        context.jobTotal =
            UI_PrintJobTotal(settings, record, pageCount, range, dialog.values.copies);
        UI_RouteFacts facts;
        facts.toFile = context.toFile;
        // Evaluated from left to right: a file never asks about the processor, and the job is
        // asked about the printer only when the settings allow it.
        facts.printProcessor =
            !context.toFile && UI_UsePrintProcessor(driverName) && job.PrinterUsesPrintProcessor();
        facts.scriptNamesFiles = job.NamesFiles();
        // Called only within UI_ChooseRoute, so the captured context is still alive.
        facts.printServerAvailable = [&] { return UI_PrintServerAvailable(context.server); };
        const UI_PrintRoute route = UI_ChooseRoute(facts);
        context.route = route;
        switch (route) {
        case UI_PrintRoute::File: {
            if (pdfFile) {
                printed = RenderIntoPdfFile(job, outputFile, context);
                break;
            }
            // Printed only when the whole script reached the file.
            const int fd = job.OpenFinishedScript();
            // A descriptor is the proof that the script is complete; it is not read here, only
            // closed.
            printed = fd >= 0;
            if (fd >= 0) {
                ::close(fd);
            }
            break;
        }
        case UI_PrintRoute::PrintProcessor: {
            int32_t error = 0;
            printed = job.SpoolRaw(context.title, &error) == 1;
            // An error of 0 means there is no message to show, and the status line alone then says
            // that the job was not printed.
            if (!printed && error != 0) {
                ShowErrorMessage(static_cast<uint32_t>(error));
            }
            break;
        }
        case UI_PrintRoute::PrintServer:
            withServer = true;
            // Set before the job is handed over, as the server may report progress as soon as it
            // has it.
            UI_PrintJobReporter::SetJobPageCount(context.jobTotal);
            // The server pointer cannot be null here: this route is chosen only after
            // UI_PrintServerAvailable answered true for it.
            if (context.server->SubmitJob(context.title, job) == 0) {
                ShowErrorMessage(kNotPrintedText);
                ShowStatusMessage(kReadyText);
            }
            break;
        case UI_PrintRoute::RenderHere: {
            int32_t message = 0;
            std::string errorText;
            const std::unique_ptr<PrintQueueServer> queues =
                context.queues ? context.queues() : nullptr;
            RenderWithProgress render(context);
            // Without a queue server nothing is submitted and no message is set, so the job ends
            // as not printed.
            if (queues != nullptr) {
                printed = job.SubmitToPrintServer(*queues, context.title, message, errorText,
                                                  render.Progress());
            }
            // Asked first, so that a cancelled job gets only the message about cancelling, even
            // when the submission also set an error.
            if (render.Aborted()) {
                ShowInfoMessage(kAbortedMessage);
            } else if (!printed && message == PrintJob::kRenderFailedMessage) {
                ShowInfoMessage(PrintJob::kRenderFailedMessage, errorText.c_str());
            } else if (!printed && message != 0) {
                ShowErrorMessage(static_cast<uint32_t>(message));
            }
            break;
        }
        }
    }
    // The server prints on its own time, so whether the job printed is not known here and the
    // status line must not claim either.
    if (withServer) {
        return UI_PrintOutcome::WithPrintServer;
    }
    ShowStatusMessage(printed ? kPrintedText : kNotPrintedText);
    return printed ? UI_PrintOutcome::Printed : UI_PrintOutcome::NotPrinted;
}
