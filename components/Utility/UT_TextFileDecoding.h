#pragma once

#include <string>
#include <string_view>

// A plain-text file's bytes decoded whole: UTF-16 with its byte-order mark (either order), UTF-8
// (with or without its mark) when the bytes are valid UTF-8, else Windows-1252. Decoding the
// whole file at once means a character is never split between two pieces. A last odd byte of
// UTF-16 is dropped.
std::u16string UT_DecodeTextFile(std::string_view bytes);
