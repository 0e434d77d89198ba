/*
 * Keeps the print choices as plain members and lays widgets over them. LoadFromSetup and
 * StoreToSetup convert between a stored setup and those members, ShowValues copies the members
 * into the widgets, and TakeValues copies them back. Running the dialog fills the widgets first,
 * and OK takes the values before the dialog closes. The printer box lists entries_ in order with
 * the file destination as one extra item at the end, so the list and the box have to be refilled
 * together for an index to mean the right printer.
 */
#include "ui/printing/UI_PrintDialog.h"

#include "Utility/UT_ApplicationServices.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/PrintSetup.h"
#include "ui/kit/UI_DialogSupport.h"
#include "ui/kit/UI_MainFramePreferences.h"
#include "ui/kit/UI_Profile.h"
#include "widgets/QtConversions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The limit of the copies box and of the clamp in ShowValues; it also fits the 16-bit copy count
// that TakeValues writes.
constexpr int kMostCopies = 999;
constexpr std::string_view kPdfExtension = "pdf";

using ui_dialog::Named;

// A titled box of radio buttons numbered from `firstId`, their group indexed from 0.
QButtonGroup* RadioGroup(QObject* owner, QWidget* parent, const char* title,
                         std::initializer_list<const char*> texts, int firstId, QGroupBox*& box) {
    auto* group = new QButtonGroup(owner);
    box = new QGroupBox(QString::fromLatin1(title), parent);
    auto* column = new QVBoxLayout(box);
    int index = 0;
    for (const char* text : texts) {
        // Two numberings run side by side: the widget's id counts from firstId, the group's from
        // 0. The group's number is the index the dialog stores, so the order of the texts decides
        // what an index means.
        auto* radio = Named(new QRadioButton(QString::fromLatin1(text), box), firstId + index);
        group->addButton(radio, index++);
        column->addWidget(radio);
    }
    return group;
}

} // namespace

UI_PrintDialog::UI_PrintDialog(bool setupOnly, UI_PrinterList& printers, QWidget* parent)
    : QDialog(parent), setupOnly_(setupOnly), printers_(printers) {
    // A one-page range until the caller puts in the document's own.
    values.minPage = 1;
    values.maxPage = 1;
    Build();
}

UI_PrintDialog::~UI_PrintDialog() = default;

// Choices 1 (odd) and 2 (even) are their own index; any other number, such as 7 or -1, becomes 0,
// both odd and even pages.
int32_t UI_PrintDialog::OddEvenIndex(int32_t sheetChoice) {
    return sheetChoice == 1 || sheetChoice == 2 ? sheetChoice : 0;
}

// The mapping is its own inverse for 0 to 2, and it turns the -1 of a box without a selection into
// 0.
int32_t UI_PrintDialog::SheetChoiceOf(int32_t index) {
    return OddEvenIndex(index);
}

// The setup counts the other way round from the buttons: 0 is the last button (Fast), 2 and 3 are
// the first (Fine), anything else is the middle one (Normal).
int32_t UI_PrintDialog::QualityIndex(int32_t resolution) {
    if (resolution == 0) {
        return 2;
    }
    return resolution == 2 || resolution == 3 ? 0 : 1;
}

// Undoes QualityIndex except for 3, which shares a button with 2: a setup loaded with 3 shows
// index 0 and is stored as 2.
int32_t UI_PrintDialog::ResolutionOf(int32_t index) {
    return index == 0 ? 2 : index == 2 ? 0 : 1;
}

// Colour modes use the same numbers as the resolution: 0 is Greyscale, 2 and 3 are Colour, the
// rest are the printer's setting. Changing the quality mapping therefore changes this one too.
int32_t UI_PrintDialog::ColourModeIndex(int32_t colourMode) {
    return QualityIndex(colourMode);
}

int32_t UI_PrintDialog::ColourModeOf(int32_t index) {
    return ResolutionOf(index);
}

