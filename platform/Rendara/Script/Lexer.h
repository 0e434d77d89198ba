#pragma once

// Splits script text into tokens, each with the line it starts on. Statements are free-form
// tokens; lines that begin with '#' are directives and are taken whole, and a "#hex" line takes
// the hexadecimal lines that follow it, up to "#end_data", as one data token.

#include "Rendara/Script/Limits.h"
#include "Rendara/Script/Token.h"

#include <cstddef>
#include <string_view>

namespace rendara::script {

class Lexer {
public:
    Lexer(std::string_view text, const Limits& limits, int firstLine = 1);

    // The next token; End at the end of the text (and at every call after it).
    Token Next();
    int Line() const { return line_; }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek(std::size_t ahead = 0) const;
    void SkipSpaceAndComments();
    std::string_view TakeLine();
    Token Begin(TokenKind kind) const;
    Token LexDirective();
    Token LexDataBlock(int line, std::string_view countText);
    Token LexNumber();
    Token LexString();
    Token LexName();

    std::string_view text_;
    const Limits& limits_;
    std::size_t pos_ = 0;
    int line_;
    bool atLineStart_ = true;
};

} // namespace rendara::script
