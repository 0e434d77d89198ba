// The main window's print view: its commands and their states, the print options, File Print of
// a book from the window's command into a file, to the queue of a CUPS server of the test's own,
// and the plain page-by-page path.

#include "PrintTestBus.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintToFileDialog.h"
#include "ui/printing/UI_PrintView.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/Items/ImpositionSettings.h"
#include "CupsTesting/TestCupsServer.h"
#include "FileStorage/FileName.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Utility/UT_ProgressDialog.h"
#include "Utility/UT_Settings.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
#include "pr/CupsQueueServer.h"
#include "pr/PrintSetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

struct NoDefaultPrinter : WU_PrinterQuery {
    UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia&) override {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
    }
};

using print_test::OnePrinter;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A main window over a book document opened from a file: a story book of `pages` pages, or
// none; the print dialog accepted as it opens, choosing the queue "book" unless it opens with the
// file.
class PrintViewTest : public testing::Test {
protected:
    void SetUp() override {
        app.LoadBuiltInStrings();
        UI_ResetEditingPreferencesForTesting();
        UT_ResetUndoHistoryForTesting();
        UT_ResetApplicationSettings();
        UI_ResetPrintServerMessagesForTests();
        RegisterBookKinds();
        // Printing goes the way a printer without the script route takes.
        ASSERT_TRUE(UT_ApplicationSettings().SetBool("Use RddPrint Processor", "All", false));
        UI_GetEditingPreferences().showPrintHelp = false;
    }
    void TearDown() override {
        frame.reset();
        doc.reset();
        SetSearchRoots(UT_StringList());
        UI_ResetEditingPreferencesForTesting();
        UT_ResetUndoHistoryForTesting();
        UT_ResetApplicationSettings();
        ObjectRegistry::ResetAllForTest();
    }

    void OpenBook(int32_t pages, int32_t layoutType = 0) {
        const std::string path = WriteBook("ann.qmk", pages, layoutType);
        MakeFrame();
        ASSERT_TRUE(doc->OnOpenDocument(path));
        ASSERT_EQ(doc->GetPageCount(), pages);
    }