// Fills the members only; the widgets follow when ShowValues runs.
void UI_PrintDialog::LoadFromSetup(const PrintSetup& setup, bool withDevice, bool withPageNumbers) {
    setup.WriteToPrintDialog(values, withDevice, withPageNumbers);
    draft = setup.draft;
    printToFile = setup.dialogOption;
    printerMarks = setup.printerMarks;
    oddEven = OddEvenIndex(setup.sheetChoice);
    qualityIndex = QualityIndex(setup.resolution.GetValue());
    colourModeIndex = ColourModeIndex(setup.outputColourMode.GetValue());
    calibration = std::clamp(setup.calibration.GetMode(), 0, 2);
    bothSides = setup.twoSided;
}

// Reads the members, not the widgets, so what the person changed arrives here only after
// TakeValues. The destination, toFile and fileName, is not written to the setup; the caller takes
// it from the dialog.
void UI_PrintDialog::StoreToSetup(PrintSetup& setup, bool withPageNumbers) const {
    setup.ReadFromPrintDialog(values, withPageNumbers);
    setup.draft = draft;
    setup.dialogOption = printToFile;
    setup.printerMarks = printerMarks;
    setup.sheetChoice = SheetChoiceOf(oddEven);
    setup.resolution.SetValue(ResolutionOf(qualityIndex));
    setup.outputColourMode.SetValue(ColourModeOf(colourModeIndex));
    setup.calibration.SetMode(calibration);
    setup.twoSided = bothSides;
}

// The defaults go into the dialog's members while the returned setup is freshly constructed; they
// reach it through StoreToSetup. Calling LoadFromSetup with it instead would replace them.
std::unique_ptr<PrintSetup> UI_PrintDialog::MakeDefaultSetup() {
    qualityIndex = QualityIndex(1);
    colourModeIndex = ColourModeIndex(ColourModeValue::kPrinterSetting);
    calibration = std::clamp(UI_GetPrintCartridge(UI_Profile().Settings()).value_or(0), 0, 2);
    GetDefaults();
    return std::make_unique<PrintSetup>();
}

void UI_PrintDialog::GetDefaults() {
    entries_ = printers_.Printers();
    // Without a default printer the device mode stays as it was, so code that reads its name has
    // to allow for none.
    if (const UI_PrinterEntry* printer = UI_DefaultPrinter(entries_)) {
        values.devMode = DevModeBuffer::ForPrinter(printer->name, {});
    }
}

