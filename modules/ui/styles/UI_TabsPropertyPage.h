#pragma once

#include "Style/TabStopList.h"
#include "ui/styles/UI_PropertyPage.h"

#include <string>

// A paragraph's tab stops: the explicit stops, listed in the page's working list until the sheet
// stores it, and the interval and alignment of the default stops beyond them.
class UI_TabsPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 255;
    static constexpr uint32_t kListId = 1241;
    static constexpr uint32_t kDefaultAlignmentId = 1237; // three buttons, 1237 to 1239
    static constexpr uint32_t kNewAlignmentId = 1245;     // three buttons, 1245 to 1247
    static constexpr uint32_t kIntervalId = 1236;
    static constexpr uint32_t kPositionId = 1240;
    static constexpr uint32_t kAddId = 1154;
    static constexpr uint32_t kRemoveId = 1155;
    static constexpr uint32_t kClearId = 1156;

    explicit UI_TabsPropertyPage(uint32_t captionId = 0);

    void StoreToStyle(Style& style) override;
    void Reset() override { Refresh(); }
    bool Validate() override { return TakeControlValues(); }
    void Refresh() override;

    // The list's line for a stop: "%5.2f  (%s)" with the position in millimetres and the
    // alignment ("Left", "Centre", "Right"; "?" for any other value).
    static std::string StopLine(const TabStop& stop);

    // The commands of the page's buttons.
    void AddStop();
    void RemoveStop();
    void ClearStops();

    const TabStopList& WorkingList() const { return tabs_; }

    int32_t defaultAlignment = -1;
    int32_t newAlignment = -1;
    double defaultInterval = 0;
    double newPosition = 0;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;

private:
    void FillList();

    TabStopList tabs_;
};
