#pragma once

#include "WindowsUtility/WU_ClipboardPayload.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class Image;
struct ImageDescription;
class Text;

// The readers that turn bytes from other processes and from files into the content of frames
// and workspace icons. Every one of them takes its bytes as untrusted: nothing is made from
// bytes that do not read whole.

// The check of an image description record's body that the record readers (RecordFromHandle,
// WU_RecordFromBytes) are given, once they have found the record's size and version: the image
// library reads the body into `into`, and refuses a path that does not end inside its field and
// numbers that are not finite.
WU_RecordValidator ImageDescriptionReader(ImageDescription& into);
// An image made from a description record read whole; null when its path names nothing.
std::unique_ptr<Image> ImageFromDescription(const ImageDescription& record);

// A text read from RTF; null with `error` saying why when the reader fails. It has no source:
// a text read from a file takes the file's own bytes as its source (Text::ReadFile).
std::unique_ptr<Text> TextFromRtf(std::string_view rtf, std::string& error);
// A text read from RTF held in memory, as TextFromRtf. The text keeps the RTF's 7-bit characters
// as its source, as a text read from an RTF file does.
std::unique_ptr<Text> TextFromRtfBytes(std::string_view rtf, std::string& error);

// A text of the bytes up to the first zero byte (all of them without one), decoded as the text
// files the program reads are.
std::unique_ptr<Text> TextFromPlainBytes(std::string_view bytes);

// The characters as one line of UTF-8: each that is not a letter, digit, punctuation, symbol or
// space (a line break, a tab, a lone surrogate) shown as '.'.
std::string TextExcerpt(std::u16string_view chars);

// How a text names itself on the workspace: empty without a text, else its first 20 characters
// between single quotes, each character that is not a letter, digit, punctuation, symbol or
// space shown as '.' (a line break or tab would break the one-line label).
std::string TextLabel(const Text* text);
