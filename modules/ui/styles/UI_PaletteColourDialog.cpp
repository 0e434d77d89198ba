/*
 * Edits a palette of named colours, laid out as 8 rows of 10 and held in one or more schemes, on
 * the dialog's own copy, working_. Clicks, drops and buttons change that copy at once and then
 * bring swatches and controls up to date. FromControls stores the typed name, percentage and flag
 * in the selected colour, so it has to run before the selection or scheme changes; ToControls then
 * shows the new state. selected_ is a colour id, or kNoSwatchValue when there is none, and
 * selectedRow_ and selectedColumn_ give its cell. A second grid offers the colours of a
 * process-wide standard palette.
 */
#include "ui/styles/UI_PaletteColourDialog.h"

#include "Graphic/PaletteIterator.h"
#include "Utility/UT_Messages.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "widgets/UT_ComboInputDialog.h"
#include "widgets/UT_TextInputDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

#include <charconv>

namespace {

constexpr int kRows = 8;
constexpr int kColumns = 10;
constexpr uint32_t kExtensionString = 50;
constexpr uint32_t kCaptionString = 21501;
constexpr uint32_t kSchemeLabel = 21502;
constexpr uint32_t kNameLabel = 21503;
constexpr uint32_t kPercentLabel = 21504;
constexpr uint32_t kStandardLabel = 21505;
constexpr uint32_t kImportCaption = 10059;
constexpr uint32_t kImportPrompt = 10060;
constexpr uint32_t kStandardCaption = 10077;
constexpr uint32_t kStandardPrompt = 10078;

// The labels of the buttons, by control.
constexpr std::pair<uint32_t, uint32_t> kButtons[] = {
    {UI_PaletteColourDialog::kDeleteSchemeId, 21506},
    {UI_PaletteColourDialog::kNewSchemeId, 21507},
    {UI_PaletteColourDialog::kSetColourId, 21508},
    {UI_PaletteColourDialog::kRemoveColourId, 21509},
    {UI_PaletteColourDialog::kLoadPaletteId, 21510},
    {UI_PaletteColourDialog::kSavePaletteId, 21511},
    {UI_PaletteColourDialog::kImportSchemeId, 21512},
    {UI_PaletteColourDialog::kLoadStandardId, 21513},
    {UI_PaletteColourDialog::kActionId, 21514},
};

QString PaletteText(uint32_t id) {
    return QString::fromStdString(UT_LoadStringOrEmpty(id));
}

// Lets callers treat the person's own cancelling as no error, so that no message is shown for it.
bool IsCancelled(const UT_TypedError& status) {
    return status == WU_WindowsUtilityError(WU_WindowsUtilityError::Cancelled);
}

std::optional<std::string> RunSchemeChooser(const std::vector<std::string>& names, uint32_t caption,
                                            uint32_t prompt) {
    UT_ComboInputDialog dialog(nullptr);
    dialog.setWindowTitle(PaletteText(caption));
    for (const std::string& name : names) {
        // When a name is not accepted the filling stops, and the dialog still runs with the names
        // added so far.
        if (dialog.AddChoice(name) < 0)
            break;
    }
    std::string chosen;
    if (dialog.RunWithIds(prompt, 0, chosen) != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

std::vector<std::string> SchemeNames(const Palette& palette) {
    std::vector<std::string> names;
    // The iterator starts before the first scheme, so Next has to succeed before Name is read.
    for (PaletteHashIterator schemes(palette); schemes.Next();)
        names.push_back(schemes.Name());
    return names;
}

} // namespace

// One palette for the whole process, created at the first call. Colours loaded into it by one
// dialog are there in the next, until the program ends.
Palette& UI_PaletteColourDialog::StandardPalette() {
    static Palette standard(kRows, kColumns);
    return standard;
}

// The grids drag in different formats. A swatch of the working palette travels as its id, which
// can be looked up in working_; a standard swatch travels as a plain colour, because its id
// belongs to another palette.
UI_PaletteColourDialog::UI_PaletteColourDialog(QWidget* parent)
    : QDialog(parent), grid_(this, kPaletteGrid, SwatchDragFormat::ColourIndex),
      standardGrid_(this, kStandardGrid, SwatchDragFormat::ColourRef) {
    // Kept in a replaceable member, so schemes can be chosen without showing the combo box dialog.
    chooseScheme = &RunSchemeChooser;
    setObjectName(QString::number(kTemplate));
    setWindowTitle(PaletteText(kCaptionString));
    BuildControls();
    // Comes after BuildControls because it fills the scheme list and measures the two frames.
    SetPalette(Palette(kRows, kColumns));
}

UI_PaletteColourDialog::~UI_PaletteColourDialog() = default;

// Finds a control by its number, stored as the object name. The search stays among direct
// children, so the picker's inner widgets are not considered. An unknown number gives null, and
// callers use the result unchecked, so each id they pass must be named in BuildControls.
QWidget* UI_PaletteColourDialog::Control(uint32_t id) const {
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void UI_PaletteColourDialog::BuildControls() {
    setFixedSize(830, 500);
    picker_ = new QColorDialog(this);
    // A QColorDialog is a window of its own by default; this flag makes it an ordinary child that
    // can be placed inside the dialog.
    picker_->setWindowFlags(Qt::Widget);
    // Qt's own picker is needed here: a native one could not be embedded or searched for the field
    // below. Without its buttons, only the outer dialog's OK and Cancel remain.
    picker_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    picker_->setGeometry(250, 0, 580, 400);
    // The picker shows its current colour in a field of its own (the frame whose class ends in
    // "ColorShowLabel"); pressing there drags the colour out.
    for (QFrame* frame : picker_->findChildren<QFrame*>()) {
        if (QString::fromLatin1(frame->metaObject()->className()).endsWith("ColorShowLabel")) {
            colourField_ = frame;
            colourField_->installEventFilter(this);
            break;
        }
    }
    auto named = [this](QWidget* widget, uint32_t id, const QRect& rect) {
        widget->setObjectName(QString::number(id));
        widget->setGeometry(rect);
    };
    (new QLabel(PaletteText(kSchemeLabel), this))->setGeometry(10, 10, 230, 20);
    schemes_ = new QComboBox(this);
    schemes_->setEditable(true);
    named(schemes_, kSchemeId, QRect(10, 30, 230, 24));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame is only a border and a measure: LayoutGrid reads its geometry to place the
    // swatches.
    named(frame, kGridFrameId, QRect(14, 60, 222, 180));
    (new QLabel(PaletteText(kNameLabel), this))->setGeometry(10, 250, 60, 22);
    named(new QLineEdit(this), kNameId, QRect(70, 248, 170, 22));
    (new QLabel(PaletteText(kPercentLabel), this))->setGeometry(10, 276, 60, 22);
    named(new QLineEdit(this), kPercentId, QRect(70, 274, 60, 22));
    named(new QCheckBox(PaletteText(21515), this), kOptionId, QRect(140, 274, 100, 22));
    (new QLabel(PaletteText(kStandardLabel), this))->setGeometry(10, 302, 230, 20);
    auto* standard = new QFrame(this);
    standard->setFrameShape(QFrame::StyledPanel);
    named(standard, kStandardFrameId, QRect(10, 322, 230, 170));
    // Two rows of five buttons under the picker.
    int place = 0;
    for (const auto& [id, text] : kButtons) {
        auto* button = new QPushButton(PaletteText(text), this);
        // Button 7, for example, is in column 2 of row 1, at x = 260 + 2 * 104 = 468 and y = 406 +
        // 30 = 436.
        named(button, id, QRect(260 + (place % 5) * 104, 406 + (place / 5) * 30, 100, 26));
        ++place;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setGeometry(640, 462, 180, 30);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Looks the button up by number, so the calls must follow the loop that creates the buttons.
    auto click = [this](uint32_t id, void (UI_PaletteColourDialog::*run)()) {
        connect(static_cast<QPushButton*>(Control(id)), &QPushButton::clicked, this,
                [this, run] { (this->*run)(); });
    };
    click(kSetColourId, &UI_PaletteColourDialog::SetColour);
    click(kRemoveColourId, &UI_PaletteColourDialog::RemoveColour);
    click(kNewSchemeId, &UI_PaletteColourDialog::NewScheme);
    click(kDeleteSchemeId, &UI_PaletteColourDialog::DeleteScheme);
    click(kLoadPaletteId, &UI_PaletteColourDialog::LoadPalette);
    click(kSavePaletteId, &UI_PaletteColourDialog::SavePalette);
    click(kImportSchemeId, &UI_PaletteColourDialog::ImportScheme);
    click(kLoadStandardId, &UI_PaletteColourDialog::LoadStandardColours);
    // action is read at the time of the click, so it may be set or replaced after the dialog is
    // built.
    connect(static_cast<QPushButton*>(Control(kActionId)), &QPushButton::clicked, this, [this] {
        if (action)
            action();
    });
    // activated comes only from the person's choice. Filling the list or setting its index in code
    // therefore does not run ChooseScheme.
    connect(schemes_, &QComboBox::activated, this, [this] { ChooseScheme(); });
    connect(schemes_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ApplyTypedRename(); });
}

void UI_PaletteColourDialog::SetPalette(const Palette& palette) {
    // A full copy, so edits here leave the caller's palette as it is.
    working_ = palette;
    // Laid out as the dialog's grid, whatever the source's size.
    working_.SetGridSize(kRows, kColumns);
    working_.EnsureScheme();
    // The old id belongs to the palette just replaced and could name another colour in the new
    // one.
    selected_ = kNoSwatchValue;
    FillSchemes();
    LayoutGrid(grid_, working_, kGridFrameId);
    if (StandardPalette().Schemes().Count() > 0)
        LayoutGrid(standardGrid_, StandardPalette(), kStandardFrameId);
    ToControls();
    EnableControls();
}

void UI_PaletteColourDialog::SelectColour(int32_t id) {
    int32_t row = 0;
    int32_t column = 0;
    // An id without a cell leaves the selection unchanged.
    if (!working_.ColourCell(id, row, column))
        return;
    // The old mark has to go before the row and column are overwritten, as they are the only
    // record of where it is.
    grid_.DeselectCell(selectedRow_, selectedColumn_);
    selected_ = id;
    selectedRow_ = row;
    selectedColumn_ = column;
    grid_.SelectCell(row, column);
    ToControls();
    EnableControls();
}

void UI_PaletteColourDialog::LayoutGrid(UI_ColourSwatchGrid& grid, const Palette& palette,
                                        uint32_t frameId) {
    const QRect frame = Control(frameId)->geometry();
    grid.DestroySwatches();
    // QRect::right() is the last pixel inside, so 1 is added to get the outer edge: a frame at x =
    // 14 that is 222 wide has right() 235 and ends at 236.
    grid.Layout(palette.Rows(), palette.Columns(), frame.left(), frame.top(), frame.right() + 1,
                frame.bottom() + 1, this, 1050);
    for (PaletteIterator colours(palette); colours.Next();)
        grid.SetCell(colours.Row(), colours.Column(), colours.Id());
    // Rebuilding the swatches loses the selection mark. It is put back only in the working grid,
    // whose position these members hold.
    if (&grid == &grid_)
        grid.SelectCell(selectedRow_, selectedColumn_);
}

void UI_PaletteColourDialog::FillSchemes() {
    schemes_->clear();
    for (const std::string& name : SchemeNames(working_))
        schemes_->addItem(QString::fromStdString(name));
    std::string current;
    (void)working_.CurrentSchemeName(current);
    schemeIndex_ = schemes_->findText(QString::fromStdString(current), Qt::MatchStartsWith);
    schemes_->setCurrentIndex(schemeIndex_);
}

void UI_PaletteColourDialog::EnableColourControls(bool enable) {
    for (uint32_t id : {kNameId, kPercentId, kRemoveColourId, kOptionId})
        Control(id)->setEnabled(enable);
}

void UI_PaletteColourDialog::EnableControls() {
    // The last scheme cannot be deleted; DeleteScheme makes the same test again.
    Control(kDeleteSchemeId)->setEnabled(working_.Schemes().Count() > 1);
    EnableColourControls(selected_ != kNoSwatchValue);
    // The button follows action only when this runs, so setting action later does not enable it by
    // itself.
    Control(kActionId)->setEnabled(static_cast<bool>(action));
}

void UI_PaletteColourDialog::ToControls() {
    PaletteColour value;
    // A failed name lookup is treated like no selection. In that case the picker is left alone, so
    // a colour being mixed there is still available to SetColour.
    if (selected_ != kNoSwatchValue && working_.ColourName(selected_, colourName)) {
        (void)working_.GetValue(selected_, value);
        percentage = value.tint;
        (void)working_.IsShared(selected_, optionFlag);
        SetPickerColour(value.colour);
    } else {
        colourName.clear();
        percentage = 0.0f;
        optionFlag = 1;
    }
    static_cast<QLineEdit*>(Control(kNameId))->setText(QString::fromStdString(colourName));
    static_cast<QLineEdit*>(Control(kPercentId))->setText(QString::number(percentage));
    static_cast<QCheckBox*>(Control(kOptionId))->setChecked(optionFlag != 0);
}

// Returns false only for an unusable percentage. Nothing has been written to working_ by then, so
// the selected colour keeps its name, tint and flag.
bool UI_PaletteColourDialog::FromControls() {
    colourName = static_cast<QLineEdit*>(Control(kNameId))->text().toStdString();
    const std::string text = static_cast<QLineEdit*>(Control(kPercentId))->text().toStdString();
    float read = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // from_chars skips no leading spaces and stops at the first character it cannot use, so "12.5"
    // is read while " 50" and "50%" are refused. 0 and 100 are both allowed.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || read < 0.0f ||
        read > 100.0f) {
        Control(kPercentId)->setFocus();
        return false;
    }
    percentage = read;
    optionFlag = static_cast<QCheckBox*>(Control(kOptionId))->isChecked() ? 1 : 0;
    // With no colour selected the fields are read but there is nothing to store, which counts as
    // success.
    if (selected_ == kNoSwatchValue)
        return true;
    std::string oldName;
    (void)working_.ColourName(selected_, oldName);
    // A refused rename is reported and the old name stays, but the tint and flag below are still
    // stored and the result is still true.
    if (colourName != oldName && !working_.RenameColour(selected_, colourName).IsOk())
        (void)ShowErrorMessage(kNameInUse);
    // Reads the whole value first so that only the tint changes and the colour is kept.
    PaletteColour value;
    (void)working_.GetValue(selected_, value);
    value.tint = percentage;
    (void)working_.SetValue(selected_, value);
    (void)working_.SetShared(selected_, optionFlag);
    return true;
}

void UI_PaletteColourDialog::accept() {
    // A bad percentage keeps the dialog open, with the focus already in that edit.
    if (!FromControls())
        return;
    QDialog::accept();
}

std::function<void(QWidget&, std::unique_ptr<QMimeData>)>&
UI_PaletteColourDialog::PickerDragStarter() {
    static std::function<void(QWidget&, std::unique_ptr<QMimeData>)> starter =
        [](QWidget& source, std::unique_ptr<QMimeData> data) {
            auto* drag = new QDrag(&source);
            // QDrag takes ownership of the data, which is why it is released from the unique_ptr
            // here.
            drag->setMimeData(data.release());
            (void)drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        };
    return starter;
}

std::unique_ptr<QMimeData> UI_PaletteColourDialog::PickerDragData() const {
    auto data = std::make_unique<QMimeData>();
    const QString type = UI_SwatchMimeType(SwatchDragFormat::ColourRef);
    if (!type.isEmpty()) {
        const UT_Colour colour = PickerColour();
        // Red is in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
        const uint32_t word =
            colour.red | (uint32_t{colour.green} << 8) | (uint32_t{colour.blue} << 16);
        data->setData(type, UI_SwatchPayload(word));
    }
    return data;
}

bool UI_PaletteColourDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourField_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Our own drag in place of the picker's, which carries a type the grid does not read.
        PickerDragStarter()(*colourField_, PickerDragData());
        // Returning true stops the press here, so the picker never starts a drag of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

UT_Colour UI_PaletteColourDialog::PickerColour() const {
    const QColor colour = picker_->currentColor();
    return UT_Colour(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                     static_cast<uint8_t>(colour.blue()), 255);
}

void UI_PaletteColourDialog::SetPickerColour(const UT_Colour& colour) {
    picker_->setCurrentColor(QColor(colour.red, colour.green, colour.blue));
}

int32_t UI_PaletteColourDialog::AddColourAt(int row, int column, const PaletteColour& value) {
    int32_t id = kNoSwatchValue;
    // On failure the cell keeps what it shows. On success it must be given the new id, because
    // later clicks and drops report a cell by the id it holds.
    if (!working_.AddColour("", row, column, id, &value).IsOk())
        return kNoSwatchValue;
    grid_.SetCell(row, column, id);
    return id;
}

// The controls are read first, while selected_ still names the previous colour, so typed values go
// to the colour they were typed for. An unusable percentage does not stop the click.
int UI_PaletteColourDialog::SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) {
    (void)FromControls();
    if (id == kPaletteGrid) {
        grid_.DeselectCell(selectedRow_, selectedColumn_);
        // An empty cell can be selected too: selected_ becomes kNoSwatchValue, and SetColour then
        // adds a colour at this position.
        selected_ = value;
        selectedRow_ = row;
        selectedColumn_ = column;
        grid_.SelectCell(row, column);
        EnableColourControls(true);
        ToControls();
    } else {
        standardGrid_.DeselectCell(standardRow_, standardColumn_);
        standardRow_ = row;
        standardColumn_ = column;
        standardGrid_.SelectCell(row, column);
        EnableColourControls(true);
        ToControls();
        // Has to follow ToControls, which sets the picker to the selected colour. A standard
        // swatch only loads the picker; the working palette changes when SetColour or a drop uses
        // it.
        SetPickerColour(UT_Colour(SwatchColour(id, value), false));
    }
    return 1;
}

// Both grids ask here, so the grid's id decides in which palette the colour id is looked up.
uint32_t UI_PaletteColourDialog::SwatchColour(int32_t id, int32_t& value) {
    const Palette& palette = id == kStandardGrid ? StandardPalette() : working_;
    PaletteColour colour = DefaultPaletteColour();
    (void)palette.GetValue(value, colour);
    return UI_PackColour(colour.colour);
}

int UI_PaletteColourDialog::IndexDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                                             int32_t index) {
    if (id != kPaletteGrid || index == kNoSwatchValue)
        return 0;
    PaletteColour dropped;
    if (!working_.GetValue(index, dropped))
        return 0;
    // An empty cell gets a new colour with the dropped value. An occupied one keeps its own id and
    // takes over only the value.
    if (value == kNoSwatchValue)
        (void)AddColourAt(row, column, dropped);
    else
        (void)working_.SetValue(value, dropped);
    grid_.RepaintCell(row, column);
    return 1;
}

