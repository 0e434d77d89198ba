/*
 * Lets the person pick a plain colour and a tint, starting from a loaded style. The swatch grid
 * and the colour dialog both write into shown_, which the page's own swatch draws and StoreToStyle
 * saves; loaded_ keeps the starting colour for Refresh. The tint lives in the slider, or in
 * position_ while there is no window, and loadedTint_ and moved_ together decide whether one is
 * stored. Loading and storing therefore also work without a window.
 */
#include "ui/styles/UI_UserColourPropertyPage.h"

#include "Graphic/Palette.h"
#include "Graphic/PaletteIterator.h"
#include "Style/StyleAttributeIds.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_UserColorDialog.h"
#include "widgets/UT_TextInputDialog.h"

#include <QFrame>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr uint32_t kCaptionString = 27600;
constexpr uint32_t kTintLabel = 27601;
constexpr uint32_t kColourButtonText = 27602;
constexpr uint32_t kLighterLabel = 27603;

} // namespace

// The page works on its own copy of the palette, so selecting the scheme here does not touch the
// current one. With no current palette it starts from a new one made with 8 and 10.
UI_UserColourPropertyPage::UI_UserColourPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(kCaptionString)),
      palette_(CurrentPalette() != nullptr ? std::make_unique<Palette>(*CurrentPalette())
                                           : std::make_unique<Palette>(8, 10)),
      grid_(this, 0, SwatchDragFormat::ColourIndex),
      swatch_(std::make_unique<UI_ColourSwatch>(kNoSwatchValue, 0, 0, this, kSwatchId,
                                                SwatchDragFormat::ColourIndex)) {
    (void)palette_->SelectScheme(kSchemeName);
    runColourDialog = &UI_UserColorDialog::Choose;
}

// Defined here because the header only declares Palette, and the unique_ptr needs the complete
// type to delete it.
UI_UserColourPropertyPage::~UI_UserColourPropertyPage() = default;

UT_Colour UI_UserColourPropertyPage::ColourOf(int32_t id) const {
    // Starting from the default gives a usable colour even if the lookup fills in nothing for the
    // id.
    PaletteColour value = DefaultPaletteColour();
    (void)palette_->GetValue(id, value);
    return value.colour;
}

void UI_UserColourPropertyPage::LoadFromStyle(const Style* style) {
    const Style& held = HoldCopyOf(style);
    PaletteColourRef reference;
    ColourPair pair;
    const bool hasPair = held.GetColourPair(style_attr::FallbackColour, pair);
    // A palette reference takes precedence over the stored pair and is resolved to a plain colour
    // at once, because the page edits values and not references.
    if (held.GetPaletteColour(style_attr::MainColour, reference)) {
        loaded_.colours.Set(ColourOf(reference.firstId));
    } else if (hasPair) {
        loaded_ = pair;
    }
    shown_ = loaded_;

    loadedTint_.reset();
    ScaleFactor tint;
    // The tint attribute comes first, then the factors of the colour pair; with neither,
    // loadedTint_ stays empty, which StoreToStyle uses to avoid inventing a tint.
    if (held.GetColour(style_attr::MainTint, tint))
        loadedTint_ = tint;
    else if (hasPair)
        loadedTint_ = pair.factors;
    moved_ = false;
    ShowTint();

    // The scheme has to be in place before the grid is laid out, since the grid takes its rows,
    // columns and colours from the palette.
    palette_->EnsureScheme();
    LayoutGrid();
    swatch_->update();
    changed_ = false;
    SetLoaded(true);
}

void UI_UserColourPropertyPage::ShowTint() {
    // A style without a tint is shown at full colour: the slider at no lightening.
    position_ = loadedTint_ ? 100 - static_cast<int>(loadedTint_->first * 100.0f + 0.5f) : 0;
    if (HasWindow()) {
        // setValue fires valueChanged; the flag keeps the handler from taking this for a move by
        // the person.
        showing_ = true;
        static_cast<QSlider*>(Control(kSliderId))->setValue(position_);
        showing_ = false;
    }
}

int UI_UserColourPropertyPage::SliderPosition() const {
    if (HasWindow())
        return static_cast<QSlider*>(Control(kSliderId))->value();
    return position_;
}

void UI_UserColourPropertyPage::StoreToStyle(Style& style) {
    // The reference must go when the pair is written: LoadFromStyle prefers it, so a leftover one
    // would hide the new colour at the next load.
    style.SetColourPair(style_attr::FallbackColour, shown_);
    (void)style.RemoveAttribute(style_attr::MainColour);
    style.SetShort(style_attr::PaletteColoursOn, 1);
    // A style that had no tint gets none unless the person set one; writing the untouched
    // slider would store a tint the style never had.
    if (!loadedTint_ && !moved_) {
        (void)style.RemoveAttribute(style_attr::MainTint);
        return;
    }
    ScaleFactor tint;
    // Reverses ShowTint: position 25 gives 75 * 0.01 = 0.75, and position 0 gives full colour,
    // 1.0. A tint that was loaded from the pair's factors is written here as a tint attribute too.
    tint.first = static_cast<float>(100 - SliderPosition()) * 0.01f;
    tint.second = 1.0f;
    tint.kind = 0;
    style.SetColour(style_attr::MainTint, tint);
}

// Unlike Refresh alone, this also forgets the loaded tint: the colour returns to the loaded one,
// the slider goes to 0, and a store removes the tint unless the slider is moved again.
void UI_UserColourPropertyPage::Reset() {
    loadedTint_.reset();
    moved_ = false;
    Refresh();
}

