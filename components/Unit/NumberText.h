#pragma once

#include <string>
#include <string_view>

// Numbers to and from text without the process locale: "12.5" reads as 12.5 whatever locale the
// user interface has set, and numbers are always written with a decimal point.
namespace unit_text {

// Reads the number at the start of `text` the way a "%f" scan does in the C locale: leading
// white space, an optional sign, then a decimal or hexadecimal floating number, rounded to single
// precision. Text that does not begin with a number, and numbers that are not finite
// (infinities, NaN, values beyond single precision), give 0.
float ParseLeadingFloat(std::string_view text);

// `value` in fixed-point notation with `decimals` digits after the point (none for 0).
std::string FormatFixed(double value, int decimals);

} // namespace unit_text
