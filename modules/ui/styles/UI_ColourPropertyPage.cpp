/*
 * Shows a style's colour role and tint as editable controls and writes the choice back as a
 * palette colour reference and a scale factor. Loading turns the style's attributes into
 * loadedReference_ and loadedTint_, which fill the swatch slots and the dialog fields; storing
 * reads the controls and slots again and sets or removes the two attributes. The slots and the
 * grid hold palette ids rather than colours and ask the page for the colour to paint, so a change
 * of scheme needs a repaint but no new ids. Dialog fields and controls are kept in step through
 * Exchange, and code that changes a field must call it to show the change. The grid has to be laid
 * out before a slot is made active, because the active slot's colour is looked up among the grid's
 * cells.
 */
#include "ui/styles/UI_ColourPropertyPage.h"

#include "Graphic/Palette.h"
#include "Graphic/PaletteIterator.h"
#include "Style/ColourPair.h"
#include "Style/StyleAttributeIds.h"
#include "ui/styles/UI_PaletteColourDialog.h"
#include "widgets/UT_TextInputDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Strings of the page's own texts.
constexpr uint32_t kCaptionString = 20800;
constexpr uint32_t kSchemeLabel = 20801;
constexpr uint32_t kModeLabel = 20802;
constexpr uint32_t kTintLabel = 20803;
constexpr uint32_t kFirstLabel = 20804;
constexpr uint32_t kSecondLabel = 20805;
constexpr uint32_t kNameLabel = 20806;
constexpr uint32_t kEditPaletteText = 20807;
constexpr uint32_t kPercentLabel = 20808;

// The first palette colour whose value in the current scheme is the colour, else a new one of
// that value in the first free cell.
int32_t ColourIdFor(Palette& palette, const UT_Colour& colour) {
    const PaletteColour value(colour, 0.0f);
    int32_t id = kNoSwatchValue;
    if (palette.FindValue(value, id))
        return id;
    // The new colour gets an empty name and no fixed cell. If the palette refuses it, the caller
    // gets kNoSwatchValue, the same value an empty slot holds.
    if (!palette.AddColour("", Palette::NoCell, Palette::NoCell, id, &value).IsOk())
        return kNoSwatchValue;
    return id;
}

} // namespace

uint32_t UI_PackColour(const UT_Colour& colour) {
    // Red goes in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    return static_cast<uint32_t>(colour.red) | (static_cast<uint32_t>(colour.green) << 8) |
           (static_cast<uint32_t>(colour.blue) << 16);
}

UI_ColourPropertyPage::UI_ColourPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(kCaptionString)),
      palette_(CurrentPalette()), grid_(this, 0, SwatchDragFormat::ColourIndex),
      firstSlot_(std::make_unique<UI_ColourSwatch>(kNoSwatchValue, 0, 0, this, kFirstSwatch,
                                                   SwatchDragFormat::ColourIndex)),
      secondSlot_(std::make_unique<UI_ColourSwatch>(kNoSwatchValue, 0, 0, this, kSecondSwatch,
                                                    SwatchDragFormat::ColourIndex)) {
    // The edited palette is assigned into the caller's object, so palette_ still points at the
    // same palette afterwards. Cancelling returns before the assignment, and EditPalette then
    // leaves the page as it was.
    editPalette = [this](Palette& palette) {
        UI_PaletteColourDialog dialog(this);
        dialog.SetPalette(palette);
        dialog.SelectColour(1);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        palette = dialog.WorkingPalette();
        return true;
    };
}

// The two slots are owned by unique_ptr and are also Qt children of the page. Members are
// destroyed before the widget base, so the slots have detached themselves by the time the base
// deletes its remaining children.
UI_ColourPropertyPage::~UI_ColourPropertyPage() = default;

// With save true the controls are read into the fields; with false the fields are written to the
// controls. The slots are not part of the data exchange, so they are repainted separately when the
// page is shown anew.
void UI_ColourPropertyPage::Exchange(bool save) {
    (void)UpdateData(save);
    if (!save) {
        firstSlot_->update();
        secondSlot_->update();
    }
}

