/*
 * Classifies characters for line breaking, answering ASCII from tables filled at construction and
 * the rest from CharClass. Each CharacterSet holds its codes in a list, with a bit set mirroring
 * the ASCII ones.
 */
#include "Typesetter/BreakRules.h"

#include "Font/CharClass.h"

#include <algorithm>

bool CharacterSet::ContainsBeyondAscii(char16_t code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

void CharacterSet::SetAscii(char16_t code, bool in) {
    if (code < kAsciiBits) {
        // Code 65 lands in word 1 (65 / 64), bit 1 (65 % 64).
        const uint64_t bit = uint64_t{1} << (code % 64);
        ascii_[code / 64] = in ? ascii_[code / 64] | bit : ascii_[code / 64] & ~bit;
    }
}

void CharacterSet::Add(char16_t code) {
    // Keeping codes unique lets Remove erase one entry and clear the bit.
    if (std::find(codes_.begin(), codes_.end(), code) == codes_.end()) {
        codes_.push_back(code);
        SetAscii(code, true);
    }
}

void CharacterSet::Remove(char16_t code) {
    const auto found = std::find(codes_.begin(), codes_.end(), code);
    if (found != codes_.end()) {
        codes_.erase(found);
        SetAscii(code, false);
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
        // A tab counts as a word character whatever the table says.
        return asciiWordCharacter_[ch] || IsTab(ch);
    }
    return CharClass::IsLetterOrDigit(ch) || CharClass::IsPunctuation(ch);
}

bool BreakRules::IsSpaceBeyondAscii(char16_t ch) {
    return CharClass::IsWhiteSpace(ch);
}

// The previous character plays no part here, but an override may use it.
bool BreakRules::MayBreakBetween(char16_t ch, char16_t /*previous*/) const {
    return IsSpace(ch);
}
