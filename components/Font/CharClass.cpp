/*
 * Hands each code point to ICU's property functions, cast to ICU's signed UChar32; ToUpper casts
 * the result back to char32_t.
 */
#include "Font/CharClass.h"

#include <unicode/uchar.h>

namespace CharClass {

bool IsWhiteSpace(char32_t code) {
    return u_isWhitespace(static_cast<UChar32>(code));
}

bool IsLetterOrDigit(char32_t code) {
    return u_isalnum(static_cast<UChar32>(code));
}

bool IsPunctuation(char32_t code) {
    return u_ispunct(static_cast<UChar32>(code));
}

char32_t ToUpper(char32_t code) {
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(code)));
}

} // namespace CharClass
