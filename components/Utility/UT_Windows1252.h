#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 code page, our own table: RTF documents written as "ansi" and metafile text
// use it, and RTF export writes it. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character there
// and stand for the same code point.
char16_t DecodeWindows1252(uint8_t byte);
// The byte of a character, or none when the code page lacks it.
std::optional<uint8_t> EncodeWindows1252(char16_t c);
// Bytes of the code page as UTF-8 text, for the font and style names of a document.
std::string Utf8FromWindows1252(std::string_view bytes);
