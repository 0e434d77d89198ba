/*
 * Turns short run strings into references on a text's style list and prints such a list back.
 * AddRuns parses the tokens and adds to the list RunsOf finds, while both describing functions
 * share one loop that differs only in whether scales are shown.
 */
#include "StyleTesting/StyleRuns.h"

#include "Text/TextRange.h"

#include <sstream>

namespace style_runs_testing {

StyleAttributeList& RunsOf(Text& text) {
    // The cast is to a reference, so a list of another type throws std::bad_cast instead of giving
    // null.
    return dynamic_cast<StyleAttributeList&>(*text.GetAttributeList(StyleAttributeList::kKindId));
}

void AddRuns(Text& text, const std::string& spec) {
    StyleAttributeList& runs = RunsOf(text);
    std::istringstream in(spec);
    std::string token;
    while (in >> token) {
        // For "Rm@5-6", `at` is 2, the name is "m", `where` is "5-6" and `dash` is 1, giving first
        // 5 and last 6.
        const size_t at = token.find('@');
        const std::string name = token.substr(1, at - 1);
        const std::string where = token.substr(at + 1);
        const size_t dash = where.find('-');
        const int first = std::stoi(where.substr(0, dash));
        if (token[0] == 'C') {
            runs.AddReference(text.PositionAt(first), name);
        } else {
            // Without a dash, npos + 1 wraps to 0, so the whole of `where` is parsed again and
            // last equals first.
            const int last = std::stoi(where.substr(dash + 1));
            runs.AddModifierRun(TextRange(text.PositionAt(first), text.PositionAt(last)), name);
        }
    }
}

namespace {

std::string DescribeRuns(const StyleAttributeList& runs, bool withScales) {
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
        if (withScales && reference.Scale() > 0.0f) {
            out += '*' + std::to_string(reference.Scale());
        }
    }
    return out;
}

} // namespace

std::string Describe(const StyleAttributeList& runs) {
    return DescribeRuns(runs, false);
}

std::string DescribeWithScales(const StyleAttributeList& runs) {
    return DescribeRuns(runs, true);
}

std::u16string Letters(size_t n) {
    std::u16string text;
    for (size_t i = 0; i < n; ++i) {
        // The letters start over after z, so index 26 gives a again.
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    return text;
}

} // namespace style_runs_testing