    // A story book of `pages` pages, titled "Ann's Book", written into the scratch folder under
    // `name`; its path.
    std::string WriteBook(const std::string& name, int32_t pages, int32_t layoutType = 0) {
        // The picture lies below a search root, where an opened book's pictures are found.
        UT_StringList roots;
        EXPECT_TRUE(roots.Append(scratch.Path()).IsOk());
        SetSearchRoots(roots);
        const fs::path picture = scratch.Path("picture.bmp");
        page_testing::WritePicture(picture, 64, 48);
        print_testing::StoryBook made = print_testing::MakeStoryBook(pages, picture);
        made.book->SetTitle("Ann's Book");
        ImpositionSettings layout;
        made.book->GetImpositionSettings(layout);
        EXPECT_TRUE(layout.SetLayoutType(layoutType));
        EXPECT_TRUE(made.book->SetImpositionSettings(layout).IsOk());
        const std::string path = scratch.Path(name);
        StructuredStorage root{FileName(path), StorageModeCreateReadWrite};
        EXPECT_TRUE(root.IsOk() &&
                    made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
        return path;
    }

    // The print options' commands are in the authoring menus only.
    void MakeFrame(bool authoring = false) {
        doc = std::make_unique<UI_BookDoc>(UI_DocumentModes{}, &noPrinter);
        UI_MainFrame::Options options;
        options.authoring = authoring;
        options.screenRows = 1024;
        options.settings = &settings;
        frame = std::make_unique<UI_MainFrame>(options);
        frame->SetDocument(doc.get());
        frame->PrintView().SetServices(Services());
    }

    // The dialog accepted (or not) as it opens, the queues of the test's server, no progress
    // window, the preview counted and printed into `previewFile` when one is named.
    UI_PrintView::Services Services() {
        UI_PrintView::Services services;
        services.printers = printerList;
        services.printerQuery = &noPrinter;
        services.runDialog = [this](UI_PrintDialog& dialog) {
            ++dialogs;
            dialog.ShowValues();
            auto* printer = dialog.findChild<QComboBox*>("control1139");
            shownDestination = printer->currentText();
            // The file, when the dialog opens with it, stays the destination.
            if (shownDestination != UI_PrintDialog::FileDestinationText() &&
                printer->findText("book") >= 0) {
                printer->setCurrentIndex(printer->findText("book"));
            }
            if (choose) {
                choose(dialog);
            }
            dialog.TakeValues();
            return accept;
        };
        services.queues = [this] {
            return std::unique_ptr<PrintQueueServer>(std::make_unique<CupsQueueServer>(cupsServer));
        };
        services.makeProgress = [] { return std::unique_ptr<UT_ProgressDialog>(); };
        services.runPreview = [this](QPrintPreviewDialog& preview) {
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            pages->updatePreview();
            previewPages = pages->pageCount();
            if (!previewFile.empty()) {
                preview.printer()->setOutputFileName(QString::fromStdString(previewFile));
                pages->print();
            }
        };
        return services;
    }

    // The script of the file printed into, after File Print from the window.
    void PrintToFile(const fs::path& target) {
        UI_PrintToFileDialog& options = frame->PrintView().PrintOptions();
        options.SetDeliveryMode(UI_PrintToFileDialog::kToFile);
        options.SetFileName(target.string());
        frame->RunCommand(ui_command::kPrint);
    }

    FakeApplication app;
    fs_testing::RootsGuard roots{};
    print_test::RuntimeFolder runtime;
    test_support::TempFolder scratch{"qm-print-view"};
    UT_Settings settings;
    NoDefaultPrinter noPrinter;
    OnePrinter printers;
    UI_PrinterList* printerList = &printers;
    // What the person does in the print dialog after the queue "book" was picked.
    std::function<void(UI_PrintDialog&)> choose;
    QString shownDestination;
    std::string previewFile;
    std::string cupsServer;
    bool accept = true;
    int dialogs = 0;
    int previewPages = -1;
    std::unique_ptr<UI_BookDoc> doc;
    std::unique_ptr<UI_MainFrame> frame;
};

TEST_F(PrintViewTest, CommandsSetTheViewAndFollowTheBook) {
    MakeFrame(true);
    ASSERT_TRUE(doc->OnNewDocument());
    frame->UpdateCommandUI();
    UI_PrintView& view = frame->PrintView();
    EXPECT_FALSE(view.isVisible());
    // An empty book prints nothing: File Print is off and the pages run 0 to 0.
    EXPECT_FALSE(frame->Action(ui_command::kPrint)->isEnabled());
    EXPECT_EQ(view.PrintablePages(), IntRange(0, 0));
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(dialogs, 0);

    // Own printing is on at first; off, the print options are not shown and the printer set-up
    // always follows.
    EXPECT_TRUE(view.OwnPrinting());
    EXPECT_TRUE(frame->Action(ui_command::kOwnPrintingOn)->isChecked());
    int optionsShown = 0;
    UI_PrintView::Services services;
    services.runOptions = [&](UI_PrintToFileDialog& options) {
        ++optionsShown;
        options.SetDeliveryMode(UI_PrintToFileDialog::kToFile);
        return static_cast<int>(QDialog::Accepted);
    };
    view.SetServices(services);
    // The options' window is made when first shown; until then delivery is to the printer.
    const auto optionsWindows = [&] {
        int count = 0;
        for (QDialog* dialog : frame->findChildren<QDialog*>()) {
            count += dynamic_cast<UI_PrintToFileDialog*>(dialog) != nullptr;
        }
        return count;
    };
    EXPECT_EQ(optionsWindows(), 0);
    EXPECT_TRUE(frame->IsPrintOptionsModeTwo());
    EXPECT_EQ(frame->RunPrintOptions(), QDialog::Accepted);
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(optionsWindows(), 1);
    EXPECT_FALSE(frame->IsPrintOptionsModeTwo());
    frame->RunCommand(ui_command::kOwnPrintingOff);
    EXPECT_FALSE(view.OwnPrinting());
    EXPECT_TRUE(frame->Action(ui_command::kOwnPrintingOff)->isChecked());
    EXPECT_FALSE(frame->Action(ui_command::kOwnPrintingOn)->isChecked());
    EXPECT_EQ(frame->RunPrintOptions(), QDialog::Accepted);
    EXPECT_EQ(optionsShown, 1);
    EXPECT_TRUE(frame->IsPrintOptionsModeTwo());
    frame->RunCommand(ui_command::kOwnPrintingOn);
    EXPECT_TRUE(view.OwnPrinting());

    // Print image proxies: the window's preference and the view's flag together.
    EXPECT_FALSE(view.PrintImageProxies());
    frame->RunCommand(ui_command::kPrintProxies);
    EXPECT_TRUE(view.PrintImageProxies());
    EXPECT_TRUE(frame->Preferences().views.printImageProxies);
    EXPECT_TRUE(frame->Action(ui_command::kPrintProxies)->isChecked());

    // Without a print server nothing is connected, held or cancelled, and closing is not asked.
    EXPECT_FALSE(frame->PrintServerConnected());
    EXPECT_FALSE(frame->PrintServerHoldsJobs());
    EXPECT_FALSE(frame->Action(ui_command::kCancelPrintJobs)->isEnabled());
    EXPECT_TRUE(doc->CanCloseFrame());
}

// From the window's command into the file of the print options: the whole script of the book,
// the dialog shown with the book's pages; Cancel in the dialog prints nothing.
TEST_F(PrintViewTest, FilePrintFromTheWindowIntoAFile) {
    OpenBook(3);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(ui_command::kPrint)->isEnabled());
    EXPECT_EQ(frame->PrintView().PrintablePages(), IntRange(1, 3));
    const fs::path target = scratch.Path("ann.rdd");
    PrintToFile(target);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    EXPECT_EQ(frame->PrintView().LastRoute(), UI_PrintRoute::File);
    EXPECT_EQ(frame->PrintView().LastJobTotal(), 3);
    EXPECT_EQ(app.panes.back().text, "Printed.");
    EXPECT_NE(ReadFile(target).find("Ann's Book"), std::string::npos);
    // The run's printer setup was made by the first print and holds the book's pages.
    ASSERT_NE(frame->PrintView().GetPrintSetup(), nullptr);
    EXPECT_EQ(frame->PrintView().GetPrintSetup()->highestPage, 3);