// These four fields are what Exchange moves, all in one go. A handler that changes one of them
// must therefore read the controls first, or writing back would replace the user's other entries
// with old field values.
void UI_ColourPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.Integer(kSecondPercentId, secondPercent);
    exchange.Integer(kFirstPercentId, firstPercent);
    exchange.ComboIndex(kModeId, modeIndex);
    exchange.ComboIndex(kTintKindId, tintKindIndex);
}

void UI_ColourPropertyPage::LoadFromStyle(const Style* style) {
    // The style inspector keeps its pages for the program's life, over one book after another:
    // each load takes the palette of the book open now, never one that may have gone.
    if (palette_ != CurrentPalette()) {
        palette_ = CurrentPalette();
        // Ids and cells of the former palette mean nothing in the new one. Clearing the id makes
        // LayoutGrid select the new palette's first colour.
        selectedId_ = kNoSwatchValue;
        selectedRow_ = 0;
        selectedColumn_ = 0;
    }
    const Style& held = HoldCopyOf(style);
    loadedReference_.reset();
    loadedTint_.reset();

    PaletteColourRef reference;
    ColourPair pair;
    // The pair is read up front because it serves twice: its colours stand in for a missing
    // palette reference, and its factors for a missing tint.
    const bool hasPair = held.GetColourPair(style_attr::FallbackColour, pair);
    // The attribute depends on the page: 0x300 combined with the page's index gives 0x302 for
    // text, 0x304 for fill and 0x305 for stroke.
    if (held.GetPaletteColour(ColourAttribute(), reference)) {
        loadedReference_ = reference;
    } else if (hasPair && palette_ != nullptr) {
        // A colour given only as values becomes palette colours, added where missing.
        palette_->EnsureScheme();
        // Loading can add colours to the palette here, which is why the grid and the name list are
        // filled further down. Blend mode 0 shows as mode 1, a single colour.
        PaletteColourRef made;
        made.firstId = ColourIdFor(*palette_, pair.colours.first);
        made.secondId = ColourIdFor(*palette_, pair.colours.second);
        made.blendMode = 0;
        loadedReference_ = made;
    }
    ShowReference();

    ScaleFactor tint;
    // The role's own tint comes first, then the style's main tint, and last the factors of the
    // fallback pair.
    if (held.GetColour(TintAttribute(), tint) || held.GetColour(style_attr::MainTint, tint)) {
        loadedTint_ = tint;
    } else if (hasPair) {
        loadedTint_ = pair.factors;
    }
    ShowTint();

    // The order matters: the grid needs its cells before MakeActive can find the slot's colour in
    // it, and the name box is filled after that so that it names the cell finally selected.
    FillSchemes();
    LayoutGrid();
    SetVisibility();
    MakeActive(activeSlot_);
    FillColourNames();
    EnableColourChoices();
    Exchange(false);
    // Cleared only after the controls have been filled, so the page starts out unchanged.
    changed_ = false;
    SetLoaded(true);
}

void UI_ColourPropertyPage::ShowReference() {
    if (loadedReference_) {
        firstSlot_->SetValue(loadedReference_->firstId);
        secondSlot_->SetValue(loadedReference_->secondId);
        // Entry 0 of the mode box stands for no palette colour, so blend modes are shifted by one:
        // blend mode 2 is shown as entry 3, and StoreToStyle subtracts the one again.
        modeIndex = loadedReference_->blendMode + 1;
    } else {
        modeIndex = 0;
    }
    Exchange(false);
}

// Sets the fields only; the caller must follow with Exchange(false) to show them. Without a tint
// both percentages stand at 100 and the kind at entry 0.
void UI_ColourPropertyPage::ShowTint() {
    if (loadedTint_) {
        tintKindIndex = loadedTint_->kind + 1;
        // Adding 0.5 before the cast rounds to the nearest whole percent: 0.506 becomes 51.1 and
        // then 51. Storing writes 0.51, so a finer factor does not survive a load and store.
        firstPercent = static_cast<int32_t>(loadedTint_->first * 100.0f + 0.5f);
        secondPercent = static_cast<int32_t>(loadedTint_->second * 100.0f + 0.5f);
    } else {
        tintKindIndex = 0;
        firstPercent = 100;
        secondPercent = 100;
    }
}

