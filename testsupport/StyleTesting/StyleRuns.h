#pragma once

// Texts with style runs written as short strings, for the tests of the runs and the resolver.
//   "Ca@2"     a current-style reference to style a at offset 2
//   "Rm@5-6"   a modifier run of style m over the letters at offsets 5 to 6
// Described back one reference at a time: "Ca@2", "Mm@5" (run start), "E@7" (run end, on the
// character after the run's last letter; none when the run reaches the text's end).

#include "Style/StyleAttributeList.h"
#include "Text/Text.h"

#include <string>

namespace style_runs_testing {

// The style runs of a text.
StyleAttributeList& RunsOf(Text& text);
// Adds the runs the string gives to the text's runs.
void AddRuns(Text& text, const std::string& spec);
// The runs as the string they would be given by, one reference at a time.
std::string Describe(const StyleAttributeList& runs);
// The same with the scale of each reference that has one: "Ma@5*0.500000".
std::string DescribeWithScales(const StyleAttributeList& runs);
// A text of n letters.
std::u16string Letters(size_t n);

} // namespace style_runs_testing
