// Reads arbitrary bytes as a command line, words separated by NUL bytes as the system hands
// them over. Whatever the words, a switch is recognised only as a whole word in any case, and
// the book to open is a word that is not one.

#include "ui/kit/UI_CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

constexpr UI_Switch kEvery[] = {UI_Switch::Register,        UI_Switch::Authoring,
                                UI_Switch::Presentation,    UI_Switch::LowMemory,
                                UI_Switch::TooLowDiskSpace, UI_Switch::Tab,
                                UI_Switch::Automation,      UI_Switch::Embedding};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const UI_CommandLine line(words);

    // Where the switches end, and what each known switch should read as.
    const auto marker = std::find(words.begin(), words.end(), "--");
    for (const UI_Switch which : kEvery) {
        const bool given = std::any_of(words.begin(), marker, [&](const std::string& word) {
            const std::string_view name = UI_SwitchName(which);
            return (word.size() > 1 && word[0] == '-' && word[1] != '-' &&
                    SameIgnoringCase(std::string_view(word).substr(1), name)) ||
                   (word.size() > 2 && word.starts_with("--") &&
                    SameIgnoringCase(std::string_view(word).substr(2), name));
        });
        Check(line.HasSwitch(which) == given);
        Check(line.HasSwitch(UI_SwitchName(which)) == given);
    }

    // The book is the first non-empty word that is no switch.
    std::string first;
    for (auto word = words.begin(); word != words.end(); ++word) {
        if (!word->empty() && (word > marker || (*word)[0] != '-')) {
            first = *word;
            break;
        }
    }
    Check(line.GetFirstArgument() == first);
    Check(line.GetUnknownSwitches().size() + line.GetOtherArguments().size() +
              (first.empty() ? 0 : 1) <=
          words.size());
    for (const std::string& unknown : line.GetUnknownSwitches()) {
        Check(!unknown.empty() && unknown[0] == '-');
    }
    return 0;
}
