// Delivery through a real CUPS server that the test starts for itself, as whichever user runs
// the test: its own configuration folder and local socket, our filter and MIME files in its
// folders, and two queues whose devices write files. Queue "book" takes PDF, so engine script
// reaches it through our filter; queue "postscript" is a PostScript printer no filter of ours
// reaches; queue "closed" takes PDF but accepts no jobs. A 16-page booklet is printed along both
// routes and the PDF that arrives is checked, and a book of 24 pages arrives one to a sheet and
// as a booklet with every page as the page renderer draws it on its own.

#include "pr/PrintJob.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Sections/Page.h"
#include "CupsTesting/TestCupsServer.h"
#include "FileStorage/ObjectRegistry.h"
#include "Imposition/ImpositionLayout.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "PdfSheets.h"
#include "PrintTesting.h"
#include "Rendara/Rendara.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/BookPageSource.h"
#include "pr/CupsQueueServer.h"
#include "pr/PrintPageSource.h"
#include "pr/PrintProcessorInstaller.h"
#include "rd/BookCombinationTable.h"
#include "rd/EngineApiDevice.h"
#include "rd/EnginePageRenderer.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using namespace cups_testing;

// Fills each page from edge to edge with the colour of its number, so that a single pixel of the
// printed sheet tells which page landed there.
class NumberedPages : public PrintPageSource {
public:
    explicit NumberedPages(const RealRect& page) : page_(page) {}
    void DrawPage(OutputDevice& device, int32_t page, const PrintPageQuality&) override {
        FillPage(device, page, page_);
    }

private:
    // In the units of the paper size, thousandths of a millimetre.
    RealRect page_;
};