void UI_PrintDialog::Build() {
    setWindowTitle(setupOnly_ ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
    // The title bar's help button puts Qt into its What's This mode; the next click on a control
    // then reaches eventFilter as a WhatsThis event.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* layout = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerGrid = new QGridLayout(printerBox);
    printer_ = Named(new QComboBox(printerBox), kPrinter);
    media_ = Named(new QLabel(printerBox), kMedia);
    media_->setWordWrap(true);
    auto* setUp =
        Named(new QPushButton(QStringLiteral("Refresh Printers"), printerBox), kPrinterSetUp);
    printerGrid->addWidget(new QLabel(QStringLiteral("Name:"), printerBox), 0, 0);
    printerGrid->addWidget(printer_, 0, 1);
    printerGrid->addWidget(setUp, 0, 2);
    printerGrid->addWidget(new QLabel(QStringLiteral("Paper:"), printerBox), 1, 0);
    printerGrid->addWidget(media_, 1, 1, 1, 2);
    file_ = Named(new QLineEdit(printerBox), kFileName);
    file_->setMinimumWidth(260);
    chooseFile_ = Named(new QPushButton(QStringLiteral("Choose..."), printerBox), kChooseFile);
    printerGrid->addWidget(new QLabel(QStringLiteral("File:"), printerBox), 2, 0);
    printerGrid->addWidget(file_, 2, 1);
    printerGrid->addWidget(chooseFile_, 2, 2);
    printerGrid->setColumnStretch(1, 1);
    layout->addWidget(printerBox);
    connect(printer_, &QComboBox::currentIndexChanged, this, [this] { ShowMedia(); });
    connect(chooseFile_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(setUp, &QPushButton::clicked, this, [this] { PrinterSetUp(); });

    auto* middle = new QHBoxLayout;
    auto* rangeBox = new QGroupBox(QStringLiteral("Print range"), this);
    auto* rangeGrid = new QGridLayout(rangeBox);
    range_ = new QButtonGroup(this);
    const std::pair<int, const char*> ranges[] = {
        {kAllPages, "All pages"}, {kCurrentPage, "Current page"}, {kPageRange, "Pages"}};
    int row = 0;
    // Here the control ids serve as the group's ids as well, unlike in RadioGroup, so checkedId
    // can be compared with kCurrentPage and kPageRange directly.
    for (const auto& [id, text] : ranges) {
        auto* radio = Named(new QRadioButton(QString::fromLatin1(text), rangeBox), id);
        range_->addButton(radio, id);
        rangeGrid->addWidget(radio, row++, 0);
    }
    from_ = Named(new QLineEdit(rangeBox), kFromPage);
    to_ = Named(new QLineEdit(rangeBox), kToPage);
    for (QLineEdit* edit : {from_, to_}) {
        // The bounds are those of the 16-bit page numbers the fields are stored in.
        edit->setValidator(new QIntValidator(0, 65535, edit));
        edit->setMaximumWidth(60);
    }
    auto* pages = new QHBoxLayout;
    pages->addWidget(new QLabel(QStringLiteral("from:"), rangeBox));
    pages->addWidget(from_);
    pages->addWidget(new QLabel(QStringLiteral("to:"), rangeBox));
    pages->addWidget(to_);
    // Row 2 is the row of the "Pages" button, third in the list above; reordering the ranges means
    // moving this too.
    rangeGrid->addLayout(pages, 2, 1);
    // idClicked comes from the person's clicks, not from setChecked, which is why ShowValues calls
    // RangeChosen itself.
    connect(range_, &QButtonGroup::idClicked, this, [this](int id) { RangeChosen(id); });
    rangeBox->setEnabled(!setupOnly_);
    middle->addWidget(rangeBox);

    auto* copiesBox = new QGroupBox(QStringLiteral("Copies"), this);
    auto* copiesGrid = new QGridLayout(copiesBox);
    copies_ = Named(new QSpinBox(copiesBox), kCopies);
    copies_->setRange(1, kMostCopies);
    collate_ = Named(new QCheckBox(QStringLiteral("Collate"), copiesBox), kCollate);
    // Copies are made by the job as whole sets; there is no collating to choose.
    collate_->hide();
    printToFile_ = Named(new QCheckBox(QStringLiteral("Print to file"), copiesBox), kPrintToFile);
    // Printing to a file is chosen among the print options, not here.
    printToFile_->hide();
    copiesGrid->addWidget(new QLabel(QStringLiteral("Number of copies:"), copiesBox), 0, 0);
    copiesGrid->addWidget(copies_, 0, 1);
    middle->addWidget(copiesBox);
    layout->addLayout(middle);

    auto* optionsBox = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsGrid = new QGridLayout(optionsBox);
    oddEven_ = Named(new QComboBox(optionsBox), kOddEven);
    draft_ = Named(new QCheckBox(QStringLiteral("Draft"), optionsBox), kDraft);
    marks_ = Named(new QCheckBox(QStringLiteral("Printer marks"), optionsBox), kPrinterMarks);
    bothSides_ =
        Named(new QCheckBox(QStringLiteral("Both sides of two-up sheets"), optionsBox), kBothSides);
    help_ = Named(new QCheckBox(QStringLiteral("Show print help"), optionsBox), kShowPrintHelp);
    optionsGrid->addWidget(oddEven_, 0, 0);
    optionsGrid->addWidget(draft_, 1, 0);
    optionsGrid->addWidget(marks_, 2, 0);
    optionsGrid->addWidget(bothSides_, 3, 0);
    optionsGrid->addWidget(help_, 4, 0);

    QGroupBox* qualityBox = nullptr;
    quality_ = RadioGroup(this, optionsBox, "Print quality",
                          {"Fine (400 dpi)", "Normal (200 dpi)", "Fast (100 dpi)"}, kQualityFirst,
                          qualityBox);
    QGroupBox* calibrationBox = nullptr;
    calibration_ =
        RadioGroup(this, optionsBox, "Colour calibration",
                   {"Colour", "Photo Colour", "Fluorescent"}, kCalibrationFirst, calibrationBox);
    QGroupBox* colourModeBox = nullptr;
    colourMode_ =
        RadioGroup(this, optionsBox, "Colour mode", {"Colour", "Printer's setting", "Greyscale"},
                   kColourModeFirst, colourModeBox);
    optionsGrid->addWidget(qualityBox, 0, 1, 5, 1);
    optionsGrid->addWidget(colourModeBox, 0, 2, 5, 1);
    optionsGrid->addWidget(calibrationBox, 0, 3, 5, 1);
    layout->addWidget(optionsBox);

    auto* layoutBox = new QGroupBox(QStringLiteral("Print layout"), this);
    auto* layoutLayout = new QVBoxLayout(layoutBox);
    description_ = Named(new QLabel(layoutBox), kLayoutDescription);
    description_->setWordWrap(true);
    layoutLayout->addWidget(description_);
    layout->addWidget(layoutBox);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    Named(buttons->button(QDialogButtonBox::Help), kHelpButton);
    // The values are taken before accept, so they are ready when exec returns to the caller.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        TakeValues();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { UT_ShowHelp(UT_HelpCommand::Context, kHelpContext); });
    layout->addWidget(buttons);

    // Runs last, because Control finds only widgets that already exist; an id without a widget is
    // passed over.
    for (int id : HelpControls()) {
        if (QWidget* control = Control(id)) {
            control->installEventFilter(this);
        }
    }
}

QWidget* UI_PrintDialog::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("control%1").arg(id));
}

