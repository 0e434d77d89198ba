/*
 * Turns script text into tokens, one for each call of Next, which skips blanks and comments and
 * then chooses a reader by the first character. The position, the line count and the line-start
 * flag are shared by all the readers, so each must leave them just past what it took. Directives
 * are read as whole lines, and a #hex directive also takes the lines that follow, up to its
 * closing line, as one data token. Bad input ends in a ScriptFailure with a line number, and sizes
 * are held to the given limits.
 */
#include "Rendara/Script/Lexer.h"

#include "Rendara/Script/ScriptFailure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rendara::script {

namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale; bytes from 0x80 up
// are never part of a name.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

// The newline is left out because it has to be counted and ends directives and strings. The
// carriage return is in, so lines ending in CR LF trim like any others.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Returns a narrower view of the same characters, without copying; a line of blanks becomes empty.
std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A number of digits with at most one point, read by arithmetic: a script carries one for nearly
// every letter, and most have no more than fifteen digits. With the digits as a whole number
// below 2^53 and at most 22 decimals, both it and the power of ten are exact doubles, so one
// division rounds once, to the double std::from_chars reads. None for any other number.
std::optional<double> ReadPlainNumber(std::string_view text) {
    static constexpr std::array<double, 23> kPowersOfTen{
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr int kMaxDigits = 15;
    uint64_t digits = 0;
    int count = 0;
    // Minus one means that no point has been seen; from the point on it counts the digits after
    // it. "12.50" gives digits 1250 and decimals 2, so 1250 / 100 = 12.5.
    int decimals = -1;
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second point lands here too, as does an exponent. Leading zeros count towards the
        // fifteen digits, which only sends such a number down the slower way.
        if (!IsDigit(c) || ++count > kMaxDigits) {
            return std::nullopt;
        }
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        decimals += decimals >= 0 ? 1 : 0;
    }
    if (count == 0) {
        return std::nullopt;
    }
    const double whole = static_cast<double>(digits);
    // A number such as "12." has decimals 0 and needs no division. Decimals cannot exceed the
    // digit count, so the index stays within the table.
    return decimals > 0 ? whole / kPowersOfTen[static_cast<std::size_t>(decimals)] : whole;
}

// Shows a character in a failure message without putting control or non-ASCII bytes into it: a tab
// becomes "byte 0x09". The unsigned copy keeps the shift from giving a negative index for bytes
// from 0x80 up.
std::string Printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
        return std::string("'") + c + "'";
    }
    static const char digits[] = "0123456789ABCDEF";
    return std::string("byte 0x") + digits[u >> 4] + digits[u & 15];
}

} // namespace

Lexer::Lexer(std::string_view text, const Limits& limits, int firstLine)
    : text_(text), limits_(limits), line_(firstLine) {}

// Yields a zero byte past the end, so looking ahead needs no bounds check. A zero byte in the text
// looks the same, so loops that must find the real end ask AtEnd.
char Lexer::Peek(std::size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
}

// Blanks and comments leave atLineStart_ as it was, so a directive may be indented or follow a
// comment on its line. A newline inside a comment is counted but does not set the flag.
void Lexer::SkipSpaceAndComments() {
    while (!AtEnd()) {
        const char c = Peek();
        if (c == '\n') {
            ++line_;
            ++pos_;
            atLineStart_ = true;
        } else if (IsBlank(c)) {
            ++pos_;
        } else if (c == '/' && Peek(1) == '*') {
            const int start = line_;
            pos_ += 2;
            for (;;) {
                if (AtEnd()) {
                    throw ScriptFailure(start, "comment is never closed with */");
                }
                if (Peek() == '*' && Peek(1) == '/') {
                    pos_ += 2;
                    break;
                }
                if (Peek() == '\n') {
                    ++line_;
                }
                ++pos_;
            }
        } else {
            return;
        }
    }
}

