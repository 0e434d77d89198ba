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

} // namespace CharClass
