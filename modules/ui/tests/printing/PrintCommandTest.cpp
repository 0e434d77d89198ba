// File Print: the print layout's description and help topic, the pages clamped before the
// dialog, the job total, the routes, and a book printed through the dialog's answers with the
// print server of our own on a private bus and a CUPS server of the test's own.

#include "PrintTestBus.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ImpositionSettings.h"
#include "CupsTesting/TestCupsServer.h"
#include "FileStorage/ObjectRegistry.h"
#include "Imposition/ImpositionLayout.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Rendara/Rendara.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_PaperSetup.h"
#include "Utility/UT_ProgressDialog.h"
#include "Utility/UT_Settings.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/ColourModeValue.h"
#include "pr/PrintSetup.h"
#include "ui/printing/PrintServerConnection.h"
#include "ui/printing/PrintServerProtocol.h"
#include "ui/printing/UI_PrintCommand.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintJobReporter.h"

#include <QComboBox>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each layout type's description names the layout that type makes (full page, booklet, ...).
TEST(PrintLayoutTables, DescriptionsByLayoutType) {
    const std::pair<int32_t, const char*> expected[] = {{0, "Full page"},
                                                        {1, "Quarter fold"},
                                                        {2, "Half fold: two pages one above"},
                                                        {3, "Half fold: two pages side by side"},
                                                        {4, "Booklet: pages one above"},
                                                        {5, "Booklet: pages side by side"},
                                                        {6, "Plain"},
                                                        {7, "Step and repeat"},
                                                        {8, "Three up"},
                                                        {9, "Tri-fold"},
                                                        {10, "Four-panel fold"},
                                                        {11, "Two up"}};
    FakeApplication app;
    app.LoadBuiltInStrings();
    for (const auto& [type, start] : expected) {
        const std::string text =
            FormatResourceString(UI_PrintLayoutDescriptionId(type)).value_or("none");
        EXPECT_EQ(text.rfind(start, 0), 0U) << type << ": " << text;
    }
    EXPECT_EQ(UI_PrintLayoutDescriptionId(12), 0U);
    EXPECT_EQ(UI_PrintLayoutDescriptionId(-1), 0U);
}

TEST(PrintLayoutTables, HelpTopicsInOrder) {
    struct Row {
        int32_t kind, variant, type, firstFlag, pageType;
        std::optional<uint32_t> context;
    };
    const Row rows[] = {
        {0, 0, 4, 1, 5, 127},          {0, 0, 4, 1, 0, 127},  {0, 0, 4, 1, 1, 118},
        {3, 0, 0, 1, 1, 114},          {3, 1, 0, 1, 1, 115},  {1, 0, 4, 1, 1, 123},
        {2, 0, 0, 1, 1, 124},          {6, 0, 0, 1, 1, 126},  {4, 0, 0, 1, 1, 116},
        {5, 0, 1, 1, 1, 127},          {5, 0, 11, 1, 1, 127}, {5, 0, 4, 1, 1, 118},
        {5, 0, 5, 1, 1, 121},          {5, 0, 9, 1, 1, 119},  {5, 0, 9, 0, 1, 125},
        {5, 1, 0, 1, 1, 122},          {5, 0, 0, 1, 1, 120},  {5, 2, 0, 1, 1, std::nullopt},
        {5, 0, 7, 1, 1, std::nullopt},
    };
    for (const Row& row : rows) {
        ImpositionSettings settings{UT_PaperSize(row.pageType)};
        ASSERT_TRUE(settings.SetMirrorMode(row.kind));
        ASSERT_TRUE(settings.SetTurnOddSheets(row.variant));
        ASSERT_TRUE(settings.SetLayoutType(row.type));
        ASSERT_TRUE(settings.SetAreaMode(row.firstFlag));
        EXPECT_EQ(UI_PrintLayoutHelpContext(settings), row.context)
            << row.kind << " " << row.variant << " " << row.type << " " << row.firstFlag << " "
            << row.pageType;
    }
    FakeApplication app;
    EXPECT_TRUE(UI_ShowPrintLayoutHelp(ImpositionSettings{UT_PaperSize(1)}));
    ASSERT_EQ(app.helpRequests.size(), 1U);
    EXPECT_EQ(app.helpRequests[0].context, 120U);
}

