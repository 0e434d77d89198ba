// A person prints a booklet: a new book from the brochure design (whose print layout puts two
// pages on each side of a sheet, paired from both ends of the book), printed through File
// Print's dialog to a queue of a CUPS server of the test's own; then, started again for
// authoring with the saved book, printed to a PDF file chosen in the print options. The queue
// receives the booklet's sheets; the PDF file holds the same sheets as the engine draws them
// straight from the book. Screenshots print-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintToFileDialog.h"
#include "ui/printing/UI_PrintView.h"
#include "ui/views/UI_PageView.h"

#include "BasicTesting/PixelMap.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ImpositionSettings.h"
#include "CupsTesting/TestCupsServer.h"
#include "PageTesting/PageTesting.h"
#include "Unit/MeasureUnit.h"
#include "Utility/UT_PaperSetup.h"
#include "pr/BookPageSource.h"
#include "pr/PrintSheets.h"
#include "rd/EngineApiDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kPrintBookVariable = "QM_E2E_PRINT_BOOK";
constexpr const char* kPrintPdfVariable = "QM_E2E_PRINT_PDF";
constexpr const char* kPrintReferenceVariable = "QM_E2E_PRINT_REFERENCE";
constexpr const char* kPrintQueue = "book";
// The design tab whose first design prints as a booklet.
constexpr const char* kBookletTab = "Brochure";
// The queue's paper, A4, in micrometres.
constexpr double kPaperWidth = 210000.0;
constexpr double kPaperHeight = 297000.0;
// The resolution the job draws pictures at for a printer that names none.
constexpr float kJobPixelsPerMm = static_cast<float>(600.0 / 25.4);
// The booklet of the brochure's three pages: four pages on two sheets, the fourth blank.
constexpr size_t kBookletSheets = 2;
// The share of a half sheet a printed page inks at the least (its picture alone inks more).
constexpr double kPrintPathInk = 0.01;

// The print dialog: the queue picked from the printer list by typing its name, as a person
// does in a list, then OK.
PathStep PrintPathDialogStep(PersonPath& path, const char* shot) {
    return {
        "print dialog",
        [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&path, shot] {
            auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
            auto* printers = dialog.findChild<QComboBox*>(
                QStringLiteral("control%1").arg(UI_PrintDialog::kPrinter));
            QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
            if (printers == nullptr || ok == nullptr) {
                path.Fail("no printer list or OK button");
                return;
            }
            printers->setFocus();
            QTest::keyClicks(printers, kPrintQueue);
            if (printers->currentText() != kPrintQueue) {
                path.Fail("the queue is not in the printer list");
                return;
            }
            path.Shot(dialog, shot);
            QTest::mouseClick(ok, Qt::LeftButton);
        }};
}

// Under an X server without a window manager no one gives the main window the focus back when
// a dialog closes: the person clicks it.
PathStep PrintPathBackToWindowStep() {
    return {"back to the main window",
            [] { return App() != nullptr && QApplication::activeModalWidget() == nullptr; },
            [] { App()->MainWindow()->activateWindow(); }};
}

// The print that File Print started has ended, one way or another.
bool PrintPathPrintEnded() {
    return App() != nullptr && QApplication::activeModalWidget() == nullptr &&
           App()->MainFrame()->PrintView().LastOutcome() != UI_PrintOutcome::Cancelled;
}

// Save As from the File menu into `book`.
std::vector<PathStep> PrintPathSaveAsSteps(PersonPath& path, const std::string& book) {
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_F, "Save As");
    std::vector<PathStep> chooser = ChooseFileSteps(path, book, "print-0-save-as", "Save");
    steps.insert(steps.end(), chooser.begin(), chooser.end());
    steps.push_back({"saved", [book] { return fs::exists(book) && App()->BookPath() == book; },
                     // The chooser has closed: the person clicks the main window again.
                     [] { App()->MainWindow()->activateWindow(); }});
    return steps;
}

// The engine drawing the book's sheets straight from its pages, as the job places them on the
// queue's A4 paper, without the script the job writes between: the render the printed file is
// held against.
class PrintPathReferenceDevice : public EngineApiDevice {
public:
    explicit PrintPathReferenceDevice(RD_gob* page) : EngineApiDevice(page), page_(page) {}
    void OpEndPage() override {
        if (RD_render(*page_) == 0 && error.empty()) {
            error = RD_error();
        }
        EngineApiDevice::OpEndPage();
    }
    std::string error;

private:
    RD_gob* page_;
};

