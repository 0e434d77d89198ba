#pragma once

#include "ui/styles/UI_PropertyPage.h"

#include <string>

// A style's name and its category: none, paragraph, modifier or image.
class UI_TextStyleInfoPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 210;
    static constexpr uint32_t kNameId = 1000;
    static constexpr uint32_t kCategoryId = 1168; // four buttons, 1168 to 1171
    // The message of an empty name.
    static constexpr uint32_t kEmptyNameMessage = 10142;

    enum Category : int32_t { None = 0, Paragraph = 1, Modifier = 2, Image = 3 };

    explicit UI_TextStyleInfoPropertyPage(uint32_t captionId = 0);

    // Loading keeps the changed flag; storing clears it.
    void LoadFromStyle(const Style* style) override;
    void StoreToStyle(Style& style) override;
    void Reset() override {}
    // The controls' values read whole, and a name that is not empty.
    bool Validate() override;
    void Refresh() override;

    std::string styleName;
    int32_t category = -1;

protected:
    void BuildControls() override;
    void DoDataExchange(UI_DataExchange& exchange) override;
};
