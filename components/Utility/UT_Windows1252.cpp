/*
 * Maps single bytes to UTF-16 units and back through one table for 0x80 to 0x9F, with the other
 * bytes equal to their code points. Whole strings are decoded to UTF-16 first and then turned into
 * UTF-8.
 */
#include "Utility/UT_Windows1252.h"

#include "Utility/UT_Utf8.h"

#include <array>

namespace {

// Characters of bytes 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t DecodeWindows1252(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

std::optional<uint8_t> EncodeWindows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<uint8_t>(c);
    }
    // The position in the table gives the byte: U+20AC is at index 0 and so encodes as 0x80.
    // U+0080 is not in the table and gives none.
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
    std::u16string characters;
    characters.reserve(bytes.size());
    for (const char byte : bytes) {
        characters += DecodeWindows1252(static_cast<uint8_t>(byte));
    }
    // No byte decodes to a surrogate, so this step replaces nothing.
    return UT_Utf8FromUtf16(characters);
}
