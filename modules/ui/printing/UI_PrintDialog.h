#pragma once

#include "pr/PrintDialogValues.h"
#include "ui/printing/UI_PrintDialogPrinters.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PrintSetup;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The print dialog: the destination (a CUPS destination, with the paper it takes, or a file:
// PDF when its name ends in ".pdf", else the job's script), the pages, the copies, and the
// program's own options: which sheets of a two-sided run, printer marks, the print quality, the
// output colour mode, the colour calibration, draft printing, both sides of two-up sheets, show
// print help, and a description of the book's print layout. It is loaded from and stored into the
// application's print setup, so the choices last for the run. Controls carry the numbers the help
// topics and tests know them by, as object names "control<id>".
class UI_PrintDialog : public QDialog {
public:
    // Control numbers.
    static constexpr int kDraft = 1176;
    static constexpr int kOddEven = 1175;
    static constexpr int kPrintToFile = 1040;
    static constexpr int kCollate = 1041;
    static constexpr int kPrinterMarks = 1190;
    static constexpr int kShowPrintHelp = 1250;
    static constexpr int kQualityFirst = 1251;     // 1251-1253
    static constexpr int kCalibrationFirst = 1254; // 1254-1256
    static constexpr int kColourModeFirst = 1306;  // 1306-1308
    static constexpr int kBothSides = 1265;
    static constexpr int kLayoutDescription = 1267;
    static constexpr int kAllPages = 1056;
    static constexpr int kCurrentPage = 1057;
    static constexpr int kPageRange = 1058;
    static constexpr int kFromPage = 1152;
    static constexpr int kToPage = 1153;
    static constexpr int kCopies = 1154;
    static constexpr int kPrinterSetUp = 1024;
    static constexpr int kHelpButton = 1038;
    static constexpr int kPrinter = 1139;
    static constexpr int kMedia = 1140;
    static constexpr int kFileName = 1141;
    static constexpr int kChooseFile = 1142;
    // Help: the dialog's topic, and the base its controls' pop-up topics are counted from.
    static constexpr uint32_t kHelpContext = 161794;
    static constexpr uint32_t kControlHelpBase = 153272;

    // `setupOnly`: the printer set-up (no pages to choose). The printers come from `printers`,
    // which must outlive the dialog.
    UI_PrintDialog(bool setupOnly, UI_PrinterList& printers, QWidget* parent = nullptr);
    ~UI_PrintDialog() override;

    // The values a print setup fills in and takes back: the page range bits, pages, copies
    // and the printer's device mode (its name is the printer chosen).
    PrintDialogValues values;

    // The program's options, as the controls show them.
    int32_t draft = 0;
    int32_t oddEven = 0; // index: 0 all sheets, 1 odd, 2 even
    int32_t printToFile = 0;
    int32_t printerMarks = 0;
    int32_t showPrintHelp = 0;
    int32_t qualityIndex = 1;    // radio index of 1251-1253
    int32_t calibration = 0;     // radio index of 1254-1256, the calibration mode
    int32_t colourModeIndex = 1; // radio index of 1306-1308
    int32_t bothSides = 0;
    std::string layoutDescription;
    bool bothSidesEnabled = false;
    // The file destination: chosen instead of a printer (always when there is no printer), and
    // the file it names.
    bool toFile = false;
    std::string fileName;

    // The value mappings between the setup and the controls.
    static int32_t OddEvenIndex(int32_t sheetChoice);
    static int32_t SheetChoiceOf(int32_t index);
    static int32_t QualityIndex(int32_t resolution);
    static int32_t ResolutionOf(int32_t index);
    // The output colour mode: colour (2 or 3) is the first button, the printer's setting (1)
    // the second, greyscale (0) the third.
    static int32_t ColourModeIndex(int32_t colourMode);
    static int32_t ColourModeOf(int32_t index);

    // The setup fills the values (with the printer's device mode, with the page numbers), then
    // the options come from it.
    void LoadFromSetup(const PrintSetup& setup, bool withDevice, bool withPageNumbers);
    // The reverse, after the dialog was accepted.
    void StoreToSetup(PrintSetup& setup, bool withPageNumbers) const;
    // A setup for a run that has none yet: normal quality, the printer's colour setting, the
    // calibration of the profile's print cartridge and the default printer, then the setup's own
    // defaults.
    std::unique_ptr<PrintSetup> MakeDefaultSetup();
    // The default printer into the values (nothing when there is none).
    void GetDefaults();

    // Puts the members into the controls (what opening the dialog does) and reads them back
    // (what OK does).
    void ShowValues();
    void TakeValues();
    // The printer chosen; with the file chosen, the printer the device mode names (the paper and
    // device mode a job for that printer has go into the file); empty when there is none.
    std::string ChosenPrinter() const;
    // The destination list's text for the file.
    static QString FileDestinationText();

    // Help for a control: true when it was handled (its pop-up topic shown, or nothing to show
    // for no control at all).
    bool ControlHelp(int controlId);
    // The ids of the controls that have a pop-up topic.
    static const std::vector<int>& HelpControls();

    // The printer set-up button: the printers asked for again, the copies typed kept.
    void PrinterSetUp();

    QWidget* Control(int id) const;

    int exec() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void FillPrinters();
    void ShowMedia();
    bool FileChosen() const;
    void ChooseFile();
    void RangeChosen(int id);

    bool setupOnly_;
    UI_PrinterList& printers_;
    std::vector<UI_PrinterEntry> entries_;
    QComboBox* printer_ = nullptr;
    QLabel* media_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* chooseFile_ = nullptr;
    QButtonGroup* range_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QComboBox* oddEven_ = nullptr;
    QCheckBox* draft_ = nullptr;
    QCheckBox* printToFile_ = nullptr;
    QCheckBox* collate_ = nullptr;
    QCheckBox* marks_ = nullptr;
    QCheckBox* help_ = nullptr;
    QCheckBox* bothSides_ = nullptr;
    QButtonGroup* quality_ = nullptr;
    QButtonGroup* calibration_ = nullptr;
    QButtonGroup* colourMode_ = nullptr;
    QLabel* description_ = nullptr;
};