// One server serves the whole suite, since starting it is slow work to repeat, while each test
// gets its own folder, settings and queue client. Jobs of earlier tests therefore stay known to
// the server, and the tests ask for the last job of a queue.
class CupsDeliveryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new TestCupsServer;
        // The outcome is kept and not asserted here, so that SetUp can skip or fail each test by
        // it: empty means started, "skip" means there is no cupsd.
        startError_ = server_->Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // Has to come before the assertion below, which would report a missing cupsd as a failure.
        if (startError_ == "skip") {
            GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon): the delivery "
                            "through a CUPS server of the test's own is not tested";
        }
        ASSERT_EQ(startError_, "");
        // The server runs our filter as its own unprivileged user, and the filter reads the
        // book's picture from this folder.
        std::filesystem::permissions(scratch.Path(),
                                     std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        ASSERT_TRUE(settings.SetLayoutType(4)); // a booklet: two pages a side
        setup.physicalPage = UT_PaperSize(1);
        setup.printableArea = UT_PaperSize(1);
        setup.pageRange = IntRange(1, kPages);
    }

    // The booklet written as the print command writes it.
    void WriteBook(PrintJob& job) {
        // The processor, the names, the copies and the device mode are set before the device block
        // is written, and the pages come between the begin and the end of the document. A test
        // that wants another colour mode must set it before calling this.
        job.SetPrintProcessor(installer);
        job.deviceClassName = "gdi_print";
        job.deviceName = "book";
        job.documentName = kTitle;
        // Expected to arrive as the copy count of the CUPS job, not as repeated sheets in the PDF.
        job.copies = 2;
        job.SetDevMode(DevModeBuffer::ForPrinter("book", {}));
        job.WriteDeviceBlock();
        job.BeginDocument(210000, 297000);
        UT_PaperSize panel;
        settings.GetPageSize(panel);
        // The rectangle is the part of the sheet that the layout gives one page, so the colour
        // covers the whole slot and its centre is sure to be filled.
        NumberedPages pages(RealRect(0, 0, panel.GetWidth(), panel.GetHeight()));
        job.PrintPages(pages, settings, setup, kPages, 11.8f, 11.8f);
        job.EndDocument();
        // A failure here leaves this helper only; the calling test goes on.
        ASSERT_EQ(job.GetStatus(), PrintJob::Status::Ok);
    }

    // The PDF that reached queue "book": one sheet per page, each page where the layout put it.
    void CheckArrivedBook() {
        std::string title;
        int copies = 0;
        // The output file may be copied only after the job has finished, hence the wait first.
        ASSERT_TRUE(server_->WaitForLastJob("book", title, copies));
        EXPECT_EQ(title, kTitle);
        EXPECT_EQ(copies, 2);
        const fs::path pdf = scratch.Path("arrived.pdf");
        fs::copy_file(server_->Output("book"), pdf, fs::copy_options::overwrite_existing);
        std::vector<test_support::PixelMap> sheets;
        ASSERT_TRUE(RasterisePdf(pdf, kDotsPerInch, sheets));
        // Made anew from the same settings, setup and page count as the job, so it yields the
        // sheets and placements that the print should show.
        const auto layout = ImpositionLayout::Create(settings, setup, kPages);
        const IntRange range = layout->GetSheetRange(setup.pageRange);
        // The range is inclusive: sheets 1 to 8 would be 8 pages of the PDF.
        ASSERT_EQ(static_cast<int32_t>(sheets.size()), range.maximum - range.minimum + 1);
        UT_PaperSize panel;
        settings.GetPageSize(panel);
        int32_t placed = 0;
        for (int32_t s = range.minimum; s <= range.maximum; ++s) {
            for (int32_t k = 1; k <= layout->SlotsOnSheet(s); ++k) {
                const int32_t p = layout->PageAt(s, k);
                UT_Matrix m;
                layout->ComputePlacement(s, k, m);
                // Half the panel and thousandths of a millimetre to millimetres in one factor: a
                // width of 148500 gives 74.25 mm. The centre is tested because it stays clear of
                // the edges, where rasterising could blur two pages.
                const double x = panel.GetWidth() * 0.0005;
                const double y = panel.GetHeight() * 0.0005;
                // Takes the page's centre to sheet millimetres, the third column being the shift.
                // Both coordinates enter both sums, so a turned page is found as well.
                const double sx = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2);
                const double sy = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2);
                // Sheets are numbered from the range's minimum, the rasterised pages from 0.
                EXPECT_EQ(PageAtMm(sheets[static_cast<std::size_t>(s - range.minimum)], sx, sy,
                                   kDotsPerInch),
                          p)
                    << "sheet " << s << " slot " << k;
                ++placed;
            }
        }
        // Guards against a layout with too few slots, for which the loop would pass without having
        // looked at every page.
        EXPECT_EQ(placed, kPages);
    }

    // Also the highest page number that the fill colour can carry, as it is coded in sixteenths.
    static constexpr int32_t kPages = 16;
    static constexpr int kDotsPerInch = 20;
    // The apostrophe and the quotation marks must survive the trip to the server unchanged;
    // CheckArrivedBook compares the title.
    static constexpr const char* kTitle = "Ann's \"Book\"";
    static TestCupsServer* server_;
    static std::string startError_;

    test_support::TempFolder scratch{"qm-cups"};
    PrivateRuntimeFolder runtime{scratch.Path()};
    ImpositionSettings settings{UT_PaperSize(1)};
    UT_PaperSetup setup;
    // Members are built for each test after SetUpTestSuite has run, so the socket of the started
    // server is known. The installer is made from this client and must stay declared after it.
    CupsQueueServer queues{server_ != nullptr ? server_->Socket() : std::string()};
    PrintProcessorInstaller installer{queues};
};

TestCupsServer* CupsDeliveryTest::server_ = nullptr;
std::string CupsDeliveryTest::startError_;

// The job leaves this process as engine script, and the queue takes PDF; that a readable PDF
// arrives shows that the filter ran on the server.
TEST_F(CupsDeliveryTest, ScriptRenderedByOurFilterOnTheServer) {
    EXPECT_TRUE(installer.IsInstalled());
    EXPECT_TRUE(installer.PrinterUsesProcessor("book"));
    PrintJob job("", 0);
    WriteBook(job);
    int32_t error = 0;
    ASSERT_EQ(job.SpoolRaw(kTitle, &error), 1) << error;
    CheckArrivedBook();
}

