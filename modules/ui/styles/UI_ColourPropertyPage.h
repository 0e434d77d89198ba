#pragma once

#include "Graphic/SmallGraphicValues.h"
#include "ui/styles/UI_ColourSwatch.h"
#include "ui/styles/UI_PropertyPage.h"

#include <functional>
#include <memory>
#include <optional>

class Palette;

// Packs a colour's red, green and blue as 0x00BBGGRR.
uint32_t UI_PackColour(const UT_Colour& colour);

// A colour role of a style chosen among the colours of the current palette: one palette colour,
// or two with a blend (a palette colour reference), and a tint. The palette's grid of colours
// is shown as swatches; clicking one gives its colour to the active slot (first or second
// colour), and colours may be dropped on the slots. This page edits the text colour; the fill
// and stroke pages below edit the other two roles.
class UI_ColourPropertyPage : public UI_PropertyPage, public UI_ColourSwatchOwner {
public:
    static constexpr uint32_t kTemplate = 208;
    static constexpr uint32_t kGridFrameId = 1001;
    static constexpr uint32_t kSchemeId = 1003;
    static constexpr uint32_t kFirstSlotId = 1091;
    static constexpr uint32_t kSecondSlotId = 1092;
    static constexpr uint32_t kFirstPercentId = 1096;
    static constexpr uint32_t kSecondPercentId = 1101;
    static constexpr uint32_t kEditPaletteId = 1151;
    static constexpr uint32_t kModeId = 1154;
    static constexpr uint32_t kTintKindId = 1172;
    static constexpr uint32_t kNameId = 1271;
    static constexpr uint32_t kFirstLabelId = 1272;
    static constexpr uint32_t kSecondLabelId = 1273;
    // The ids single swatches report with.
    static constexpr int32_t kFirstSwatch = 9001;
    static constexpr int32_t kSecondSwatch = 9002;
    static constexpr uint32_t kDefaultBlackString = 20809;

    explicit UI_ColourPropertyPage(uint32_t captionId = 0);
    ~UI_ColourPropertyPage() override;

    void LoadFromStyle(const Style* style) override;
    void StoreToStyle(Style& style) override;
    void Reset() override;
    bool Validate() override { return true; }
    void Refresh() override;

    // The attribute numbers this page edits.
    virtual uint32_t ColourAttributeIndex() const { return 2; }
    virtual uint32_t TintAttributeIndex() const { return 3; }
    uint32_t ColourAttribute() const { return 0x300 | ColourAttributeIndex(); }
    uint32_t TintAttribute() const { return 0x300 | TintAttributeIndex(); }

    // Swatch owner answers.
    int SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) override;
    uint32_t SwatchColour(int32_t id, int32_t& value) override;
    int IndexDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override;
    int IndexDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override;

    // Edits the palette in place (by default the palette dialog on a copy, taken back on OK);
    // true when the palette was changed. Tests replace it.
    std::function<bool(Palette&)> editPalette;

    UI_ColourSwatch& FirstSlot() { return *firstSlot_; }
    UI_ColourSwatch& SecondSlot() { return *secondSlot_; }
    UI_ColourSwatchGrid& Grid() { return grid_; }
    int ActiveSlot() const { return activeSlot_; }
    int32_t GridSelection() const { return selectedId_; }

    // The page's own actions, as its controls run them.
    void ChooseMode();
    void ChooseColourName();
    void ChooseScheme();
    void FirstPercentTyped();
    void SecondPercentTyped();
    void EditPalette();

    // Dialog data.
    int32_t secondPercent = 100;
    int32_t firstPercent = 100;
    int32_t modeIndex = 0;
    int32_t tintKindIndex = 0;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;

private:
    int IndexDropped(int32_t id, int32_t index);
    void ShowReference();
    void ShowTint();
    void FillSchemes();
    void LayoutGrid();
    void MakeActive(int slot);
    void SetVisibility();
    void FillColourNames();
    // The colour mode and tint kind can be chosen only when the palette has colours.
    void EnableColourChoices();
    void SelectNameOfGridSelection();
    void Exchange(bool save);

    Palette* palette_;
    UI_ColourSwatchGrid grid_;
    int32_t selectedId_ = kNoSwatchValue;
    int selectedRow_ = 0;
    int selectedColumn_ = 0;
    int schemeIndex_ = 0;
    std::unique_ptr<UI_ColourSwatch> firstSlot_;
    std::unique_ptr<UI_ColourSwatch> secondSlot_;
    std::optional<PaletteColourRef> loadedReference_;
    std::optional<ScaleFactor> loadedTint_;
    int activeSlot_ = 0;
};

class UI_FillColourPropertyPage : public UI_ColourPropertyPage {
public:
    static constexpr uint32_t kCaption = 5074;
    explicit UI_FillColourPropertyPage(uint32_t captionId = kCaption)
        : UI_ColourPropertyPage(captionId) {}
    uint32_t ColourAttributeIndex() const override { return 4; }
    uint32_t TintAttributeIndex() const override { return 6; }
};

class UI_StrokeColourPropertyPage : public UI_ColourPropertyPage {
public:
    static constexpr uint32_t kCaption = 5075;
    explicit UI_StrokeColourPropertyPage(uint32_t captionId = kCaption)
        : UI_ColourPropertyPage(captionId) {}
    uint32_t ColourAttributeIndex() const override { return 5; }
    uint32_t TintAttributeIndex() const override { return 7; }
};
