#pragma once

#include "Typesetter/BreakRules.h"

// Ideographs, kana, full- and halfwidth forms and the CJK symbol blocks: characters between
// which a line may break without a space.
bool IsCjkCharacter(char16_t ch);

// Break rules for text that mixes CJK and Latin script. With Japanese rules on, closing marks,
// small kana and the like never start a line and a line may break before an opening bracket;
// with them off, any CJK character offers a break on either side.
class KinsokuRules final : public BreakRules {
public:
    KinsokuRules();

    bool IsWordCharacter(char16_t ch) const override;
    // Asked between the characters of every word: two ASCII characters are answered here.
    bool MayBreakBetween(char16_t ch, char16_t previous) const override {
        if (IsSpace(ch)) {
            return true;
        }
        if (GetJapaneseRules() == JapaneseRules::Off && ch < kAsciiEnd && previous < kAsciiEnd) {
            return false; // no CJK character among them
        }
        return MayBreakBetweenOthers(ch, previous);
    }

private:
    bool MayBreakBetweenOthers(char16_t ch, char16_t previous) const;
};