TEST(PrintCommandSteps, PagesClampedIntoTheBook) {
    const IntRange book(1, 3);
    for (const auto& [page, clamped] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}, {9, 3}}) {
        EXPECT_EQ(UI_ClampPage(page, book), clamped) << page;
    }
}

// A printer loaded with landscape paper: its sheet is measured landscape, and sizes and margins
// come out in whole printer pixels (300 per inch here), not in the media's hundredths.
TEST(PrintCommandSteps, PrinterMeasuredInItsPixelsAndOrientation) {
    struct LandscapePrinter : WU_PrinterQuery {
        UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia& media) override {
            media = {"A4 across", 29700, 21000, 500, 500, 400, 400, 300};
            return UT_TypedError::Ok();
        }
    } printer;
    const auto pixelsAsLength = [](double pixels) { return pixels / 300.0 * 25400.0; };
    const UI_PrinterMeasure measure = UI_MeasurePrinter(&printer, "desk");
    EXPECT_NE(measure.physical.landscape, 0);
    EXPECT_NE(measure.printable.landscape, 0);
    EXPECT_NEAR(measure.physical.GetWidth(), pixelsAsLength(3508), 1e-6);  // 3507.9 pixels
    EXPECT_NEAR(measure.physical.GetHeight(), pixelsAsLength(2480), 1e-6); // 2480.3 pixels
    EXPECT_NEAR(measure.offsetX, pixelsAsLength(59), 1e-6);                // 59.06 pixels
    EXPECT_NEAR(measure.offsetY, pixelsAsLength(47), 1e-6);                // 47.2 pixels
    EXPECT_NEAR(measure.pixelsPerMmX, 3390 / 287.0, 1e-4);
    EXPECT_NEAR(measure.pixelsPerMmY, 2386 / 202.0, 1e-4);
}

TEST(PrintCommandSteps, JobTotalIsSheetsTimesCopies) {
    UT_PaperSetup setup;
    ImpositionSettings single{UT_PaperSize(1)};
    EXPECT_EQ(UI_PrintJobTotal(single, setup, 16, IntRange(3, 10), 2), 16);
    ImpositionSettings booklet{UT_PaperSize(1)};
    ASSERT_TRUE(booklet.SetLayoutType(4));
    const auto layout = ImpositionLayout::Create(booklet, setup, 16);
    const IntRange sheets = layout->GetSheetRange(IntRange(1, 16));
    ASSERT_LT(sheets.maximum - sheets.minimum + 1, 16); // fewer sheets than pages
    EXPECT_EQ(UI_PrintJobTotal(booklet, setup, 16, IntRange(1, 16), 3),
              (sheets.maximum - sheets.minimum + 1) * 3);
}

TEST(PrintCommandSteps, RouteTable) {
    struct Row {
        bool toFile, processor, pictures, server;
        UI_PrintRoute route;
        bool serverAsked;
    };
    const Row rows[] = {
        {true, true, false, true, UI_PrintRoute::File, false},
        {false, true, false, true, UI_PrintRoute::PrintProcessor, false},
        // Pictures the queue's filter may not read: rendered here, the server not asked.
        {false, true, true, true, UI_PrintRoute::RenderHere, false},
        {false, false, true, true, UI_PrintRoute::PrintServer, true},
        {false, false, false, false, UI_PrintRoute::RenderHere, true},
    };
    for (const Row& row : rows) {
        bool asked = false;
        UI_RouteFacts facts{row.toFile, row.processor, row.pictures, [&] {
                                asked = true;
                                return row.server;
                            }};
        EXPECT_EQ(UI_ChooseRoute(facts), row.route);
        EXPECT_EQ(asked, row.serverAsked);
    }
}

TEST(PrintCommandSteps, ScriptRouteFollowsTheProfile) {
    UT_ResetApplicationSettings();
    EXPECT_TRUE(UI_UsePrintProcessor("Laser"));
    ASSERT_TRUE(UT_ApplicationSettings().SetBool("Use RddPrint Processor", "All", true));
    ASSERT_TRUE(UT_ApplicationSettings().SetBool("Use RddPrint Processor", "Laser", false));
    EXPECT_FALSE(UI_UsePrintProcessor("Laser"));
    EXPECT_TRUE(UI_UsePrintProcessor("Inkjet"));
    ASSERT_TRUE(UT_ApplicationSettings().SetBool("Use RddPrint Processor", "All", false));
    EXPECT_FALSE(UI_UsePrintProcessor("Inkjet"));
    UT_ResetApplicationSettings();
}