    fs::remove(target);
    accept = false;
    PrintToFile(target);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(target));
}

// With own printing off the pages go out as the page views draw them: one PDF page each, into
// the file of the print options.
TEST_F(PrintViewTest, PlainPathDrawsEachPage) {
    OpenBook(3);
    frame->RunCommand(ui_command::kOwnPrintingOff);
    const fs::path target = scratch.Path("ann.pdf");
    PrintToFile(target);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    EXPECT_FALSE(frame->PrintView().LastRoute().has_value());
    const std::vector<test_support::PixelMap> pages = test_support::RasterisePdf(target, "-r 20");
    ASSERT_EQ(pages.size(), 3U);
    EXPECT_LT(page_testing::MeanGrey(page_testing::ToBitmap(pages[0])), 255.0);
    EXPECT_EQ(frame->PrintView().CurrentPageNumber(), 3);

    frame->RunCommand(ui_command::kPrintPreview);
    EXPECT_EQ(previewPages, 3);
}

// Greyscale chosen in the dialog: the pages drawn as on screen (a coloured picture among them)
// go into the file in grey; in colour they keep their colours.
TEST_F(PrintViewTest, PlainPathInGreyscaleDrawsGrey) {
    OpenBook(1);
    frame->RunCommand(ui_command::kOwnPrintingOff);
    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey);
        const fs::path target = scratch.Path(grey ? "grey.pdf" : "colour.pdf");
        choose = [grey](UI_PrintDialog& dialog) {
            dialog
                .findChild<QAbstractButton*>(
                    QStringLiteral("control%1")
                        .arg(UI_PrintDialog::kColourModeFirst + (grey ? 2 : 0)))
                ->setChecked(true);
        };
        PrintToFile(target);
        EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
        const std::vector<test_support::PixelMap> pages =
            test_support::RasterisePdf(target, "-r 20");
        ASSERT_EQ(pages.size(), 1U);
        std::size_t coloured = 0;
        for (std::size_t i = 0; i + 2 < pages[0].rgb.size(); i += 3) {
            coloured += pages[0].rgb[i] != pages[0].rgb[i + 1] ||
                        pages[0].rgb[i + 1] != pages[0].rgb[i + 2];
        }
        EXPECT_EQ(coloured == 0, grey);
    }
}

