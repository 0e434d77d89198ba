#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 and UTF-16. Two forms of UTF-8 are in use:
// - the program's strings, file names and everything exchanged with other programs hold real
//   UTF-8: a character past U+FFFF (a surrogate pair in UTF-16) is one four-byte sequence;
// - UTF-16 text stored in streams encodes each UTF-16 unit on its own in 1 to 3 bytes (a
//   surrogate pair becomes two 3-byte sequences), so that a reader taking at most three bytes
//   per unit stays in step with the writer. Only stream reading and writing use this form.

// Real UTF-8 of `text`; an unpaired surrogate becomes U+FFFD.
std::string UT_Utf8FromUtf16(std::u16string_view text);
// Well-formed UTF-16 of real UTF-8; each byte that does not start a valid sequence (cut short,
// overlong, a surrogate or past U+10FFFF) becomes U+FFFD.
std::u16string UT_Utf16FromUtf8(std::string_view bytes);

// The stream form of `text`.
std::string UT_StreamUtf8FromUtf16(std::u16string_view text);
// The stream form of `text` added to the end of `out` (a writer gathering many pieces).
void UT_AppendStreamUtf8(std::string& out, std::u16string_view text);

// Decodes stream-form units from bytes handed out by `next` (which returns false when no byte
// is left), storing at most `count` units into `out`. Returns the number stored; a byte source
// that runs dry stops the decoding, and a unit cut short is not stored. Lead bytes of four-byte
// forms and stray continuation bytes stand for themselves as single units.
template <class NextByte>
size_t UT_DecodeStreamUtf8Units(NextByte&& next, char16_t* out, size_t count) {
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

// Decodes a whole stream-form byte string (units beyond the bytes are not invented).
std::u16string UT_Utf16FromStreamUtf8(std::string_view bytes);
