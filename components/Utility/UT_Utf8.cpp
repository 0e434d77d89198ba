#include "Utility/UT_Utf8.h"

std::string UT_Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        const uint32_t u = unit;
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::u16string UT_Utf16FromUtf8(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    size_t pos = 0;
    const size_t n = UT_DecodeUtf8Units(
        [&](uint8_t& b) {
            if (pos >= bytes.size()) {
                return false;
            }
            b = static_cast<uint8_t>(bytes[pos++]);
            return true;
        },
        out.data(), out.size());
    out.resize(n);
    return out;
}