// The print server program on the private bus, printing on the test's CUPS server.
class ServerProgram {
public:
    bool Start(const std::string& bus, const std::string& cups, const std::string& runtime) {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
            setenv("CUPS_SERVER", cups.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(QM_PRINT_SERVER, "quillmark-print-server", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid_ > 0;
    }
    ~ServerProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

class PrintThroughServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QM_START_PRIVATE_BUS(bus_, "printing through the print server");
        const std::string cupsStarted = cups_.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR);
        if (cupsStarted == "skip") {
            GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon): printing "
                            "through the print server is not tested";
        }
        ASSERT_EQ(cupsStarted, "");
        // The CUPS server runs filters as its own user, who reads the book's picture here.
        fs::permissions(scratch_.Path(), fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        cupsSetServer(cups_.Socket().c_str());
        app.LoadBuiltInStrings();
        UI_PrintJobReporter::ResetForTests();
        UI_ResetPrintServerMessagesForTests();
        UT_ResetApplicationSettings();
        // The script route would take the queue first: this test is about the print server.
        ASSERT_TRUE(UT_ApplicationSettings().SetBool("Use RddPrint Processor", "All", false));
    }
    void TearDown() override {
        UT_ResetApplicationSettings();
        cupsSetServer(nullptr);
        ObjectRegistry::ResetAllForTest();
    }

    print_test::PrivateBus bus_;
    cups_testing::TestCupsServer cups_;
    print_test::RuntimeFolder runtime_;
    test_support::TempFolder scratch_{"qm-print-book"};
    FakeApplication app;
};

TEST_F(PrintThroughServerTest, PrintersAreTheServersDestinationsWithTheirMedia) {
    const std::vector<UI_PrinterEntry> printers = UI_CupsPrinters().Printers();
    std::vector<std::string> names;
    for (const UI_PrinterEntry& printer : printers) {
        names.push_back(printer.name);
        if (printer.name == "book") {
            ASSERT_FALSE(printer.media.empty());
            // The default first: A4, which the test printer prints to its edges.
            EXPECT_TRUE(printer.media.front().starts_with("iso_a4_210x297mm"))
                << printer.media.front();
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"book", "closed", "postscript"}));
}

