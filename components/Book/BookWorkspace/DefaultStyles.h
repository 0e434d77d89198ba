#pragma once

#include "Style/ColourPair.h"
#include "Utility/UT_Colour.h"

#include <string_view>

// The values a new book's styles are made from, and those the user interface makes its new
// styles and the text presets of a text frame from.
namespace default_styles {

// The style text uses when nothing else applies, and the one image frames use.
inline constexpr std::string_view kNormalName = "Normal";
inline constexpr std::string_view kImageName = "Image";
inline constexpr std::string_view kFontName = "Times New Roman";
// 10 points of 352.806 micrometres.
inline constexpr double kFontSize = 3528.06;
inline constexpr UT_Colour kTextColour{0, 0, 0, 255};
// The measure a style made by the text-format page starts with (attribute 513, with 512 = 0).
inline constexpr double kAttribute513 = 10000.0;
// Both colours opaque black, mode 0, factors 1 and 1 of kind 0.
inline const ColourPair kColourPair{};

// The four text presets: one face, one colour and measure, their own sizes.
inline constexpr std::string_view kPresetFontName = "News Gothic T";
inline constexpr UT_Colour kPresetColour{0, 0, 0, 255};
inline constexpr double kPresetAttribute513 = 0.0;

struct TextPreset {
    std::string_view name;
    double size;
};
inline constexpr TextPreset kTextPresets[] = {
    {"Normal", 3175.254},    // 9 points
    {"Heading 1", 5644.896}, // 16 points
    {"Heading 2", 5644.896},
    {"Heading 3", 3175.254},
};

} // namespace default_styles
