/*
 * Sorts the words of the command line into switches and arguments in one pass. Both constructors
 * end in Read, which fills the members that the const queries search afterwards. Known switches
 * are recorded twice, as enum values and as folded names, so that either form of HasSwitch can
 * find them.
 */
#include "ui/kit/UI_CommandLine.h"

#include "Utility/UT_AsciiText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct SwitchEntry {
    UI_Switch which;
    std::string_view name; // as the program writes it; matched without regard to case
};

constexpr std::array<SwitchEntry, 8> kSwitches{{
    {UI_Switch::Register, "Register"},
    {UI_Switch::Authoring, "A"},
    {UI_Switch::Presentation, "T"},
    {UI_Switch::LowMemory, "LOMEM"},
    {UI_Switch::TooLowDiskSpace, "TOOLOWDISKSPACE"},
    {UI_Switch::Tab, "TAB"},
    {UI_Switch::Automation, "Automation"},
    {UI_Switch::Embedding, "Embedding"},
}};

} // namespace

std::string_view UI_SwitchName(UI_Switch which) {
    for (const SwitchEntry& entry : kSwitches) {
        if (entry.which == which) {
            return entry.name;
        }
    }
    return {};
}

UI_CommandLine::UI_CommandLine(std::span<const std::string> words) {
    Read(words);
}

UI_CommandLine::UI_CommandLine(int argc, const char* const* argv) {
    std::vector<std::string> words;
    // Starting at 1 skips the program's name, and a null entry ends the list even when argc
    // promises more.
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        words.emplace_back(argv[i]);
    }
    Read(words);
}

void UI_CommandLine::Read(std::span<const std::string> words) {
    bool switchesEnded = false;
    for (const std::string& word : words) {
        // Only the first "--" is swallowed; a second one is taken as an ordinary argument.
        if (!switchesEnded && word == "--") {
            switchesEnded = true;
            continue;
        }
        if (word.empty()) {
            continue; // an empty word (a shell's "") names nothing
        }
        if (switchesEnded || word.front() != '-') {
            if (!hasFirstArgument_) {
                firstArgument_ = word;
                hasFirstArgument_ = true;
            } else {
                otherArguments_.push_back(word);
            }
            continue;
        }
        // Drops one dash or two, so "-TAB" and "--TAB" both give "TAB". A lone "-" gives an empty
        // name and ends up among the unknown switches.
        const std::string_view name =
            std::string_view(word).substr(word.size() > 1 && word[1] == '-' ? 2 : 1);
        const std::string folded = AsciiLower(name);
        const auto entry = std::find_if(kSwitches.begin(), kSwitches.end(), [&](const auto& e) {
            return AsciiLower(e.name) == folded;
        });
        if (entry == kSwitches.end()) {
            unknownSwitches_.push_back(word);
        } else if (!HasSwitch(entry->which)) {
            // Reached only when the switch is not yet recorded, so known_ holds no duplicates.
            known_.push_back(entry->which);
        }
        // Unknown names are added as well, which lets the name form of HasSwitch find them.
        switches_.push_back(folded);
    }
}

bool UI_CommandLine::HasSwitch(UI_Switch which) const {
    return std::find(known_.begin(), known_.end(), which) != known_.end();
}

bool UI_CommandLine::HasSwitch(std::string_view name) const {
    const std::string folded = AsciiLower(name);
    return std::find(switches_.begin(), switches_.end(), folded) != switches_.end();
}
