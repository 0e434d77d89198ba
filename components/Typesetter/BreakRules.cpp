#include "Typesetter/BreakRules.h"

#include "Font/CharClass.h"

#include <algorithm>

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

BreakRules::BreakRules() {
    for (char16_t ch = 0; ch < kAsciiEnd; ++ch) {
        asciiSpace_[ch] = CharClass::IsWhiteSpace(ch);
        asciiWordCharacter_[ch] = CharClass::IsLetterOrDigit(ch) || CharClass::IsPunctuation(ch);
    }
}

bool BreakRules::IsWordCharacter(char16_t ch) const {
    if (ch < kAsciiEnd) {
        return asciiWordCharacter_[ch] || IsTab(ch);
    }
    return CharClass::IsLetterOrDigit(ch) || CharClass::IsPunctuation(ch);
}

bool BreakRules::IsSpaceBeyondAscii(char16_t ch) {
    return CharClass::IsWhiteSpace(ch);
}

bool BreakRules::MayBreakBetween(char16_t ch, char16_t /*previous*/) const {
    return IsSpace(ch);
}
