// The print dialog and the print options: the values between the setup and the controls, the
// page edits, the copies across the printer set-up, the help topics, the delivery modes offered,
// and the file a job printed to a file goes into. Screenshots of both under Xvfb.

#include "PrintTestBus.h"

#include "ScreenTesting/QtWindowShot.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "UtilityTesting/FakeApplication.h"
#include "pr/PrintSetup.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintToFileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Stands in for the machine's printers with a fixed table, so the tests know which names and
// papers to expect. The table is read anew on each call, so a test can change it while a dialog is
// open.
class TablePrinters : public UI_PrinterList {
public:
    std::vector<UI_PrinterEntry> Printers() override {
        ++asked;
        return printers;
    }
    // Each entry is a name, the default flag and the papers. The default, "photo", is second, so a
    // dialog that merely took the first row would fail the tests that expect "photo".
    std::vector<UI_PrinterEntry> printers = {
        {"office", false, {"iso_a4_210x297mm", "na_letter_8.5x11in"}},
        {"photo", true, {"iso_a5_148x210mm"}},
    };
    int asked = 0;
};

// The controls carry their number in the object name: id 1251 looks for "control1251". findChild
// gives null unless both name and type match, so W has to be the control's class or a base of it.
template <typename W>
W* Find(const QWidget& dialog, int id) {
    return dialog.findChild<W*>(QStringLiteral("control%1").arg(id));
}

// Each row goes from a resolution to the shown index and back to the stored value. The round trip
// need not return the start: 3 shows as index 0, which stores 2, and the unknown 7 shows as index
// 1, which stores 1.
TEST(PrintDialogValues, MappingsBetweenSetupAndControls) {
    struct Row {
        int32_t resolution;
        int32_t index;
        int32_t storedBack;
    };
    // The fine quality shows 400 and 800 dots per inch alike and stores 400.
    for (const Row& row : {Row{0, 2, 0}, Row{1, 1, 1}, Row{2, 0, 2}, Row{3, 0, 2}, Row{7, 1, 1}}) {
        EXPECT_EQ(UI_PrintDialog::QualityIndex(row.resolution), row.index) << row.resolution;
        EXPECT_EQ(UI_PrintDialog::ResolutionOf(row.index), row.storedBack) << row.resolution;
    }
    // Values outside 0 to 2 fall back to index 0, here 3 and -1.
    for (const auto& [value, index] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
        EXPECT_EQ(UI_PrintDialog::OddEvenIndex(value), index) << value;
    }
}

