#pragma once

#include "Graphic/Palette.h"
#include "ui/styles/UI_ColourSwatch.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QColorDialog;
class QComboBox;
class QMimeData;

// Edits a working copy of a palette beside Qt's colour picker: the colours (name, value,
// percentage and option flag) in their 8 x 10 grid, moved and copied by dragging, and the named
// colour schemes; whole palettes are loaded from and saved to palette files, and schemes are
// imported from them. A second grid shows the program-wide standard colours, whose scheme can
// be replaced from a palette file. The caller reads the working palette after OK.
class UI_PaletteColourDialog : public QDialog, public UI_ColourSwatchOwner {
public:
    static constexpr uint32_t kTemplate = 215;
    static constexpr uint32_t kGridFrameId = 1001;
    static constexpr uint32_t kSchemeId = 1003;
    static constexpr uint32_t kDeleteSchemeId = 1005;
    static constexpr uint32_t kStandardFrameId = 1006;
    static constexpr uint32_t kRemoveColourId = 1007;
    static constexpr uint32_t kNameId = 1008;
    static constexpr uint32_t kPercentId = 1011;
    static constexpr uint32_t kOptionId = 1013;
    static constexpr uint32_t kLoadPaletteId = 1091;
    static constexpr uint32_t kNewSchemeId = 1164;
    static constexpr uint32_t kSetColourId = 1165;
    static constexpr uint32_t kSavePaletteId = 1166;
    static constexpr uint32_t kImportSchemeId = 1167;
    static constexpr uint32_t kLoadStandardId = 1180;
    static constexpr uint32_t kActionId = 1268;
    static constexpr int32_t kPaletteGrid = 0;
    static constexpr int32_t kStandardGrid = 1;
    static constexpr uint32_t kNameInUse = 21500;
    static constexpr uint32_t kReadFailed = 15004;
    static constexpr uint32_t kWriteFailed = 15005;
    static constexpr uint32_t kTakeOverFailed = 15008;

    explicit UI_PaletteColourDialog(QWidget* parent = nullptr);
    ~UI_PaletteColourDialog() override;

    // The working palette becomes a copy of the palette, laid out 8 x 10.
    void SetPalette(const Palette& palette);
    // Selects the colour of that id when the working palette has it.
    void SelectColour(int32_t id);
    const Palette& WorkingPalette() const { return working_; }
    // The program-wide standard colours.
    static Palette& StandardPalette();

    // An optional action offered by button 1268.
    std::function<void()> action;
    // Asks for one of the scheme names (caption and prompt strings); nothing when cancelled.
    // Tests replace it.
    std::function<std::optional<std::string>(const std::vector<std::string>&, uint32_t, uint32_t)>
        chooseScheme;

    // Swatch owner answers.
    int SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) override;
    uint32_t SwatchColour(int32_t id, int32_t& value) override;
    int IndexDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override;
    int IndexDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override;
    int ColourDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                          uint32_t colour) override;
    int ColourDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                          uint32_t colour) override;

    // The buttons' actions.
    void SetColour();
    void RemoveColour();
    void NewScheme();
    void DeleteScheme();
    void ChooseScheme();
    void ApplyTypedRename();
    void LoadPalette();
    void SavePalette();
    void ImportScheme();
    void LoadStandardColours();

    // OK stores the edits into the selected colour first.
    void accept() override;

    QWidget* Control(uint32_t id) const;
    QColorDialog& Picker() { return *picker_; }
    // The picker's field of the current colour: a press there drags that colour (as a colour
    // word, as a swatch of the standard grid does), so it can be dropped into the grid.
    QWidget* PickerColourField() const { return colourField_; }
    std::unique_ptr<QMimeData> PickerDragData() const;
    // Runs a drag from the picker's colour field; by default Qt's drag loop with copy, move and
    // link allowed. Tests replace it to see what would be dragged.
    static std::function<void(QWidget& source, std::unique_ptr<QMimeData>)>& PickerDragStarter();
    UI_ColourSwatchGrid& Grid() { return grid_; }
    UI_ColourSwatchGrid& StandardGrid() { return standardGrid_; }
    int32_t Selected() const { return selected_; }

    // Dialog data.
    std::string colourName;
    float percentage = 0.0f;
    int32_t optionFlag = 0;

private:
    void BuildControls();
    void ToControls();
    // False when the percentage does not read as a number from 0 to 100.
    bool FromControls();
    void LayoutGrid(UI_ColourSwatchGrid& grid, const Palette& palette, uint32_t frameId);
    void FillSchemes();
    void EnableControls();
    void EnableColourControls(bool enable);
    UT_Colour PickerColour() const;
    void SetPickerColour(const UT_Colour& colour);
    int32_t AddColourAt(int row, int column, const PaletteColour& value);
    // Reads a palette file into `palette`; false (after any message) on failure.
    bool ReadPaletteFile(Palette& palette);
    std::optional<std::string> ChooseSchemeOfFile(Palette& read, uint32_t caption, uint32_t prompt);

    Palette working_{8, 10};
    UI_ColourSwatchGrid grid_;
    UI_ColourSwatchGrid standardGrid_;
    int selectedRow_ = 0;
    int selectedColumn_ = 0;
    int standardRow_ = 0;
    int standardColumn_ = 0;
    int32_t selected_ = kNoSwatchValue;
    int schemeIndex_ = 0;
    QColorDialog* picker_ = nullptr;
    QWidget* colourField_ = nullptr;
    QComboBox* schemes_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
