#pragma once

#include "ui/styles/UI_StylePropertySheet.h"

#include <string>

// The sheet that edits one named text style, as the text browser's Modify Style asks for it:
// its font, paragraph format, tabs, text direction and the style's own description. The sheet
// is titled with its caption and the style's name.
class UI_TextStyleSheet final : public UI_StylePropertySheet {
public:
    static constexpr uint32_t kCaption = 5066;

    UI_TextStyleSheet(const std::string& styleName, ApplyTarget target, QWidget* parent = nullptr);

    // A text style starts from the pages' own defaults.
    void SetDefaults(Style&) override {}
};