void UI_ColourPropertyPage::StoreToStyle(Style& style) {
    Exchange(true);
    // Entry 0, or a palette without colours, removes the attribute instead of writing a reference
    // to nothing. The second id is stored in every other mode, even in mode 1, where its slot is
    // hidden.
    if (modeIndex > 0 && palette_ != nullptr && palette_->Entries().Count() > 0) {
        PaletteColourRef reference;
        reference.firstId = firstSlot_->Value();
        reference.secondId = secondSlot_->Value();
        reference.blendMode = modeIndex - 1;
        style.SetPaletteColour(ColourAttribute(), reference);
        style.SetShort(style_attr::PaletteColoursOn, 1);
    } else {
        (void)style.RemoveAttribute(ColourAttribute());
    }
    Exchange(true);
    if (tintKindIndex > 0) {
        ScaleFactor tint;
        tint.first = static_cast<float>(firstPercent) * 0.01f;
        tint.second = static_cast<float>(secondPercent) * 0.01f;
        tint.kind = tintKindIndex - 1;
        style.SetColour(TintAttribute(), tint);
    } else {
        (void)style.RemoveAttribute(TintAttribute());
    }
}

void UI_ColourPropertyPage::Reset() {
    loadedReference_.reset();
    loadedTint_.reset();
    Refresh();
}

// Goes back to what was last loaded, without reading the style again. ShowReference comes first
// because the visibility of the slots follows from the mode it sets.
void UI_ColourPropertyPage::Refresh() {
    ShowReference();
    ShowTint();
    MakeActive(activeSlot_);
    SetVisibility();
    Exchange(false);
}

void UI_ColourPropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(kSchemeLabel), QRect(10, 12, 105, 20));
    AddCombo(kSchemeId, QRect(115, 10, 117, 24), {});
    auto* frame = new QFrame(this);
    // The number is kept as the object name, under which LayoutGrid later asks for the frame to
    // learn where the swatches go.
    frame->setObjectName(QString::number(kGridFrameId));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(10, 42, 222, 180);
    AddLabel(UT_LoadStringOrEmpty(kNameLabel), QRect(10, 232, 60, 20));
    AddCombo(kNameId, QRect(70, 230, 162, 24), {});

    AddLabel(UT_LoadStringOrEmpty(kModeLabel), QRect(245, 12, 145, 20));
    AddCombo(kModeId, QRect(245, 32, 145, 24), {});
    AddLabel(UT_LoadStringOrEmpty(kFirstLabel), QRect(245, 64, 70, 20), kFirstLabelId);
    AddLabel(UT_LoadStringOrEmpty(kSecondLabel), QRect(320, 64, 70, 20), kSecondLabelId);
    // These frames only mark position and size; OnInitDialog hides them and puts the real swatches
    // in their place.
    for (auto [id, x] : {std::pair{kFirstSlotId, 245}, std::pair{kSecondSlotId, 320}}) {
        auto* placeholder = new QFrame(this);
        placeholder->setObjectName(QString::number(id));
        placeholder->setGeometry(x, 86, 40, 40);
    }
    AddLabel(UT_LoadStringOrEmpty(kTintLabel), QRect(245, 136, 145, 20));
    AddCombo(kTintKindId, QRect(245, 156, 145, 24), {});
    AddLabel(UT_LoadStringOrEmpty(kPercentLabel), QRect(245, 188, 60, 20));
    AddEdit(kFirstPercentId, QRect(305, 186, 40, 22));
    AddEdit(kSecondPercentId, QRect(350, 186, 40, 22));
    auto* edit =
        new QPushButton(QString::fromStdString(UT_LoadStringOrEmpty(kEditPaletteText)), this);
    edit->setObjectName(QString::number(kEditPaletteId));
    edit->setGeometry(245, 226, 145, 28);
}

