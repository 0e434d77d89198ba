#pragma once

// Reads a script item by item: each call parses one statement, function definition, directive
// or data block and checks it against the block structure (device, document, page, sub-page).
// The interpreter runs each item before the next is parsed, so a long print job never sits in
// memory as a whole and the pages before a broken line are already drawn.

#include "Rendara/Script/Lexer.h"
#include "Rendara/Script/Limits.h"
#include "Rendara/Script/Syntax.h"

#include <string_view>
#include <vector>

namespace rendara::script {

enum class SourceKind {
    // A whole script: header, device block, document with pages.
    Script,
    // The body of a clip-art document (the lines after its "#dim" line): statements and
    // sub-pages only, as inside a page.
    Body,
};

class Parser {
public:
    Parser(std::string_view text, const Limits& limits, SourceKind kind, int firstLine = 1);

    // Parses the next item; false at the end of the text once every block is closed.
    bool Next(Item& item);

private:
    enum class Block { Device, DeviceClass, Document, Page, Subpage };
    struct OpenBlock {
        Block block;
        int line;
    };

    const Token& Peek() const { return current_; }
    Token Take();
    void Expect(const char* punct, const char* what);
    [[noreturn]] void Fail(const char* message) const;
    [[noreturn]] void Fail(const std::string& message) const;

    void ParseDirective(const Token& token, Item& item);
    void Open(Block block, const Token& token);
    void Close(Block block, const Token& token);
    bool Inside(Block block) const;

    Stmt ParseStatement(bool inFunction);
    void ParseDefinition(int line, std::vector<std::string> words, Item& item);
    std::vector<std::string> TakeWords();
    std::string TakeName(const char* what);

    void CheckChain(int chain) const;
    ExprPtr ParseExpression();
    ExprPtr ParseOver();
    ExprPtr ParseInOut();
    ExprPtr ParseUnary();
    ExprPtr ParsePostfix();
    ExprPtr ParsePrimary();
    ExprPtr ParseBracketLiteral(int line);
    void ParseArguments(Expr& call);

    Lexer lexer_;
    const Limits& limits_;
    SourceKind kind_;
    Token current_;
    std::vector<OpenBlock> blocks_;
    bool first_ = true;
    int depth_ = 0;
};

} // namespace rendara::script
