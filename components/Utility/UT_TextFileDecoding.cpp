/*
 * Picks a decoding by the clearest sign first: a byte-order mark, then whether the bytes survive a
 * trip through UTF-8, and last Windows-1252, which yields one unit per byte. Text behind a UTF-8
 * mark skips the round-trip test and never falls back.
 */
#include "Utility/UT_TextFileDecoding.h"

#include "Utility/UT_Utf8.h"
#include "Utility/UT_Windows1252.h"

#include <cstdint>

namespace {

std::u16string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string chars;
    chars.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        chars.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return chars;
}

// substr stops at the end of the text, so input shorter than the mark simply compares unequal.
bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

} // namespace

std::u16string UT_DecodeTextFile(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) {
        return FromUtf16(bytes.substr(2), false);
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        return FromUtf16(bytes.substr(2), true);
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        return UT_Utf16FromUtf8(bytes.substr(3));
    }
    // Bytes that are not UTF-8 come back different from a trip through it.
    std::u16string chars = UT_Utf16FromUtf8(bytes);
    // A lone 0xE9 fails here and is decoded as é below; empty input passes and returns empty.
    if (UT_Utf8FromUtf16(chars) == bytes) {
        return chars;
    }
    chars.clear();
    chars.reserve(bytes.size());
    for (const char byte : bytes) {
        chars.push_back(DecodeWindows1252(static_cast<uint8_t>(byte)));
    }
    return chars;
}