// The same booklet, but turned into PDF before it is sent. It goes through the same check, so both
// routes must agree on the layout, title and copies.
TEST_F(CupsDeliveryTest, RenderedHereAndSentAsPdf) {
    PrintJob job("", 0);
    WriteBook(job);
    int32_t message = 0;
    std::string error;
    ASSERT_TRUE(job.SubmitToPrintServer(queues, kTitle, message, error)) << message << error;
    CheckArrivedBook();
}

TEST_F(CupsDeliveryTest, AGreyscaleJobAsksForMonochromeAndArrivesGrey) {
    for (const bool rawScript : {true, false}) {
        SCOPED_TRACE(rawScript ? "script rendered by our filter" : "rendered here");
        // The colour run is the counterpart of the grey one: without it a route that always
        // printed in grey would pass.
        for (const int32_t mode : {ColourModeValue::kGreyscale, ColourModeValue::kColour}) {
            SCOPED_TRACE(mode);
            PrintJob job("", 0);
            // Set before WriteBook, which writes the script and everything the job says about its
            // colours.
            job.outputColourMode.SetValue(mode);
            WriteBook(job);
            int32_t message = 0;
            std::string error;
            ASSERT_TRUE(rawScript ? job.SpoolRaw(kTitle, &message) == 1
                                  : job.SubmitToPrintServer(queues, kTitle, message, error))
                << message << error;
            std::string title;
            int copies = 0;
            ASSERT_TRUE(server_->WaitForLastJob("book", title, copies));
            const bool grey = mode == ColourModeValue::kGreyscale;
            // The filter's ColoursOf turns "monochrome" into grey rendering, while "color" falls
            // through to the colours as drawn.
            EXPECT_EQ(server_->LastJobKeyword("book", "print-color-mode"),
                      grey ? "monochrome" : "color");
            const fs::path arrived = scratch.Path("arrived.pdf");
            fs::copy_file(server_->Output("book"), arrived, fs::copy_options::overwrite_existing);
            // The test pages suit this: red and green change with the page number and blue stays
            // at one half, so nearly every page has differing channels.
            EXPECT_EQ(ColouredPixels(arrived) == 0, grey);
        }
    }
}

