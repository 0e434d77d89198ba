#include "te/TextFileImport.h"

#include "Text/Text.h"
#include "Utility/UT_Utf8.h"
#include "Utility/UT_Windows1252.h"
#include "tr/ImportRtfText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::u16string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string chars;
    chars.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        chars.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return chars;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

} // namespace

TextFileKind KindOfTextFile(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return TextFileKind::None;
    }
    std::string_view extension = name.substr(dot + 1);
    if (extension.size() > 3) {
        extension = extension.substr(extension.size() - 3);
    }
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "txt") {
        return TextFileKind::Plain;
    }
    if (lower == "rtf") {
        return TextFileKind::Rtf;
    }
    return TextFileKind::None;
}

std::u16string DecodeTextFile(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) {
        return FromUtf16(bytes.substr(2), false);
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        return FromUtf16(bytes.substr(2), true);
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        return UT_Utf16FromUtf8(bytes.substr(3));
    }
    // Bytes that are not UTF-8 come back different from a trip through it.
    std::u16string chars = UT_Utf16FromUtf8(bytes);
    if (UT_Utf8FromUtf16(chars) == bytes) {
        return chars;
    }
    chars.clear();
    chars.reserve(bytes.size());
    for (const char byte : bytes) {
        chars.push_back(DecodeWindows1252(static_cast<uint8_t>(byte)));
    }
    return chars;
}

std::unique_ptr<Text> ImportTextFile(const std::string& path, std::string& error) {
    const TextFileKind kind = KindOfTextFile(path);
    if (kind == TextFileKind::None) {
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    if (kind == TextFileKind::Plain) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (in.bad()) {
            return nullptr;
        }
        return std::make_unique<Text>(DecodeTextFile(bytes.str()));
    }
    std::unique_ptr<Text> text;
    if (!ImportRtfText(in, text, error).IsOk()) {
        return nullptr;
    }
    return text;
}
