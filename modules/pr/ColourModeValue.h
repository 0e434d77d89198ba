#pragma once

#include "Utility/UT_EnumValue.h"

#include <cstdint>
#include <string_view>

// The output colour mode a job asks the printer for: 0 greyscale, 1 as the printer is set up
// (the default), 2 and 3 colour.
class ColourModeValue : public UT_EnumValue {
public:
    static constexpr int32_t kGreyscale = 0;
    static constexpr int32_t kPrinterSetting = 1;
    static constexpr int32_t kColour = 2;

    explicit ColourModeValue(int32_t value = kPrinterSetting) : UT_EnumValue(value) {}

    // The device mode's colour field for the mode: 1 monochrome, 2 colour, or 0 when the
    // printer's own setting stays.
    int32_t DevModeColour() const {
        const int32_t value = GetValue();
        return value == kGreyscale ? 1 : value == kColour || value == kColour + 1 ? 2 : 0;
    }

    bool IsGreyscale() const { return GetValue() == kGreyscale; }

    // The print server's job option for the mode ("print-color-mode"): "monochrome" or
    // "color", or empty when the queue's own setting stays.
    std::string_view PrintColourMode() const {
        const int32_t colour = DevModeColour();
        return colour == 1 ? "monochrome" : colour == 2 ? "color" : "";
    }
};
