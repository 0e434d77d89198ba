/*
 * Turns UTF-16 units into UTF-8 bytes and back in two separate ways. EncodeUnit and DecodeUnit
 * handle one 16-bit unit at a time in at most three bytes and let surrogates through as plain
 * values; UnitLength gives the length DecodeUnit needs from the first byte. FromUtf8 uses none of
 * them: it decodes whole text, turns four-byte sequences into surrogate pairs and refuses
 * surrogates written as three bytes.
 */
#include "Text/TextUtf8.h"

namespace textutf {

int UnitLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC0 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF0 up end here, and DecodeUnit refuses a
    // length of 0.
    return 0;
}

int EncodeUnit(char16_t unit, unsigned char out[3]) {
    if (unit < 0x80) {
        out[0] = static_cast<unsigned char>(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (unit >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = static_cast<unsigned char>(0xE0 | (unit >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    return 3;
}

bool DecodeUnit(const unsigned char* bytes, int length, char16_t& unit) {
    uint32_t value = 0;
    switch (length) {
    case 1:
        value = bytes[0];
        break;
    case 2:
        value = (bytes[0] & 0x1Fu) << 6;
        break;
    case 3:
        value = (bytes[0] & 0x0Fu) << 12;
        break;
    default:
        return false;
    }
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return false;
        }
        // For E2 82 AC the lead gives 0x2000, then the shifts are 6 and 0: 0x80 and 0x2C join it
        // to make 0x20AC.
        value |= (bytes[i] & 0x3Fu) << (6 * (length - 1 - i));
    }
    // C1 BF would give 0x7F, which EncodeUnit writes in one byte.
    if ((length == 2 && value < 0x80) || (length == 3 && value < 0x800)) {
        return false;
    }
    unit = static_cast<char16_t>(value);
    return true;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            value = lead & 0x07u;
        }
        bool good = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3Fu);
        }
        if (good) {
            const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            good =
                value >= least[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        }
        if (!good) {
            out.push_back(u'\uFFFD');
            // Only one byte is skipped, so the bytes after a bad lead are tried again: a text
            // ending in E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        if (value >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten bits 0x200 give D83D
            // DE00.
            value -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(value));
        }
        i += static_cast<size_t>(length);
    }
    return out;
}

} // namespace textutf