TEST_F(PrintThroughServerTest, ABookPrintedThroughTheDialogArrivesAsDrawn) {
    ServerProgram program;
    ASSERT_TRUE(program.Start(bus_.Address(), cups_.Socket(), runtime_.Folder().Path()));
    QDBusConnection client = bus_.Connect("client");
    ASSERT_TRUE(print_test::PumpUntil([&] {
        return client.interface()->isServiceRegistered(print_server::kServiceName).value();
    }));

    constexpr int32_t kPages = 3;
    const fs::path picture = scratch_.Path("picture.bmp");
    page_testing::WritePicture(picture, 64, 48);
    print_testing::StoryBook made = print_testing::MakeStoryBook(kPages, picture);
    made.book->SetTitle("Ann's Book");

    auto sink = std::make_unique<UI_PrintJobReporter>();
    UI_PrintJobReporter* reporter = sink.get();
    PrintServerConnection connection(std::move(sink), 5, client);
    reporter->SetConnection(&connection);

    // A setup from an earlier print of a longer book: pages 0 to 9.
    auto setup = std::make_unique<PrintSetup>();
    setup->rangeKind = 2;
    setup->firstPage = 0;
    setup->lastPage = 9;
    bool showPrintHelp = false;
    QString shownFrom;
    QString shownTo;
    UI_PrintContext context;
    context.book = made.book.get();
    context.title = "Ann's Book";
    context.setup = &setup;
    context.printers = &UI_CupsPrinters();
    context.printerQuery = &WU_SystemPrinters();
    context.server = &connection;
    context.showPrintHelp = &showPrintHelp;
    context.runDialog = [&](UI_PrintDialog& dialog) {
        dialog.ShowValues();
        shownFrom = static_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFromPage))->text();
        shownTo = static_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kToPage))->text();
        // The person picks the queue "book" and prints the pages shown.
        auto* printer = dialog.findChild<QComboBox*>("control1139");
        EXPECT_GE(printer->findText("book"), 0);
        printer->setCurrentIndex(printer->findText("book"));
        dialog.TakeValues();
        return true;
    };
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::WithPrintServer);
    EXPECT_EQ(shownFrom, "1");
    EXPECT_EQ(shownTo, "3");
    ASSERT_EQ(context.route, UI_PrintRoute::PrintServer);
    EXPECT_EQ(context.jobTotal, kPages); // one page a sheet, one copy
    ASSERT_TRUE(print_test::PumpUntil([&] { return !connection.IsConnected(); }, 30000));
    EXPECT_EQ(app.panes.back().text, "Ann's Book printed.");
    EXPECT_TRUE(app.boxes.empty());

    std::string title;
    int copies = 0;
    ASSERT_TRUE(cups_.WaitForLastJob("book", title, copies));
    EXPECT_EQ(title, "Ann's Book");
    const fs::path arrived = scratch_.Path("arrived.pdf");
    fs::copy_file(cups_.Output("book"), arrived);

    // The same pages drawn directly by the page renderer where the layout puts them.
    constexpr double kPixelsPerMm = 4.0;
    ImpositionSettings settings{UT_PaperSize(1)};
    made.book->GetImpositionSettings(settings);
    UT_PaperSetup record;
    const auto layout = ImpositionLayout::Create(settings, record, kPages);
    std::map<int32_t, print_testing::Placed> placements;
    for (int32_t p = 1; p <= kPages; ++p) {
        placements[p].sheet = p;
        layout->ComputePlacement(p, 1, placements[p].matrix);
    }
    std::string error;
    ASSERT_TRUE(RD_init(0) != 0 && print_testing::RenderPagesDirectly(*made.book, placements,
                                                                      scratch_.Path("direct.pdf"),
                                                                      kPixelsPerMm, error))
        << error;
    std::vector<test_support::PixelMap> direct =
        test_support::RasterisePdf(scratch_.Path("direct.pdf"), "-r 101.6");
    std::vector<test_support::PixelMap> printed = test_support::RasterisePdf(arrived, "-r 101.6");
    ASSERT_EQ(direct.size(), static_cast<std::size_t>(kPages));
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(kPages));
    for (std::size_t p = 0; p < direct.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const WU_Dib drawn = page_testing::ToBitmap(direct[p]);
        const WU_Dib sheet = page_testing::ToBitmap(printed[p]);
        EXPECT_LT(page_testing::MeanGrey(drawn), 250.0); // the page shows something
        const page_testing::Difference d = page_testing::Compare(drawn, sheet, 64);
        EXPECT_LT(d.mean, 12.0);
        EXPECT_LT(page_testing::BlockDifference(drawn, sheet, 6), 5.0);
    }
    made.book.reset();
}

} // namespace

namespace {

using print_test::OnePrinter;

// A book of two pages printed through File Print, the dialog accepted as it opens.
class TwoPageBookPrint : public ::testing::Test {
protected:
    void SetUp() override {
        app.LoadBuiltInStrings();
        const fs::path picture = scratch.Path("picture.bmp");
        page_testing::WritePicture(picture, 64, 48);
        made = print_testing::MakeStoryBook(2, picture);
        context.book = made.book.get();
        context.title = "Ann's Book";
        context.setup = &setup;
        context.printers = &printers;
        context.runDialog = [](UI_PrintDialog& dialog) {
            dialog.ShowValues();
            dialog.TakeValues();
            return true;
        };
    }
    void TearDown() override {
        made.book.reset();
        ObjectRegistry::ResetAllForTest();
    }

