#pragma once

#include "ui/styles/UI_PropertyPage.h"

// A frame's border: whether the style sets one, and its size.
class UI_FrameBorderPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 240;
    static constexpr uint32_t kBorderOnId = 1198;
    static constexpr uint32_t kSizeId = 1199;
    static constexpr uint32_t kSizeUnitId = 1200;
    // The message of a negative size.
    static constexpr uint32_t kNegativeSizeMessage = 61717;

    explicit UI_FrameBorderPropertyPage(uint32_t captionId = 0);

    void StoreToStyle(Style& style) override;
    void Reset() override { Refresh(); }
    // The controls' values read whole, and a size of 0 or more.
    bool Validate() override;
    void Refresh() override;

    int32_t borderOn = 0;
    float size = 0;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;

private:
    void EnableSize();
};