int UI_PaletteColourDialog::IndexDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                                             int32_t index) {
    // Dropping a colour on its own cell changes nothing.
    if (id != kPaletteGrid || index == kNoSwatchValue || index == value)
        return 0;
    int32_t fromRow = 0;
    int32_t fromColumn = 0;
    // The source cell must be read before the colour moves, since the two colours trade places:
    // with 7 at (0, 1) dropped on 9 at (2, 3), 7 ends at (2, 3) and 9 at (0, 1). If the target was
    // empty, the source cell becomes empty.
    if (!working_.ColourCell(index, fromRow, fromColumn))
        return 0;
    (void)working_.SetColourCell(index, row, column);
    if (value != kNoSwatchValue)
        (void)working_.SetColourCell(value, fromRow, fromColumn);
    grid_.SetCell(row, column, index);
    grid_.SetCell(fromRow, fromColumn, value);
    // The drag source must not take the move as a removal.
    return 0;
}

int UI_PaletteColourDialog::ColourDroppedCopy(int32_t id, int32_t value, int32_t row,
                                              int32_t column, uint32_t colour) {
    if (id != kPaletteGrid)
        return 0;
    grid_.DeselectCell(selectedRow_, selectedColumn_);
    const UT_Colour dropped(colour, false);
    // A colour added to an empty cell starts with a tint of 0; an occupied cell keeps its id and
    // gets the new colour. Either way the target becomes the selection.
    if (value == kNoSwatchValue) {
        value = AddColourAt(row, column, PaletteColour(dropped, 0.0f));
    } else {
        (void)FromControls();
        (void)working_.SetValue(value, PaletteColour(dropped, percentage));
        grid_.RepaintCell(row, column);
    }
    selected_ = value;
    selectedRow_ = row;
    selectedColumn_ = column;
    grid_.SelectCell(row, column);
    EnableColourControls(true);
    ToControls();
    return 1;
}

