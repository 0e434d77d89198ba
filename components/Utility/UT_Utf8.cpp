/*
 * Converts between UTF-16 and two byte forms, real UTF-8 and the stream form. The real form joins
 * surrogate pairs and replaces what is malformed, using DecodeAt to check each sequence on the way
 * back. The stream form treats each unit alone, so surrogates pass through unchanged in both
 * directions. Both encoders share PutUpTo3Bytes, which does no checking of its own.
 */
#include "Utility/UT_Utf8.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// One code point as 1 to 3 bytes at `to` (the real form below U+10000, and the stream form of a
// unit); gives the end of what it stored.
char* PutUpTo3Bytes(char* to, char32_t c) {
    if (c < 0x80) {
        *to++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *to++ = static_cast<char>(0xC0 | (c >> 6));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

void PutUpTo3Bytes(std::string& out, char32_t c) {
    char bytes[3];
    out.append(bytes, PutUpTo3Bytes(bytes, c));
}

// Expects a code point up to U+10FFFF. A surrogate would come out as three bytes, so the caller
// replaces it first.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x10000) {
        PutUpTo3Bytes(out, c);
        return;
    }
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

// The sequence at `at`: its code point and length, or nothing valid (length 0).
struct Decoded {
    char32_t code = 0;
    size_t length = 0;
};

// `at` must lie inside the text, since the lead byte is read before any length check.
Decoded DecodeAt(std::string_view text, size_t at) {
    const auto b = static_cast<uint8_t>(text[at]);
    size_t length = 0;
    char32_t code = 0;
    // The smallest code point that needs this length; anything below it is an overlong form.
    char32_t least = 0;
    if (b < 0x80) {
        return {b, 1};
    }
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        code = b & 0x1F;
        least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        code = b & 0x0F;
        least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        code = b & 0x07;
        least = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
        return {};
    }
    if (at + length > text.size()) {
        return {};
    }
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below 0x80, and ED A0 80 decodes to the surrogate 0xD800; both are
    // refused.
    if (code < least || code > 0x10FFFF || IsSurrogate(code)) {
        return {};
    }
    return {code, length};
}

} // namespace

std::string UT_Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For D83D DE00, 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600. The extra
            // step of i skips the low half, which would otherwise be replaced as unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(c)) {
            c = kReplacement;
        }
        PutUtf8(out, c);
    }
    return out;
}

std::u16string UT_Utf16FromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const Decoded decoded = DecodeAt(bytes, i);
        if (decoded.length == 0) {
            out.push_back(static_cast<char16_t>(kReplacement));
            // Moves on by one byte only, so that a valid character right after a broken sequence
            // is kept: E2 82 41 gives U+FFFD twice and then "A".
            ++i;
            continue;
        }
        char32_t c = decoded.code;
        if (c >= 0x10000) {
            // With 0x10000 taken off, 20 bits remain, ten for each surrogate.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += decoded.length;
    }
    return out;
}

std::string UT_StreamUtf8FromUtf16(std::u16string_view text) {
    std::string out;
    UT_AppendStreamUtf8(out, text);
    return out;
}

void UT_AppendStreamUtf8(std::string& out, std::u16string_view text) {
    // Room for the longest form first, then the bytes through a pointer: a story's characters
    // are mostly one byte each, and a capacity check for every byte would cost more than them.
    // Runs of eight units below 0x80 are told apart with two 64-bit tests and go across as
    // they stand.
    const size_t start = out.size();
    // Three bytes per unit is the most PutUpTo3Bytes stores, so the unchecked writes below stay
    // inside the buffer. `to` stays valid because `out` is not resized again until the loop ends.
    out.resize(start + 3 * text.size());
    char* to = out.data() + start;
    const char16_t* from = text.data();
    const char16_t* const end = from + text.size();
    while (from < end) {
        // The block test reads eight units at once, so a shorter tail goes unit by unit.
        if (end - from >= 8) {
            uint64_t low = 0;
            uint64_t high = 0;
            std::memcpy(&low, from, sizeof low);
            std::memcpy(&high, from + 4, sizeof high);
            // The mask covers bits 7 to 15 of each unit, so zero means that all eight are below
            // 0x80. One larger unit sends just the first unit through the slow path, and the test
            // is then repeated one unit further on.
            if (((low | high) & 0xFF80FF80FF80FF80ull) == 0) {
                for (int k = 0; k < 8; ++k) {
                    to[k] = static_cast<char>(from[k]);
                }
                to += 8;
                from += 8;
                continue;
            }
        }
        to = PutUpTo3Bytes(to, *from++);
    }
    // Cuts off the room that shorter forms left unused.
    out.resize(static_cast<size_t>(to - out.data()));
}

std::u16string UT_Utf16FromStreamUtf8(std::string_view bytes) {
    // A unit takes at least one byte, so the byte count bounds the number of units; the resize
    // below drops the surplus.
    std::u16string out(bytes.size(), u'\0');
    size_t pos = 0;
    const size_t n = UT_DecodeStreamUtf8Units(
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