// Follows the values the whole way: LoadFromSetup and ShowValues bring them from the setup to the
// controls, then TakeValues and StoreToSetup bring them back. What is changed in the controls in
// between has to arrive in the second setup.
TEST(PrintDialogValues, SetupLoadedAndStoredBack) {
    TablePrinters printers;
    PrintSetup setup;
    setup.rangeKind = 2;
    setup.firstPage = 2;
    setup.lastPage = 5;
    setup.lowestPage = 1;
    setup.highestPage = 9;
    setup.copies = 3;
    setup.sheetChoice = 2;
    setup.draft = 1;
    setup.printerMarks = 1;
    setup.resolution = PrintResolutionValue(3);
    setup.calibration.SetMode(2);
    // Colour mode 3 shows the colour button and comes back as 2.
    setup.outputColourMode.SetValue(3);
    setup.twoSided = 0;
    UI_PrintDialog dialog(false, printers);
    dialog.LoadFromSetup(setup, true, true);
    dialog.ShowValues();
    EXPECT_TRUE(Find<QRadioButton>(dialog, UI_PrintDialog::kPageRange)->isChecked());
    EXPECT_EQ(Find<QLineEdit>(dialog, UI_PrintDialog::kFromPage)->text(), "2");
    EXPECT_EQ(Find<QLineEdit>(dialog, UI_PrintDialog::kToPage)->text(), "5");
    EXPECT_EQ(Find<QSpinBox>(dialog, UI_PrintDialog::kCopies)->value(), 3);
    EXPECT_EQ(Find<QComboBox>(dialog, UI_PrintDialog::kOddEven)->currentText(), "Even Pages");
    // These three buttons answer to resolution 3, calibration mode 2 and colour mode 3 set above.
    EXPECT_TRUE(Find<QRadioButton>(dialog, 1251)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog, 1256)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog, 1306)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, UI_PrintDialog::kDraft)->isChecked());
    // The dialog is not shown in this test, so isVisible would be false for any of its controls.
    // isHidden tells whether this one was hidden itself.
    EXPECT_TRUE(Find<QCheckBox>(dialog, UI_PrintDialog::kCollate)->isHidden());
    EXPECT_FALSE(Find<QCheckBox>(dialog, UI_PrintDialog::kBothSides)->isEnabled());
    // No printer in the setup: the default one is chosen, with its paper shown.
    EXPECT_EQ(dialog.ChosenPrinter(), "photo");
    EXPECT_EQ(Find<QLabel>(dialog, UI_PrintDialog::kMedia)->text(), "iso_a5_148x210mm");

    // Row 0 is "office", so the choice moves away from the default printer; the last check of this
    // test finds that name in the stored setup.
    Find<QComboBox>(dialog, UI_PrintDialog::kPrinter)->setCurrentIndex(0);
    Find<QLineEdit>(dialog, UI_PrintDialog::kToPage)->setText("7");
    Find<QRadioButton>(dialog, 1253)->setChecked(true);
    dialog.TakeValues();
    // A fresh setup, so the values checked in it come from the dialog and not from the one loaded
    // first.
    PrintSetup back;
    dialog.StoreToSetup(back, true);
    EXPECT_EQ(back.rangeKind, 2);
    EXPECT_EQ(back.lastPage, 7);
    EXPECT_EQ(back.sheetChoice, 2);
    // Resolution 3 was loaded, but button 1253 was checked since. It stands for index 2, which
    // stores 0.
    EXPECT_EQ(back.resolution.GetValue(), 0);
    // Nothing touched the calibration in the controls, so the loaded mode comes back unchanged.
    EXPECT_EQ(back.calibration.GetMode(), 2);
    EXPECT_EQ(back.outputColourMode.GetValue(), 2);
    Find<QRadioButton>(dialog, 1308)->setChecked(true);
    dialog.TakeValues();
    // Storing a second time into the same setup has to replace the colour mode 2 left by the first
    // time with 0.
    dialog.StoreToSetup(back, true);
    EXPECT_EQ(back.outputColourMode.GetValue(), 0);
    EXPECT_EQ(back.GetDevModeBuffer().DeviceName(), "office");
}

TEST(PrintDialogValues, DefaultSetupFromTheProfileAndTheDefaultPrinter) {
    // The settings are shared by the whole program, so they are cleared before the test, against
    // leftovers, and again at its end, so that the cartridge set here does not reach other tests.
    UT_ResetApplicationSettings();
    ASSERT_TRUE(UT_ApplicationSettings().SetInt("Print Options", "Print Cartridge", 1));
    TablePrinters printers;
    UI_PrintDialog dialog(false, printers);
    // Set to something other than the expected 1, so the check below shows that MakeDefaultSetup
    // itself writes the quality.
    dialog.qualityIndex = 0;
    const std::unique_ptr<PrintSetup> setup = dialog.MakeDefaultSetup();
    ASSERT_NE(setup, nullptr);
    // Quality index 1 is stored as resolution 1 further down, as in the mapping test. The
    // calibration of 1 is the cartridge number from the settings.
    EXPECT_EQ(dialog.qualityIndex, 1);
    EXPECT_EQ(dialog.calibration, 1);
    ASSERT_TRUE(dialog.values.devMode.has_value());
    EXPECT_EQ(dialog.values.devMode->DeviceName(), "photo");
    dialog.StoreToSetup(*setup, true);
    EXPECT_EQ(setup->calibration.GetMode(), 1);
    EXPECT_EQ(setup->outputColourMode.GetValue(), 1);
    EXPECT_EQ(setup->resolution.GetValue(), 1);
    EXPECT_EQ(setup->GetDevModeBuffer().DeviceName(), "photo");
    UT_ResetApplicationSettings();
}