// Printer marks as View Options places them: inside the page they are the short ticks at its
// corners; outside, the crop marks stand beyond the page, off a sheet the page fills.
TEST_F(PrintViewTest, PrinterMarksInsideThePageAreTicksAtItsCorners) {
    OpenBook(1);
    choose = [](UI_PrintDialog& dialog) {
        dialog
            .findChild<QAbstractButton*>(
                QStringLiteral("control%1").arg(UI_PrintDialog::kPrinterMarks))
            ->setChecked(true);
    };
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        frame->Preferences().views.internalCropMarks = inside;
        const fs::path target = scratch.Path(inside ? "inside.pdf" : "outside.pdf");
        PrintToFile(target);
        ASSERT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
        const std::vector<test_support::PixelMap> pages =
            test_support::RasterisePdf(target, "-r 150");
        ASSERT_EQ(pages.size(), 1U);
        // Ink within 4 mm of each corner of the sheet.
        const test_support::PixelMap& page = pages[0];
        const int reach = 150 * 4 / 25;
        int corners = 0;
        for (const auto& [cx, cy] :
             {std::pair{0, 0}, std::pair{page.columns - reach, 0}, std::pair{0, page.rows - reach},
              std::pair{page.columns - reach, page.rows - reach}}) {
            bool ink = false;
            for (int y = cy; y < cy + reach; ++y) {
                for (int x = cx; x < cx + reach; ++x) {
                    ink = ink || page.Grey(x, y) < 160;
                }
            }
            corners += ink ? 1 : 0;
        }
        EXPECT_EQ(corners, inside ? 4 : 0);
    }
}

// No printer on the machine: the dialog opens with the file chosen, and the book goes into the
// PDF named there, in its print layout (a booklet: three pages on two sheets), with nothing said
// but the status. The next print opens with the file again.
TEST_F(PrintViewTest, WithoutPrintersTheDialogPrintsToAPdf) {
    print_test::NoPrinters none;
    printerList = &none;
    OpenBook(3, 4);
    const fs::path target = scratch.Path("ann.pdf");
    choose = [&](UI_PrintDialog& dialog) {
        auto* file = dialog.findChild<QLineEdit*>(
            QStringLiteral("control%1").arg(UI_PrintDialog::kFileName));
        EXPECT_TRUE(file->isEnabled());
        file->setText(QString::fromStdString(target.string()));
    };
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(shownDestination, UI_PrintDialog::FileDestinationText());
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    EXPECT_EQ(frame->PrintView().LastRoute(), UI_PrintRoute::File);
    EXPECT_EQ(frame->PrintView().LastJobTotal(), 2);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(test_support::RasterisePdf(target, "-r 10").size(), 2U);
    // Kept for the next print, and in the print options.
    EXPECT_EQ(frame->PrintView().PrintOptions().DeliveryMode(), UI_PrintToFileDialog::kToFile);
    EXPECT_EQ(frame->PrintView().PrintOptions().GetFileName(), target.string());
    // With a printer there, the file chosen last is chosen again.
    printerList = &printers;
    frame->PrintView().SetServices(Services());
    choose = nullptr;
    accept = false;
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(shownDestination, UI_PrintDialog::FileDestinationText());
}

// The file printed into last is proposed again for the same book only: another book opened
// afterwards is proposed its own name. A file that is there already is replaced only after
// Yes; after No it is left as it was and nothing counts as printed.
TEST_F(PrintViewTest, AnotherBookIsProposedItsOwnFileAndAFileThereIsReplacedOnlyAfterYes) {
    OpenBook(2);
    const fs::path garden = scratch.Path("garden.pdf");
    PrintToFile(garden);
    ASSERT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    const auto gardenSize = fs::file_size(garden);

    QString proposed;
    choose = [&](UI_PrintDialog& dialog) {
        proposed =
            dialog
                .findChild<QLineEdit*>(QStringLiteral("control%1").arg(UI_PrintDialog::kFileName))
                ->text();
    };
    accept = false;
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(proposed.toStdString(), garden.string());

    ASSERT_TRUE(doc->OnOpenDocument(WriteBook("brochure.qmk", 2)));
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(shownDestination, UI_PrintDialog::FileDestinationText());
    EXPECT_EQ(proposed.toStdString(), UI_DefaultPrintFileName("brochure"));

    // The person names the other book's file all the same; after No the dialog comes back
    // with that name, nothing said of a failure, and the person names another file.
    const fs::path brochure = scratch.Path("brochure.pdf");
    std::vector<std::string> shownNames;
    choose = [&](UI_PrintDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(
            QStringLiteral("control%1").arg(UI_PrintDialog::kFileName));
        shownNames.push_back(name->text().toStdString());
        name->setText(
            QString::fromStdString((shownNames.size() == 1 ? garden : brochure).string()));
    };
    accept = true;
    app.boxes.clear();
    app.panes.clear();
    app.answers = {UT_MessageAnswer::No};
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(shownNames,
              (std::vector<std::string>{UI_DefaultPrintFileName("brochure"), garden.string()}));
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    // The question first; the print into the other file may then say what it met.
    ASSERT_GE(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes[0].text.find(garden.string()), std::string::npos) << app.boxes[0].text;
    for (const auto& pane : app.panes) {
        EXPECT_EQ(pane.text.find("could not be sent"), std::string::npos);
    }
    EXPECT_EQ(fs::file_size(garden), gardenSize);
    EXPECT_TRUE(fs::exists(brochure));
    choose = [&](UI_PrintDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("control%1").arg(UI_PrintDialog::kFileName))
            ->setText(QString::fromStdString(garden.string()));
    };
    app.answers = {UT_MessageAnswer::Yes};
    fs::resize_file(garden, 10);
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    EXPECT_GT(fs::file_size(garden), 10u);
}

