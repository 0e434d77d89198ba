#pragma once

#include "Graphic/SmallGraphicValues.h"
#include "Style/ColourPair.h"
#include "ui/styles/UI_ColourSwatch.h"
#include "ui/styles/UI_PropertyPage.h"

#include <functional>
#include <memory>
#include <optional>

class Palette;

// The text colour of the user style sheet as a plain colour value with a tint, picked from the
// swatches of the palette's "User Palette" scheme or from the colour dialog. It is stored as the
// colour pair, and any palette colour reference is removed.
class UI_UserColourPropertyPage : public UI_PropertyPage, public UI_ColourSwatchOwner {
public:
    static constexpr uint32_t kTemplate = 276;
    static constexpr uint32_t kGridFrameId = 1001;
    static constexpr uint32_t kSliderId = 1300;
    static constexpr uint32_t kColourButtonId = 1301;
    static constexpr uint32_t kSwatchPlaceholderId = 1302;
    static constexpr int32_t kSwatchId = 9001;
    static constexpr const char* kSchemeName = "User Palette";

    explicit UI_UserColourPropertyPage(uint32_t captionId = 0);
    ~UI_UserColourPropertyPage() override;

    void LoadFromStyle(const Style* style) override;
    void StoreToStyle(Style& style) override;
    void Reset() override;
    bool Validate() override { return true; }
    void Refresh() override;
    void OnSetActive() override;
    // The sheet closes with OK: the slider's position is kept for storing without the window.
    void OnOK();

    int SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) override;
    uint32_t SwatchColour(int32_t id, int32_t& value) override;
    int IndexDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override;
    int IndexDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override;

    // Opens the colour dialog on the shown colour and takes the chosen one.
    void ChooseColour();
    // Runs the colour dialog: the chosen colour, nothing when cancelled. Tests replace it.
    std::function<std::optional<UT_Colour>(const UT_Colour&, QWidget*)> runColourDialog;

    const ColourPair& Shown() const { return shown_; }
    int SliderPosition() const;
    UI_ColourSwatch& Swatch() { return *swatch_; }
    UI_ColourSwatchGrid& Grid() { return grid_; }
    Palette& PagePalette() { return *palette_; }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& /*exchange*/) override {}

private:
    void ShowTint();
    void LayoutGrid();
    UT_Colour ColourOf(int32_t id) const;

    std::unique_ptr<Palette> palette_;
    UI_ColourSwatchGrid grid_;
    std::unique_ptr<UI_ColourSwatch> swatch_;
    ColourPair shown_;
    ColourPair loaded_;
    std::optional<ScaleFactor> loadedTint_;
    // The slider's position as shown or remembered; whether the person moved it since loading.
    int position_ = 0;
    bool moved_ = false;
    bool showing_ = false;
};