int UI_PaletteColourDialog::ColourDroppedMove(int32_t id, int32_t value, int32_t row,
                                              int32_t column, uint32_t colour) {
    // A plain colour does not name an entry of working_ that could be taken away, so moving and
    // copying are the same.
    return ColourDroppedCopy(id, value, row, column, colour);
}

void UI_PaletteColourDialog::SetColour() {
    const UT_Colour colour = PickerColour();
    // An empty cell gets a new colour. If adding fails, selected_ stays at kNoSwatchValue and the
    // colour controls are disabled.
    if (selected_ == kNoSwatchValue) {
        selected_ = AddColourAt(selectedRow_, selectedColumn_, PaletteColour(colour, 0.0f));
        EnableColourControls(selected_ != kNoSwatchValue);
        ToControls();
        return;
    }
    (void)FromControls();
    (void)working_.SetValue(selected_, PaletteColour(colour, percentage));
    grid_.RepaintCell(selectedRow_, selectedColumn_);
}

void UI_PaletteColourDialog::RemoveColour() {
    if (selected_ == kNoSwatchValue)
        return;
    (void)working_.RemoveColour(selected_);
    // Only the id is cleared. The row and column stay, so SetColour can fill the same cell again.
    selected_ = kNoSwatchValue;
    EnableColourControls(false);
    grid_.SetCell(selectedRow_, selectedColumn_, kNoSwatchValue);
    ToControls();
}