    print_test::RuntimeFolder runtime;
    test_support::TempFolder scratch{"qm-print-book"};
    FakeApplication app;
    print_testing::StoryBook made;
    OnePrinter printers;
    std::unique_ptr<PrintSetup> setup;
    UI_PrintContext context;
};

// To a file: the file the person chose holds the whole script, and a file that is
// there already is replaced only after Yes; after No nothing is written or counted as printed.
TEST_F(TwoPageBookPrint, ToAFileOnlyWhereAndWhenThePersonAgreed) {
    context.toFile = true;
    context.fileName = "print.rdd"; // a bare name: the person is asked where
    const fs::path target = scratch.Path("out.rdd");
    app.files.push_back(target.string());
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::Printed);
    EXPECT_EQ(context.route, UI_PrintRoute::File);
    EXPECT_EQ(app.panes.back().text, "Printed.");
    std::ifstream written(target, std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(script.find("Ann's Book"), std::string::npos);
    EXPECT_GT(fs::file_size(target), 1000U);

    // The file is there now: No leaves it as it is and brings the dialog back with its name,
    // with no word of a failure; cancelled there, nothing is printed.
    context.fileName = target.string();
    fs::resize_file(target, 10);
    app.answers = {UT_MessageAnswer::No};
    app.panes.clear();
    context.route.reset();
    std::vector<std::string> shownNames;
    const auto printDialog = context.runDialog;
    context.runDialog = [&](UI_PrintDialog& dialog) {
        dialog.ShowValues();
        shownNames.push_back(static_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName))
                                 ->text()
                                 .toStdString());
        return shownNames.size() == 1;
    };
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::Cancelled);
    EXPECT_EQ(shownNames, (std::vector<std::string>{target.string(), target.string()}));
    EXPECT_FALSE(context.route.has_value());
    EXPECT_EQ(fs::file_size(target), 10U);
    EXPECT_TRUE(app.panes.empty());
    context.runDialog = printDialog;
    app.answers = {UT_MessageAnswer::Yes};
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::Printed);
    EXPECT_GT(fs::file_size(target), 1000U);
}

} // namespace

namespace {

// A progress dialog that records what it showed and aborts when told.
class RecordingProgress : public UT_ProgressDialog {
public:
    RecordingProgress() : UT_ProgressDialog(false, 0) {}
    void PumpMessages() override {}
    std::vector<std::string> texts;
    std::vector<int> percents;
    int abortAfterPolls = -1;
    int polls = 0;

protected:
    void UpdateControls() override {
        if (texts.empty() || texts.back() != GetText()) {
            texts.push_back(GetText());
        }
        if (percents.empty() || percents.back() != GetPercent()) {
            percents.push_back(GetPercent());
        }
        if (++polls == abortAfterPolls) {
            OnCancel();
        }
    }
};

TEST(PrintProgress, PagesCountedAndAbortAnswered) {
    FakeApplication app;
    app.LoadBuiltInStrings();
    RecordingProgress dialog;
    UI_PrintProgress progress(dialog, 4);
    for (int32_t percent : {0, 35, 50, 100, 0, 20}) {
        EXPECT_TRUE(progress(percent)) << percent;
    }
    EXPECT_EQ(dialog.texts.front(), "Printing page 1 of 4");
    EXPECT_EQ(dialog.texts.back(), "Printing page 2 of 4");
    // The bar moves at tenths only.
    EXPECT_EQ(std::count(dialog.percents.begin(), dialog.percents.end(), 35), 0);
    EXPECT_EQ(dialog.percents.back(), 20);
    dialog.OnCancel();
    EXPECT_FALSE(progress(30));
}

// To a file named ".pdf" (in any case) the book goes rendered, a page to a sheet, as a PDF a
// person opens; any other name takes the script. A render stopped half way leaves no file.
TEST_F(TwoPageBookPrint, ToAPdfFileTheBookRenderedOtherNamesTheScript) {
    context.toFile = true;
    const struct {
        const char* name;
        bool pdf;
    } rows[] = {{"out.pdf", true},
                {"OUT.Pdf", true},
                {"out.rdd", false},
                {"pdf", false},
                {"out.pdf.rdd", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path target = scratch.Path(row.name);
        context.fileName = target.string();
        EXPECT_EQ(UI_IsPdfFileName(row.name), row.pdf);
        ASSERT_EQ(UI_FilePrint(context), UI_PrintOutcome::Printed);
        EXPECT_EQ(context.route, UI_PrintRoute::File);
        std::ifstream written(target, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(written)), {});
        EXPECT_EQ(text.starts_with("%PDF"), row.pdf);
        EXPECT_EQ(text.find("Ann's Book") != std::string::npos, !row.pdf);
        if (row.pdf) {
            const std::vector<test_support::PixelMap> pages =
                test_support::RasterisePdf(target, "-r 20");
            ASSERT_EQ(pages.size(), 2U);
            EXPECT_LT(page_testing::MeanGrey(page_testing::ToBitmap(pages[0])), 255.0);
        }
    }

    const fs::path stopped = scratch.Path("stopped.pdf");
    context.fileName = stopped.string();
    context.makeProgress = [] {
        auto dialog = std::make_unique<RecordingProgress>();
        dialog->abortAfterPolls = 2;
        return dialog;
    };
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::NotPrinted);
    EXPECT_EQ(app.boxes.back().text, "Printing was cancelled.");
    EXPECT_FALSE(fs::exists(stopped));
}

