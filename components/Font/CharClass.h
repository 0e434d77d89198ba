#pragma once

// Character classes for setting text, from the Unicode character database (ICU), never from the
// process locale: a German or Turkish locale sets text exactly as the C locale does.
namespace CharClass {

// Spaces and line-breaking controls; the no-break spaces are not white space, since a line may
// not break at them.
bool IsWhiteSpace(char32_t code);
bool IsLetterOrDigit(char32_t code);
// The punctuation categories (dashes, brackets, quotes, connectors, other punctuation).
bool IsPunctuation(char32_t code);
// The simple, one-to-one upper case (no locale rules, no expansions such as ß to SS).
char32_t ToUpper(char32_t code);

// The two UTF-16 units of a pair that stands for one character beyond the basic plane.
constexpr bool IsLeadingSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsTrailingSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr char32_t FromSurrogates(char16_t leading, char16_t trailing) {
    return 0x10000 + ((char32_t{leading} - 0xD800) << 10) + (char32_t{trailing} - 0xDC00);
}

} // namespace CharClass