TEST(PrintDialogValues, PageEditsEmptyUnlessARangeIsChosen) {
    TablePrinters printers;
    // Neither no flags nor the selection flag asks for a page range, so both edits have to stay
    // empty although the values hold pages 2 and 4.
    for (const uint32_t flags : {0U, PrintDialogValues::kSelection}) {
        UI_PrintDialog dialog(false, printers);
        dialog.values.flags = flags;
        dialog.values.fromPage = 2;
        dialog.values.toPage = 4;
        dialog.ShowValues();
        EXPECT_EQ(Find<QLineEdit>(dialog, UI_PrintDialog::kFromPage)->text(), "");
        EXPECT_EQ(Find<QLineEdit>(dialog, UI_PrintDialog::kToPage)->text(), "");
        // click() also emits clicked, as a person's press does, while setChecked emits just
        // toggled. Choosing the range then fills the edit from the values kept behind it.
        Find<QRadioButton>(dialog, UI_PrintDialog::kPageRange)->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, UI_PrintDialog::kFromPage)->text(), "2");
    }
}

TEST(PrintDialogValues, CopiesSurviveThePrinterSetUp) {
    TablePrinters printers;
    UI_PrintDialog dialog(false, printers);
    dialog.ShowValues();
    // The number is in the spin box but was not fetched with TakeValues, so a refresh that showed
    // the old values again would lose the 4.
    Find<QSpinBox>(dialog, UI_PrintDialog::kCopies)->setValue(4);
    // Added after the dialog was filled, so it can appear in the list only if the set-up button
    // makes the dialog read the printers again.
    printers.printers.push_back({"new", false, {}});
    Find<QPushButton>(dialog, UI_PrintDialog::kPrinterSetUp)->click();
    EXPECT_EQ(Find<QSpinBox>(dialog, UI_PrintDialog::kCopies)->value(), 4);
    // Three printers and the file.
    EXPECT_EQ(Find<QComboBox>(dialog, UI_PrintDialog::kPrinter)->count(), 4);
    EXPECT_EQ(dialog.ChosenPrinter(), "photo");
}

TEST(PrintDialogValues, HelpTopics) {
    FakeApplication app;
    TablePrinters printers;
    UI_PrintDialog dialog(false, printers);
    // Three outcomes: 1190 is handled and asks for a popup, -1 is handled without asking for help,
    // and the copies control is not handled. With the help button that makes two requests, not
    // four.
    EXPECT_TRUE(dialog.ControlHelp(1190));
    EXPECT_TRUE(dialog.ControlHelp(-1));
    EXPECT_FALSE(dialog.ControlHelp(UI_PrintDialog::kCopies));
    Find<QPushButton>(dialog, UI_PrintDialog::kHelpButton)->click();
    ASSERT_EQ(app.helpRequests.size(), 2U);
    EXPECT_EQ(app.helpRequests[0].command, UT_HelpCommand::ContextPopup);
    // The popup's context is the control's number plus a fixed offset: 1190 + 153272 = 154462. The
    // help button asks for a whole topic with a number of its own.
    EXPECT_EQ(app.helpRequests[0].context, 1190U + 153272U);
    EXPECT_EQ(app.helpRequests[1].command, UT_HelpCommand::Context);
    EXPECT_EQ(app.helpRequests[1].context, 161794U);
}

