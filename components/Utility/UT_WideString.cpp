#include "Utility/UT_WideString.h"

namespace {

char16_t UpperOf(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0xB5) {
        return 0x39C;
    }
    // Latin Extended-A pairs capital/small as even/odd, except between U+0139 and U+0148 and
    // between U+0179 and U+017E, where the capital is odd; U+0131 and U+0138 have no pair here.
    if (c == 0x17F) {
        return u'S';
    }
    if (c >= 0x100 && c <= 0x17E && c != 0x131 && c != 0x138) {
        const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapital ? (c % 2 == 0) : (c % 2 == 1)) {
            return static_cast<char16_t>(c - 1);
        }
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if (c >= 0x430 && c <= 0x44F) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<char16_t>(c - 0x50);
    }
    return c;
}

} // namespace

void UT_WideString::ToUpper() {
    for (char16_t& c : text_) {
        c = UpperOf(c);
    }
}