// Without the print server, the job is rendered here and its PDF goes to the queue; the status
// bar says so only when the queue took it.
TEST_F(TwoPageBookPrint, RenderedHereToTheQueueOrNothingCountedAsPrinted) {
    print_test::RecordingQueues::Shared queues;
    context.queues = [&] { return std::make_unique<print_test::RecordingQueues>(queues); };
    RecordingProgress* shown = nullptr;
    context.makeProgress = [&] {
        auto dialog = std::make_unique<RecordingProgress>();
        shown = dialog.get();
        return dialog;
    };
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::Printed);
    EXPECT_EQ(context.route, UI_PrintRoute::RenderHere);
    EXPECT_EQ(app.panes.back().text, "Printed.");
    EXPECT_EQ(queues.documents, std::vector<std::string>{"Ann's Book"});
    EXPECT_TRUE(queues.data.starts_with("%PDF"));

    queues.refuse = true;
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::NotPrinted);
    ASSERT_FALSE(app.boxes.empty());
    EXPECT_EQ(app.boxes.back().text, "The print job could not be created.");
    EXPECT_EQ(app.panes.back().text, "The job could not be sent to the print server.");

    queues.refuse = false;
    context.makeProgress = [&] {
        auto dialog = std::make_unique<RecordingProgress>();
        dialog->abortAfterPolls = 2;
        return dialog;
    };
    const std::size_t sent = queues.documents.size();
    EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::NotPrinted);
    EXPECT_EQ(app.boxes.back().text, "Printing was cancelled.");
    EXPECT_EQ(queues.documents.size(), sent);
    EXPECT_NE(shown, nullptr);
}

} // namespace

namespace {

// The device mode in a job's script: the bytes of its "devmode" block.
DevModeBuffer DevModeInScript(const std::string& script) {
    std::istringstream lines(script.substr(script.find("load_local_file(\"devmode\"")));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line); // "#hex <count>"
    std::vector<uint8_t> bytes;
    while (std::getline(lines, line) && !line.starts_with("#end_data")) {
        std::istringstream row(line);
        std::string hex;
        while (row >> hex) {
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
        }
    }
    DevModeBuffer mode;
    EXPECT_TRUE(mode.SetFrom(bytes));
    return mode;
}

// A list that offers a printer the print server does not have (gone since the list was read).
class GonePrinter : public UI_PrinterList {
public:
    std::vector<UI_PrinterEntry> Printers() override { return {{"gone", true, {}}}; }
};

// File Print on a CUPS server of the test's own: the job prints with the device mode the
// printer's defaults on the server make, its script written to a file.
class PrintOnCupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string started = cups_.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR);
        if (started == "skip") {
            GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon): a job's "
                            "device mode is not resolved against a CUPS server";
        }
        ASSERT_EQ(started, "");
        cupsSetServer(cups_.Socket().c_str());
        app.LoadBuiltInStrings();
        const fs::path picture = scratch.Path("picture.bmp");
        page_testing::WritePicture(picture, 64, 48);
        made = print_testing::MakeStoryBook(2, picture);
        context.book = made.book.get();
        context.title = "Ann's Book";
        context.setup = &setup;
        context.printers = &UI_CupsPrinters();
        context.printerQuery = &WU_SystemPrinters();
        context.toFile = true;
        context.fileName = scratch.Path("job.rdd").string();
        // The queue "book" picked, then the file: a job for that printer, into the file.
        context.runDialog = [](UI_PrintDialog& dialog) {
            dialog.ShowValues();
            auto* printer = dialog.findChild<QComboBox*>("control1139");
            printer->setCurrentIndex(std::max(printer->findText("book"), 0));
            dialog.TakeValues();
            printer->setCurrentIndex(printer->findText(UI_PrintDialog::FileDestinationText()));
            dialog.TakeValues();
            return true;
        };
    }
    void TearDown() override {
        made.book.reset();
        cupsSetServer(nullptr);
        ObjectRegistry::ResetAllForTest();
    }

    // Prints (the file replaced when it is there) and reads the job's device mode back.
    DevModeBuffer PrintedDevMode() {
        app.answers = {UT_MessageAnswer::Yes};
        EXPECT_EQ(UI_FilePrint(context), UI_PrintOutcome::Printed);
        std::ifstream written(context.fileName, std::ios::binary);
        return DevModeInScript(std::string((std::istreambuf_iterator<char>(written)), {}));
    }

    cups_testing::TestCupsServer cups_;
    print_test::RuntimeFolder runtime;
    test_support::TempFolder scratch{"qm-print-cups"};
    FakeApplication app;
    print_testing::StoryBook made;
    std::unique_ptr<PrintSetup> setup;
    UI_PrintContext context;
};

