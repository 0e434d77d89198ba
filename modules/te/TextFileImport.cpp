/*
 * Turns a file on disk into a new text, picking the reader from the end of the file's name. The
 * kind is settled before the file is opened, so a name of no known kind costs no file access.
 * Plain files are read whole and then decoded, while RTF is parsed straight from the stream.
 */
#include "te/TextFileImport.h"

#include "Text/Text.h"
#include "Utility/UT_TextFileDecoding.h"
#include "tr/ImportRtfText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

TextFileKind KindOfTextFile(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    // The dot is looked for only after the last slash: "/a.txt/notes" gives the name "notes" and
    // so None.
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
        // An empty file sets a fail bit on `bytes` alone, so it passes here and decodes as an
        // empty string.
        if (in.bad()) {
            return nullptr;
        }
        return std::make_unique<Text>(UT_DecodeTextFile(bytes.str()));
    }
    std::unique_ptr<Text> text;
    if (!ImportRtfText(in, text, error).IsOk()) {
        return nullptr;
    }
    return text;
}