// Takes the rest of the current line and its newline, and returns it trimmed. line_ then refers to
// the following line, so callers that report failures save the number beforehand. A last line
// without a newline is accepted.
std::string_view Lexer::TakeLine() {
    const std::size_t start = pos_;
    while (!AtEnd() && Peek() != '\n') {
        ++pos_;
    }
    std::string_view line = text_.substr(start, pos_ - start);
    if (!AtEnd()) {
        ++pos_;
        ++line_;
    }
    atLineStart_ = true;
    return TrimLine(line);
}

Token Lexer::Next() {
    SkipSpaceAndComments();
    Token token;
    token.line = line_;
    if (AtEnd()) {
        // At the end, the token returned has nothing but its line set, and further calls give the
        // same again.
        return token;
    }
    const char c = Peek();
    if (c == '#') {
        if (!atLineStart_) {
            throw ScriptFailure(line_, "'#' may only begin a line");
        }
        return LexDirective();
    }
    // Cleared before any other token is read, so a '#' later on the same line is refused.
    atLineStart_ = false;
    // A point starts a number only if a digit follows: ".5" is a number, while a point before a
    // name is punctuation.
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
        return LexNumber();
    }
    if (c == '"') {
        return LexString();
    }
    if (IsNameStart(c)) {
        return LexName();
    }
    if (c == ':' && Peek(1) == '=') {
        pos_ += 2;
        token.kind = TokenKind::Punct;
        token.text = ":=";
        return token;
    }
    // The minus sign is always a token of its own, so "-5" comes out as '-' and then 5, and number
    // tokens are never negative.
    static constexpr std::string_view puncts = "()[]{},;=.-";
    if (puncts.find(c) != std::string_view::npos) {
        ++pos_;
        token.kind = TokenKind::Punct;
        token.text = std::string(1, c);
        return token;
    }
    throw ScriptFailure(line_, "unexpected character " + Printable(c));
}

Token Lexer::LexDirective() {
    const int line = line_;
    std::string_view text = TakeLine();
    text.remove_prefix(1); // the '#'
    if (text.size() > limits_.maxDirectiveBytes) {
        throw ScriptFailure(line, "directive line is too long");
    }
    // The space in the test keeps a longer word that begins with "hex" an ordinary directive. A
    // bare "hex" goes on to fail for want of a count.
    if (text.substr(0, 4) == "hex " || text == "hex") {
        return LexDataBlock(line, TrimLine(text.substr(3)));
    }
    Token token;
    token.kind = TokenKind::Directive;
    token.line = line;
    token.text = std::string(text);
    return token;
}

// Reads hexadecimal lines until a line that is exactly #end_data once trimmed. The declared count
// must match the bytes found: too many fail at the first extra byte, too few at the end.
Token Lexer::LexDataBlock(int line, std::string_view countText) {
    std::size_t count = 0;
    const auto [end, ec] =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    // The whole text must be used up, so "12x" is refused; so is "-1", as from_chars accepts no
    // sign for an unsigned type.
    if (countText.empty() || ec != std::errc() || end != countText.data() + countText.size()) {
        throw ScriptFailure(line, "#hex needs a byte count");
    }
    // Checked before reserve below, so a huge count in the script cannot cause a huge allocation.
    if (count > limits_.maxDataBytes) {
        throw ScriptFailure(line, "#hex block is larger than " +
                                      std::to_string(limits_.maxDataBytes) + " bytes");
    }
    Token token;
    token.kind = TokenKind::Data;
    token.line = line;
    token.data.reserve(count);
    for (;;) {
        if (AtEnd()) {
            throw ScriptFailure(line, "#hex block is never closed with #end_data");
        }
        const int dataLine = line_;
        const std::string_view text = TakeLine();
        if (text == "#end_data") {
            break;
        }
        std::size_t i = 0;
        while (i < text.size()) {
            if (IsBlank(text[i])) {
                ++i;
                continue;
            }
            const int high = HexValue(text[i]);
            // The two digits of a byte must be adjacent and on one line: "4A 4B" is two bytes,
            // while "4 A" fails on the blank. "4A" gives 4 * 16 + 10 = 74.
            const int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            if (high < 0 || low < 0) {
                throw ScriptFailure(dataLine, "#hex data must be pairs of hexadecimal digits");
            }
            if (token.data.size() == count) {
                throw ScriptFailure(dataLine, "#hex block holds more than its " +
                                                  std::to_string(count) + " bytes");
            }
            token.data.push_back(static_cast<std::uint8_t>(high * 16 + low));
            i += 2;
        }
    }
    if (token.data.size() != count) {
        throw ScriptFailure(line, "#hex block holds " + std::to_string(token.data.size()) +
                                      " bytes instead of " + std::to_string(count));
    }
    return token;
}

