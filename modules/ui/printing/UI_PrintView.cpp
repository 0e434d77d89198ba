/*
 * Prints and previews a book through a view that is never shown. File Print gathers the book, the
 * run's printer setup, the destination and the outside services into one context, then either
 * hands it to the program's own print path or draws each page into a PDF itself. A set document
 * takes precedence over the separately given book wherever pages are counted or fetched. The setup
 * and the print options live on in the view, so what one print settles is where the next one, and
 * the preview, starts.
 */
#include "ui/printing/UI_PrintView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BookDocWait.h"
#include "ui/document/UI_MissingFiles.h"
#include "ui/kit/UI_MainFramePreferences.h"
#include "ui/printing/PrintServerConnection.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintDialogPrinters.h"
#include "ui/printing/UI_PrintJobReporter.h"
#include "ui/printing/UI_PrintSheetsPreview.h"
#include "ui/printing/UI_PrintToFileDialog.h"
#include "ui/views/UI_MainFramePageRender.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ImpositionSettings.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_PaperSetup.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/CupsQueueServer.h"
#include "pr/PrintQueueServer.h"
#include "pr/PrintSetup.h"
#include "widgets/UT_ProgressWindow.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>

namespace {

constexpr uint32_t kViewPrintedText = 10062;
constexpr uint32_t kViewNotPrintedText = 10063;
constexpr uint32_t kViewPreparingText = 10061;
// The resolution of pages drawn as on screen for the plain print path.
constexpr double kPlainPixelsPerMm = 6.0;

// The page in shades of grey, for a greyscale print: each pixel its luminance, alpha kept.
QImage GreyPage(const QImage& page) {
    // Format_ARGB32 holds colour not multiplied by alpha, so the weights below work on the true
    // colour even in half-transparent pixels. The caller's image stays as it was: scanLine
    // detaches any data the two images still share.
    QImage grey = page.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = row[x];
            // The weights add up to 1000 and the 500 rounds to the nearest value. Pure red gives
            // (299 * 255 + 500) / 1000 = 76, and white stays exactly 255, so paper does not turn
            // grey.
            const int v = (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000;
            row[x] = qRgba(v, v, v, qAlpha(p));
        }
    }
    return grey;
}

} // namespace

// A null frame is replaced by the view's own noFrame_, so frame_ can be dereferenced for the wait
// cursor without a check.
UI_PrintView::UI_PrintView(QWidget* mainWindow, UI_BookDocFrame* frame)
    : UI_ZoomView(mainWindow), frame_(frame != nullptr ? frame : &noFrame_),
      mainWindow_(mainWindow) {
    setObjectName("PrintView");
    SetZoomMode(UI_MapModeLoMetric);
    // Never shown: it is there to print through.
    hide();
}

// Defined here because the header only forward-declares the types held by unique_ptr; destroying
// them needs the full types included above.
UI_PrintView::~UI_PrintView() = default;

void UI_PrintView::SetServices(Services services) {
    services_ = std::move(services);
}

void UI_PrintView::SetBook(BookWorkspace* book, std::string title) {
    book_ = book;
    bookTitle_ = std::move(title);
}

void UI_PrintView::BookChanged() {
    // The delivery (printer or file) lasts for the run; the name was the other book's.
    if (options_ != nullptr) {
        options_->SetFileName({});
    }
}

// A document wins even when it holds no workspace: the answer is then null, not book_. PageCount
// and PageOf choose in the same order, so the three speak of the same book; change them together.
BookWorkspace* UI_PrintView::Book() const {
    return document_ != nullptr ? document_->GetWorkspace() : book_;
}

int32_t UI_PrintView::PageCount() const {
    if (document_ != nullptr) {
        return document_->GetPageCount();
    }
    return book_ != nullptr ? static_cast<int32_t>(book_->GetPageCount()) : 0;
}

Page* UI_PrintView::PageOf(int32_t number) const {
    if (document_ != nullptr) {
        return document_->GetPage(number);
    }
    return book_ != nullptr ? book_->GetPage(number) : nullptr;
}

