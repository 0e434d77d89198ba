#pragma once

#include "Utility/IntRange.h"
#include "Utility/UT_PaperSize.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class BookWorkspaceInterface;
class ImpositionSettings;
class PrintQueueServer;
class PrintServerConnection;
class PrintSetup;
class UI_PrintDialog;
class UT_ProgressDialog;
class UI_PrinterList;
class WU_PrinterQuery;
struct UT_PaperSetup;

// File Print: from the book's print layout and the print dialog to a job on the printer, in a
// file, or with the print server. The steps are plain functions here, so that the print view of
// the main window only supplies the document and the windows.

// The string describing the print layout of the given layout type (the one the sheets are made
// by); 0 for a type without one.
uint32_t UI_PrintLayoutDescriptionId(int32_t layoutType);

// The help topic that explains the book's print layout; nothing when none matches.
std::optional<uint32_t> UI_PrintLayoutHelpContext(const ImpositionSettings& settings);
// Shows that topic; false when there is none or nothing was shown.
bool UI_ShowPrintLayoutHelp(const ImpositionSettings& settings);

// The printer's sheet, printable area and offsets, and its pixels per millimetre; A4 portrait
// and no offsets when it cannot be measured (no printer: printing to a file).
struct UI_PrinterMeasure {
    // Pixels per inch of a printer that names no resolution.
    static constexpr double kDefaultPixelsPerInch = 600.0;
    UT_PaperSize physical{UT_PaperSize::DefaultType, 0};
    UT_PaperSize printable{UT_PaperSize::DefaultType, 0};
    double offsetX = 0.0;
    double offsetY = 0.0;
    float pixelsPerMmX = static_cast<float>(kDefaultPixelsPerInch / 25.4);
    float pixelsPerMmY = static_cast<float>(kDefaultPixelsPerInch / 25.4);
};
UI_PrinterMeasure UI_MeasurePrinter(WU_PrinterQuery* query, const std::string& printer);

// A page number put into the range: below it the first page, above it the last.
int32_t UI_ClampPage(int32_t page, const IntRange& range);

// The sheets times copies a job of the page range makes with the layout: what the print server
// is told to expect.
int32_t UI_PrintJobTotal(const ImpositionSettings& settings, const UT_PaperSetup& setup,
                         int32_t pageCount, const IntRange& pages, int32_t copies);

// Whether the print server can take the job: connected already, or connected now to a server of
// the version this program works with. A server of another version, or none, is said once a run
// (whichever comes first); then false.
bool UI_PrintServerAvailable(PrintServerConnection* connection);
void UI_ResetPrintServerMessagesForTests();

// Closing the main window: when the print server still holds jobs of this program, asks
// whether to close anyway; Yes lets the jobs go on without the program, any other answer keeps
// it open (false).
bool UI_PrintServerAllowsClose(PrintServerConnection* connection);
// Drops this program's waiting jobs on the server; how many.
int32_t UI_CancelServerJobs(PrintServerConnection* connection);

// Whether printing to a file of this name writes a PDF (a name ending ".pdf" in any case)
// rather than the job's script.
bool UI_IsPdfFileName(const std::string& fileName);

// How a finished job reaches paper, tried in this order.
enum class UI_PrintRoute {
    File,           // into the file the person chose; nothing more
    PrintProcessor, // the script to a queue whose server renders it with our filter
    PrintServer,    // the script to our print server, which renders and queues it
    RenderHere,     // rendered to PDF here and sent to the queue
};
struct UI_RouteFacts {
    bool toFile = false;
    // The profile allows the script route for this printer, and its queue takes script.
    bool printProcessor = false;
    // The script draws pictures from the person's files. The queue's server runs our filter as
    // a user of its own, who may not read them: such a job is rendered here for that queue.
    bool scriptNamesFiles = false;
    // Asked only when the earlier routes do not apply: it may connect to the server.
    std::function<bool()> printServerAvailable;
};
UI_PrintRoute UI_ChooseRoute(const UI_RouteFacts& facts);

// What the profile says of the script route for a printer's driver: "Use RddPrint Processor",
// key "All" (default true), then the driver's own key with that as its default.
bool UI_UsePrintProcessor(const std::string& driverName);

// The progress of a job rendered here, in the progress dialog: "Printing page n of total" as
// each page starts, the bar at every tenth percent, and the person's abort answered.
class UI_PrintProgress {
public:
    static constexpr uint32_t kPageText = 10125;

    // The dialog is borrowed; shown with page 1.
    UI_PrintProgress(UT_ProgressDialog& dialog, int32_t total);
    // Told the percent of the page being rendered (0 when one starts); false to stop.
    bool operator()(int32_t percent);

private:
    UT_ProgressDialog& dialog_;
    int32_t total_;
    int32_t page_ = 0;
};

enum class UI_PrintOutcome { Cancelled, Printed, NotPrinted, WithPrintServer };

// Everything File Print needs from the program around it.
struct UI_PrintContext {
    BookWorkspaceInterface* book = nullptr;
    std::string title;
    int32_t currentPage = 1;
    bool authoring = false;
    // The application's printer setup, made by the first print when there is none.
    std::unique_ptr<PrintSetup>* setup = nullptr;
    UI_PrinterList* printers = nullptr;
    // Runs the print dialog (shown with the setup's values); true for OK.
    std::function<bool(UI_PrintDialog&)> runDialog;
    // The delivery: true for a file, with the file named there. The print options set it, the
    // print dialog's destination sets it again, and the view keeps that for the next print.
    bool toFile = false;
    std::string fileName;
    // Held by the program for the run ("Print Options"/"Show Print Help").
    bool* showPrintHelp = nullptr;
    bool printImageProxies = false;
    bool internalCropMarks = true;
    PrintServerConnection* server = nullptr;
    // The queues the job goes to when rendered here (CUPS in the program), and the progress
    // dialog shown meanwhile (none: no progress is shown).
    std::function<std::unique_ptr<PrintQueueServer>()> queues;
    std::function<std::unique_ptr<UT_ProgressDialog>()> makeProgress;
    // How printers are measured (CUPS in the program).
    WU_PrinterQuery* printerQuery = nullptr;
    // Set to the route the job took (when it got that far) and its sheets times copies.
    std::optional<UI_PrintRoute> route;
    int32_t jobTotal = 0;
    // The output colour mode and the calibration file the job was written with.
    int32_t jobColourMode = -1;
    std::string jobColourMap;
};

// The print command: the dialog prepared (pages clamped into the book, layout description,
// both-sides option), run, the job written through the book's layout and delivered by the first
// route that applies. Messages and status texts go through the application services.
UI_PrintOutcome UI_FilePrint(UI_PrintContext& context);

// The file a print to a file goes into unless the person names another: the book's title as a
// PDF in the home folder.
std::string UI_DefaultPrintFileName(const std::string& title);

// Runs the print dialog with the context's destination (the printer, or the file with its name)
// and takes the person's choice of destination back into the context; false when cancelled.
// A file is settled before it returns (UI_PrintFileTarget): the context then names the file to
// print into. When the person refuses the file, the dialog runs again with their name.
bool UI_RunPrintDialog(UI_PrintDialog& dialog, UI_PrintContext& context);

// Loads the dialog from the setup (made from the dialog's defaults when there is none), puts
// the pages into the book's range and the print layout's choices into the dialog.
void UI_PreparePrintDialog(UI_PrintDialog& dialog, UI_PrintContext& context, const IntRange& pages);