void UI_UserColourPropertyPage::Refresh() {
    shown_ = loaded_;
    swatch_->update();
    ShowTint();
}

void UI_UserColourPropertyPage::OnSetActive() {
    UI_PropertyPage::OnSetActive();
    // Merely showing the page counts as a change, even if nothing on it is touched.
    changed_ = true;
}

void UI_UserColourPropertyPage::OnOK() {
    position_ = SliderPosition();
}

void UI_UserColourPropertyPage::BuildControls() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QString::number(kGridFrameId));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(10, 10, 222, 180);
    // Only marks the place and size of the swatch; OnInitDialog hides it and puts the real swatch
    // on its geometry.
    auto* placeholder = new QFrame(this);
    placeholder->setObjectName(QString::number(kSwatchPlaceholderId));
    placeholder->setGeometry(250, 10, 60, 60);
    auto* button =
        new QPushButton(QString::fromStdString(UT_LoadStringOrEmpty(kColourButtonText)), this);
    button->setObjectName(QString::number(kColourButtonId));
    button->setGeometry(250, 80, 130, 28);
    AddLabel(UT_LoadStringOrEmpty(kTintLabel), QRect(10, 204, 60, 20));
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::number(kSliderId));
    slider->setGeometry(70, 202, 240, 24);
    AddLabel(UT_LoadStringOrEmpty(kLighterLabel), QRect(315, 204, 80, 20));
}

void UI_UserColourPropertyPage::OnInitDialog() {
    palette_->EnsureScheme();
    LayoutGrid();
    QWidget* placeholder = Control(kSwatchPlaceholderId);
    placeholder->setEnabled(false);
    placeholder->hide();
    // Qt hides a widget when its parent is set, so show() has to come after this.
    swatch_->setParent(this);
    swatch_->setObjectName(QStringLiteral("swatch%1").arg(kSwatchId));
    swatch_->setGeometry(placeholder->geometry());
    swatch_->show();
    swatch_->Select();
    swatch_->onDoubleClick = [this] { ChooseColour(); };
    auto* slider = static_cast<QSlider*>(Control(kSliderId));
    // The range comes before ShowTint because a slider clamps its value, and Qt's default range
    // ends at 99. The handler is connected after both, so neither counts as a move.
    slider->setRange(0, 100);
    ShowTint();
    connect(slider, &QSlider::valueChanged, this, [this] {
        if (!showing_) {
            moved_ = true;
            NoteChangeMade();
        }
    });
    connect(static_cast<QPushButton*>(Control(kColourButtonId)), &QPushButton::clicked, this,
            [this] { ChooseColour(); });
}

void UI_UserColourPropertyPage::LayoutGrid() {
    // Loading may happen before the window exists; OnInitDialog lays out the grid later in that
    // case.
    if (!HasWindow())
        return;
    const QRect frame = Control(kGridFrameId)->geometry();
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the outer
    // edge: left 10 and width 222 give right() 231 and an edge of 232.
    grid_.Fit(palette_->Rows(), palette_->Columns(), frame.left(), frame.top(), frame.right() + 1,
              frame.bottom() + 1, this, 1050);
    for (PaletteIterator colours(*palette_); colours.Next();)
        grid_.SetCell(colours.Row(), colours.Column(), colours.Id());
    // Every cell is drawn pressed: none is a current choice on this page.
    for (int r = 0; r < grid_.Rows(); ++r) {
        for (int c = 0; c < grid_.Columns(); ++c)
            grid_.SelectCell(r, c);
    }
}

int UI_UserColourPropertyPage::SwatchClicked(int32_t id, int32_t& value, int32_t, int32_t) {
    NoteChangeMade();
    // A click on the page's own swatch picks nothing new; for a grid cell, value is the palette id
    // whose colour is taken.
    if (id == kSwatchId)
        return 1;
    shown_.colours.Set(ColourOf(value));
    swatch_->update();
    return 1;
}

uint32_t UI_UserColourPropertyPage::SwatchColour(int32_t id, int32_t& value) {
    // The own swatch ignores its value and draws shown_, which may be a colour with no palette id;
    // grid cells are looked up by id.
    return UI_PackColour(id == kSwatchId ? shown_.colours.first : ColourOf(value));
}

int UI_UserColourPropertyPage::IndexDroppedCopy(int32_t id, int32_t, int32_t, int32_t,
                                                int32_t index) {
    // Grid cells refuse drops with 0, so dragging cannot rearrange the palette shown here.
    if (id != kSwatchId)
        return 0;
    swatch_->SetValue(index);
    swatch_->update();
    return 1;
}

int UI_UserColourPropertyPage::IndexDroppedMove(int32_t id, int32_t value, int32_t row,
                                                int32_t column, int32_t index) {
    // A move is handled just like a copy; nothing is removed from where the index came from.
    return IndexDroppedCopy(id, value, row, column, index);
}

void UI_UserColourPropertyPage::ChooseColour() {
    // An empty std::function would throw when called, so without a dialog to run the request is
    // ignored.
    if (!runColourDialog)
        return;
    const std::optional<UT_Colour> chosen = runColourDialog(shown_.colours.first, this);
    if (!chosen)
        return;
    UT_Colour colour = *chosen;
    // runColourDialog can be replaced, so the colour is made opaque here whatever it returns.
    colour.alpha = 255;
    shown_.colours.Set(colour);
    // The colour did not come from a palette cell, so the swatch must not keep the id of one.
    swatch_->SetValue(kNoSwatchValue);
    swatch_->update();
}
