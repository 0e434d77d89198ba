/*
 * Prints a book by one of two routes and records the outcome for later queries. OnFilePrint either
 * hands a context to UI_FilePrint or, with own printing off, draws the pages itself into a PDF
 * that goes to a file or a print queue. Both routes start from MakeContext, which joins the
 * document's data with the services given to SetServices and fills gaps with defaults. The
 * remaining methods cover the print options and the jobs of the print server, which may be absent.
 */
#include "ui/UI_PrintView.h"

#include "ui/PrintServerConnection.h"
#include "ui/UI_BookDoc.h"
#include "ui/UI_MainFramePageRender.h"
#include "ui/UI_MainFramePreferences.h"
#include "ui/UI_PrintDialog.h"
#include "ui/UI_PrintDialogPrinters.h"
#include "ui/UI_PrintToFileDialog.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Utility/UT_Messages.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/CupsQueueServer.h"
#include "pr/PrintQueueServer.h"
#include "pr/PrintSetup.h"
#include "widgets/UT_ProgressWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <fstream>
#include <span>

namespace {

constexpr uint32_t kPrintedText = 10062;
constexpr uint32_t kNotPrintedText = 10063;
constexpr uint32_t kPreparingText = 10061;
// The resolution of pages drawn as on screen for the plain print path.
constexpr double kPlainPixelsPerMm = 6.0;

// Shows the wait cursor for as long as the object lives, on early returns too. Qt stacks override
// cursors, so each set needs exactly one restore; a copy would restore twice, hence no copying.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

UI_PrintView::UI_PrintView(QWidget* mainWindow)
    : UI_ZoomView(mainWindow), options_(std::make_unique<UI_PrintToFileDialog>(mainWindow)) {
    setObjectName("PrintView");
    SetZoomMode(UI_MapModeLoMetric);
    // Never shown: it is there to print through.
    hide();
}

UI_PrintView::~UI_PrintView() = default;

void UI_PrintView::SetServices(Services services) {
    services_ = std::move(services);
}

// Without a document or pages the range is 0 to 0. PrintWithoutOwnPath tests for a minimum of at
// least 1 and so draws nothing then.
IntRange UI_PrintView::PrintablePages() const {
    const int32_t pages = document_ != nullptr ? document_->GetPageCount() : 0;
    return pages > 0 ? IntRange(1, pages) : IntRange(0, 0);
}

// Remembers the page and its number as the current ones, and gives null when there is no document.
Page* UI_PrintView::PreparePage(int32_t number) {
    pageNumber_ = number;
    page_ = document_ != nullptr ? document_->GetPage(number) : nullptr;
    return page_;
}

void UI_PrintView::SetPrintSetup(std::unique_ptr<PrintSetup> setup) {
    setup_ = std::move(setup);
}

// The context points at setup_ and server_ instead of owning them, so it must not outlive this
// view, and a setup stored through it is seen here. Without a document the book, title and current
// page keep their defaults.
UI_PrintContext UI_PrintView::MakeContext() {
    UI_PrintContext context;
    if (document_ != nullptr) {
        context.book = document_->GetWorkspace();
        context.title = document_->GetTitle();
        context.currentPage = document_->GetCurrentPage();
    }
    context.authoring = authoring_;
    context.setup = &setup_;
    context.printers = services_.printers != nullptr ? services_.printers : &UI_CupsPrinters();
    context.printerQuery =
        services_.printerQuery != nullptr ? services_.printerQuery : &WU_SystemPrinters();
    context.runDialog = services_.runDialog ? services_.runDialog : [](UI_PrintDialog& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    context.toFile = options_->DeliveryMode() == UI_PrintToFileDialog::kToFile;
    context.fileName = options_->GetFileName();
    context.showPrintHelp = &UI_GetEditingPreferences().showPrintHelp;
    context.printImageProxies = printImageProxies_;
    context.internalCropMarks = internalCropMarks_;
    context.server = server_;
    context.queues = services_.queues ? services_.queues : [] {
        return std::unique_ptr<PrintQueueServer>(std::make_unique<CupsQueueServer>());
    };
    // The parent is copied into a local so that the default progress maker captures just that
    // pointer and not this view.
    QWidget* owner = parentWidget();
    context.makeProgress = services_.makeProgress ? services_.makeProgress : [owner] {
        auto window = std::make_unique<UT_ProgressWindow>(owner, true, kProgressCaption);
        window->show();
        return std::unique_ptr<UT_ProgressDialog>(std::move(window));
    };
    return context;
}

void UI_PrintView::OnFilePrint() {
    // Results of the previous print are cleared first. On the plain route they stay that way, as
    // only UI_FilePrint supplies a route and a job total.
    lastRoute_.reset();
    lastJobTotal_ = 0;
    if (!ownPrinting_) {
        PrintWithoutOwnPath();
        return;
    }
    UI_PrintContext context = MakeContext();
    const WaitCursor wait;
    lastOutcome_ = UI_FilePrint(context);
    lastRoute_ = context.route;
    lastJobTotal_ = context.jobTotal;
}

// Own printing off: the pages as the page views draw them, one to a sheet at the sheet's size,
// as a PDF to the chosen queue or into the file of the print options. The same dialog chooses
// printer, pages and copies; the program's layout and marks are not used.
void UI_PrintView::PrintWithoutOwnPath() {
    // Set before the dialog runs, so that leaving it without accepting already has the right
    // outcome.
    lastOutcome_ = UI_PrintOutcome::Cancelled;
    UI_PrintContext context = MakeContext();
    const IntRange pages = PrintablePages();
    UI_PrintDialog dialog(false, *context.printers);
    UI_PreparePrintDialog(dialog, context, IntRange(1, pages.maximum));
    // setup_ must hold a setup by the time UI_PreparePrintDialog returns, since loading and
    // storing dereference it.
    dialog.LoadFromSetup(*setup_, true, true);
    if (!context.runDialog(dialog)) {
        return;
    }
    dialog.StoreToSetup(*setup_, true);
    // All pages are the default, typed page numbers come next, and the selection choice stands for
    // the current page. Typed numbers are clamped to the book: 5 to 40 in a book of 12 pages
    // prints 5 to 12.
    IntRange range = pages;
    if ((dialog.values.flags & PrintDialogValues::kPageNumbers) != 0) {
        range = IntRange(UI_ClampPage(dialog.values.fromPage, pages),
                         UI_ClampPage(dialog.values.toPage, pages));
    } else if ((dialog.values.flags & PrintDialogValues::kSelection) != 0 && document_ != nullptr) {
        range = IntRange(document_->GetCurrentPage(), document_->GetCurrentPage());
    }
    std::optional<std::string> file;
    // The target is settled before any page is drawn, so a missing one ends the print without that
    // work.
    if (context.toFile) {
        file = UI_PrintFileTarget(context.fileName);
        if (!file) {
            lastOutcome_ = UI_PrintOutcome::NotPrinted;
            ShowStatusMessage(kNotPrintedText);
            return;
        }
    }

    const WaitCursor wait;
    ShowStatusMessage(kPreparingText);
    QByteArray pdf;
    // Stays true only while each page so far could be drawn. One failed page ends the loop, and
    // nothing is sent or written, so no partial book comes out.
    bool drawn = document_ != nullptr && range.minimum >= 1;
    if (drawn) {
        const double width = document_->GetSheetWidth();
        const double height = document_->GetSheetHeight();
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(context.title));
        // 6 pixels per millimetre times 25.4 is 152.4, cut to 152 dots per inch.
        writer.setResolution(static_cast<int>(kPlainPixelsPerMm * 25.4));
        // Sheet sizes are in micrometres and the PDF takes millimetres: 210000 becomes 210.
        writer.setPageSize(
            QPageSize(QSizeF(width / 1000.0, height / 1000.0), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        for (int32_t number = range.minimum; drawn && number <= range.maximum; ++number) {
            Page* page = PreparePage(number);
            const QImage image = page != nullptr
                                     ? UI_RenderPageImage(*document_->GetWorkspace(), *page, width,
                                                          height, kPlainPixelsPerMm)
                                     : QImage();
            drawn = !image.isNull();
            if (drawn) {
                // The writer starts out on its first page, so a new one is asked for only from the
                // second on: pages 3 to 5 need two calls.
                if (number > range.minimum) {
                    writer.newPage();
                }
                painter.drawImage(QRect(0, 0, writer.width(), writer.height()), image);
            }
        }
        // Ending the painter completes the PDF in the buffer; pdf is declared outside this block
        // because it is read afterwards.
        painter.end();
    }

    bool printed = false;
    if (drawn && file) {
        std::ofstream out(*file, std::ios::binary | std::ios::trunc);
        out.write(pdf.constData(), pdf.size());
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers all three steps.
        printed = static_cast<bool>(out.flush());
    } else if (drawn) {
        const std::unique_ptr<PrintQueueServer> queues = context.queues();
        const std::string queue = dialog.ChosenPrinter();
        int32_t job = 0;
        // The steps depend on each other in this order, and the first failure skips the rest.
        printed = queues != nullptr &&
                  queues->CreateJob(queue, context.title, dialog.values.copies, job) &&
                  queues->StartDocument(queue, job, context.title, "application/pdf") &&
                  queues->WriteData(std::span<const char>(pdf.constData(),
                                                          static_cast<std::size_t>(pdf.size()))) &&
                  queues->FinishDocument(queue);
        // A job number other than 0 shows that a job was created, so a half-sent one is withdrawn
        // from the queue.
        if (!printed && queues != nullptr && job != 0) {
            queues->CancelJob(queue, job);
        }
    }
    lastOutcome_ = printed ? UI_PrintOutcome::Printed : UI_PrintOutcome::NotPrinted;
    ShowStatusMessage(printed ? kPrintedText : kNotPrintedText);
}

// With own printing off no dialog opens and the caller is told Accepted, so it can carry on as
// after a confirmed dialog.
int UI_PrintView::ShowPrintOptions() {
    if (!ownPrinting_) {
        return QDialog::Accepted;
    }
    return services_.runOptions ? services_.runOptions(*options_) : options_->exec();
}

bool UI_PrintView::IsPrinterDelivery() const {
    return !ownPrinting_ || options_->DeliveryMode() == UI_PrintToFileDialog::kToPrinter;
}

void UI_PrintView::CancelServerJobs() {
    const WaitCursor wait;
    (void)UI_CancelServerJobs(server_);
}

bool UI_PrintView::PrintServerAvailable() {
    return UI_PrintServerAvailable(server_);
}

bool UI_PrintView::PrintServerConnected() const {
    return server_ != nullptr && server_->IsConnected();
}

// The connection test comes first because it also rules out a null server_, which the second call
// dereferences.
bool UI_PrintView::PrintServerHoldsJobs() {
    return PrintServerConnected() && server_->HasPendingJobs();
}

void UI_PrintView::ReleasePrintJobs() {
    if (PrintServerConnected()) {
        (void)server_->ReleaseJobs();
    }
}