TEST(PrintOptions, OnlyModesThatDeliverAreOffered) {
    UI_PrintToFileDialog options;
    EXPECT_EQ(options.DeliveryMode(), UI_PrintToFileDialog::kToPrinter);
    EXPECT_FALSE(options.Control(UI_PrintToFileDialog::kFileName)->isEnabled());
    for (int unused : {UI_PrintToFileDialog::kModeOneRadio, UI_PrintToFileDialog::kModeThreeRadio,
                       UI_PrintToFileDialog::kUserName}) {
        // The controls of the modes not offered still exist and can be fetched by number; they are
        // just hidden.
        EXPECT_TRUE(options.Control(unused)->isHidden()) << unused;
    }
    static_cast<QRadioButton*>(options.Control(UI_PrintToFileDialog::kFileRadio))->click();
    EXPECT_EQ(options.DeliveryMode(), UI_PrintToFileDialog::kToFile);
    EXPECT_TRUE(options.Control(UI_PrintToFileDialog::kFileName)->isEnabled());
    for (int unused : {UI_PrintToFileDialog::kUnusedOne, UI_PrintToFileDialog::kUnusedThree}) {
        // A mode that is not offered falls back to the printer. The first round starts from the
        // file mode chosen above, so it shows a real change and not merely a value left alone.
        options.SetDeliveryMode(unused);
        EXPECT_EQ(options.DeliveryMode(), UI_PrintToFileDialog::kToPrinter);
    }
}

