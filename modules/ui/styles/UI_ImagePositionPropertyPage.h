#pragma once

#include "Style/PlacementGeometry.h"
#include "ui/styles/UI_PropertyPage.h"

// How an image is fitted in its frame and where it stands along each axis.
class UI_ImagePositionPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 247;
    static constexpr uint32_t kFitId = 1056;        // buttons 1056, 1057, 1058, 1196
    static constexpr uint32_t kHorizontalId = 1214; // buttons 1214, 1215, 1216
    static constexpr uint32_t kVerticalId = 1217;   // buttons 1217, 1218, 1219

    explicit UI_ImagePositionPropertyPage(uint32_t captionId = 0);

    void StoreToStyle(Style& style) override;
    void Reset() override { Refresh(); }
    bool Validate() override { return TakeControlValues(); }
    void Refresh() override;

    // Button index to mode and back; -1 for a mode no button stands for.
    static int32_t FitModeOf(int32_t choice);
    static int32_t FitChoiceOf(int32_t mode);
    static int32_t AxisModeOf(int32_t choice);
    static int32_t AxisChoiceOf(int32_t mode);

    int32_t fitChoice = -1;
    int32_t horizontalChoice = -1;
    int32_t verticalChoice = -1;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;

private:
    // The placement last read: a group with no button chosen stores what it held.
    PlacementGeometry read_;
};