// Serves both to install the event filter and to admit ids in ControlHelp, so a control added here
// gets both.
const std::vector<int>& UI_PrintDialog::HelpControls() {
    static const std::vector<int> ids = {1175, 1251, 1252, 1253, 1250, 1190, 1176, 1254, 1255,
                                         1256, 1267, 1265, 1303, 1306, 1307, 1308, 1309};
    return ids;
}

// True means the request is dealt with: -1 counts as such without showing anything. An id outside
// the list gives false, and the event goes on to Qt's own handling.
bool UI_PrintDialog::ControlHelp(int controlId) {
    if (controlId == -1) {
        return true;
    }
    const std::vector<int>& ids = HelpControls();
    if (std::find(ids.begin(), ids.end(), controlId) == ids.end()) {
        return false;
    }
    UT_ShowHelp(UT_HelpCommand::ContextPopup, static_cast<uint32_t>(controlId) + kControlHelpBase);
    return true;
}

bool UI_PrintDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WhatsThis) {
        bool ok = false;
        // Drops the seven letters of "control": "control1175" gives 1175. A name without a number
        // after them leaves ok false.
        const int id = watched->objectName().mid(7).toInt(&ok);
        if (ok && ControlHelp(id)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString UI_PrintDialog::FileDestinationText() {
    return QStringLiteral("Print to File");
}

// With three printers, indexes 0 to 2 are printers and 3 is the file; with none, the file is index
// 0.
bool UI_PrintDialog::FileChosen() const {
    return printer_->currentIndex() == static_cast<int>(entries_.size());
}

void UI_PrintDialog::ChooseFile() {
    // Cancelling the chooser keeps the name already in the field.
    if (std::optional<std::string> chosen =
            UT_ChooseFile(UT_FileChoice::Save, kPdfExtension, "Print to File")) {
        file_->setText(wq::ToQString(*chosen));
    }
}

void UI_PrintDialog::FillPrinters() {
    const std::string chosen = values.devMode ? values.devMode->DeviceName() : std::string();
    // Clearing and refilling would otherwise run ShowMedia for each passing selection; it is
    // called once at the end instead.
    printer_->blockSignals(true);
    printer_->clear();
    int current = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const UI_PrinterEntry& entry = entries_[i];
        printer_->addItem(wq::ToQString(entry.name));
        // A device name is cut to 31 bytes, so a long queue name matches by its start.
        if (current < 0 && !chosen.empty() && entry.name.compare(0, chosen.size(), chosen) == 0) {
            current = static_cast<int>(i);
        }
    }
    if (current < 0 && !entries_.empty()) {
        // The default printer is a pointer into entries_, so the subtraction gives its index. This
        // relies on a list that is not empty having a default.
        current = static_cast<int>(UI_DefaultPrinter(entries_) - entries_.data());
    }
    // The file comes after the printers, as in a desktop's print dialog; with no printer it is
    // the one destination there is.
    printer_->addItem(FileDestinationText());
    // A file destination overrides the printer matched above; current is still negative here only
    // when there are no printers.
    if (toFile || current < 0) {
        current = static_cast<int>(entries_.size());
    }
    printer_->setCurrentIndex(current);
    printer_->blockSignals(false);
    ShowMedia();
}

void UI_PrintDialog::ShowMedia() {
    const bool file = FileChosen();
    file_->setEnabled(file);
    chooseFile_->setEnabled(file);
    if (file) {
        media_->setText(
            QStringLiteral("The print layout's sheets; PDF when the name ends in .pdf"));
        return;
    }
    const int index = printer_->currentIndex();
    // Also covers -1, a box with nothing selected, before the index is used on the list.
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        media_->setText(QStringLiteral("No printer"));
        return;
    }
    QStringList names;
    for (const std::string& name : entries_[static_cast<std::size_t>(index)].media) {
        names << wq::ToQString(name);
    }
    media_->setText(names.isEmpty() ? QStringLiteral("(not reported)") : names.join(", "));
}

