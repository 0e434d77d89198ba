#include "ui/styles/UI_ImagePositionPropertyPage.h"

#include "Style/StyleAttributeIds.h"
#include "widgets/UT_TextInputDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <array>

namespace {

// Button index to mode; a mode's button is its place here.
constexpr std::array<int32_t, 4> kFitModes = {3, 0, 4, 1};
constexpr std::array<int32_t, 3> kAxisModes = {1, 0, 2};

template <size_t N>
int32_t ModeOf(const std::array<int32_t, N>& modes, int32_t choice) {
    return choice >= 0 && static_cast<size_t>(choice) < N ? modes[static_cast<size_t>(choice)] : -1;
}

template <size_t N>
int32_t ChoiceOf(const std::array<int32_t, N>& modes, int32_t mode) {
    for (size_t i = 0; i < N; ++i) {
        if (modes[i] == mode)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The choice of the mode's button, or the choice as it was for a mode without a button (-1).
void ShowChoice(int32_t shown, int32_t& choice) {
    if (shown >= 0)
        choice = shown;
}

void StoreAxis(int32_t choice, UT_LengthChoice& axis) {
    const int32_t mode = UI_ImagePositionPropertyPage::AxisModeOf(choice);
    if (mode >= 0)
        axis.SetMode(mode);
}

} // namespace

UI_ImagePositionPropertyPage::UI_ImagePositionPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(24700)) {}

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
    read_ = PlacementGeometry();
    Read(style_attr::ContentPlacement, read_, &Style::GetPlacement);
    ShowChoice(FitChoiceOf(read_.fitMode), fitChoice);
    ShowChoice(AxisChoiceOf(read_.horizontal.GetMode()), horizontalChoice);
    ShowChoice(AxisChoiceOf(read_.vertical.GetMode()), verticalChoice);
    changed_ = false;
    (void)UpdateData(false);
}

void UI_ImagePositionPropertyPage::StoreToStyle(Style& style) {
    if (!UpdateData(true))
        return;
    PlacementGeometry placement = read_;
    const int32_t fitMode = FitModeOf(fitChoice);
    if (fitMode >= 0)
        placement.fitMode = fitMode;
    StoreAxis(horizontalChoice, placement.horizontal);
    StoreAxis(verticalChoice, placement.vertical);
    style.SetPlacement(style_attr::ContentPlacement, placement);
}

void UI_ImagePositionPropertyPage::BuildControls() {
    AddBox(UT_LoadStringOrEmpty(24701), QRect(10, 4, 180, 122));
    AddRadioGroup(kFitId,
                  {{1056, UT_LoadStringOrEmpty(24702)},
                   {1057, UT_LoadStringOrEmpty(24703)},
                   {1058, UT_LoadStringOrEmpty(24704)},
                   {1196, UT_LoadStringOrEmpty(24705)}},
                  {QRect(20, 24, 165, 20), QRect(20, 48, 165, 20), QRect(20, 72, 165, 20),
                   QRect(20, 96, 165, 20)});
    AddBox(UT_LoadStringOrEmpty(24706), QRect(200, 4, 190, 98));
    AddRadioGroup(kHorizontalId,
                  {{1214, UT_LoadStringOrEmpty(24707)},
                   {1215, UT_LoadStringOrEmpty(24708)},
                   {1216, UT_LoadStringOrEmpty(24709)}},
                  {QRect(210, 24, 120, 20), QRect(210, 48, 120, 20), QRect(210, 72, 120, 20)});
    AddBox(UT_LoadStringOrEmpty(24710), QRect(200, 108, 190, 98));
    // A frame's y grows upward from its lower edge: the start of the vertical axis (the first
    // button's mode) is the bottom of the frame and its end the top. The buttons stand in the
    // order the person reads them, top first.
    AddRadioGroup(kVerticalId,
                  {{1217, UT_LoadStringOrEmpty(24713)},
                   {1218, UT_LoadStringOrEmpty(24712)},
                   {1219, UT_LoadStringOrEmpty(24711)}},
                  {QRect(210, 176, 120, 20), QRect(210, 152, 120, 20), QRect(210, 128, 120, 20)});
}

void UI_ImagePositionPropertyPage::OnInitDialog() {
    UI_PropertyPage::OnInitDialog();
    // Every click is a change that Apply Now offers to apply, also after an Apply Now.
    for (uint32_t group : {kFitId, kHorizontalId, kVerticalId}) {
        connect(RadioGroup(group), &QButtonGroup::buttonClicked, this, [this] {
            changed_ = true;
            SetModified(true);
        });
    }
}

void UI_ImagePositionPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.RadioIndex(kFitId, fitChoice);
    exchange.RadioIndex(kHorizontalId, horizontalChoice);
    exchange.RadioIndex(kVerticalId, verticalChoice);
}