std::string PrintPathRenderReference(BookWorkspace& book, const std::string& pdf) {
    ImpositionSettings settings;
    book.GetImpositionSettings(settings);
    const auto pages = static_cast<int32_t>(book.GetPageCount());
    UT_PaperSetup setup;
    setup.physicalPage.SetCustomSize(kPaperWidth, kPaperHeight);
    setup.printableArea = setup.physicalPage;
    setup.pageRange = IntRange(1, pages);
    RD_gob page = nullptr;
    PrintPathReferenceDevice device(&page);
    device.SetStringParam("output_file", pdf);
    device.BeginDevice("pdf");
    device.EndDevice();
    device.BeginDocument(kPaperWidth, kPaperHeight);
    BookPageSource source(book, MeasureUnit(MeasureUnit::Millimetre));
    const PrintPageQuality quality{1, false, kJobPixelsPerMm, kJobPixelsPerMm};
    PrintSheets::PrintPages(device, settings, setup, pages,
                            [&](OutputDevice& to, int32_t p) { source.DrawPage(to, p, quality); });
    device.EndDocument();
    if (RD_end_document() == 0 && device.error.empty()) {
        device.error = RD_error();
    }
    return device.error;
}

// The share of the pixels in the rows from `top` to `bottom` of a picture that are not paper.
double PrintPathInk(const test_support::PixelMap& picture, int top, int bottom) {
    int64_t ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.columns; ++x) {
            ink += picture.Grey(x, y) < 240 ? 1 : 0;
        }
    }
    return static_cast<double>(ink) /
           std::max(1.0, static_cast<double>(picture.columns) * (bottom - top));
}

// The booklet's sheets, A4 portrait: two pages on each, one above the other, so that the first
// sheet carries the front cover beside the blank fourth page and the second the two inside
// pages.
void ExpectBookletSheets(const fs::path& pdf) {
    const std::vector<test_support::PixelMap> sheets = test_support::RasterisePdf(pdf, "-r 20");
    ASSERT_EQ(sheets.size(), kBookletSheets) << pdf;
    for (size_t s = 0; s < sheets.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        const test_support::PixelMap& sheet = sheets[s];
        EXPECT_NEAR(sheet.columns, 165, 1); // 210 mm at 20 pixels an inch
        EXPECT_NEAR(sheet.rows, 234, 1);
        const int middle = sheet.rows / 2;
        const int inked = (PrintPathInk(sheet, 0, middle) > kPrintPathInk ? 1 : 0) +
                          (PrintPathInk(sheet, middle, sheet.rows) > kPrintPathInk ? 1 : 0);
        EXPECT_EQ(inked, s == 0 ? 1 : 2);
    }
}

// The first run: a new book from the brochure design, saved, printed through the print dialog
// to the queue.
void WalkPrintToQueue(const std::string& book) {
    int32_t layoutType = -1;
    UI_PrintOutcome outcome = UI_PrintOutcome::Cancelled;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kBookletTab, "print-1"));
    path.Add({"booklet book", [] { return App()->Book() != nullptr; },
              [&] {
                  ImpositionSettings settings;
                  App()->Book()->GetImpositionSettings(settings);
                  layoutType = settings.GetLayoutType();
              }});
    path.Add(PrintPathSaveAsSteps(path, book));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(PrintPathDialogStep(path, "print-2-dialog"));
    path.Add({"printed to the queue", PrintPathPrintEnded, [&] {
                  outcome = App()->MainFrame()->PrintView().LastOutcome();
                  path.Shot(*App()->MainWindow(), "print-3-printed");
                  App()->MainWindow()->close();
              }});
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(layoutType, 4); // a booklet, two pages one above the other
    EXPECT_EQ(outcome, UI_PrintOutcome::Printed);
}

