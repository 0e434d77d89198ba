// A person prints a new Garden Newsletter (photos in colour) in Greyscale: first into a PDF file,
// then, the choice kept for the run, to the queue of a CUPS server of the test's own. The file's
// pixels are all grey (red, green and blue equal), and so are the queue's; the queue's job asks
// the server for a monochrome print. Screenshots grey-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintView.h"

#include "BasicTesting/PixelMap.h"
#include "CupsTesting/TestCupsServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kGreyTest = "GreyscalePrintPath.ANewsletterPrintedInGreyscaleComesOutGrey";
constexpr const char* kGreyPdfVariable = "QM_E2E_GREY_PDF";
constexpr const char* kGreyQueue = "book";

// What a print came to.
struct GreyPrint {
    UI_PrintOutcome outcome = UI_PrintOutcome::Cancelled;
    std::optional<UI_PrintRoute> route;
    bool greyscaleShown = false; // the dialog opened with Greyscale chosen
};

// The print dialog: Greyscale chosen with a click on its mark, the destination picked (the file
// typed into its field when `pdf` is given, else the queue typed into the destination list),
// then OK.
PathStep GreyDialogStep(PersonPath& path, GreyPrint& print, std::string pdf, std::string shot) {
    return {
        "print dialog",
        [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&path, &print, pdf, shot] {
            auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
            auto* destinations = dynamic_cast<QComboBox*>(dialog.Control(UI_PrintDialog::kPrinter));
            auto* file = dynamic_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName));
            auto* greyscale =
                dynamic_cast<QRadioButton*>(dialog.Control(UI_PrintDialog::kColourModeFirst + 2));
            QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
            if (destinations == nullptr || file == nullptr || greyscale == nullptr ||
                ok == nullptr || greyscale->text() != "Greyscale") {
                path.Fail("no destination list, file name, Greyscale choice or OK button");
                return;
            }
            print.greyscaleShown = greyscale->isChecked();
            QTest::mouseClick(greyscale, Qt::LeftButton, {},
                              QPoint(greyscale->height() / 2, greyscale->height() / 2));
            if (!greyscale->isChecked()) {
                path.Fail("Greyscale is not chosen after the click");
                return;
            }
            destinations->setFocus();
            if (!pdf.empty()) {
                QTest::keyClicks(destinations, UI_PrintDialog::FileDestinationText());
                if (destinations->currentText() != UI_PrintDialog::FileDestinationText() ||
                    !file->isEnabled()) {
                    path.Fail("the file is not chosen");
                    return;
                }
                QTest::mouseClick(file, Qt::LeftButton);
                QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(file, QString::fromStdString(pdf));
            } else {
                QTest::keyClicks(destinations, kGreyQueue);
                if (destinations->currentText() != kGreyQueue) {
                    path.Fail("the queue is not chosen");
                    return;
                }
            }
            path.Shot(dialog, shot.c_str());
            QTest::mouseClick(ok, Qt::LeftButton);
        }};
}

// The print has ended; the main window clicked again (no window manager gives it the focus).
PathStep GreyPrintedStep(PersonPath& path, GreyPrint& print, std::string shot) {
    return {"printed",
            [] {
                return App() != nullptr && QApplication::activeModalWidget() == nullptr &&
                       App()->MainFrame()->PrintView().LastOutcome() != UI_PrintOutcome::Cancelled;
            },
            [&path, &print, shot] {
                print.outcome = App()->MainFrame()->PrintView().LastOutcome();
                print.route = App()->MainFrame()->PrintView().LastRoute();
                path.Shot(*App()->MainWindow(), shot.c_str());
                App()->MainWindow()->activateWindow();
            }};
}

// The pixels of the PDF's pages (at 30 dots an inch) whose red, green and blue differ, and the
// share of all pixels that are not paper; nullopt when the PDF could not be rasterised.
struct PdfColours {
    std::size_t coloured = 0;
    double ink = 0;
};
std::optional<PdfColours> ColoursOfPdf(const std::string& pdf) {
    const std::vector<test_support::PixelMap> pages = test_support::RasterisePdf(pdf, "-r 30");
    if (pages.empty()) {
        return std::nullopt;
    }
    PdfColours colours;
    std::size_t inked = 0, pixels = 0;
    for (const test_support::PixelMap& page : pages) {
        for (std::size_t i = 0; i + 2 < page.rgb.size(); i += 3) {
            const uint8_t* p = &page.rgb[i];
            colours.coloured += p[0] != p[1] || p[1] != p[2];
            inked += p[0] < 240 || p[1] < 240 || p[2] < 240;
            ++pixels;
        }
    }
    colours.ink = static_cast<double>(inked) / static_cast<double>(pixels);
    return colours;
}

// In the stage: a new newsletter printed in Greyscale into the file, then to the queue.
void WalkGreyPrints() {
    GreyPrint toFile;
    GreyPrint toQueue;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "grey-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(GreyDialogStep(path, toFile, StageValue(kGreyPdfVariable), "grey-2-dialog-file"));
    path.Add(GreyPrintedStep(path, toFile, "grey-3-printed-to-file"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(GreyDialogStep(path, toQueue, {}, "grey-4-dialog-queue"));
    path.Add(GreyPrintedStep(path, toQueue, "grey-5-printed-to-queue"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(toFile.outcome, UI_PrintOutcome::Printed);
    EXPECT_EQ(toFile.route, UI_PrintRoute::File);
    // The second dialog opens with the mode the person chose the first time.
    EXPECT_TRUE(toQueue.greyscaleShown);
    EXPECT_EQ(toQueue.outcome, UI_PrintOutcome::Printed);
    // The newsletter's photos are in the person's folder: the program renders the job itself.
    EXPECT_EQ(toQueue.route, UI_PrintRoute::RenderHere);
}

TEST(GreyscalePrintPath, ANewsletterPrintedInGreyscaleComesOutGrey) {
    if (InStage() == "grey") {
        WalkGreyPrints();
        return;
    }
    cups_testing::TestCupsServer cups;
    const std::string started = cups.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR, {kGreyQueue});
    if (started == "skip") {
        GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon)";
    }
    ASSERT_EQ(started, "");
    FreshUser user;
    const std::string pdf = user.Folder("prints") + "/grey.pdf";
    user.Set(kGreyPdfVariable, pdf);
    user.Set("CUPS_SERVER", cups.Socket());
    const FreshUser::StageRun run = user.RunStage(kGreyTest, "grey");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;

    std::string title;
    int copies = 0;
    ASSERT_TRUE(cups.WaitForLastJob(kGreyQueue, title, copies));
    EXPECT_EQ(cups.LastJobKeyword(kGreyQueue, "print-color-mode"), "monochrome");
    const std::string queued = user.Folder("prints") + "/queued.pdf";
    fs::copy_file(cups.Output(kGreyQueue), queued);
    for (const std::string& printed : {pdf, queued}) {
        SCOPED_TRACE(printed);
        const std::optional<PdfColours> colours = ColoursOfPdf(printed);
        ASSERT_TRUE(colours.has_value());
        EXPECT_EQ(colours->coloured, 0u);
        // Not a blank page: the photos and the text are there, in grey.
        EXPECT_GT(colours->ink, 0.02);
    }
}

} // namespace
