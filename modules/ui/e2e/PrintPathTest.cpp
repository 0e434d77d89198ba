// A person prints two books as the program comes: the Garden Newsletter (a page to a sheet) and
// the Harbour Brochure (a booklet, two pages on each side of a sheet, paired from both ends of
// the book). First on a machine without printers: the print dialog offers the file alone, and
// each book goes into a PDF file. Then through the queue of a CUPS server of the test's own whose
// filter is ours, run as a user of the server's own (lp when the test runs as root) who cannot
// read the person's content folder, where the books' pictures lie. Every sheet that comes out is
// held against the engine's direct render of the book's pages placed as the layout places them.
// Last, started for authoring, the booklet goes into a PDF file named in the print options.
// Screenshots print-<design>-<n>-<what>.png.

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
#include "Imposition/ImpositionLayout.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Utility/UT_PaperSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kPrintBookVariable = "QM_E2E_PRINT_BOOK";
constexpr const char* kPrintPdfVariable = "QM_E2E_PRINT_PDF";
constexpr const char* kPrintReferenceVariable = "QM_E2E_PRINT_REFERENCE";
constexpr const char* kPrintQueue = "book";
constexpr const char* kPrintTest = "PrintPath.TwoDesignsToAFileAndThroughAQueue";
// The queue's paper and the paper of a file, A4, in micrometres.
constexpr double kPaperWidth = 210000.0;
constexpr double kPaperHeight = 297000.0;
// The resolution the job draws pictures at for a printer that names none.
constexpr float kJobPixelsPerMm = static_cast<float>(600.0 / 25.4);
// The share of a half sheet a printed page inks at the least (its picture alone inks more).
constexpr double kPrintPathInk = 0.01;
// The user CUPS runs filters as when its server is started by root.
constexpr uid_t kPrintFilterUser = 7;
constexpr gid_t kPrintFilterGroup = 7;

// A design as the person picks it, and what its prints must be.
struct PrintPathPrintedDesign {
    const char* name;     // for stages, files and screenshots
    const char* tab;      // the design browser's tab whose first design it is
    int32_t layoutType;   // the print layout the design comes with
    const char* describe; // how the print dialog's layout description starts
    bool booklet;         // two pages a sheet, paired from both ends
};
constexpr PrintPathPrintedDesign kPrintNewsletter{"newsletter", "Newsletter", 0, "Full page",
                                                  false};
constexpr PrintPathPrintedDesign kPrintBrochure{"brochure", "Brochure", 4,
                                                "Booklet: pages one above", true};

// The print dialog as it opens, and the destination the person picks: the file (typed into its
// field) when `pdf` is given, else the queue, typed into the destination list.
PathStep PrintPathPrintDialogStep(PersonPath& path, const PrintPathPrintedDesign& design,
                                  std::string pdf, std::string shot) {
    return {
        "print dialog",
        [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&path, &design, pdf, shot] {
            auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
            auto* destinations = dynamic_cast<QComboBox*>(dialog.Control(UI_PrintDialog::kPrinter));
            auto* file = dynamic_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName));
            auto* description =
                dynamic_cast<QLabel*>(dialog.Control(UI_PrintDialog::kLayoutDescription));
            QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
            if (destinations == nullptr || file == nullptr || description == nullptr ||
                ok == nullptr) {
                path.Fail("no destination list, file name, layout description or OK button");
                return;
            }
            // The layout described is the one the sheets are made by.
            if (!description->text().startsWith(QString::fromLatin1(design.describe))) {
                path.Fail("the layout is described as " + description->text().toStdString());
                return;
            }
            const QString fileText = UI_PrintDialog::FileDestinationText();
            if (!pdf.empty()) {
                // No printer: the file is the one destination, chosen as the dialog opens.
                if (destinations->count() != 1 || destinations->currentText() != fileText ||
                    !file->isEnabled()) {
                    path.Fail("without printers the file is not the destination chosen");
                    return;
                }
                QTest::mouseClick(file, Qt::LeftButton);
                QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(file, QString::fromStdString(pdf));
            } else {
                // The queue, then the file after the printers.
                if (destinations->count() != 2 || destinations->itemText(0) != kPrintQueue ||
                    destinations->itemText(1) != fileText) {
                    path.Fail("the destinations are not the queue and the file");
                    return;
                }
                destinations->setFocus();
                QTest::keyClicks(destinations, kPrintQueue);
                if (destinations->currentText() != kPrintQueue || file->isEnabled()) {
                    path.Fail("the queue is not chosen");
                    return;
                }
            }
            path.Shot(dialog, shot.c_str());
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
std::vector<PathStep> PrintPathSaveAsSteps(PersonPath& path, const std::string& book,
                                           const std::string& shot) {
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_F, "Save As");
    std::vector<PathStep> chooser = ChooseFileSteps(path, book, shot, "Save");
    steps.insert(steps.end(), chooser.begin(), chooser.end());
    steps.push_back({"saved", [book] { return fs::exists(book) && App()->BookPath() == book; },
                     // The chooser has closed: the person clicks the main window again.
                     [] { App()->MainWindow()->activateWindow(); }});
    return steps;
}