// Typed values are stored before the new scheme is selected, so that they go into the scheme they
// were typed for.
void UI_PaletteColourDialog::NewScheme() {
    (void)FromControls();
    std::string made;
    if (!working_.AddScheme("", &made).IsOk())
        return;
    (void)working_.SelectScheme(made);
    schemes_->addItem(QString::fromStdString(made));
    // The new name was just appended, so it has the last index.
    schemeIndex_ = schemes_->count() - 1;
    schemes_->setCurrentIndex(schemeIndex_);
    grid_.RepaintAll();
    ToControls();
    EnableControls();
}

void UI_PaletteColourDialog::DeleteScheme() {
    if (working_.Schemes().Count() <= 1)
        return;
    (void)FromControls();
    (void)working_.RemoveCurrentScheme();
    // Removing the current scheme can leave none selected, and the list, swatches and controls
    // refreshed below all depend on one.
    if (working_.CurrentScheme() == nullptr)
        working_.SelectFirstScheme();
    FillSchemes();
    grid_.RepaintAll();
    ToControls();
    EnableControls();
}

void UI_PaletteColourDialog::ApplyTypedRename() {
    std::string current;
    (void)working_.CurrentSchemeName(current);
    const std::string typed = schemes_->currentText().toStdString();
    // editingFinished also comes when the edit merely loses focus, so an empty or unchanged name
    // is ignored. A name already in the list is a choice of that scheme, not a new name for this
    // one.
    if (typed.empty() || typed == current || schemes_->findText(schemes_->currentText()) >= 0)
        return;
    (void)working_.RenameCurrentScheme(typed);
    // Rebuilt from the palette, so the list shows the name actually held, even if the rename was
    // refused.
    FillSchemes();
}

