#pragma once

#include "Font/SizedFont.h"
#include "Style/FactorTriple.h"
#include "Style/SpacingParameters.h"

#include <array>

// Word and letter spacing are percentages of a base width taken from the current font: for the
// space, the font's size; for any other character, that character's advance. The base is then
// multiplied by the record's factor (1 for word spacing, 0.5 for letter spacing), so letter
// spacing refers to half the size.

double BaseWidth(const SizedFont& font, char16_t code, float factor);

// The five word-space widths of the record in micrometres: minimum, natural, maximum, the value
// of the fixed-space test and the fifth.
std::array<double, SpacingParameters::kFactorCount>
WordSpaceWidths(const SpacingParameters& spacing, const SizedFont& font);

// The three letter-space widths of the record in micrometres: minimum, natural, maximum.
std::array<double, FactorTriple::kFactorCount> LetterSpaceWidths(const FactorTriple& spacing,
                                                                 const SizedFont& font);
