#pragma once

// Texts with style runs written as short strings, for the tests of the runs and the resolver.
//   "Ca@2"     a current-style reference to style a at offset 2
//   "Rm@5-6"   a modifier run of style m over offsets 5 to 6
// Described back one reference at a time: "Ca@2", "Mm@5" (run start), "E@6" (run end).

#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Text/TextRange.h"

#include <sstream>
#include <string>

namespace style_runs_testing {

inline StyleAttributeList& RunsOf(Text& text) {
    return dynamic_cast<StyleAttributeList&>(*text.GetAttributeList(StyleAttributeList::kKindId));
}

inline void AddRuns(Text& text, const std::string& spec) {
    StyleAttributeList& runs = RunsOf(text);
    std::istringstream in(spec);
    std::string token;
    while (in >> token) {
        const size_t at = token.find('@');
        const std::string name = token.substr(1, at - 1);
        const std::string where = token.substr(at + 1);
        const size_t dash = where.find('-');
        const int first = std::stoi(where.substr(0, dash));
        if (token[0] == 'C') {
            runs.AddReference(text.PositionAt(first), name);
        } else {
            const int last = std::stoi(where.substr(dash + 1));
            runs.AddModifierReference(TextRange(text.PositionAt(first), text.PositionAt(last)),
                                      name);
        }
    }
}

inline std::string Describe(const StyleAttributeList& runs) {
    std::string out;
    for (size_t i = 0; i < runs.Count(); ++i) {
        const StyleReference& reference = runs.At(i);
        if (!out.empty()) {
            out += ' ';
        }
        out += reference.IsCurrent()   ? "C" + reference.Name()
               : reference.StartsRun() ? "M" + reference.Name()
                                       : std::string("E");
        out += '@' + std::to_string(reference.Offset());
    }
    return out;
}

// A text of n letters.
inline std::u16string Letters(size_t n) {
    std::u16string text;
    for (size_t i = 0; i < n; ++i) {
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    return text;
}

} // namespace style_runs_testing