void UI_PrintDialog::RangeChosen(int id) {
    if (id == kPageRange) {
        // The numbers come from the stored values, so switching to another range and back brings
        // those back, not what was typed in between.
        from_->setText(QString::number(values.fromPage));
        to_->setText(QString::number(values.toPage));
    } else {
        from_->clear();
        to_->clear();
    }
}

void UI_PrintDialog::PrinterSetUp() {
    const QString copies = copies_->text();
    // Must come before entries_ is replaced, since the box's index refers to the old list. It
    // stores the chosen printer's name, by which FillPrinters finds it again in the new one. The
    // values taken stay even if the dialog is then cancelled.
    TakeValues();
    entries_ = printers_.Printers();
    FillPrinters();
    copies_->setValue(copies.toInt());
    copies_->setEnabled(true);
}

void UI_PrintDialog::ShowValues() {
    // A list already fetched by GetDefaults or a refresh is reused; an empty one is asked for
    // again at each showing.
    if (entries_.empty()) {
        entries_ = printers_.Printers();
    }
    file_->setText(wq::ToQString(fileName));
    FillPrinters();
    // The dialog can be run more than once; without clearing, the items would pile up.
    oddEven_->clear();
    oddEven_->addItems({QStringLiteral("Odd and Even Pages"), QStringLiteral("Odd Pages"),
                        QStringLiteral("Even Pages")});
    oddEven_->setCurrentIndex(OddEvenIndex(oddEven));
    // A stored 0 shows as 1, and 2000 as 999.
    copies_->setValue(std::clamp<int>(values.copies, 1, kMostCopies));
    copies_->setEnabled(true);
    draft_->setChecked(draft != 0);
    printToFile_->setChecked(printToFile != 0);
    marks_->setChecked(printerMarks != 0);
    help_->setChecked(showPrintHelp != 0);
    bothSides_->setChecked(bothSides != 0);
    bothSides_->setEnabled(bothSidesEnabled);
    // A group returns null for a number it does not have, so each index is clamped before its
    // button is used.
    quality_->button(std::clamp(qualityIndex, 0, 2))->setChecked(true);
    calibration_->button(std::clamp(calibration, 0, 2))->setChecked(true);
    colourMode_->button(std::clamp(colourModeIndex, 0, 2))->setChecked(true);
    description_->setText(wq::ToQString(layoutDescription));
    // The selection flag stands for the current page here and wins when both flags are set;
    // neither means all pages.
    const int range = (values.flags & PrintDialogValues::kSelection) != 0     ? kCurrentPage
                      : (values.flags & PrintDialogValues::kPageNumbers) != 0 ? kPageRange
                                                                              : kAllPages;
    range_->button(range)->setChecked(true);
    RangeChosen(range);
}

