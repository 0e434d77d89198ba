/*
 * Cuts a line into tokens in place, working from one static record that holds both the settings
 * and the reading position. TokenScannerUse changes the settings but not the position, which
 * TokenScannerSetLine sets and TokenScannerSplit moves on. The position is not part of the public
 * record, so restoring saved settings does not bring back a half-read line.
 */
#include "toknscan/TokenScanner.h"

#include <cstring>

namespace {

struct CurrentScanner {
    std::function<void(char*)> onNewLine;
    std::function<char*()> nextToken = TokenScannerSplit;
    std::string delimiters = " \t";
    std::string quotes = "\"'";
    std::string escapes = "\\";
    std::string lineEnds = "\n\r";
    uint32_t flags = 0;

    char* position = nullptr;
    bool emptyTokenPending = false;
};

CurrentScanner& Current() {
    static CurrentScanner current;
    return current;
}

bool IsOneOf(const std::string& set, char c) {
    return set.find(c) != std::string::npos;
}

} // namespace

void TokenScannerUse(const TokenScanner* scanner) {
    static const TokenScanner none;
    const TokenScanner& from = scanner != nullptr ? *scanner : none;
    CurrentScanner& current = Current();
    current.onNewLine = from.onNewLine;
    // Never left empty, so TokenScannerNext can call it without a test.
    current.nextToken = from.nextToken ? from.nextToken : TokenScannerSplit;
    current.delimiters = from.delimiters.value_or(" \t");
    current.quotes = from.quotes.value_or("\"'");
    current.escapes = from.escapes.value_or("\\");
    current.lineEnds = from.lineEnds.value_or("\n\r");
    current.flags = from.flags;
}

void TokenScannerCurrent(TokenScanner& out) {
    const CurrentScanner& current = Current();
    out.onNewLine = current.onNewLine;
    out.nextToken = current.nextToken;
    out.delimiters = current.delimiters;
    out.quotes = current.quotes;
    out.escapes = current.escapes;
    out.lineEnds = current.lineEnds;
    out.flags = current.flags;
}

void TokenScannerSetLine(char* line) {
    CurrentScanner& current = Current();
    current.position = line;
    // Cleared along with the new position and before the callback, so a callback that reads tokens
    // already gets those of the new line.
    current.emptyTokenPending = false;
    if (current.onNewLine) {
        current.onNewLine(line);
    }
}

char* TokenScannerNext() {
    return Current().nextToken();
}

char* TokenScannerSplit() {
    static char emptyToken[1] = "";
    CurrentScanner& s = Current();
    // The empty field after a final delimiter has no place of its own in the line, so it comes
    // from a static buffer: "a," gives "a", then "", then null.
    if (s.emptyTokenPending) {
        s.emptyTokenPending = false;
        emptyToken[0] = '\0';
        return emptyToken;
    }
    char* p = s.position;
    if (p == nullptr) {
        return nullptr;
    }
    const bool fieldSeparators = (s.flags & TokenScannerFlags::FieldSeparators) != 0;
    if (!fieldSeparators) {
        while (*p != '\0' && IsOneOf(s.delimiters, *p)) {
            ++p;
        }
    }
    char* const token = p;
    char* out = p;
    bool escaped = false;
    char quote = '\0';
    // A line end stops the scan even inside an open quote.
    while (*p != '\0' && !IsOneOf(s.lineEnds, *p)) {
        const char c = *p++;
        // Tested before quotes and delimiters, so an escaped one is kept as a plain character,
        // inside quotes too.
        if (escaped) {
            escaped = false;
            *out++ = c;
        } else if (IsOneOf(s.escapes, c)) {
            escaped = true;
        } else if (quote != '\0') {
            // Just the same character closes a quote: 'c"d' gives c"d.
            if (c == quote) {
                quote = '\0';
            } else {
                *out++ = c;
            }
        } else if (IsOneOf(s.quotes, c)) {
            quote = c;
        } else if (IsOneOf(s.delimiters, c)) {
            if (fieldSeparators && (*p == '\0' || IsOneOf(s.lineEnds, *p))) {
                s.emptyTokenPending = true;
            }
            break;
        } else {
            *out++ = c;
        }
    }
    // Counts characters read, not kept: a pair of quotes reads two and keeps none, which gives an
    // empty token and not null.
    const bool scanned = p != token;
    // The terminator goes where the kept characters end; when nothing was dropped and the scan
    // stopped at the line end, that is the line end itself, which also ends the next scan.
    *out = '\0';
    s.position = p;
    return scanned ? token : nullptr;
}
