#pragma once

#include <memory>
#include <string>
#include <string_view>

class Text;

// The files the text browser imports, told by the last three characters of the extension
// (compared without case): "txt" plain text, "rtf" RTF; anything else is not imported, so
// ".text" (whose last three are "ext") is not.
enum class TextFileKind { None, Plain, Rtf };
TextFileKind KindOfTextFile(std::string_view path);

// The file read into a new text (plain text decoded by UT_DecodeTextFile); none for a file of no
// kind above or one that cannot be read. An RTF reading error leaves `error` saying why (and gives
// none).
std::unique_ptr<Text> ImportTextFile(const std::string& path, std::string& error);