void UI_ColourPropertyPage::OnInitDialog() {
    FillSchemes();
    LayoutGrid();
    for (auto [placeholderId, slot] :
         {std::pair{kFirstSlotId, firstSlot_.get()}, std::pair{kSecondSlotId, secondSlot_.get()}}) {
        QWidget* placeholder = Control(placeholderId);
        placeholder->setEnabled(false);
        placeholder->hide();
        slot->setParent(this);
        slot->setObjectName(QStringLiteral("swatch%1").arg(slot->Id()));
        slot->setGeometry(placeholder->geometry());
        slot->show();
    }
    firstSlot_->Select();
    auto* modes = static_cast<QComboBox*>(Control(kModeId));
    auto* kinds = static_cast<QComboBox*>(Control(kTintKindId));
    // The order of the entries is the meaning of modeIndex, 0 to 3: SetVisibility, StoreToStyle
    // and the click handling all rely on it.
    for (uint32_t id : {5056u, 5057u, 5058u, 5059u})
        modes->addItem(QString::fromStdString(UT_LoadStringOrEmpty(id)));
    for (uint32_t id : {5060u, 5061u, 5062u, 5063u})
        kinds->addItem(QString::fromStdString(UT_LoadStringOrEmpty(id)));
    MakeActive(0);
    EnableColourChoices();
    SetVisibility();
    FillColourNames();
    Exchange(false);

    // QComboBox::activated and QLineEdit::textEdited are emitted for the user's input but not when
    // code sets an index or text, so Exchange(false) does not set off these handlers.
    connect(modes, &QComboBox::activated, this, [this] { ChooseMode(); });
    connect(kinds, &QComboBox::activated, this, [this] { NoteChangeMade(); });
    connect(static_cast<QComboBox*>(Control(kSchemeId)), &QComboBox::activated, this,
            [this] { ChooseScheme(); });
    connect(static_cast<QComboBox*>(Control(kNameId)), &QComboBox::activated, this,
            [this] { ChooseColourName(); });
    connect(static_cast<QLineEdit*>(Control(kFirstPercentId)), &QLineEdit::textEdited, this,
            [this] { FirstPercentTyped(); });
    connect(static_cast<QLineEdit*>(Control(kSecondPercentId)), &QLineEdit::textEdited, this,
            [this] { SecondPercentTyped(); });
    connect(static_cast<QPushButton*>(Control(kEditPaletteId)), &QPushButton::clicked, this,
            [this] { EditPalette(); });
}

void UI_ColourPropertyPage::FillSchemes() {
    if (!HasWindow() || palette_ == nullptr)
        return;
    palette_->EnsureScheme();
    auto* combo = static_cast<QComboBox*>(Control(kSchemeId));
    combo->clear();
    for (PaletteHashIterator schemes(*palette_); schemes.Next();)
        combo->addItem(QString::fromStdString(schemes.Name()));
    std::string current;
    (void)palette_->CurrentSchemeName(current);
    // If no entry begins with the current scheme's name, findText gives -1 and the box shows no
    // selection.
    schemeIndex_ = combo->findText(QString::fromStdString(current), Qt::MatchStartsWith);
    combo->setCurrentIndex(schemeIndex_);
}

void UI_ColourPropertyPage::LayoutGrid() {
    if (!HasWindow() || palette_ == nullptr)
        return;
    const QRect frame = Control(kGridFrameId)->geometry();
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the outer
    // edge: a frame at 10 that is 222 wide has right() 231 and passes 232.
    grid_.Fit(palette_->Rows(), palette_->Columns(), frame.left(), frame.top(), frame.right() + 1,
              frame.bottom() + 1, this, 1050);
    for (PaletteIterator colours(*palette_); colours.Next();) {
        grid_.SetCell(colours.Row(), colours.Column(), colours.Id());
        // With nothing selected yet, the first colour the iterator meets becomes the selection; an
        // earlier selection is kept and marked again below.
        if (selectedId_ == kNoSwatchValue) {
            selectedId_ = colours.Id();
            selectedRow_ = colours.Row();
            selectedColumn_ = colours.Column();
        }
    }
    grid_.SelectCell(selectedRow_, selectedColumn_);
}

void UI_ColourPropertyPage::MakeActive(int slot) {
    activeSlot_ = slot;
    UI_ColourSwatch& active = slot == 0 ? *firstSlot_ : *secondSlot_;
    UI_ColourSwatch& other = slot == 0 ? *secondSlot_ : *firstSlot_;
    active.Select();
    other.Deselect();
    // Without a loaded reference, a colour in the slot or a complete grid, the grid's selection
    // stays where it is.
    if (!loadedReference_ || active.Value() == kNoSwatchValue || !grid_.AllCreated())
        return;
    int row = 0;
    int column = 0;
    if (grid_.FindValue(active.Value(), row, column)) {
        grid_.DeselectCell(selectedRow_, selectedColumn_);
        grid_.SelectCell(row, column);
        selectedId_ = active.Value();
        selectedRow_ = row;
        selectedColumn_ = column;
    }
}

