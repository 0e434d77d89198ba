#pragma once

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text forms of the values kept in the settings file. Every form is written and read with
// std::to_chars and std::from_chars, so the user's locale (which the user interface installs)
// never turns a decimal point into a comma or groups digits.
//
// Readers take text a person may have edited: they refuse what is not their form (returning
// nothing) rather than guess, and never read past the value.

// Booleans: "True" and "False". Reading compares with "True" regardless of case, so any other
// text, "Yes" and "1" among them, is false. (Empty text counts as absent; the settings store
// applies the default before this is asked.)
std::string UT_FormatSettingsBool(bool value);
bool UT_ParseSettingsBool(std::string_view text);

// Integers in decimal, with an optional sign, blanks around the number allowed; anything else
// in the text, or a number outside 32 bits, is refused.
std::string UT_FormatSettingsInt(int32_t value);
std::optional<int32_t> UT_ParseSettingsInt(std::string_view text);

// Rectangles "left, top, right, bottom" and points "x, y", each number at least four characters
// wide with leading zeros after any sign ("-012, 0005, 0100, 2000"). Reading splits at the
// commas, so numbers of any width read back; the text must hold exactly the right count of
// integers.
std::string UT_FormatSettingsRect(const UT_IntRect& rect);
std::optional<UT_IntRect> UT_ParseSettingsRect(std::string_view text);
std::string UT_FormatSettingsPoint(const UT_IntPoint& point);
std::optional<UT_IntPoint> UT_ParseSettingsPoint(std::string_view text);

// Lengths, held in micrometres, kept in millimetres with one decimal and " mm" ("5.0 mm").
// Reading takes the number at the start of the text (after blanks) and ignores what follows,
// so "12.5 mm" and "12.5" read alike and "12,5 mm" reads as 12 mm: a comma is never a decimal
// point here. The millimetres are rounded to the nearest micrometre. Text that does not start
// with a number, or a length that is not finite or outside 32 bits of micrometres, is refused.
std::string UT_FormatSettingsLength(int32_t micrometres);
std::optional<int32_t> UT_ParseSettingsLength(std::string_view text);

// Where a top-level window stands, as kept under a key prefix: the rectangle of its normal
// (restored) position in screen coordinates, whether it was visible, minimised ("Icon") or
// maximised ("Max").
struct UT_WindowPlacement {
    UT_IntRect normal;
    bool visible = true;
    bool minimised = false;
    bool maximised = false;

    friend bool operator==(const UT_WindowPlacement&, const UT_WindowPlacement&) = default;
};

// The key suffixes of a window placement, joined to the caller's prefix ("Main Window : ").
inline constexpr std::string_view kPlacementRectangle = "Rectangle";
inline constexpr std::string_view kPlacementVisible = "Visible";
inline constexpr std::string_view kPlacementIcon = "Icon";
inline constexpr std::string_view kPlacementMax = "Max";
