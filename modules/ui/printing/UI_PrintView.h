#pragma once

#include "ui/document/UI_BookDocViews.h"
#include "ui/printing/UI_PrintCommand.h"
#include "ui/views/UI_ZoomView.h"

#include "Utility/IntRange.h"

#include <QSizeF>

#include <functional>
#include <memory>

class BookWorkspace;
class Page;
class QPagedPaintDevice;
class QPrintPreviewDialog;
class PrintQueueServer;
class PrintServerConnection;
class PrintSetup;
class UI_BookDoc;
class UI_PrintDialog;
class UI_PrintToFileDialog;
class UI_PrinterList;
class UT_ProgressDialog;
class WU_PrinterQuery;

// The hidden view through which the main window prints its book. The main window makes one and
// hands it File Print, the print options, the print-image-proxies switch and the cancel of
// print-server jobs. It keeps what lasts between prints: the printer setup of the run, the
// delivery options (printer or file), whether File Print goes through the program's own print
// path, and the print preferences.
class UI_PrintView : public UI_ZoomView {
public:
    // What File Print reaches outside the program; the program's own unless a test gives its own.
    struct Services {
        // Runs the print dialog; true for OK. Default: the dialog, modally.
        std::function<bool(UI_PrintDialog&)> runDialog;
        // Runs the print options; QDialog's result. Default: the options, modally.
        std::function<int(UI_PrintToFileDialog&)> runOptions;
        // The printers the dialog lists and how they are measured. Default: CUPS.
        UI_PrinterList* printers = nullptr;
        WU_PrinterQuery* printerQuery = nullptr;
        // The queues a job rendered here goes to. Default: the CUPS server.
        std::function<std::unique_ptr<PrintQueueServer>()> queues;
        // The progress shown while a job is rendered here. Default: a progress window.
        std::function<std::unique_ptr<UT_ProgressDialog>()> makeProgress;
        // Runs the print preview. Default: the preview, modally.
        std::function<void(QPrintPreviewDialog&)> runPreview;
    };

    // `mainWindow` owns the view and the print options' window; `frame` (borrowed, may be
    // null) shows the wait cursor while a print runs.
    explicit UI_PrintView(QWidget* mainWindow, UI_BookDocFrame* frame = nullptr);
    ~UI_PrintView() override;

    void SetServices(Services services);

    // The document printed (borrowed, may be null). Without one, the book given here is printed
    // (borrowed, with its title): the program's book before a document holds it.
    void SetDocument(UI_BookDoc* document) { document_ = document; }
    void SetBook(BookWorkspace* book, std::string title);
    // The document holds another book now (or none): the file named for the last one is not
    // proposed for it; File Print proposes the book's own name instead.
    void BookChanged();
    // The print server's connection (borrowed, may be null: no print server).
    void SetPrintServer(PrintServerConnection* connection) { server_ = connection; }
    PrintServerConnection* PrintServer() const { return server_; }
    // The program's connection to the print server on the session bus, owned by the view and
    // used from now on, its events shown by a job reporter; `jobValue` goes with every job.
    void StartSessionPrintServer(int16_t jobValue);
    // Drops the connection (shut-down), leaving no print server.
    void DropPrintServer();
    void SetAuthoring(bool authoring) { authoring_ = authoring; }

    // File Print: the program's own print path, or the plain page-by-page one when own printing
    // is off. The outcome of the last print is kept for the status of the window.
    void OnFilePrint();
    // File Print Preview: the pages as the plain path prints them, in the preview window.
    void OnFilePrintPreview();
    UI_PrintOutcome LastOutcome() const { return lastOutcome_; }
    std::optional<UI_PrintRoute> LastRoute() const { return lastRoute_; }
    int32_t LastJobTotal() const { return lastJobTotal_; }
    // The output colour mode (-1 before a job was written) and the calibration file of the
    // last job.
    struct JobColour {
        int32_t mode = -1;
        std::string calibrationFile;
    };
    const JobColour& LastJobColour() const { return lastJobColour_; }

    // The print options (Print Setup): shown only with own printing on; QDialog's result,
    // Accepted without showing anything otherwise.
    int ShowPrintOptions();
    // The printer set-up follows the options only for delivery to a printer (or with own
    // printing off, where there are no options).
    bool IsPrinterDelivery() const;
    UI_PrintToFileDialog& PrintOptions();

    bool OwnPrinting() const { return ownPrinting_; }
    void SetOwnPrinting(bool on) { ownPrinting_ = on; }
    bool PrintImageProxies() const { return printImageProxies_; }
    void SetPrintImageProxies(bool on) { printImageProxies_ = on; }
    bool InternalCropMarks() const { return internalCropMarks_; }
    void SetInternalCropMarks(bool on) { internalCropMarks_ = on; }

    // Drops this program's waiting jobs on the print server, with the wait cursor.
    void CancelServerJobs();
    // Whether the print server can take a job (connecting to it when needed).
    bool PrintServerAvailable();
    // The print server holds jobs of this program; letting them go on without it.
    bool PrintServerConnected() const;
    bool PrintServerHoldsJobs();
    void ReleasePrintJobs();

    // The run's printer setup: made by the first print, replaced only here.
    PrintSetup* GetPrintSetup() const { return setup_.get(); }
    void SetPrintSetup(std::unique_ptr<PrintSetup> setup);

    // The pages a print may choose from: 1 to the page count, 0 to 0 without pages.
    IntRange PrintablePages() const;
    // The page of the document for a page number, remembered as the one being printed.
    Page* PreparePage(int32_t number);
    int32_t CurrentPageNumber() const { return pageNumber_; }

private:
    // The options' delivery mode, the printer's while the options window is not made.
    int DeliveryMode() const;
    UI_PrintContext MakeContext();
    // The destination the print dialog ended with, into the print options for the next print.
    void KeepDestination(const UI_PrintContext& context);
    void PrintWithoutOwnPath();
    BookWorkspace* Book() const;
    int32_t PageCount() const;
    Page* PageOf(int32_t number) const;
    QSizeF PageSizeMm() const;
    bool DrawPages(QPagedPaintDevice& device, const IntRange& range);
    // The book's sheets in its print layout, on the paper of the printer File Print would use.
    bool DrawSheets(QPagedPaintDevice& device);
    std::string PreviewPrinter();

    Services services_;
    UI_BookDocFrame noFrame_;
    UI_BookDocFrame* frame_;
    UI_BookDoc* document_ = nullptr;
    BookWorkspace* book_ = nullptr;
    std::string bookTitle_;
    PrintServerConnection* server_ = nullptr;
    std::unique_ptr<PrintServerConnection> ownServer_;
    bool authoring_ = false;
    int32_t pageNumber_ = 0;
    Page* page_ = nullptr;
    bool ownPrinting_ = true;
    bool printImageProxies_ = false;
    QWidget* mainWindow_;
    // Made on first use; until then delivery is to the printer, as a new options window has it.
    std::unique_ptr<UI_PrintToFileDialog> options_;
    bool internalCropMarks_ = true;
    std::unique_ptr<PrintSetup> setup_;
    UI_PrintOutcome lastOutcome_ = UI_PrintOutcome::Cancelled;
    std::optional<UI_PrintRoute> lastRoute_;
    int32_t lastJobTotal_ = 0;
    JobColour lastJobColour_;
};