// Print Preview shows the sheets File Print makes: the booklet's two sheets, each as the printed
// PDF has it.
TEST_F(PrintViewTest, PreviewShowsTheSheetsAsPrinted) {
    OpenBook(3, 4);
    const fs::path printed = scratch.Path("ann.pdf");
    PrintToFile(printed);
    ASSERT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    previewFile = scratch.Path("preview.pdf");
    frame->RunCommand(ui_command::kPrintPreview);
    EXPECT_EQ(previewPages, 2);
    const char* size = "-scale-to-x 210 -scale-to-y 297";
    const std::vector<test_support::PixelMap> sheets = test_support::RasterisePdf(printed, size);
    const std::vector<test_support::PixelMap> shown = test_support::RasterisePdf(previewFile, size);
    ASSERT_EQ(sheets.size(), 2U);
    ASSERT_EQ(shown.size(), 2U);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        const WU_Dib want = page_testing::ToBitmap(sheets[s]);
        const WU_Dib got = page_testing::ToBitmap(shown[s]);
        EXPECT_LT(page_testing::MeanGrey(want), 254.0);
        // A blank or misplaced preview is 10 and more apart.
        EXPECT_LT(page_testing::BlockDifference(want, got, 6), 5.0);
    }
}

// The program's book before a document holds it: printed by the view all the same.
TEST_F(PrintViewTest, ABookWithoutADocumentPrints) {
    OpenBook(2);
    frame->SetDocument(nullptr);
    frame->PrintView().SetBook(doc->GetWorkspace(), "Ann's Book");
    EXPECT_EQ(frame->PrintView().PrintablePages(), IntRange(1, 2));
    const fs::path target = scratch.Path("ann.rdd");
    PrintToFile(target);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    EXPECT_EQ(frame->PrintView().LastJobTotal(), 2);
    EXPECT_NE(ReadFile(target).find("Ann's Book"), std::string::npos);
    frame->PrintView().SetBook(nullptr, {});
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Cancelled);
}

// File Print from the window's command, the printer chosen in the dialog, to the queue of a
// CUPS server of the test's own: without the print server the job is rendered here and the
// queue receives the book's three pages as PDF.
TEST_F(PrintViewTest, FilePrintFromTheWindowReachesTheQueue) {
    cups_testing::TestCupsServer cups;
    const std::string started = cups.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR);
    if (started == "skip") {
        GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon): printing to a "
                        "queue from the window is not tested";
    }
    ASSERT_EQ(started, "");
    fs::permissions(scratch.Path(), fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    cupsServer = cups.Socket();
    OpenBook(3);
    frame->RunCommand(ui_command::kPrint);
    EXPECT_EQ(frame->PrintView().LastOutcome(), UI_PrintOutcome::Printed);
    EXPECT_EQ(frame->PrintView().LastRoute(), UI_PrintRoute::RenderHere);
    EXPECT_EQ(app.panes.back().text, "Printed.");

    std::string title;
    int copies = 0;
    ASSERT_TRUE(cups.WaitForLastJob("book", title, copies));
    EXPECT_EQ(title, doc->GetTitle());
    EXPECT_EQ(copies, 1);
    const fs::path arrived = scratch.Path("arrived.pdf");
    fs::copy_file(cups.Output("book"), arrived);
    const std::vector<test_support::PixelMap> pages = test_support::RasterisePdf(arrived, "-r 20");
    ASSERT_EQ(pages.size(), 3U);
    for (const test_support::PixelMap& page : pages) {
        EXPECT_LT(page_testing::MeanGrey(page_testing::ToBitmap(page)), 255.0);
    }
}

} // namespace
