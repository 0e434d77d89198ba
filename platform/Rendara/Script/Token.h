#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rendara::script {

enum class TokenKind {
    End,
    Name,
    Number,
    String,
    // One of ( ) [ ] { } , ; = . - and ":=" (text holds the spelling).
    Punct,
    // A whole line beginning with '#'; text holds what follows the '#'.
    Directive,
    // The bytes of a "#hex" block, up to its "#end_data" line.
    Data,
};

struct Token {
    TokenKind kind = TokenKind::End;
    int line = 0;
    std::string text;
    double number = 0.0;
    std::vector<std::uint8_t> data;

    bool Is(TokenKind k, const char* spelling) const { return kind == k && text == spelling; }
    bool IsPunct(const char* spelling) const { return Is(TokenKind::Punct, spelling); }
    bool IsName(const char* spelling) const { return Is(TokenKind::Name, spelling); }
};

} // namespace rendara::script