IntRange UI_PrintView::PrintablePages() const {
    const int32_t pages = PageCount();
    // The minimum of 0 is what DrawPages recognises as nothing to draw.
    return pages > 0 ? IntRange(1, pages) : IntRange(0, 0);
}

Page* UI_PrintView::PreparePage(int32_t number) {
    // The number is remembered even when no page is found for it; callers have to check the
    // returned pointer for null.
    pageNumber_ = number;
    page_ = PageOf(number);
    return page_;
}

void UI_PrintView::StartSessionPrintServer(int16_t jobValue) {
    auto reporter = std::make_unique<UI_PrintJobReporter>();
    // Taken before the move, which empties the unique_ptr. Reporter and connection need each
    // other, so the reporter learns of its connection only once that has been made.
    UI_PrintJobReporter* shown = reporter.get();
    ownServer_ = std::make_unique<PrintServerConnection>(std::move(reporter), jobValue);
    shown->SetConnection(ownServer_.get());
    server_ = ownServer_.get();
}

void UI_PrintView::DropPrintServer() {
    // Cleared first, so that server_ does not point at a connection already destroyed. A borrowed
    // connection is only forgotten here; one made by StartSessionPrintServer is destroyed.
    server_ = nullptr;
    ownServer_.reset();
}

void UI_PrintView::SetPrintSetup(std::unique_ptr<PrintSetup> setup) {
    // Destroys the former setup, so a pointer taken earlier from GetPrintSetup must not be used
    // after this call.
    setup_ = std::move(setup);
}

