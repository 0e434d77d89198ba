/*
 * Folds and trims ASCII text byte by byte; folding returns a new string, trimming a view into the
 * caller's text.
 */
#include "Utility/UT_AsciiText.h"

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // Empty or all-blank text ends here, since substr would throw for npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