// Takes the line before the reader moves on, so the token carries the line it starts on.
Token Lexer::Begin(TokenKind kind) const {
    Token token;
    token.kind = kind;
    token.line = line_;
    return token;
}

// Finds the extent of the number first and converts it afterwards, by ReadPlainNumber where that
// applies and by from_chars for the rest.
Token Lexer::LexNumber() {
    Token token = Begin(TokenKind::Number);
    const std::size_t start = pos_;
    while (IsDigit(Peek())) {
        ++pos_;
    }
    if (Peek() == '.') {
        ++pos_;
        while (IsDigit(Peek())) {
            ++pos_;
        }
    }
    // The exponent is taken only if a digit follows, directly or after a sign. The step of 2
    // covers the letter and that sign or first digit.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
        pos_ += 2;
        while (IsDigit(Peek())) {
            ++pos_;
        }
    }
    // Refuses text that runs straight on, such as "12pt", "1.2.3" or "2e", rather than splitting
    // it into two tokens.
    if (IsNameChar(Peek()) || Peek() == '.') {
        throw ScriptFailure(line_, "malformed number");
    }
    token.text = std::string(text_.substr(start, pos_ - start));
    if (const std::optional<double> plain = ReadPlainNumber(token.text)) {
        token.number = *plain;
        return token;
    }
    // from_chars never looks at the process locale: "12.5" is 12.5 under every locale.
    const auto [end, ec] =
        std::from_chars(token.text.data(), token.text.data() + token.text.size(), token.number);
    // Reached by long numbers and those with exponents; "1e999" does not fit a double and fails
    // here.
    if (ec != std::errc() || end != token.text.data() + token.text.size() ||
        !std::isfinite(token.number)) {
        throw ScriptFailure(line_, "number " + token.text + " is out of range");
    }
    return token;
}

Token Lexer::LexString() {
    Token token = Begin(TokenKind::String);
    ++pos_; // opening quote
    for (;;) {
        if (AtEnd() || Peek() == '\n') {
            throw ScriptFailure(token.line, "string is not closed on its line");
        }
        char c = Peek();
        ++pos_;
        if (c == '"') {
            break;
        }
        if (c == '\\') {
            // A backslash takes the next character literally: \\ is one backslash, \" a quote.
            if (AtEnd() || Peek() == '\n') {
                throw ScriptFailure(token.line, "string is not closed on its line");
            }
            // There are no control escapes: a backslash and an n give the letter n.
            c = Peek();
            ++pos_;
        }
        if (c == '\0') {
            throw ScriptFailure(token.line, "string holds a zero byte");
        }
        // Measured after escapes are resolved and before the append, so a string of exactly the
        // limit is accepted.
        if (token.text.size() == limits_.maxStringBytes) {
            throw ScriptFailure(token.line, "string is longer than " +
                                                std::to_string(limits_.maxStringBytes) + " bytes");
        }
        token.text.push_back(c);
    }
    return token;
}

// Next has checked the first character, so at least one is taken. No word is singled out here:
// "in", "over" and "auto" all come out as names.
Token Lexer::LexName() {
    Token token = Begin(TokenKind::Name);
    const std::size_t start = pos_;
    while (IsNameChar(Peek())) {
        ++pos_;
    }
    if (pos_ - start > limits_.maxNameBytes) {
        throw ScriptFailure(line_, "name is longer than " + std::to_string(limits_.maxNameBytes) +
                                       " characters");
    }
    token.text = std::string(text_.substr(start, pos_ - start));
    return token;
}

} // namespace rendara::script
