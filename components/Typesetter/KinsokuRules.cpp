#include "Typesetter/KinsokuRules.h"

#include <array>

namespace {

struct CodeRange {
    char16_t first;
    char16_t last;
};

constexpr std::array kCjkRanges{
    CodeRange{0x3200, 0xFF00}, // enclosed letters, ideographs, compatibility forms
    CodeRange{0x30A1, 0x30FE}, // katakana
    CodeRange{0x3041, 0x3093}, // hiragana
    CodeRange{0xFF00, 0xFFEE}, // halfwidth and fullwidth forms
    CodeRange{0x3000, 0x301F}, // CJK symbols and punctuation
    CodeRange{0x25A0, 0x26FF}, // geometric shapes, miscellaneous symbols
    CodeRange{0x2150, 0x24FF}, // number forms through enclosed alphanumerics
};

// Opening brackets and quotes, and signs that belong to what follows them.
constexpr std::array<char16_t, 30> kNoEnd{
    0x2018, 0x201C, 0x0028, 0xFF08, 0x3014, 0xFF3B, 0x005B, 0x007B, 0xFF5B, 0x3008,
    0x300A, 0x300C, 0x300E, 0xFF62, 0x3010, 0x00A5, 0x0024, 0x00A2, 0x00A3, 0x0040,
    0x00A7, 0x3036, 0x0023, 0x3012, 0xFF04, 0xFF03, 0xFFE5, 0xFFE0, 0xFFE1, 0xFF20,
};

// Closing brackets and quotes, punctuation, small kana, iteration and sound marks, dashes and
// hyphens, unit signs.
constexpr std::array<char16_t, 79> kNoStart{
    0x3001, 0x3002, 0x002C, 0x201D, 0x002E, 0x003A, 0x003B, 0x003F, 0x0021, 0x2019, 0x001D, 0x0029,
    0x3015, 0x005D, 0x007D, 0x3009, 0x300B, 0x300F, 0x3011, 0x3005, 0x30FC, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x3099, 0x309B, 0x309A, 0x309C, 0x30FD,
    0x30FE, 0x309D, 0x309E, 0x2014, 0x2015, 0x002D, 0x00AD, 0x2013, 0x3096, 0x2032, 0x2033, 0x2103,
    0x0025, 0xFF09, 0xFF3D, 0xFF5D, 0xFF1F, 0xFF01, 0xFF63, 0xFF05, 0x300D, 0x2010, 0xFF0C, 0xFF0E,
    0xFF0D, 0xFF61, 0xFF9F, 0xFFEE, 0x00B0, 0xFF1B, 0xFF1A,
};

} // namespace

bool IsCjkCharacter(char16_t ch) {
    for (const CodeRange& range : kCjkRanges) {
        if (ch >= range.first && ch <= range.last) {
            return true;
        }
    }
    return false;
}

KinsokuRules::KinsokuRules() {
    for (char16_t code : kNoEnd) {
        AddNoEnd(code);
    }
    for (char16_t code : kNoStart) {
        AddNoStart(code);
    }
}

bool KinsokuRules::IsWordCharacter(char16_t ch) const {
    return BreakRules::IsWordCharacter(ch) || IsCjkCharacter(ch);
}

bool KinsokuRules::MayBreakBetweenOthers(char16_t ch, char16_t previous) const {
    const bool cjk = IsCjkCharacter(ch);
    const bool previousCjk = IsCjkCharacter(previous);
    if (GetJapaneseRules() == JapaneseRules::Off) {
        return cjk || previousCjk;
    }
    const bool noStart = InNoStartSet(ch);
    if (InNoStartSet(previous) && !noStart) {
        return true; // after a closing mark
    }
    if ((previousCjk && !cjk && !noStart) || (cjk && !noStart)) {
        return true;
    }
    return InNoEndSet(ch) && !InNoEndSet(previous); // before an opening bracket
}