void UI_PaletteColourDialog::ChooseScheme() {
    const std::string chosen = schemes_->currentText().toStdString();
    (void)FromControls();
    (void)working_.SelectScheme(chosen);
    schemeIndex_ = schemes_->currentIndex();
    grid_.RepaintAll();
    ToControls();
    EnableControls();
}

// False covers both cancelling and failing, but only a failure shows a message.
bool UI_PaletteColourDialog::ReadPaletteFile(Palette& palette) {
    WU_ApplicationFileChooser chooser;
    const UT_TypedError status =
        LoadObjectFromFile(palette, UT_LoadStringOrEmpty(kExtensionString), chooser);
    if (status.IsOk())
        return true;
    if (!IsCancelled(status))
        (void)ShowInfoMessage(kReadFailed);
    return false;
}

void UI_PaletteColourDialog::LoadPalette() {
    // Read into a separate palette, so a cancelled or failed load leaves working_ untouched.
    Palette read(kRows, kColumns);
    if (!ReadPaletteFile(read))
        return;
    update();
    selected_ = kNoSwatchValue;
    SetPalette(read);
}

void UI_PaletteColourDialog::SavePalette() {
    WU_ApplicationFileChooser chooser;
    const UT_TypedError status =
        SaveObjectToFile(working_, UT_LoadStringOrEmpty(kExtensionString), chooser);
    if (!status.IsOk() && !IsCancelled(status))
        (void)ShowInfoMessage(kWriteFailed);
}