void UI_PrintDialog::TakeValues() {
    toFile = FileChosen();
    fileName = file_->text().toStdString();
    const int index = printer_->currentIndex();
    if (index >= 0 && index < static_cast<int>(entries_.size())) {
        const std::string& name = entries_[static_cast<std::size_t>(index)].name;
        // The device name holds at most 31 bytes, so only that much of the queue's name is
        // compared; a 40-byte name would otherwise look like a new printer each time. An unchanged
        // printer keeps its device mode, and so does the dialog when the file is chosen.
        if (!values.devMode || values.devMode->DeviceName() != name.substr(0, 31)) {
            values.devMode = DevModeBuffer::ForPrinter(name, {});
        }
    }
    values.copies = static_cast<uint16_t>(copies_->value());
    // Both flags are cleared first, so "All pages" needs no branch of its own.
    values.flags &= ~(PrintDialogValues::kSelection | PrintDialogValues::kPageNumbers);
    if (range_->checkedId() == kCurrentPage) {
        values.flags |= PrintDialogValues::kSelection;
    } else if (range_->checkedId() == kPageRange) {
        values.flags |= PrintDialogValues::kPageNumbers;
        // An empty field reads as 0. For the other ranges the stored page numbers are left alone,
        // ready for RangeChosen.
        values.fromPage = static_cast<uint16_t>(std::clamp(from_->text().toInt(), 0, 65535));
        values.toPage = static_cast<uint16_t>(std::clamp(to_->text().toInt(), 0, 65535));
    }
    oddEven = OddEvenIndex(oddEven_->currentIndex());
    draft = draft_->isChecked() ? 1 : 0;
    // The box is hidden, so this hands back what ShowValues put in; the destination the person
    // picks is in toFile.
    printToFile = printToFile_->isChecked() ? 1 : 0;
    printerMarks = marks_->isChecked() ? 1 : 0;
    showPrintHelp = help_->isChecked() ? 1 : 0;
    bothSides = bothSides_->isChecked() ? 1 : 0;
    // A group with no button checked reports -1, which becomes index 0.
    qualityIndex = std::max(quality_->checkedId(), 0);
    calibration = std::max(calibration_->checkedId(), 0);
    colourModeIndex = std::max(colourMode_->checkedId(), 0);
}

// The list gives the queue's full name. With the file chosen the answer is the device mode's name,
// which may be cut short, or empty when there is no device mode.
std::string UI_PrintDialog::ChosenPrinter() const {
    const int index = printer_->currentIndex();
    if (index >= 0 && index < static_cast<int>(entries_.size())) {
        return entries_[static_cast<std::size_t>(index)].name;
    }
    return values.devMode ? values.devMode->DeviceName() : std::string();
}

// Refilling from the members at every run drops widget edits left from a cancelled run and shows
// what the caller has set since.
int UI_PrintDialog::exec() {
    ShowValues();
    return QDialog::exec();
}
