#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 forms of UTF-16 text. Streams take each UTF-16 unit on its own (a surrogate becomes a
// three-byte sequence of its own), so a reader never needs more than three bytes a character.
namespace textutf {

// Bytes of the sequence that starts with `lead`, or 0 when no sequence starts with it.
int UnitLength(unsigned char lead);
// Writes the one- to three-byte form of the unit; returns the number of bytes.
int EncodeUnit(char16_t unit, unsigned char out[3]);
// Decodes one sequence of `length` bytes (as UnitLength gave); false when the bytes are not the
// form EncodeUnit writes (bad continuation bytes or an overlong form).
bool DecodeUnit(const unsigned char* bytes, int length, char16_t& unit);

// Ordinary UTF-8 (an 8-bit string of the program) to UTF-16; bytes that are no character
// become U+FFFD.
std::u16string FromUtf8(std::string_view text);

} // namespace textutf
