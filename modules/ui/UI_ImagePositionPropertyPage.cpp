/*
 * Edits the placement of an image in its frame through three radio groups: fit, horizontal and
 * vertical. Refresh reads the style's placement and turns modes into button indexes; StoreToStyle
 * turns the indexes back into modes and writes the placement. Two small tables define both
 * directions, so their order must match the order in which BuildControls adds the buttons.
 */
#include "ui/UI_ImagePositionPropertyPage.h"

#include "Style/StyleAttributeIds.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <array>

namespace {

// Button index to mode; a mode's button is its place here.
constexpr std::array<int32_t, 4> kFitModes = {3, 0, 4, 1};
// Both axes share this table: the first button stands for mode 1, the centre one for 0 and the
// last for 2.
constexpr std::array<int32_t, 3> kAxisModes = {1, 0, 2};

// Gives -1 for an index outside the table. The sign is tested before the cast, which would turn a
// negative index into a huge one. Choice 2 of the fit modes gives mode 4.
template <size_t N>
int32_t ModeOf(const std::array<int32_t, N>& modes, int32_t choice) {
    return choice >= 0 && static_cast<size_t>(choice) < N ? modes[static_cast<size_t>(choice)] : -1;
}

// The inverse of ModeOf, which holds while no mode occurs twice in a table. Fit mode 4 gives
// choice 2; fit mode 2 is not in the table and gives -1.
template <size_t N>
int32_t ChoiceOf(const std::array<int32_t, N>& modes, int32_t mode) {
    for (size_t i = 0; i < N; ++i) {
        if (modes[i] == mode)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The choice the mode's button gives, or the choice as it was for a mode without a button.
template <size_t N>
void ShowMode(const std::array<int32_t, N>& modes, int32_t mode, int32_t& choice) {
    const int32_t shown = ChoiceOf(modes, mode);
    if (shown >= 0)
        choice = shown;
}

// Sets only the mode, and leaves the axis as it is when the choice has no mode.
void StoreAxis(int32_t choice, UT_LengthChoice& axis) {
    const int32_t mode = ModeOf(kAxisModes, choice);
    if (mode >= 0)
        axis.SetMode(mode);
}

} // namespace

UI_ImagePositionPropertyPage::UI_ImagePositionPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, "Image Position") {}

int32_t UI_ImagePositionPropertyPage::FitModeOf(int32_t choice) {
    return ModeOf(kFitModes, choice);
}
int32_t UI_ImagePositionPropertyPage::FitChoiceOf(int32_t mode) {
    return ChoiceOf(kFitModes, mode);
}
int32_t UI_ImagePositionPropertyPage::AxisModeOf(int32_t choice) {
    return ModeOf(kAxisModes, choice);
}
int32_t UI_ImagePositionPropertyPage::AxisChoiceOf(int32_t mode) {
    return ChoiceOf(kAxisModes, mode);
}

void UI_ImagePositionPropertyPage::Refresh() {
    // Starts from a default placement, so nothing from an earlier refresh is carried over.
    read_ = PlacementGeometry();
    Read(style_attr::ContentPlacement, read_, &Style::GetPlacement);
    ShowMode(kFitModes, read_.fitMode, fitChoice);
    ShowMode(kAxisModes, read_.horizontal.GetMode(), horizontalChoice);
    ShowMode(kAxisModes, read_.vertical.GetMode(), verticalChoice);
    changed_ = false;
    (void)UpdateData(false);
}

void UI_ImagePositionPropertyPage::StoreToStyle(Style& style) {
    if (!UpdateData(true))
        return;
    // Works on a copy of what Refresh read, so parts of the placement without a control here are
    // written back as they were.
    PlacementGeometry placement = read_;
    const int32_t fitMode = FitModeOf(fitChoice);
    if (fitMode >= 0)
        placement.fitMode = fitMode;
    StoreAxis(horizontalChoice, placement.horizontal);
    StoreAxis(verticalChoice, placement.vertical);
    style.SetPlacement(style_attr::ContentPlacement, placement);
}

void UI_ImagePositionPropertyPage::BuildControls() {
    AddBox("Size", QRect(10, 4, 180, 122));
    AddRadioGroup(kFitId,
                  {{1056, "&Natural size"},
                   {1057, "&Fit inside the frame"},
                   {1058, "Fi&ll the frame"},
                   {1196, "&Stretch to the frame"}},
                  {QRect(20, 24, 165, 20), QRect(20, 48, 165, 20), QRect(20, 72, 165, 20),
                   QRect(20, 96, 165, 20)});
    AddBox("Across", QRect(200, 4, 190, 98));
    AddRadioGroup(kHorizontalId, {{1214, "L&eft"}, {1215, "&Centre"}, {1216, "&Right"}},
                  {QRect(210, 24, 120, 20), QRect(210, 48, 120, 20), QRect(210, 72, 120, 20)});
    AddBox("Down", QRect(200, 108, 190, 98));
    AddRadioGroup(kVerticalId, {{1217, "&Top"}, {1218, "C&entre"}, {1219, "&Bottom"}},
                  {QRect(210, 128, 120, 20), QRect(210, 152, 120, 20), QRect(210, 176, 120, 20)});
}

void UI_ImagePositionPropertyPage::OnInitDialog() {
    UI_PropertyPage::OnInitDialog();
    for (uint32_t group : {kFitId, kHorizontalId, kVerticalId}) {
        // Qt emits buttonClicked for clicks but not for setChecked, so checking a button that way
        // does not mark the page as changed.
        connect(RadioGroup(group), &QButtonGroup::buttonClicked, this, [this] { changed_ = true; });
    }
}

// One list serves both directions: Refresh calls UpdateData with false to show the choices,
// StoreToStyle with true to fetch them.
void UI_ImagePositionPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.RadioIndex(kFitId, fitChoice);
    exchange.RadioIndex(kHorizontalId, horizontalChoice);
    exchange.RadioIndex(kVerticalId, verticalChoice);
}