// The second run, for authoring, with the saved book: the print options set to a PDF file,
// then File Print; the engine's direct render of the book kept beside it.
void WalkPrintToPdf(const std::string& book, const std::string& pdf, const std::string& reference) {
    UI_PrintOutcome outcome = UI_PrintOutcome::Cancelled;
    std::optional<UI_PrintRoute> route;
    std::string referenceError = "not rendered";
    PersonPath path;
    path.Add({"saved booklet shown",
              [&] {
                  return App() != nullptr && App()->BookPath() == book &&
                         App()->MainFrame() != nullptr && App()->MainWindow()->isVisible() &&
                         App()->MainFrame()->PageView(0) != nullptr &&
                         App()->MainFrame()->PageView(0)->HasPage();
              },
              [] { App()->MainWindow()->resize(1000, 760); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print Setup"));
    path.Add({"print options",
              [] {
                  return dynamic_cast<UI_PrintToFileDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [&] {
                  auto& options =
                      *dynamic_cast<UI_PrintToFileDialog*>(QApplication::activeModalWidget());
                  auto* toFile = dynamic_cast<QAbstractButton*>(
                      options.Control(UI_PrintToFileDialog::kFileRadio));
                  auto* name =
                      dynamic_cast<QLineEdit*>(options.Control(UI_PrintToFileDialog::kFileName));
                  QAbstractButton* ok = ButtonCaptioned(options, "OK");
                  if (toFile == nullptr || name == nullptr || ok == nullptr) {
                      path.Fail("no file choice, file name or OK button");
                      return;
                  }
                  // On the button's mark: the rest of its row is no part of it.
                  QTest::mouseClick(toFile, Qt::LeftButton, {},
                                    QPoint(toFile->height() / 2, toFile->height() / 2));
                  QTest::mouseClick(name, Qt::LeftButton);
                  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                  QTest::keyClicks(name, QString::fromStdString(pdf));
                  path.Shot(options, "print-4-options");
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add(PrintPathBackToWindowStep());
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(PrintPathDialogStep(path, "print-5-dialog"));
    path.Add({"printed to the file", PrintPathPrintEnded, [&] {
                  outcome = App()->MainFrame()->PrintView().LastOutcome();
                  route = App()->MainFrame()->PrintView().LastRoute();
                  referenceError = PrintPathRenderReference(*App()->Book(), reference);
                  path.Shot(*App()->MainWindow(), "print-6-printed");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {"-A", book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(outcome, UI_PrintOutcome::Printed);
    EXPECT_EQ(route, UI_PrintRoute::File);
    EXPECT_EQ(referenceError, "");
}

// Each printed sheet as the engine's direct render shows it: close grey values, and only a small
// share of pixels apart (edges of letters and pictures resampled differently).
void ExpectSheetsAsRendered(const fs::path& printed, const fs::path& reference) {
    // Both at the same pixel size: the queue's paper is A4 to a hundredth of a millimetre.
    const char* size = "-scale-to-x 496 -scale-to-y 702";
    const std::vector<test_support::PixelMap> got = test_support::RasterisePdf(printed, size);
    const std::vector<test_support::PixelMap> want = test_support::RasterisePdf(reference, size);
    ASSERT_EQ(got.size(), kBookletSheets);
    ASSERT_EQ(want.size(), kBookletSheets);
    for (size_t s = 0; s < got.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        ASSERT_EQ(got[s].columns, want[s].columns);
        ASSERT_EQ(got[s].rows, want[s].rows);
        const page_testing::Difference d = page_testing::Compare(
            page_testing::ToBitmap(got[s]), page_testing::ToBitmap(want[s]), 48);
        EXPECT_LT(d.share, 0.01);
        EXPECT_LT(d.mean, 3.0);
    }
}

TEST(PrintPath, PrintABookletToAQueueAndToAPdf) {
    const std::string stage = InStage();
    if (stage == "queue") {
        WalkPrintToQueue(StageValue(kPrintBookVariable));
        return;
    }
    if (stage == "pdf") {
        WalkPrintToPdf(StageValue(kPrintBookVariable), StageValue(kPrintPdfVariable),
                       StageValue(kPrintReferenceVariable));
        return;
    }
    cups_testing::TestCupsServer cups;
    const std::string started = cups.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR);
    if (started == "skip") {
        GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon)";
    }
    ASSERT_EQ(started, "");
    FreshUser user;
    user.Set("CUPS_SERVER", cups.Socket());
    // The server runs our filter as a user of its own, which reads the book's pictures where
    // they lie, in the sample content of the person's data folder. The program makes that
    // folder the person's alone, and then the queue's sheets come without their pictures; here
    // it is made beforehand, open for others to pass through.
    const fs::path data = user.Folder("data");
    fs::create_directory(data / "quillmark");
    for (const fs::path& folder : {data.parent_path(), data, data / "quillmark"}) {
        fs::permissions(folder, fs::perms::others_exec | fs::perms::group_exec,
                        fs::perm_options::add);
    }
    const std::string book = user.Folder("books") + "/booklet.qmk";
    const std::string pdf = user.Folder("prints") + "/booklet.pdf";
    const std::string reference = user.Folder("prints") + "/reference.pdf";
    user.Set(kPrintBookVariable, book);
    user.Set(kPrintPdfVariable, pdf);
    user.Set(kPrintReferenceVariable, reference);

    FreshUser::StageRun run = user.RunStage("PrintPath.PrintABookletToAQueueAndToAPdf", "queue");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
    std::string title;
    int copies = 0;
    ASSERT_TRUE(cups.WaitForLastJob(kPrintQueue, title, copies));
    EXPECT_EQ(copies, 1);
    const std::string queued = user.Folder("prints") + "/queued.pdf";
    fs::copy_file(cups.Output(kPrintQueue), queued);
    ExpectBookletSheets(queued);

    run = user.RunStage("PrintPath.PrintABookletToAQueueAndToAPdf", "pdf");
    ASSERT_TRUE(run.passed) << run.message;
    ExpectBookletSheets(pdf);
    ExpectSheetsAsRendered(pdf, reference);
}

} // namespace