void UI_ColourPropertyPage::SetVisibility() {
    if (!HasWindow())
        return;
    // Mode 1 shows the first slot alone and without labels, modes 2 and 3 show both slots with
    // their labels, and mode 0 shows neither.
    const bool first = modeIndex >= 1 && modeIndex <= 3;
    const bool second = modeIndex == 2 || modeIndex == 3;
    firstSlot_->setEnabled(first);
    firstSlot_->setVisible(first);
    secondSlot_->setEnabled(second);
    secondSlot_->setVisible(second);
    Control(kFirstLabelId)->setVisible(second);
    Control(kSecondLabelId)->setVisible(second);
}

void UI_ColourPropertyPage::FillColourNames() {
    if (!HasWindow())
        return;
    auto* combo = static_cast<QComboBox*>(Control(kNameId));
    combo->clear();
    if (palette_ == nullptr)
        return;
    for (PaletteIterator colours(*palette_); colours.Next();)
        combo->addItem(QString::fromStdString(colours.Name()));
    int row = 0;
    int column = 0;
    // The default black entry is offered only when some grid cell holds no colour, since
    // ChooseColourName needs such a cell to select.
    if (grid_.FindValue(kNoSwatchValue, row, column))
        combo->addItem(QString::fromStdString(UT_LoadStringOrEmpty(kDefaultBlackString)));
    SelectNameOfGridSelection();
}

void UI_ColourPropertyPage::SelectNameOfGridSelection() {
    auto* combo = static_cast<QComboBox*>(Control(kNameId));
    std::string name;
    if (palette_ == nullptr || !palette_->ColourName(selectedId_, name))
        name = UT_LoadStringOrEmpty(kDefaultBlackString);
    combo->setCurrentIndex(combo->findText(QString::fromStdString(name), Qt::MatchExactly));
}

int UI_ColourPropertyPage::SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) {
    NoteChangeMade();
    // Takes in percentages the user has typed, which the Exchange(false) below would otherwise
    // overwrite.
    Exchange(true);
    if (id == kFirstSwatch) {
        MakeActive(0);
    } else if (id == kSecondSwatch) {
        MakeActive(1);
    } else {
        // The old cell must be deselected while selectedRow_ and selectedColumn_ still point at
        // it.
        grid_.DeselectCell(selectedRow_, selectedColumn_);
        selectedId_ = value;
        selectedRow_ = row;
        selectedColumn_ = column;
        grid_.SelectCell(row, column);
        if (activeSlot_ == 0) {
            firstSlot_->SetValue(value);
            // Giving a slot a colour raises the mode just enough to show that slot: mode 0 becomes
            // 1 for the first, and modes 0 and 1 become 2 for the second. A higher mode is kept.
            if (modeIndex == 0)
                modeIndex = 1;
        } else {
            secondSlot_->SetValue(value);
            if (modeIndex <= 1)
                modeIndex = 2;
        }
        SetVisibility();
        if (HasWindow())
            SelectNameOfGridSelection();
        Exchange(false);
    }
    return 1;
}

// Called with the id a swatch holds and answered from the palette's present state. Without a
// palette the default colour is painted.
uint32_t UI_ColourPropertyPage::SwatchColour(int32_t /*id*/, int32_t& value) {
    PaletteColour colour = DefaultPaletteColour();
    if (palette_ != nullptr)
        (void)palette_->GetValue(value, colour);
    return UI_PackColour(colour.colour);
}

int UI_ColourPropertyPage::IndexDropped(int32_t id, int32_t index) {
    if (id == kFirstSwatch) {
        firstSlot_->SetValue(index);
        // Activated after the value is set, so that the grid selection can move to the dropped
        // colour.
        MakeActive(0);
        if (modeIndex == 0) {
            modeIndex = 1;
            Exchange(false);
        }
    } else if (id == kSecondSwatch) {
        secondSlot_->SetValue(index);
        MakeActive(1);
    } else {
        // Drops are taken by the two slots only; 0 is returned for a grid cell and nothing
        // changes.
        return 0;
    }
    SetVisibility();
    return 1;
}

// Copy and move end alike: the slot takes the id, and nothing is removed from where it came.
int UI_ColourPropertyPage::IndexDroppedCopy(int32_t id, int32_t, int32_t, int32_t, int32_t index) {
    return IndexDropped(id, index);
}

