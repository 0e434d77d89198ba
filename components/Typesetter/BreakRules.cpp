#include "Typesetter/BreakRules.h"

#include "Font/CharClass.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kAsciiEnd = 128;

// The classes of the ASCII characters, asked of the character library once: the engine asks
// them several times for every character it reads.
struct AsciiClasses {
    std::array<bool, kAsciiEnd> space{};
    std::array<bool, kAsciiEnd> wordCharacter{};
};

const AsciiClasses& Ascii() {
    static const AsciiClasses classes = [] {
        AsciiClasses made;
        for (char16_t ch = 0; ch < kAsciiEnd; ++ch) {
            made.space[ch] = CharClass::IsWhiteSpace(ch);
            made.wordCharacter[ch] = CharClass::IsLetterOrDigit(ch) || CharClass::IsPunctuation(ch);
        }
        return made;
    }();
    return classes;
}

} // namespace

bool CharacterSet::Contains(char16_t code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

void CharacterSet::Add(char16_t code) {
    if (!Contains(code)) {
        codes_.push_back(code);
    }
}

void CharacterSet::Remove(char16_t code) {
    const auto found = std::find(codes_.begin(), codes_.end(), code);
    if (found != codes_.end()) {
        codes_.erase(found);
    }
}

bool BreakRules::IsWordCharacter(char16_t ch) const {
    if (ch < kAsciiEnd) {
        return Ascii().wordCharacter[ch] || IsTab(ch);
    }
    return CharClass::IsLetterOrDigit(ch) || CharClass::IsPunctuation(ch);
}

bool BreakRules::IsSpace(char16_t ch) const {
    return ch < kAsciiEnd ? Ascii().space[ch] : CharClass::IsWhiteSpace(ch);
}

bool BreakRules::MayBreakBetween(char16_t ch, char16_t /*previous*/) const {
    return IsSpace(ch);
}
