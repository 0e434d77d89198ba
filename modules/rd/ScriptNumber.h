#pragma once

#include <string>

// Numbers as the engine's script carries them: fixed point with three decimals, whatever the
// process locale, and 0 for a value that is not finite (the language has no word for one).
// A page holds tens of thousands of numbers, so the common ones are rounded and written with
// integer arithmetic; the text is the same, digit for digit, as `std::to_chars` gives in fixed
// form with precision 3 (ties to even on the exact binary value), and the value read back the
// same, bit for bit, as `std::from_chars` reads from that text.
namespace script_number {

// Appends the number's text to `text`.
void Append(std::string& text, double value);
std::string Text(double value);
// The value the engine reads from the number's text.
double ReadBack(double value);

} // namespace script_number