// Reads a palette file the person chooses into `read` and asks which of its schemes to take;
// nothing when the file was not read or the choice was cancelled.
std::optional<std::string>
UI_PaletteColourDialog::ChooseSchemeOfFile(Palette& read, uint32_t caption, uint32_t prompt) {
    if (!ReadPaletteFile(read))
        return std::nullopt;
    return chooseScheme(SchemeNames(read), caption, prompt);
}

void UI_PaletteColourDialog::ImportScheme() {
    Palette read(kRows, kColumns);
    const std::optional<std::string> chosen =
        ChooseSchemeOfFile(read, kImportCaption, kImportPrompt);
    if (!chosen)
        return;
    (void)FromControls();
    if (!working_.AddSchemeFrom(read, *chosen).IsOk()) {
        (void)ShowInfoMessage(kTakeOverFailed);
        return;
    }
    // SetPalette begins by assigning to working_, so it is given a copy instead of a reference to
    // the object it overwrites.
    const Palette copy = working_;
    SetPalette(copy);
}

void UI_PaletteColourDialog::LoadStandardColours() {
    Palette read(kRows, kColumns);
    const std::optional<std::string> chosen =
        ChooseSchemeOfFile(read, kStandardCaption, kStandardPrompt);
    if (!chosen)
        return;
    // Only the shared standard palette changes here, so the selection and the typed values of the
    // working palette are not involved.
    Palette& standard = StandardPalette();
    (void)standard.RemoveCurrentScheme();
    if (!standard.AddSchemeFrom(read, *chosen).IsOk()) {
        (void)ShowInfoMessage(kTakeOverFailed);
        return;
    }
    update();
    // The swatches still hold ids from the scheme before, so the grid is built again.
    LayoutGrid(standardGrid_, standard, kStandardFrameId);
}
