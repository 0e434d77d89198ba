#pragma once

#include "ui/styles/UI_PropertyPage.h"

// How the text of a frame runs (its angle, in four steps of a quarter turn) and the frame's
// pair of copy-fitting percentages; a frame whose pair holds two non-zero numbers is laid out by
// the extended typesetting engine.
class UI_TextDirectionPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 219;
    static constexpr uint32_t kDirectionId = 1123;
    static constexpr uint32_t kFirstNumberId = 1243;
    static constexpr uint32_t kSecondNumberId = 1244;

    explicit UI_TextDirectionPropertyPage(uint32_t captionId = 0);

    void StoreToStyle(Style& style) override;
    void Reset() override { Refresh(); }
    bool Validate() override { return TakeControlValues(); }
    void Refresh() override;

    // The angle of a direction entry: 0, pi, pi/2, 3pi/2; 0 for any other index.
    static double AngleOf(int32_t index);
    // The entry of an angle (within a relative 1e-5 of pi/2, pi or 3pi/2), else 0.
    static int32_t IndexOf(double angle);

    int32_t direction = 0;
    int32_t firstNumber = 0;
    int32_t secondNumber = 0;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;
};