// The direct render the printed sheets are held against: each page of the book drawn on its
// own by the page renderer, on an A4 page of a PDF where the print layout places it on its
// sheet, without the job's script between; beside it, "<pdf>.pages" lists each page's sheet.
std::string PrintPathRenderPages(BookWorkspace& book, const std::string& pdf) {
    ImpositionSettings settings;
    book.GetImpositionSettings(settings);
    const auto pages = static_cast<int32_t>(book.GetPageCount());
    UT_PaperSetup setup;
    setup.physicalPage.SetCustomSize(kPaperWidth, kPaperHeight);
    setup.printableArea = setup.physicalPage;
    setup.pageRange = IntRange(1, pages);
    const std::unique_ptr<ImpositionLayout> layout =
        ImpositionLayout::Create(settings, setup, pages);
    if (layout == nullptr) {
        return "no layout";
    }
    std::map<int32_t, print_testing::Placed> placements;
    const IntRange sheets = layout->GetSheetRange(setup.pageRange);
    std::ofstream sheetOf(pdf + ".pages");
    sheetOf << sheets.maximum - sheets.minimum + 1 << "\n";
    for (int32_t s = sheets.minimum; s <= sheets.maximum; ++s) {
        for (int32_t k = 1; k <= layout->SlotsOnSheet(s); ++k) {
            const int32_t p = layout->PageAt(s, k);
            if (p >= 1 && p <= pages) {
                placements[p].sheet = s - sheets.minimum + 1;
                layout->ComputePlacement(s, k, placements[p].matrix);
            }
        }
    }
    for (const auto& [p, placed] : placements) {
        sheetOf << placed.sheet << "\n";
    }
    std::string error;
    (void)print_testing::RenderPagesDirectly(book, placements, pdf, kJobPixelsPerMm, error);
    return error;
}

// What a stage's print came to, checked in the stage.
struct PrintPathPrintResult {
    UI_PrintOutcome outcome = UI_PrintOutcome::Cancelled;
    std::optional<UI_PrintRoute> route;
    int32_t layoutType = -1;
    std::string referenceError = "not rendered";
};

PathStep PrintPathPrintedStep(PersonPath& path, PrintPathPrintResult& result,
                              const std::string& reference, const std::string& shot) {
    return {"printed", PrintPathPrintEnded, [&path, &result, reference, shot] {
                result.outcome = App()->MainFrame()->PrintView().LastOutcome();
                result.route = App()->MainFrame()->PrintView().LastRoute();
                ImpositionSettings settings;
                App()->Book()->GetImpositionSettings(settings);
                result.layoutType = settings.GetLayoutType();
                if (!reference.empty()) {
                    result.referenceError = PrintPathRenderPages(*App()->Book(), reference);
                }
                path.Shot(*App()->MainWindow(), shot.c_str());
                App()->MainWindow()->activateWindow();
            }};
}

