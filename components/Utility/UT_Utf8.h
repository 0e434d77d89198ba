#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-16 text as it goes into streams: each UTF-16 unit is encoded on its own in 1 to 3 bytes
// (a surrogate pair becomes two 3-byte sequences), so that a reader taking at most three bytes
// per unit stays in step with the writer.

// The bytes for `text`.
std::string UT_Utf8FromUtf16(std::u16string_view text);

// Decodes units from bytes handed out by `next` (which returns false when no byte is left),
// storing at most `count` units into `out`. Returns the number stored; a byte source that runs
// dry stops the decoding, and a unit cut short is not stored. Lead bytes of four-byte forms and
// stray continuation bytes stand for themselves as single units.
template <class NextByte>
size_t UT_DecodeUtf8Units(NextByte&& next, char16_t* out, size_t count) {
    size_t stored = 0;
    while (stored < count) {
        uint8_t b = 0;
        if (!next(b)) {
            break;
        }
        char16_t unit;
        if ((b & 0xF0) == 0xE0) {
            uint8_t c = 0;
            uint8_t d = 0;
            if (!next(c) || !next(d)) {
                break;
            }
            unit = static_cast<char16_t>((b << 12) | ((c << 6) & 0xFFF) | (d & 0x3F));
        } else if ((b & 0xE0) == 0xC0) {
            uint8_t c = 0;
            if (!next(c)) {
                break;
            }
            unit = static_cast<char16_t>(((b << 6) & 0x7FF) | (c & 0x3F));
        } else {
            unit = b;
        }
        out[stored++] = unit;
    }
    return stored;
}

// Decodes a whole byte string (units beyond the bytes are not invented).
std::u16string UT_Utf16FromUtf8(std::string_view bytes);
