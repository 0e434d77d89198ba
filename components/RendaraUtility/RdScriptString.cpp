/*
 * Converts text to and from the inside of a quoted script string. Escaping puts a backslash before
 * quotes and backslashes and refuses control characters; reading drops each escaping backslash and
 * keeps the character after it. For names and comments, control characters become blanks instead,
 * so those conversions always give a result.
 */
#include "RendaraUtility/RdScriptString.h"

bool IsScriptStringText(std::string_view text) {
    for (const char c : text) {
        // Where `char` is signed, UTF-8 bytes are negative and would count as control characters
        // without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> EscapeScriptString(std::string_view text) {
    if (!IsScriptStringText(text)) {
        return std::nullopt;
    }
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

std::string ScriptLineText(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (IsControl(c)) {
            c = ' ';
        }
    }
    return line;
}

std::string EscapeScriptName(std::string_view text) {
    // Dereferencing is sound because `ScriptLineText` has replaced every character that
    // `EscapeScriptString` refuses.
    return *EscapeScriptString(ScriptLineText(text));
}

std::string ScriptCommentText(std::string_view text) {
    std::string comment;
    comment.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '/' && !comment.empty() && comment.back() == '*') {
            comment += ' ';
        }
        comment += IsControl(c) ? ' ' : c;
    }
    return comment;
}

bool WriteScriptString(std::ostream& out, std::string_view text) {
    const std::optional<std::string> escaped = EscapeScriptString(text);
    if (!escaped) {
        return false;
    }
    out << '"' << *escaped << '"';
    return true;
}

// `end` is set only on success, just past the closing quote: `a\"b" x` gives `a"b` and 5.
std::optional<std::string> ReadScriptString(std::string_view text, std::size_t& end) {
    std::string contents;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '\n') {
            break;
        }
        if (c == '"') {
            end = pos + 1;
            return contents;
        }
        if (c == '\\') {
            if (++pos == text.size() || text[pos] == '\n') {
                break;
            }
            c = text[pos];
        }
        contents += c;
    }
    return std::nullopt;
}
