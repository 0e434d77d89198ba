#pragma once

#include <string>
#include <string_view>

// The extension of book files, without its dot.
inline constexpr std::string_view kUI_BookFileExtension = "qmk";

// Whether the path names an existing file with the book files' extension (in any case): the
// test of a dropped or opened file before it is taken for a book.
bool UI_IsBookFile(const std::string& path);