// Builds the starting state of one print from the view's members, taking a given service where
// there is one and the program's own otherwise. Both print paths use it, so a new setting added
// here reaches both.
UI_PrintContext UI_PrintView::MakeContext() {
    UI_PrintContext context;
    context.book = Book();
    if (document_ != nullptr) {
        context.title = document_->GetTitle();
        context.currentPage = document_->GetCurrentPage();
    } else if (book_ != nullptr) {
        context.title = bookTitle_;
        // Without a document the book's own current page may be below 1; page numbers start at 1,
        // so it is raised to that.
        context.currentPage = std::max(1, book_->GetCurrentPage());
    }
    context.authoring = authoring_;
    // The address of the owning pointer is passed, not the setup itself, so that a setup made
    // during the first print stays with the view for later ones.
    context.setup = &setup_;
    context.printers = services_.printers != nullptr ? services_.printers : &UI_CupsPrinters();
    context.printerQuery =
        services_.printerQuery != nullptr ? services_.printerQuery : &WU_SystemPrinters();
    context.runDialog = services_.runDialog ? services_.runDialog : [](UI_PrintDialog& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    // Asked through DeliveryMode, which answers without making the options window.
    context.toFile = DeliveryMode() == UI_PrintToFileDialog::kToFile;
    context.fileName = options_ != nullptr ? options_->GetFileName() : std::string();
    // A saved book's file gives the print file its name; the title may carry more than a name.
    if (context.fileName.empty() && document_ != nullptr && !document_->GetPathName().empty()) {
        // The stem drops the folder and only the last extension: /books/atlas.v2.abc gives
        // atlas.v2. A name kept from an earlier print comes first, which is why BookChanged
        // empties it.
        context.fileName = UI_DefaultPrintFileName(
            std::filesystem::path(document_->GetPathName()).stem().string());
    }
    context.showPrintHelp = &UI_GetEditingPreferences().showPrintHelp;
    context.printImageProxies = printImageProxies_;
    context.internalCropMarks = internalCropMarks_;
    context.server = server_;
    context.queues = services_.queues ? services_.queues : [] {
        return std::unique_ptr<PrintQueueServer>(std::make_unique<CupsQueueServer>());
    };
    QWidget* owner = parentWidget();
    context.makeProgress = services_.makeProgress ? services_.makeProgress : [owner] {
        auto window = std::make_unique<UT_ProgressWindow>(owner, true, 0);
        window->show();
        return std::unique_ptr<UT_ProgressDialog>(std::move(window));
    };
    return context;
}

void UI_PrintView::OnFilePrint() {
    // Cleared before any early return, so that a print that stops below does not show the results
    // of the one before. The plain path sets only the outcome and leaves route, total and colour
    // cleared.
    lastRoute_.reset();
    lastJobTotal_ = 0;
    lastJobColour_ = {};
    lastOutcome_ = UI_PrintOutcome::Cancelled;
    // A book without pages has nothing to print (the command is off for a document of none).
    if (PageCount() < 1) {
        return;
    }
    if (BookWorkspace* book = Book(); book != nullptr && !UI_PrintDespiteMissingFiles(*book)) {
        return;
    }
    if (!ownPrinting_) {
        PrintWithoutOwnPath();
        return;
    }
    UI_PrintContext context = MakeContext();
    const UI_WaitCursor wait(*frame_);
    lastOutcome_ = UI_FilePrint(context);
    lastRoute_ = context.route;
    lastJobTotal_ = context.jobTotal;
    lastJobColour_ = {context.jobColourMode, context.jobColourMap};
    // After a cancelled print the options keep the destination of the earlier one. A print that
    // failed still counts as a choice and is kept.
    if (lastOutcome_ != UI_PrintOutcome::Cancelled) {
        KeepDestination(context);
    }
}

void UI_PrintView::KeepDestination(const UI_PrintContext& context) {
    // This makes the options window if it does not exist yet; from then on DeliveryMode answers
    // from it.
    UI_PrintToFileDialog& options = PrintOptions();
    options.SetDeliveryMode(context.toFile ? UI_PrintToFileDialog::kToFile
                                           : UI_PrintToFileDialog::kToPrinter);
    options.SetFileName(context.fileName);
}

// Own printing off: the pages as the page views draw them, one to a sheet at the sheet's size,
// as a PDF to the chosen queue or into the file of the print options. The same dialog chooses
// printer, pages and copies; the program's layout and marks are not used.
void UI_PrintView::PrintWithoutOwnPath() {
    // Expects at least one page, which OnFilePrint has checked. The outcome stays Cancelled until
    // the dialog is accepted and the job has been tried.
    lastOutcome_ = UI_PrintOutcome::Cancelled;
    UI_PrintContext context = MakeContext();
    const IntRange pages = PrintablePages();
    UI_PrintDialog dialog(false, *context.printers);
    // Has to run before LoadFromSetup: context.setup points at setup_, which may still be empty on
    // the first print, and the next line dereferences it.
    UI_PreparePrintDialog(dialog, context, IntRange(1, pages.maximum));
    dialog.LoadFromSetup(*setup_, true, true);
    if (!UI_RunPrintDialog(dialog, context)) {
        return;
    }
    KeepDestination(context);
    // Stored only after OK, so a cancelled dialog leaves the setup alone, and before drawing,
    // because DrawPages reads the colour mode from the setup and CreateJob takes it from there
    // too.
    dialog.StoreToSetup(*setup_, true);
    IntRange range = pages;
    // An explicit page range is looked at first. A selection means the document's current page;
    // without a document it has no meaning here and the whole book is printed.
    if ((dialog.values.flags & PrintDialogValues::kPageNumbers) != 0) {
        range = IntRange(UI_ClampPage(dialog.values.fromPage, pages),
                         UI_ClampPage(dialog.values.toPage, pages));
    } else if ((dialog.values.flags & PrintDialogValues::kSelection) != 0 && document_ != nullptr) {
        range = IntRange(document_->GetCurrentPage(), document_->GetCurrentPage());
    }
    const std::optional<std::string> file =
        context.toFile ? std::optional<std::string>(context.fileName) : std::nullopt;

    const UI_WaitCursor wait(*frame_);
    ShowStatusMessage(kViewPreparingText);
    QByteArray pdf;
    bool drawn = false;
    {
        // The writer writes into the buffer and the buffer into pdf, so they are declared in that
        // order and destroyed in reverse. The block ends both before the bytes are used.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(context.title));
        // The resolution is in dots per inch: 6 pixels per mm * 25.4 = 152.4, cut to 152.
        writer.setResolution(static_cast<int>(kPlainPixelsPerMm * 25.4));
        drawn = DrawPages(writer, range);
    }

    bool printed = false;
    if (drawn && file) {
        std::ofstream out(*file, std::ios::binary | std::ios::trunc);
        out.write(pdf.constData(), pdf.size());
        // Flushing before the test makes a full disk count as a failure, since written bytes may
        // still wait in the stream. A file that could not be opened fails here as well, as the
        // stream keeps its error state.
        printed = static_cast<bool>(out.flush());
    } else if (drawn) {
        const std::unique_ptr<PrintQueueServer> queues = context.queues();
        const std::string queue = dialog.ChosenPrinter();
        int32_t job = 0;
        // Each step runs only when the one before succeeded, and job stays 0 until CreateJob gives
        // it a number.
        printed = queues != nullptr &&
                  queues->CreateJob(queue, context.title, dialog.values.copies,
                                    setup_->outputColourMode.PrintColourMode(), job) &&
                  queues->StartDocument(queue, job, context.title, "application/pdf") &&
                  queues->WriteData(std::span<const char>(pdf.constData(),
                                                          static_cast<std::size_t>(pdf.size()))) &&
                  queues->FinishDocument(queue);
        // A job that was created but not completely sent is cancelled, so that it does not stay
        // behind in the queue.
        if (!printed && queues != nullptr && job != 0) {
            queues->CancelJob(queue, job);
        }
    }
    // A page that could not be drawn ends here as NotPrinted too; nothing was written or sent in
    // that case.
    lastOutcome_ = printed ? UI_PrintOutcome::Printed : UI_PrintOutcome::NotPrinted;
    ShowStatusMessage(printed ? kViewPrintedText : kViewNotPrintedText);
}

QSizeF UI_PrintView::PageSizeMm() const {
    ImpositionSettings settings;
    if (BookWorkspace* book = Book()) {
        book->GetImpositionSettings(settings);
    }
    UT_PaperSize paper;
    settings.GetPageSize(paper);
    // The paper size is in thousandths of a millimetre: 210000 becomes 210 mm. DrawPages
    // multiplies by 1000 again for the renderer.
    return QSizeF(paper.GetWidth() / 1000.0, paper.GetHeight() / 1000.0);
}

// Each page as the page views show it, one to a sheet of the page's size; false when a page
// could not be drawn.
bool UI_PrintView::DrawPages(QPagedPaintDevice& device, const IntRange& range) {
    if (range.minimum < 1 || Book() == nullptr) {
        return false;
    }
    const QSizeF size = PageSizeMm();
    // Size and margins are set before the painter begins, so that they hold from the first page.
    // Without margins the viewport covers the whole sheet.
    device.setPageSize(QPageSize(size, QPageSize::Millimeter));
    device.setPageMargins(QMarginsF());
    QPainter painter(&device);
    const QRect sheet = painter.viewport();
    // Measured from the device, since the preview's printer may be much finer than the PDF. A 210
    // mm page at 152 dpi is about 1257 pixels wide, or 5.98 per mm, and is drawn at that; at 600
    // dpi it would be 23.6, which is capped at 6 and scaled up by drawImage.
    const double pixelsPerMm = sheet.width() / size.width();
    for (int32_t number = range.minimum; number <= range.maximum; ++number) {
        Page* page = PreparePage(number);
        const QImage image =
            page != nullptr
                ? UI_RenderPageImage(*Book(), *page, size.width() * 1000.0, size.height() * 1000.0,
                                     std::min(pixelsPerMm, kPlainPixelsPerMm))
                : QImage();
        if (image.isNull()) {
            // Pages already drawn stay on the device, so a caller that gets false has to discard
            // the result, as the plain path does with its PDF.
            return false;
        }
        // The painter starts on an open first page; a newPage before the first image would leave a
        // blank sheet.
        if (number > range.minimum) {
            device.newPage();
        }
        // A preview can run before the first print, when there is no setup yet; the pages are then
        // shown in colour.
        const bool grey = setup_ != nullptr && setup_->outputColourMode.IsGreyscale();
        painter.drawImage(sheet, grey ? GreyPage(image) : image);
    }
    return true;
}

// Follows the order in which a print would find its printer: none for a file, then the one in the
// run's setup, then the default of the list. An empty name means no particular printer.
std::string UI_PrintView::PreviewPrinter() {
    if (DeliveryMode() == UI_PrintToFileDialog::kToFile) {
        return {};
    }
    if (setup_ != nullptr && !setup_->GetDevModeBuffer().IsEmpty()) {
        return setup_->GetDevModeBuffer().DeviceName();
    }
    UI_PrinterList& list = services_.printers != nullptr ? *services_.printers : UI_CupsPrinters();
    const std::vector<UI_PrinterEntry> printers = list.Printers();
    // The result points into the local list, so the name is copied out before the list goes.
    const UI_PrinterEntry* chosen = UI_DefaultPrinter(printers);
    return chosen != nullptr ? chosen->name : std::string();
}

bool UI_PrintView::DrawSheets(QPagedPaintDevice& device) {
    BookWorkspace* book = Book();
    if (book == nullptr || PageCount() < 1) {
        return false;
    }
    ImpositionSettings settings;
    book->GetImpositionSettings(settings);
    WU_PrinterQuery& query =
        services_.printerQuery != nullptr ? *services_.printerQuery : WU_SystemPrinters();
    const UI_PrinterMeasure measure = UI_MeasurePrinter(&query, PreviewPrinter());
    UT_PaperSetup record;
    record.physicalPage = measure.physical;
    record.printableArea = measure.printable;
    record.printOffsetX = measure.offsetX;
    record.printOffsetY = measure.offsetY;
    // The preview shows the whole book, whatever page range the last print used; only two-sided
    // printing is taken over from the setup.
    record.pageRange = PrintablePages();
    if (setup_ != nullptr) {
        record.twoSided = setup_->twoSided;
    }
    return UI_DrawPrintSheets(device, *book, settings, record, PageCount(),
                              [this](int32_t number) { return PreparePage(number); });
}

void UI_PrintView::OnFilePrintPreview() {
    if (PageCount() < 1) {
        return;
    }
    // Declared before the preview, which borrows it, so that it is destroyed after it.
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, parentWidget());
    preview.setObjectName("PrintPreview");
    // The sheets as File Print makes them: in the book's print layout on the own path, a page
    // to a sheet on the plain one.
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter* shown) {
            (void)(ownPrinting_ ? DrawSheets(*shown) : DrawPages(*shown, PrintablePages()));
        });
    // Either way the call has to finish with the dialog before it returns, as the preview and its
    // printer are local to this method.
    if (services_.runPreview) {
        services_.runPreview(preview);
    } else {
        preview.exec();
    }
}

