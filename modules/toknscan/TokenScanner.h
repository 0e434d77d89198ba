#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A small line tokenizer. A line is handed over once; each call for the next token writes the
// token's kept characters to the front of the token's place in the line itself and returns it.
// One scanner record is current for the whole process; a reader that needs other settings saves
// the current record, uses its own and puts the saved one back.

namespace TokenScannerFlags {
// Every delimiter separates fields: delimiters are not skipped before a token, so two delimiters
// in a row give an empty token, and a delimiter just before the line end gives a last empty one.
inline constexpr uint32_t FieldSeparators = 1u << 0;
} // namespace TokenScannerFlags

struct TokenScanner {
    // Called with each new line, when set.
    std::function<void(char* line)> onNewLine;
    // Returns the next token of the line, or null when there is none.
    std::function<char*()> nextToken;
    // Absent strings take the defaults; an empty string is a setting of its own (none of them).
    std::optional<std::string> delimiters;
    std::optional<std::string> quotes;
    std::optional<std::string> escapes;
    std::optional<std::string> lineEnds;
    uint32_t flags = 0;
};

// Makes the record current: each member comes from `scanner`, or from the defaults when
// `scanner` is null or the member is absent (no function, no string, flags 0). Defaults: no
// line callback, TokenScannerSplit, delimiters space and tab, quotes " and ', escape backslash,
// line ends LF and CR, flags 0.
void TokenScannerUse(const TokenScanner* scanner);
// A copy of the current record, every member present.
void TokenScannerCurrent(TokenScanner& out);
// Starts on a new line (which must stay alive while its tokens are read).
void TokenScannerSetLine(char* line);
// The next token of the line through the current record, or null.
char* TokenScannerNext();
// The default tokenizer.
char* TokenScannerSplit();
