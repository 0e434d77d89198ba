#pragma once

#include <string>
#include <string_view>

// Conversion of names between the program's UTF-8 text and the UTF-16 of compound files.
namespace fs_detail {

// Well-formed UTF-16 (pairs for characters past U+FFFF); a byte that does not start a valid
// sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// Well-formed UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace fs_detail