int UI_PrintView::ShowPrintOptions() {
    if (!ownPrinting_) {
        return QDialog::Accepted;
    }
    UI_PrintToFileDialog& options = PrintOptions();
    return services_.runOptions ? services_.runOptions(options) : options.exec();
}

UI_PrintToFileDialog& UI_PrintView::PrintOptions() {
    // Made when first needed: the window's making loads the style's icons, a cost at every
    // start of the program for a window most starts never show.
    if (options_ == nullptr) {
        options_ = std::make_unique<UI_PrintToFileDialog>(mainWindow_);
    }
    return *options_;
}

int UI_PrintView::DeliveryMode() const {
    return options_ != nullptr ? options_->DeliveryMode() : UI_PrintToFileDialog::kToPrinter;
}

bool UI_PrintView::IsPrinterDelivery() const {
    return !ownPrinting_ || DeliveryMode() == UI_PrintToFileDialog::kToPrinter;
}

void UI_PrintView::CancelServerJobs() {
    const UI_WaitCursor wait(*frame_);
    (void)UI_CancelServerJobs(server_);
}

bool UI_PrintView::PrintServerAvailable() {
    return UI_PrintServerAvailable(server_);
}

bool UI_PrintView::PrintServerConnected() const {
    return server_ != nullptr && server_->IsConnected();
}

bool UI_PrintView::PrintServerHoldsJobs() {
    // The connection test comes first because it also covers a null server_.
    return PrintServerConnected() && server_->HasPendingJobs();
}

void UI_PrintView::ReleasePrintJobs() {
    if (PrintServerConnected()) {
        (void)server_->ReleaseJobs();
    }
}