TEST_F(CupsDeliveryTest, QueueWithoutOurFilterRefusesScript) {
    EXPECT_FALSE(installer.PrinterUsesProcessor("postscript"));
    PrintJob job("", 0);
    WriteBook(job);
    // Changed after the script was written; the delivery goes by the name the job holds when it is
    // spooled.
    job.deviceName = "postscript";
    int32_t error = 0;
    EXPECT_EQ(job.SpoolRaw(kTitle, &error), 0);
    EXPECT_EQ(error, 0); // the route is simply not taken
    const std::string script(PrintProcessorInstaller::kScriptFormat);
    // The same refusal one level lower: sent directly, without the job deciding about the route,
    // the step gives its own message.
    EXPECT_EQ(SendToQueue(queues, {"postscript", job.ScriptFileName(), script, "t", "t", 1, {}}),
              SpoolMessage::kFormatRefused);
    // The server itself refuses engine script for that queue, by its MIME type.
    int32_t jobId = 0;
    // The steps of a delivery done by hand, to get past the check on our side and hear the
    // server's own answer.
    ASSERT_TRUE(queues.CreateJob("postscript", "t", 1, {}, jobId));
    ASSERT_TRUE(queues.StartDocument("postscript", jobId, "t", script));
    const std::string text = "#!Rendara\r\n";
    EXPECT_TRUE(queues.WriteData(text));
    // Writing the data succeeds; the refusal is learnt only when the document is finished.
    EXPECT_FALSE(queues.FinishDocument("postscript"));
    // Read before the job is cancelled, because the next CUPS request replaces the last error.
    EXPECT_EQ(cupsLastError(), IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
    // The job was created even though its document was refused, so it is taken away and does not
    // stay in the queue that later tests use.
    queues.CancelJob("postscript", jobId);
}

// Four pixels a millimetre: every placement of these layouts falls on whole pixels.
constexpr double kPixelsPerMm = 4.0;

TEST_F(CupsDeliveryTest, ABookArrivesWithEveryPageAsItIsDrawnOnItsOwn) {
    constexpr int32_t kBookPages = 24;
    const fs::path picture = scratch.Path("picture.bmp");
    page_testing::WritePicture(picture, 64, 48);
    print_testing::StoryBook made = print_testing::MakeStoryBook(kBookPages, picture);
    BookWorkspace& book = *made.book;
    ASSERT_EQ(book.GetPageCount(), static_cast<uint32_t>(kBookPages));
    // The story runs from the first page's frame into the last page's.
    const FlowFrameSource& frames = made.story->FrameSource();
    ASSERT_EQ(frames.SegmentCount(), kBookPages);
    // The last frame starts further along in the story than the one before it, so the text really
    // reaches the last page and the comparison there has letters to compare.
    EXPECT_GT(frames.SegmentAt(kBookPages - 1)->GetTextStart().Offset(),
              frames.SegmentAt(kBookPages - 2)->GetTextStart().Offset());
    // Replaces the range of 16 pages made in SetUp.
    setup.pageRange = IntRange(1, kBookPages);

    struct Case {
        const char* name;
        int32_t layoutType;
        bool rawScript; // else rendered here and sent as PDF
    };
    // Each layout is paired with a different route, which covers both layouts and both routes in
    // two runs.
    const Case cases[] = {
        {"one to a sheet, script rendered by our filter", 0, true},
        {"a booklet, rendered here", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings.SetLayoutType(c.layoutType));
        UT_PaperSize panel;
        settings.GetPageSize(panel);
        // Paper units to millimetres to pixels: a page 210000 wide gives 210 mm and 840 columns.
        const int columns = static_cast<int>(std::lround(panel.GetWidth() * 0.001 * kPixelsPerMm));
        const int rows = static_cast<int>(std::lround(panel.GetHeight() * 0.001 * kPixelsPerMm));
        const auto layout = ImpositionLayout::Create(settings, setup, kBookPages);
        const IntRange range = layout->GetSheetRange(setup.pageRange);
        // Where each page lies, keyed by page number. The direct rendering and the two cut-outs
        // below all use this map, so drawn and printed page are taken from the same spot.
        std::map<int32_t, print_testing::Placed> placements;
        for (int32_t s = range.minimum; s <= range.maximum; ++s) {
            for (int32_t k = 1; k <= layout->SlotsOnSheet(s); ++k) {
                const int32_t p = layout->PageAt(s, k);
                // A slot may hold no page of the book, as when a booklet is filled up with blanks;
                // such slots are passed over.
                if (p >= 1 && p <= kBookPages) {
                    placements[p].sheet = s;
                    layout->ComputePlacement(s, k, placements[p].matrix);
                }
            }
        }
        // Every page must have found a slot; a page placed twice would take one entry and leave
        // the count to the others.
        ASSERT_EQ(placements.size(), static_cast<std::size_t>(kBookPages));
        // A folder for each layout type keeps the PDFs of the two cases, and the pictures
        // rasterised beside them, apart.
        const fs::path folder = scratch.Path(std::to_string(c.layoutType));
        fs::create_directories(folder);

        std::string error;
        // The engine has to be initialised before the direct rendering uses it; the && keeps the
        // second step from running when the first fails.
        ASSERT_TRUE(RD_init(0) != 0 &&
                    print_testing::RenderPagesDirectly(book, placements, folder / "direct.pdf",
                                                       kPixelsPerMm, error))
            << error;
        std::vector<WU_Dib> direct;
        // 4 pixels a millimetre x 25.4 = 101.6 dots an inch, not a whole number, which is why the
        // grey rasteriser takes a double.
        ASSERT_TRUE(RasterisePdfGrey(folder / "direct.pdf", kPixelsPerMm * 25.4, direct));
        // One PDF page for each page of the book in both layouts, unlike the arrived PDF, where a
        // booklet's sheet carries two.
        ASSERT_EQ(direct.size(), static_cast<std::size_t>(kBookPages));

        PrintJob job("", 0);
        job.SetPrintProcessor(installer);
        job.deviceClassName = "gdi_print";
        job.deviceName = "book";
        job.documentName = kTitle;
        job.SetDevMode(DevModeBuffer::ForPrinter("book", {}));
        job.WriteDeviceBlock();
        job.BeginDocument(210000, 297000);
        BookPageSource pages(book, MeasureUnit(MeasureUnit::Millimetre));
        job.PrintPages(pages, settings, setup, kBookPages, 11.8f, 11.8f);
        job.EndDocument();
        ASSERT_EQ(job.GetStatus(), PrintJob::Status::Ok);
        if (c.rawScript) {
            int32_t spoolError = 0;
            ASSERT_EQ(job.SpoolRaw(kTitle, &spoolError), 1) << spoolError;
        } else {
            int32_t message = 0;
            ASSERT_TRUE(job.SubmitToPrintServer(queues, kTitle, message, error))
                << message << error;
        }
        std::string title;
        int copies = 0;
        // Without the wait, the second case could copy the output that the first one left for the
        // same queue.
        ASSERT_TRUE(server_->WaitForLastJob("book", title, copies));
        const fs::path arrived = folder / "arrived.pdf";
        fs::copy_file(server_->Output("book"), arrived, fs::copy_options::overwrite_existing);
        std::vector<WU_Dib> sheets;
        ASSERT_TRUE(RasterisePdfGrey(arrived, kPixelsPerMm * 25.4, sheets));
        ASSERT_EQ(static_cast<int32_t>(sheets.size()), range.maximum - range.minimum + 1);

        for (const auto& [p, placed] : placements) {
            SCOPED_TRACE("page " + std::to_string(p));
            // The direct PDF is indexed by page number, the arrived one by sheet. For a page on
            // the first sheet of the range the sheet index is 0, whatever its page number.
            const WU_Dib drawn =
                print_testing::CutOutPage(direct[static_cast<std::size_t>(p - 1)], placed.matrix,
                                          columns, rows, kPixelsPerMm);
            const WU_Dib printed = print_testing::CutOutPage(
                sheets[static_cast<std::size_t>(placed.sheet - range.minimum)], placed.matrix,
                columns, rows, kPixelsPerMm);
            // The page has something to show, and the printed page shows the same, within the
            // bounds of the render tests' comparison of a page's PDF with its raster.
            EXPECT_LT(page_testing::MeanGrey(drawn), 250.0);
            const page_testing::Difference d = page_testing::Compare(drawn, printed, 64);
            EXPECT_LT(d.mean, 12.0);
            // The mean greys are compared apart from the pixels: small shifts of edges cancel out
            // in them, while a missing picture or a wrong shade does not.
            EXPECT_LT(std::fabs(page_testing::MeanGrey(drawn) - page_testing::MeanGrey(printed)),
                      0.5);
            EXPECT_LT(page_testing::BlockDifference(drawn, printed, 6), 5.0);
        }
    }
    // Released by hand, because the book would otherwise be destroyed at the end of the test,
    // after the registry has been reset.
    made.book.reset();
    ObjectRegistry::ResetAllForTest();
}

TEST_F(CupsDeliveryTest, FailedStepsGiveTheirMessages) {
    const fs::path pdf = scratch.Path("one.pdf");
    // Just a header line, enough here because no case gets as far as a finished delivery.
    WriteText(pdf, "%PDF-1.4\n");
    const std::string script(PrintProcessorInstaller::kScriptFormat);
    struct Case {
        const char* queue;
        std::string file;
        std::string format;
        int32_t message;
    };
    // Each row breaks a different step: a queue that does not exist, a format the queue does not
    // take, a file that is not there, and a queue that accepts no jobs. The rest of the row is
    // valid, so the message can come from that step alone.
    const Case cases[] = {
        {"nowhere", pdf.string(), "application/pdf", SpoolMessage::kNoQueue},
        {"postscript", pdf.string(), script, SpoolMessage::kFormatRefused},
        {"book", scratch.Path("gone.pdf").string(), "application/pdf", SpoolMessage::kOpenFile},
        {"closed", pdf.string(), "application/pdf", SpoolMessage::kCreateJob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        EXPECT_EQ(SendToQueue(queues, {c.queue, c.file, c.format, "t", "t", 1, {}}), c.message);
    }
}

} // namespace