TEST(PrintOptions, FileGoesWhereThePersonChose) {
    test_support::TempFolder folder("qm-print-file");
    const std::string existing = folder.Path("old.rdd").string();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // file is looked at.
    std::ofstream(existing) << "kept";
    const std::string fresh = folder.Path("new.rdd").string();
    // `chosen` is what the file chooser returns, with nullopt for a cancelled one or one not
    // expected. `answer` is the reply to the question about replacing, with nullopt where no
    // question may come. A `target` of nullopt means there is no file to print to.
    struct Row {
        const char* what;
        std::string named;
        std::optional<std::string> chosen;
        std::optional<UT_MessageAnswer> answer;
        std::optional<std::string> target;
    };
    const Row rows[] = {
        {"a full path in a folder", fresh, std::nullopt, std::nullopt, fresh},
        {"a bare name asks", "print.rdd", fresh, std::nullopt, fresh},
        {"asked and cancelled", "print.rdd", std::nullopt, std::nullopt, std::nullopt},
        {"no such folder asks", "/no/such/folder/print.rdd", fresh, std::nullopt, fresh},
        {"existing, not replaced", existing, std::nullopt, UT_MessageAnswer::No, std::nullopt},
        {"existing, replaced", existing, std::nullopt, UT_MessageAnswer::Yes, existing},
        {"a folder is no file", folder.Path(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new application for each row, so the counts of requests and boxes start at zero and an
        // unused answer cannot reach the next row.
        FakeApplication app;
        app.LoadBuiltInStrings();
        // The chooser is expected for a name without a leading slash, such as "print.rdd", and for
        // the path in a folder that does not exist. front() needs a name that is not empty, which
        // holds for all the rows.
        const bool asks = row.named.front() != '/' || row.named.starts_with("/no/");
        if (asks) {
            app.files.push_back(row.chosen);
        }
        if (row.answer) {
            app.answers.push_back(*row.answer);
        }
        EXPECT_EQ(UI_PrintFileTarget(row.named), row.target);
        EXPECT_EQ(app.fileRequests.size(), asks ? 1U : 0U);
        // The folder row has neither chooser nor answer, so it has to be turned down without any
        // window.
        EXPECT_EQ(app.boxes.size(), row.answer ? 1U : 0U);
        if (row.answer) {
            // Both rows with an answer name the existing file, so its path can be used in the
            // expected text.
            EXPECT_EQ(app.boxes[0].text, "The file " + existing + " already exists. Replace it?");
        }
    }
    // The old text is still there even after the row answered Yes: UI_PrintFileTarget settles the
    // name and leaves the file's contents alone.
    std::ifstream kept(existing);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

// The destinations: the printers, then the file. Without printers the file is chosen as the
// dialog opens; with printers the default printer is, until the file was the last choice. The
// file's name is editable only with the file chosen, and a file chosen names no printer.
TEST(PrintDialogDestination, PrintersThenTheFile) {
    FakeApplication app;
    struct Row {
        const char* what;
        bool printers;
        bool toFile;
        QString shown;
    };
    const Row rows[] = {{"no printer", false, false, UI_PrintDialog::FileDestinationText()},
                        {"printers", true, false, "photo"},
                        {"the file last time", true, true, UI_PrintDialog::FileDestinationText()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TablePrinters printers;
        if (!row.printers) {
            printers.printers.clear();
        }
        UI_PrintDialog dialog(false, printers);
        dialog.toFile = row.toFile;
        dialog.fileName = "/home/ann/Ann's Book.pdf";
        dialog.ShowValues();
        auto* destinations = Find<QComboBox>(dialog, UI_PrintDialog::kPrinter);
        auto* file = Find<QLineEdit>(dialog, UI_PrintDialog::kFileName);
        // The table's two printers and the file make 3; with the table cleared the file alone
        // makes 1.
        ASSERT_EQ(destinations->count(), row.printers ? 3 : 1);
        EXPECT_EQ(destinations->itemText(destinations->count() - 1),
                  UI_PrintDialog::FileDestinationText());
        EXPECT_EQ(destinations->currentText(), row.shown);
        EXPECT_EQ(file->text(), QString::fromUtf8("/home/ann/Ann's Book.pdf"));
        // The expected text decides the checks that follow: with the file shown, its edit and
        // button are enabled and no printer is named.
        const bool fileShown = row.shown == UI_PrintDialog::FileDestinationText();
        EXPECT_EQ(file->isEnabled(), fileShown);
        EXPECT_EQ(Find<QPushButton>(dialog, UI_PrintDialog::kChooseFile)->isEnabled(), fileShown);
        dialog.TakeValues();
        EXPECT_EQ(dialog.toFile, fileShown);
        EXPECT_EQ(dialog.ChosenPrinter(), fileShown ? "" : "photo");

        // The person switches: to the file and a name of their own, or from it to a printer.
        destinations->setCurrentIndex(fileShown && row.printers ? 0 : destinations->count() - 1);
        // setText works on a disabled edit too, so the new name is taken even in the row that has
        // just switched to a printer.
        file->setText("/tmp/other.pdf");
        dialog.TakeValues();
        // For the three rows this gives true, true and false.
        EXPECT_EQ(dialog.toFile, !fileShown || !row.printers);
        EXPECT_EQ(dialog.fileName, "/tmp/other.pdf");
        EXPECT_EQ(file->isEnabled(), dialog.toFile);
    }
}

// The dialogs as a person sees them: <build>/screenshots/print-dialog.png,
// print-dialog-no-printer.png and print-options.png, to be looked at (every label readable,
// nothing cut or overlapping; without printers the file chosen and its name editable).
TEST(PrintDialogScreen, BothDialogs) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    TablePrinters printers;
    UI_PrintDialog dialog(false, printers);
    // The page-number flag is needed for the two page edits to show 1 and 3; without it they would
    // stay empty.
    dialog.values.flags = PrintDialogValues::kPageNumbers;
    dialog.values.fromPage = 1;
    dialog.values.toPage = 3;
    dialog.values.copies = 2;
    dialog.layoutDescription =
        *FormatResourceString(15062); // the booklet's description, as the book would give it
    dialog.bothSidesEnabled = true;
    dialog.ShowValues();
    dialog.show();
    // A non-empty result is all that is checked here; how the picture looks is left to the person
    // who opens it.
    EXPECT_FALSE(screen_testing::SaveWindow(dialog, "print-dialog").empty());
    TablePrinters none;
    none.printers.clear();
    // toFile is not set on this dialog, so the enabled file name checked below comes from the
    // empty printer list alone.
    UI_PrintDialog alone(false, none);
    alone.fileName = "/home/ann/Ann's Book.pdf";
    alone.layoutDescription = *FormatResourceString(15081);
    alone.ShowValues();
    alone.show();
    EXPECT_TRUE(Find<QLineEdit>(alone, UI_PrintDialog::kFileName)->isEnabled());
    EXPECT_FALSE(screen_testing::SaveWindow(alone, "print-dialog-no-printer").empty());
    UI_PrintToFileDialog options;
    options.SetDeliveryMode(UI_PrintToFileDialog::kToFile);
    options.SetFileName("/home/ann/Books/print.rdd");
    options.show();
    EXPECT_FALSE(screen_testing::SaveWindow(options, "print-options").empty());
}

} // namespace