TEST_F(PrintOnCupsTest, TheJobsDeviceModeCarriesThePrintersDefaultsOnTheServer) {
    ASSERT_TRUE(cups_.SetQueueDefault("book", "print-color-mode", "monochrome"));
    DevModeBuffer mode = PrintedDevMode();
    EXPECT_EQ(mode.DeviceName(), "book");
    EXPECT_EQ(mode.FormName(), "A4");
    EXPECT_EQ(mode.GetField(DevModeField::PaperLength), 2970);
    EXPECT_EQ(mode.GetField(DevModeField::Colour), 1);
    EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
    // The run's set-up keeps the device mode the dialog made; each job resolves its own.
    EXPECT_EQ(setup->GetDevModeBuffer().GetField(DevModeField::Colour), std::nullopt);

    // Under the photo calibration the job keeps the device mode the dialog made.
    setup->calibration.SetMode(ColourCalibration::PhotoColour);
    mode = PrintedDevMode();
    EXPECT_EQ(mode.DeviceName(), "book");
    EXPECT_EQ(mode.GetField(DevModeField::Colour), std::nullopt);
    EXPECT_EQ(mode.FormName(), "");
}

// The dialog's colour mode goes into the job and its device mode; the calibration chosen finds
// the file the settings name for the printer's driver (the queue's PPD model) in that mode.
TEST_F(PrintOnCupsTest, TheColourModeAndTheCalibrationFileGoWithTheJob) {
    UT_ResetApplicationSettings();
    ASSERT_TRUE(UT_ApplicationSettings().SetString("Rendara Colour Calibration Files",
                                                   "NT : PDF printer : Photo Colour",
                                                   "/calibration/photo.icc"));
    (void)PrintedDevMode();
    ASSERT_NE(setup, nullptr);
    struct Case {
        int32_t colourMode;
        int32_t calibration;
        std::optional<int16_t> devModeColour;
        const char* calibrationFile; // in the script, or null for none
    };
    const Case cases[] = {
        {ColourModeValue::kGreyscale, ColourCalibration::PhotoColour, 1, "/calibration/photo.icc"},
        {ColourModeValue::kColour, ColourCalibration::Fluorescent, 2, nullptr},
        {ColourModeValue::kPrinterSetting, ColourCalibration::PhotoColour, std::nullopt,
         "/calibration/photo.icc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourMode);
        setup->outputColourMode.SetValue(c.colourMode);
        setup->calibration.SetMode(c.calibration);
        const DevModeBuffer mode = PrintedDevMode();
        EXPECT_EQ(mode.GetField(DevModeField::Colour), c.devModeColour);
        std::ifstream written(context.fileName, std::ios::binary);
        const std::string script((std::istreambuf_iterator<char>(written)), {});
        // The mode travels in the device mode and the job's own settings, not as a device
        // parameter of its own.
        EXPECT_EQ(context.jobColourMode, c.colourMode);
        EXPECT_EQ(script.find("output_color_mode"), std::string::npos);
        EXPECT_EQ(script.find("output_color_map") != std::string::npos,
                  c.calibrationFile != nullptr);
        if (c.calibrationFile != nullptr) {
            EXPECT_NE(script.find(c.calibrationFile), std::string::npos);
        }
        EXPECT_EQ(context.jobColourMap, c.calibrationFile != nullptr ? c.calibrationFile : "");
    }
    UT_ResetApplicationSettings();
}

TEST_F(PrintOnCupsTest, APrinterTheServerDoesNotListIsSaidAndPrintedToAsItIs) {
    GonePrinter gone;
    context.printers = &gone;
    const DevModeBuffer mode = PrintedDevMode();
    EXPECT_EQ(mode.DeviceName(), "gone");
    EXPECT_EQ(mode.FormName(), "");
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text,
              "The printer is not in the print server's list; printing goes on with its own "
              "settings.");
    EXPECT_EQ(app.panes.back().text, "Printed.");
}

} // namespace