void PrintPathExpectWalked(PersonPath& path, int code) {
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// On a machine without printers: a new book from the design, saved, printed into a PDF file
// from the print dialog; the direct render of its sheets kept beside it.
void PrintPathWalkPrintToFile(const PrintPathPrintedDesign& design) {
    const std::string name = design.name;
    PrintPathPrintResult result;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, design.tab, "print-" + name + "-1"));
    path.Add(
        PrintPathSaveAsSteps(path, StageValue(kPrintBookVariable), "print-" + name + "-2-save-as"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(PrintPathPrintDialogStep(path, design, StageValue(kPrintPdfVariable),
                                      "print-" + name + "-3-dialog-no-printer"));
    path.Add(PrintPathPrintedStep(path, result, StageValue(kPrintReferenceVariable),
                                  "print-" + name + "-4-printed-to-file"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    PrintPathExpectWalked(path, RunProgramWalking(path, {}));
    EXPECT_EQ(result.layoutType, design.layoutType);
    EXPECT_EQ(result.outcome, UI_PrintOutcome::Printed);
    EXPECT_EQ(result.route, UI_PrintRoute::File);
    EXPECT_EQ(result.referenceError, "");
}

// Started again with the saved book: printed to the queue. Its pictures are in the person's
// content folder, which the queue's filter cannot read: the program renders the job itself.
void PrintPathWalkPrintToQueue(const PrintPathPrintedDesign& design) {
    const std::string name = design.name;
    const std::string book = StageValue(kPrintBookVariable);
    PrintPathPrintResult result;
    PersonPath path;
    path.Add({"saved book shown",
              [book] {
                  return App() != nullptr && App()->BookPath() == book &&
                         App()->MainFrame() != nullptr && App()->MainWindow()->isVisible() &&
                         App()->MainFrame()->PageView(0) != nullptr &&
                         App()->MainFrame()->PageView(0)->HasPage();
              },
              [] { App()->MainWindow()->resize(1000, 760); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(PrintPathPrintDialogStep(path, design, {}, "print-" + name + "-5-dialog-queue"));
    path.Add(PrintPathPrintedStep(path, result, {}, "print-" + name + "-6-printed-to-queue"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    PrintPathExpectWalked(path, RunProgramWalking(path, {book}));
    EXPECT_EQ(result.outcome, UI_PrintOutcome::Printed);
    EXPECT_EQ(result.route, UI_PrintRoute::RenderHere);
}

// Started for authoring with the saved booklet: the print options set to a PDF file, then File
// Print, the file already chosen in the dialog.
void PrintPathWalkAuthoringPrintToFile() {
    const std::string book = StageValue(kPrintBookVariable);
    const std::string pdf = StageValue(kPrintPdfVariable);
    PrintPathPrintResult result;
    PersonPath path;
    path.Add({"saved booklet shown",
              [book] {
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
              [&path, pdf] {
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
                  path.Shot(options, "print-authoring-1-options");
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add(PrintPathBackToWindowStep());
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(
        {"print dialog with the file",
         [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
         [&path, pdf] {
             auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
             auto* destinations =
                 dynamic_cast<QComboBox*>(dialog.Control(UI_PrintDialog::kPrinter));
             auto* file = dynamic_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName));
             QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
             if (destinations == nullptr || file == nullptr || ok == nullptr ||
                 destinations->currentText() != UI_PrintDialog::FileDestinationText() ||
                 file->text().toStdString() != pdf) {
                 path.Fail("the print options' file is not the dialog's destination");
                 return;
             }
             path.Shot(dialog, "print-authoring-2-dialog");
             QTest::mouseClick(ok, Qt::LeftButton);
         }});
    path.Add(PrintPathPrintedStep(path, result, {}, "print-authoring-3-printed"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    PrintPathExpectWalked(path, RunProgramWalking(path, {"-A", book}));
    EXPECT_EQ(result.outcome, UI_PrintOutcome::Printed);
    EXPECT_EQ(result.route, UI_PrintRoute::File);
}

// The share of the pixels in the rows from `top` to `bottom` of a picture that are not paper.
double PrintPathInkShare(const test_support::PixelMap& picture, int top, int bottom) {
    int64_t ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.columns; ++x) {
            ink += picture.Grey(x, y) < 240 ? 1 : 0;
        }
    }
    return static_cast<double>(ink) /
           std::max(1.0, static_cast<double>(picture.columns) * (bottom - top));
}

// What pdfinfo says of a file: its page count and the size of its first page in points.
struct PrintPathPdfFacts {
    int pages = 0;
    double width = 0;
    double height = 0;
};
PrintPathPdfFacts PrintPathPdfInfo(const fs::path& pdf) {
    PrintPathPdfFacts facts;
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        return facts;
    }
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        (void)(std::sscanf(line, "Pages: %d", &facts.pages) == 1 ||
               std::sscanf(line, "Page size: %lf x %lf", &facts.width, &facts.height) == 2);
    }
    pclose(out);
    return facts;
}

// The direct render's pages and the sheet each lies on, as the stage wrote them.
struct PrintPathReference {
    int sheets = 0;
    std::vector<int> sheetOfPage; // by page, from 0
};
PrintPathReference PrintPathReadReference(const fs::path& pdf) {
    PrintPathReference reference;
    std::ifstream in(pdf.string() + ".pages");
    in >> reference.sheets;
    for (int sheet = 0; in >> sheet;) {
        reference.sheetOfPage.push_back(sheet);
    }
    return reference;
}

// The sheet as the direct render shows it: its pages, each rendered on its own where the layout
// places it, laid over each other (the darker pixel wins, as ink on paper).
test_support::PixelMap PrintPathSheetOfPages(const std::vector<test_support::PixelMap>& pages,
                                             const PrintPathReference& reference, int sheet,
                                             const test_support::PixelMap& like) {
    test_support::PixelMap sheetMap = like;
    std::fill(sheetMap.rgb.begin(), sheetMap.rgb.end(), uint8_t{255});
    for (size_t p = 0; p < pages.size() && p < reference.sheetOfPage.size(); ++p) {
        if (reference.sheetOfPage[p] != sheet || pages[p].rgb.size() != sheetMap.rgb.size()) {
            continue;
        }
        for (size_t i = 0; i < sheetMap.rgb.size(); ++i) {
            sheetMap.rgb[i] = std::min(sheetMap.rgb[i], pages[p].rgb[i]);
        }
    }
    return sheetMap;
}

// The printed file's sheets as the layout makes them (A4, a sheet per page, or for the booklet
// two pages on each sheet: the cover beside the blank fourth page, then the two inside pages),
// and each as the direct render of its pages shows it: each half inked as much, close grey
// values, and only a small share of pixels apart (edges of letters and pictures resampled
// differently). The figures are printed for the record.
void PrintPathExpectSheets(const char* what, const PrintPathPrintedDesign& design,
                           const fs::path& printed, const fs::path& reference) {
    SCOPED_TRACE(what);
    const PrintPathReference placed = PrintPathReadReference(reference);
    const int pageCount = static_cast<int>(placed.sheetOfPage.size());
    ASSERT_GT(pageCount, 0);
    const int sheets = design.booklet ? (pageCount + 3) / 4 * 2 : pageCount;
    EXPECT_EQ(placed.sheets, sheets);
    const PrintPathPdfFacts facts = PrintPathPdfInfo(printed);
    EXPECT_EQ(facts.pages, sheets);
    EXPECT_NEAR(facts.width, 595.3, 1.0);
    EXPECT_NEAR(facts.height, 841.9, 1.0);
    EXPECT_EQ(PrintPathPdfInfo(reference).pages, pageCount);

    const char* size = "-scale-to-x 496 -scale-to-y 702";
    const std::vector<test_support::PixelMap> got = test_support::RasterisePdf(printed, size);
    const std::vector<test_support::PixelMap> pages = test_support::RasterisePdf(reference, size);
    ASSERT_EQ(got.size(), static_cast<size_t>(sheets));
    ASSERT_EQ(pages.size(), static_cast<size_t>(pageCount));
    for (size_t s = 0; s < got.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        const test_support::PixelMap want =
            PrintPathSheetOfPages(pages, placed, static_cast<int>(s + 1), got[s]);
        const int middle = got[s].rows / 2;
        const double top = PrintPathInkShare(got[s], 0, middle);
        const double bottom = PrintPathInkShare(got[s], middle, got[s].rows);
        // Each half inks as much as the render's: a picture missing takes most of a page's ink,
        // where the pixels apart over the whole sheet hardly show it.
        const double wantTop = PrintPathInkShare(want, 0, middle);
        const double wantBottom = PrintPathInkShare(want, middle, want.rows);
        EXPECT_NEAR(top, wantTop, 0.005);
        EXPECT_NEAR(bottom, wantBottom, 0.005);
        if (design.booklet) {
            // Sheet 1: the cover on one half, the blank last page on the other.
            const int inked = (top > kPrintPathInk ? 1 : 0) + (bottom > kPrintPathInk ? 1 : 0);
            EXPECT_EQ(inked, s == 0 && pageCount % 4 != 0 ? 1 : 2);
        } else {
            EXPECT_GT(top + bottom, 2 * kPrintPathInk);
        }
        const page_testing::Difference d =
            page_testing::Compare(page_testing::ToBitmap(got[s]), page_testing::ToBitmap(want), 48);
        std::printf("[sheets] %s, %s, sheet %zu: %.4f of pixels apart, mean difference %.3f, "
                    "ink top %.3f (render %.3f) bottom %.3f (render %.3f)\n",
                    what, design.name, s + 1, d.share, d.mean, top, wantTop, bottom, wantBottom);
        EXPECT_LT(d.share, 0.01);
        EXPECT_LT(d.mean, 3.0);
    }
}

// Whether the user can open the file for reading: asked in a child that takes the user's ids.
bool PrintPathUserCanRead(uid_t user, gid_t group, const fs::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) {
            _exit(2);
        }
        const int fd = ::open(file.c_str(), O_RDONLY);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A picture of the person's content (the designs' pictures are among them).
fs::path PrintPathAContentPicture(const fs::path& data) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(data, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() &&
            (extension == ".bmp" || extension == ".png" || extension == ".jpg")) {
            return entry.path();
        }
    }
    return {};
}

TEST(PrintPath, TwoDesignsToAFileAndThroughAQueue) {
    const std::string stage = InStage();
    for (const PrintPathPrintedDesign* design : {&kPrintNewsletter, &kPrintBrochure}) {
        if (stage == std::string(design->name) + "-file") {
            PrintPathWalkPrintToFile(*design);
            return;
        }
        if (stage == std::string(design->name) + "-queue") {
            PrintPathWalkPrintToQueue(*design);
            return;
        }
    }
    if (stage == "authoring-file") {
        PrintPathWalkAuthoringPrintToFile();
        return;
    }
    cups_testing::TestCupsServer cups;
    const std::string started = cups.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR, {kPrintQueue});
    if (started == "skip") {
        GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon)";
    }
    ASSERT_EQ(started, "");
    FreshUser user;
    const std::string prints = user.Folder("prints");
    const std::string books = user.Folder("books");

    struct Printed {
        const PrintPathPrintedDesign* design;
        std::string book, pdf, reference;
    };
    std::vector<Printed> printed;
    for (const PrintPathPrintedDesign* design : {&kPrintNewsletter, &kPrintBrochure}) {
        const std::string name = design->name;
        printed.push_back({design, books + "/" + name + ".qmk", prints + "/" + name + ".pdf",
                           prints + "/" + name + "-reference.pdf"});
    }

    // No printer at all: a server that is not there.
    user.Set("CUPS_SERVER", user.Folder("no-cups") + "/cups.sock");
    for (const Printed& p : printed) {
        user.Set(kPrintBookVariable, p.book);
        user.Set(kPrintPdfVariable, p.pdf);
        user.Set(kPrintReferenceVariable, p.reference);
        const FreshUser::StageRun run =
            user.RunStage(kPrintTest, std::string(p.design->name) + "-file");
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << run.message;
    }

    // The queue's filter runs as another user, who cannot read the person's pictures.
    const fs::path picture = PrintPathAContentPicture(user.Folder("data"));
    ASSERT_FALSE(picture.empty()) << "no picture in the content folder";
    EXPECT_TRUE(PrintPathUserCanRead(getuid(), getgid(), picture));
    if (geteuid() == 0) {
        EXPECT_FALSE(PrintPathUserCanRead(kPrintFilterUser, kPrintFilterGroup, picture)) << picture;
    }
    user.Set("CUPS_SERVER", cups.Socket());
    for (const Printed& p : printed) {
        user.Set(kPrintBookVariable, p.book);
        const FreshUser::StageRun run =
            user.RunStage(kPrintTest, std::string(p.design->name) + "-queue");
        ASSERT_TRUE(run.passed) << run.message;
        std::string title;
        int copies = 0;
        ASSERT_TRUE(cups.WaitForLastJob(kPrintQueue, title, copies));
        EXPECT_EQ(copies, 1);
        const std::string queued = prints + "/" + p.design->name + "-queued.pdf";
        fs::copy_file(cups.Output(kPrintQueue), queued);
        PrintPathExpectSheets("to a file", *p.design, p.pdf, p.reference);
        PrintPathExpectSheets("through the queue", *p.design, queued, p.reference);
    }

    // For authoring, the booklet into a PDF named in the print options.
    const Printed& booklet = printed[1];
    const std::string authored = prints + "/authored.pdf";
    user.Set(kPrintBookVariable, booklet.book);
    user.Set(kPrintPdfVariable, authored);
    const FreshUser::StageRun run = user.RunStage(kPrintTest, "authoring-file");
    ASSERT_TRUE(run.passed) << run.message;
    PrintPathExpectSheets("to a file, authoring", kPrintBrochure, authored, booklet.reference);
}

} // namespace