int UI_ColourPropertyPage::IndexDroppedMove(int32_t id, int32_t, int32_t, int32_t, int32_t index) {
    return IndexDropped(id, index);
}

void UI_ColourPropertyPage::ChooseMode() {
    NoteChangeMade();
    // The old mode has to be kept before Exchange(true) replaces it with the user's choice.
    const int32_t before = modeIndex;
    Exchange(true);
    // In modes 0 and 1 the second slot is hidden, so it must not stay the one that receives
    // clicked colours.
    if (modeIndex == 0 || modeIndex == 1)
        MakeActive(0);
    // A page without a colour still marks a grid colour and names it in the name box: a mode
    // chosen then colours with that colour, not with the empty slot's default black that the
    // name box does not show.
    if (before == 0 && modeIndex > 0 && firstSlot_->Value() == kNoSwatchValue &&
        selectedId_ != kNoSwatchValue) {
        firstSlot_->SetValue(selectedId_);
        firstSlot_->update();
    }
    SetVisibility();
}

void UI_ColourPropertyPage::ChooseColourName() {
    auto* combo = static_cast<QComboBox*>(Control(kNameId));
    const std::string name = combo->currentText().toStdString();
    int32_t id = 0;
    if (palette_ != nullptr && palette_->Entries().FindByName(name, id)) {
        int32_t row = 0;
        int32_t column = 0;
        (void)palette_->ColourCell(id, row, column);
        grid_.SetCell(row, column, id);
        // Id 0 is neither slot's id, so the choice runs through the same path as a click on the
        // grid cell.
        int32_t value = id;
        (void)SwatchClicked(0, value, row, column);
        return;
    }
    int row = 0;
    int column = 0;
    if (grid_.FindValue(kNoSwatchValue, row, column)) {
        int32_t value = kNoSwatchValue;
        (void)SwatchClicked(0, value, row, column);
    } else {
        // No cell can stand for the chosen name, so the box goes back to naming the current
        // selection.
        SelectNameOfGridSelection();
    }
}

void UI_ColourPropertyPage::ChooseScheme() {
    if (palette_ == nullptr)
        return;
    Exchange(true);
    auto* combo = static_cast<QComboBox*>(Control(kSchemeId));
    const std::string name = combo->currentText().toStdString();
    (void)palette_->SelectScheme(name);
    schemeIndex_ = combo->currentIndex();
    // The ids in the cells and slots stay valid under the new scheme; repainting is enough to
    // fetch their new colours.
    grid_.RepaintAll();
    firstSlot_->update();
    secondSlot_->update();
    FillColourNames();
    Exchange(false);
    // If another palette has become current since the page was loaded, it is switched to the same
    // scheme as well.
    if (Palette* current = CurrentPalette(); current != nullptr && current != palette_)
        (void)current->SelectScheme(name);
}

void UI_ColourPropertyPage::FirstPercentTyped() {
    NoteChangeMade();
    if (tintKindIndex != 0)
        return;
    // Reads the number just typed before the fields are written back; without this the old
    // percentage would replace it.
    Exchange(true);
    tintKindIndex = 1;
    Exchange(false);
}

void UI_ColourPropertyPage::SecondPercentTyped() {
    NoteChangeMade();
    if (tintKindIndex != 1)
        return;
    Exchange(true);
    tintKindIndex = 2;
    Exchange(false);
}

void UI_ColourPropertyPage::EditPalette() {
    if (palette_ == nullptr || !editPalette || !editPalette(*palette_))
        return;
    // The edited palette may have other schemes, rows and colours, so the lists and the grid are
    // rebuilt before the active slot's colour is looked up again.
    FillSchemes();
    LayoutGrid();
    FillColourNames();
    MakeActive(activeSlot_);
    EnableColourChoices();
}

void UI_ColourPropertyPage::EnableColourChoices() {
    if (!HasWindow())
        return;
    // StoreToStyle applies the same test, so a reference is written only when the mode box is open
    // to the user.
    const bool hasColours = palette_ != nullptr && palette_->Entries().Count() > 0;
    Control(kModeId)->setEnabled(hasColours);
    Control(kTintKindId)->setEnabled(hasColours);
}
