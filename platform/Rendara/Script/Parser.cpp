/*
 * Turns the lexer's tokens into items by recursive descent with one token of lookahead: current_
 * holds the next unread token, and Take hands it out and fetches its successor. Next picks the
 * kind of item from that token. Directives push and pop blocks_, the stack that decides what may
 * open or close, while statements and function bodies go down through the expression methods, from
 * loosest to tightest binding, and come back as owned trees. The nesting of those trees is counted
 * in depth_. Errors leave as ScriptFailure with a line number, and nothing here resynchronises
 * after one.
 */
#include "Rendara/Script/Parser.h"

#include "Rendara/Script/ScriptFailure.h"

#include <charconv>
#include <cmath>

namespace rendara::script {

namespace {

// Words that are never names of variables or functions.
bool IsReserved(const std::string& word) {
    // TakeWords gathers runs of names, so it has to stop at these: without "over" in the list, "a
    // over b" would be read as one three-word name.
    return word == "in" || word == "out" || word == "over" || word == "auto" || word == "extern" ||
           word == "static" || word == "return";
}

// "auto" is left out because it may also declare a variable; Next tells the two apart by looking
// for "(".
bool IsDefinitionKeyword(const Token& token) {
    return token.IsName("extern") || token.IsName("static");
}

// Single blanks join the words whatever spacing the script used, so a name split over two lines
// gives the same text as one written on a single line.
std::string JoinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word;
    }
    return joined;
}

// Indexed by the numeric value of Parser::Block, so the order must follow that enum: Page is 3 and
// gives "#[page". Close also relies on the bracket being the second character.
const char* BlockName(int block) {
    static const char* const names[] = {"#[device", "#[device-class", "#[document", "#[page",
                                        "#[subpage"};
    return names[block];
}

// Largest coordinate a document box may have, in millimetres: far beyond any sheet, small
// enough that pixel sizes computed from it stay finite.
constexpr double kMaxDocumentCoordinate = 1.0e6;

// Keeps the nesting of one expression within its bound.
class DepthGuard {
public:
    DepthGuard(int& depth, int limit, int line) : depth_(depth) {
        // With a limit of 64 the 64th level passes and the 65th throws. The count is put back by
        // hand because a destructor does not run for an object whose constructor throws.
        if (++depth_ > limit) {
            --depth_;
            throw ScriptFailure(line, "expression is nested more than " + std::to_string(limit) +
                                          " levels deep");
        }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// Callers often pass Take().line, so the call that makes the node also consumes its operator
// token.
ExprPtr MakeExpr(ExprKind kind, int line) {
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->line = line;
    return expr;
}

} // namespace

// Reads the first token at once, so a failure in the lexer can already come out of the
// constructor. The limits are kept by reference here and in the lexer and must outlive the parser.
Parser::Parser(std::string_view text, const Limits& limits, SourceKind kind, int firstLine)
    : lexer_(text, limits, firstLine), limits_(limits), kind_(kind) {
    current_ = lexer_.Next();
}

// Returns by value because current_ is overwritten at once. The following token is therefore lexed
// before the caller has acted on this one.
Token Parser::Take() {
    Token token = std::move(current_);
    current_ = lexer_.Next();
    return token;
}

// Reports the line of the lookahead token. Where the fault belongs to a token already taken, or to
// an opening line further up, the code throws ScriptFailure with that line instead.
void Parser::Fail(const char* message) const {
    throw ScriptFailure(current_.line, message);
}

void Parser::Fail(const std::string& message) const {
    throw ScriptFailure(current_.line, message);
}

// The two texts make up the message: Expect(";", "after the statement") fails with "expected ';'
// after the statement". The token is consumed only when it matches.
void Parser::Expect(const char* punct, const char* what) {
    if (!current_.IsPunct(punct)) {
        Fail(std::string("expected '") + punct + "' " + what);
    }
    Take();
}

bool Parser::Next(Item& item) {
    // A reused item must not carry a name, box or tree over from the previous call, since each
    // kind fills only its own fields.
    item = Item{};
    // Cleared before any return or throw, so a "#!" line counts as first only if no item of any
    // kind came before it.
    const bool first = first_;
    first_ = false;
    item.line = current_.line;
    switch (current_.kind) {
    case TokenKind::End:
        // Names the innermost open block and the line that opened it, which helps more than the
        // line where the text ends.
        if (!blocks_.empty()) {
            const OpenBlock& open = blocks_.back();
            throw ScriptFailure(open.line, std::string(BlockName(static_cast<int>(open.block))) +
                                               " is never closed");
        }
        return false;
    case TokenKind::Directive: {
        const Token token = Take();
        if (!token.text.empty() && token.text[0] == '!') {
            if (!first || kind_ != SourceKind::Script) {
                throw ScriptFailure(token.line, "a #! line may only be the first line");
            }
            item.kind = ItemKind::Header;
            return true;
        }
        ParseDirective(token, item);
        return true;
    }
    case TokenKind::Data:
        // Data is accepted as an item at any block level; inside a statement or a function body it
        // is refused.
        item.kind = ItemKind::Data;
        item.data = std::move(Take().data);
        return true;
    default:
        break;
    }
    if (IsDefinitionKeyword(current_)) {
        const int line = Take().line;
        ParseDefinition(line, TakeWords(), item);
        return true;
    }
    // Both "auto f(a) {...}" and "auto x = 1;" start here, so the words are read first and a
    // following "(" decides.
    if (current_.IsName("auto")) {
        const int line = Take().line;
        std::vector<std::string> words = TakeWords();
        if (current_.IsPunct("(")) {
            ParseDefinition(line, std::move(words), item);
            return true;
        }
        // A variable takes exactly one word: "auto gob a = ..." fails, although type words are
        // allowed before a function's name.
        if (words.size() != 1) {
            Fail("expected a name and '=' after auto");
        }
        item.kind = ItemKind::Statement;
        item.statement.kind = StmtKind::Declare;
        item.statement.line = line;
        item.statement.name = words[0];
        Expect("=", "after the declared name");
        item.statement.value = ParseExpression();
        Expect(";", "after the statement");
        return true;
    }
    item.kind = ItemKind::Statement;
    item.statement = ParseStatement(false);
    return true;
}

// Splits at the first blank or tab: "[page 3" gives the word "[page" and the rest "3". Both are
// views into token.text, so whatever the item keeps is copied into a string.
void Parser::ParseDirective(const Token& token, Item& item) {
    std::string_view text = token.text;
    const std::size_t blank = text.find_first_of(" \t");
    const std::string_view word = text.substr(0, blank);
    std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : text.substr(blank);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    const auto noRest = [&] {
        if (!rest.empty()) {
            throw ScriptFailure(token.line, "unexpected text after #" + std::string(word));
        }
    };
    if (word == "[device" || word == "[device-class") {
        if (rest.empty()) {
            throw ScriptFailure(token.line, "#" + std::string(word) + " needs a name");
        }
        const bool isClass = word == "[device-class";
        Open(isClass ? Block::DeviceClass : Block::Device, token);
        item.kind = isClass ? ItemKind::DeviceClassBegin : ItemKind::DeviceBegin;
        item.name = std::string(rest);
    } else if (word == "]device") {
        noRest();
        Close(Block::Device, token);
        item.kind = ItemKind::DeviceEnd;
    } else if (word == "]device-class") {
        noRest();
        Close(Block::DeviceClass, token);
        item.kind = ItemKind::DeviceClassEnd;
    } else if (word == "[document") {
        int count = 0;
        // Takes one number a pass: "0 0 210 297" fills box with 0, 0, 210 and 297. Blanks after a
        // number are skipped at the end of the pass, so trailing ones do not count as a fifth.
        while (!rest.empty()) {
            const std::size_t end = rest.find_first_of(" \t");
            const std::string_view number = rest.substr(0, end);
            double value = 0;
            const auto [stop, ec] =
                std::from_chars(number.data(), number.data() + number.size(), value);
            // The count is tested before the store, so a fifth number cannot write past box. The
            // stop test refuses "12mm", where from_chars succeeds but ends at the "m". The negated
            // comparison also refuses NaN, which from_chars accepts and for which a plain "greater
            // than" would be false.
            if (count == 4 || ec != std::errc() || stop != number.data() + number.size() ||
                !(std::fabs(value) <= kMaxDocumentCoordinate)) {
                throw ScriptFailure(token.line, "#[document needs four numbers x0 y0 x1 y1");
            }
            item.box[count++] = value;
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                rest.remove_prefix(1);
            }
        }
        if (count != 4) {
            throw ScriptFailure(token.line, "#[document needs four numbers x0 y0 x1 y1");
        }
        // A box of zero width or height counts as empty, and so does one with its corners swapped:
        // "10 0 0 5" fails because 0 is not greater than 10.
        if (!(item.box[2] > item.box[0] && item.box[3] > item.box[1])) {
            throw ScriptFailure(token.line, "#[document box is empty");
        }
        Open(Block::Document, token);
        item.kind = ItemKind::DocumentBegin;
    } else if (word == "]document") {
        noRest();
        Close(Block::Document, token);
        item.kind = ItemKind::DocumentEnd;
    } else if (word == "[page") {
        Open(Block::Page, token);
        item.kind = ItemKind::PageBegin;
        item.name = std::string(rest);
    } else if (word == "]page") {
        noRest();
        Close(Block::Page, token);
        item.kind = ItemKind::PageEnd;
    } else if (word == "[subpage") {
        noRest();
        Open(Block::Subpage, token);
        item.kind = ItemKind::SubpageBegin;
    } else if (word == "]subpage") {
        noRest();
        Close(Block::Subpage, token);
        item.kind = ItemKind::SubpageEnd;
    } else if (word == "end_data") {
        // The lexer consumes the closing line together with its "#hex" block, so one that arrives
        // as a directive has no block to end.
        throw ScriptFailure(token.line, "#end_data without #hex");
    } else if (word == "dim") {
        throw ScriptFailure(token.line, "#dim may only head a clip-art document");
    } else {
        throw ScriptFailure(token.line, "unknown directive #" + std::string(word));
    }
}

// Looks at the innermost block only: within a sub-page, Inside(Block::Page) is false even though a
// page is open further out.
bool Parser::Inside(Block block) const {
    return !blocks_.empty() && blocks_.back().block == block;
}

void Parser::Open(Block block, const Token& token) {
    bool allowed = false;
    switch (block) {
    case Block::Device:
    case Block::DeviceClass:
    case Block::Document:
        // These three stand only at the outermost level of a whole script; a clip-art body cannot
        // open them, and so cannot open a page either.
        allowed = kind_ == SourceKind::Script && blocks_.empty();
        break;
    case Block::Page:
        allowed = Inside(Block::Document);
        break;
    case Block::Subpage: {
        // The top level of a clip-art body counts as a page, so a sub-page may open there with no
        // block around it.
        allowed = Inside(Block::Page) || Inside(Block::Subpage) ||
                  (kind_ == SourceKind::Body && blocks_.empty());
        int depth = 0;
        for (const OpenBlock& open : blocks_) {
            depth += open.block == Block::Subpage ? 1 : 0;
        }
        // depth counts the sub-pages already open, so with a limit of 32 the 32nd opens and the
        // 33rd fails.
        if (allowed && depth >= limits_.maxSubpageDepth) {
            throw ScriptFailure(token.line, "sub-pages are nested more than " +
                                                std::to_string(limits_.maxSubpageDepth) + " deep");
        }
        break;
    }
    }
    if (!allowed) {
        throw ScriptFailure(token.line, std::string(BlockName(static_cast<int>(block))) +
                                            " is not allowed here");
    }
    // The line is kept for the messages about a block that is never closed or is closed out of
    // order.
    blocks_.push_back({block, token.line});
}

void Parser::Close(Block block, const Token& token) {
    std::string name = BlockName(static_cast<int>(block));
    name[1] = ']';
    if (blocks_.empty()) {
        throw ScriptFailure(token.line, name + " without " + BlockName(static_cast<int>(block)));
    }
    if (blocks_.back().block != block) {
        const OpenBlock& open = blocks_.back();
        throw ScriptFailure(token.line, name + " where " + BlockName(static_cast<int>(open.block)) +
                                            " of line " + std::to_string(open.line) +
                                            " is still open");
    }
    blocks_.pop_back();
}

// May return an empty list, so callers check for that unless they have already seen a name that is
// not reserved.
std::vector<std::string> Parser::TakeWords() {
    std::vector<std::string> words;
    while (current_.kind == TokenKind::Name && !IsReserved(current_.text)) {
        words.push_back(Take().text);
    }
    return words;
}

std::string Parser::TakeName(const char* what) {
    if (current_.kind != TokenKind::Name || IsReserved(current_.text)) {
        Fail(std::string("expected a name ") + what);
    }
    return Take().text;
}

// Called with the introducing keyword and the words after it already taken; line is the keyword's.
// The definition is built apart and reaches the item only after the closing brace.
void Parser::ParseDefinition(int line, std::vector<std::string> words, Item& item) {
    if (words.empty()) {
        Fail("expected the function's name");
    }
    auto def = std::make_shared<FunctionDef>();
    def->line = line;
    def->name = FunctionKey(JoinWords(words));
    Expect("(", "after the function's name");
    // "()" skips the loop. Once in it, each comma must be followed by another parameter, so "(a,)"
    // fails.
    if (!current_.IsPunct(")")) {
        for (;;) {
            // A parameter may carry type words before its name ("gob a"); the last word names it.
            std::vector<std::string> param = TakeWords();
            if (param.empty()) {
                Fail("expected a parameter name");
            }
            // Only the last word of each parameter is compared, so two parameters called "a" clash
            // even when their type words differ.
            for (const std::string& existing : def->params) {
                if (existing == param.back()) {
                    Fail("parameter " + existing + " is named twice");
                }
            }
            def->params.push_back(param.back());
            if (def->params.size() > limits_.maxArguments) {
                Fail("too many parameters");
            }
            if (!current_.IsPunct(",")) {
                break;
            }
            Take();
        }
    }
    Expect(")", "after the parameters");
    Expect("{", "to open the function's body");
    while (!current_.IsPunct("}")) {
        // Caught here so that the error points at the line where the definition starts;
        // ParseStatement would report the end of the text.
        if (current_.kind == TokenKind::End) {
            throw ScriptFailure(line, "function body is never closed with }");
        }
        if (current_.kind == TokenKind::Directive || current_.kind == TokenKind::Data) {
            Fail("a directive cannot stand inside a function body");
        }
        if (IsDefinitionKeyword(current_)) {
            Fail("functions cannot be defined inside a function");
        }
        // Tested before the append, so a body may hold exactly the maximum and fails on the next
        // statement.
        if (def->body.size() == limits_.maxFunctionStatements) {
            Fail("function body has too many statements");
        }
        def->body.push_back(ParseStatement(true));
    }
    // The brace ends the definition; no ";" is expected after it.
    Take();
    item.kind = ItemKind::Function;
    item.function = std::move(def);
}

Stmt Parser::ParseStatement(bool inFunction) {
    Stmt stmt;
    stmt.line = current_.line;
    if (current_.IsName("return")) {
        if (!inFunction) {
            Fail("return outside a function");
        }
        Take();
        stmt.kind = StmtKind::Return;
        stmt.value = ParseExpression();
        Expect(";", "after the statement");
        return stmt;
    }
    // Serves function bodies only: outside them Next handles "auto" itself, because there it may
    // begin a definition.
    if (current_.IsName("auto")) {
        Take();
        stmt.kind = StmtKind::Declare;
        stmt.name = TakeName("after auto");
        if (current_.IsPunct("(")) {
            Fail("functions cannot be defined inside a function");
        }
        Expect("=", "after the declared name");
        stmt.value = ParseExpression();
        Expect(";", "after the statement");
        return stmt;
    }
    if (IsDefinitionKeyword(current_)) {
        Fail("functions cannot be defined inside a function");
    }
    // The left side is parsed as an ordinary expression and checked afterwards. No expression
    // operator is spelled "=" or ":=", so parsing stops in front of either.
    ExprPtr expr = ParseExpression();
    if (current_.IsPunct("=") || current_.IsPunct(":=")) {
        stmt.kind = StmtKind::Assign;
        stmt.compose = current_.IsPunct(":=");
        // "a[2] = x" stores the name "a" and the index 2, relying on ParsePostfix putting the
        // indexed value in args[0] and the index in args[1]. "a[1][2] = x" is refused because its
        // args[0] is itself an index.
        if (expr->kind == ExprKind::Name) {
            stmt.name = expr->text;
        } else if (expr->kind == ExprKind::Index && expr->args[0]->kind == ExprKind::Name) {
            stmt.name = expr->args[0]->text;
            stmt.index = std::move(expr->args[1]);
        } else {
            Fail("only a name or an array element can be assigned to");
        }
        Take();
        stmt.value = ParseExpression();
    } else {
        stmt.kind = StmtKind::Expression;
        stmt.value = std::move(expr);
    }
    Expect(";", "after the statement");
    return stmt;
}

// A chain of operators or postfixes builds a tree as deep as it is long; it counts against the
// same bound as nesting, so that neither evaluating nor freeing the tree can run out of stack.
void Parser::CheckChain(int chain) const {
    // A top-level expression already has depth_ at 1, so with a limit of 64 a chain of 63
    // operators passes (1 + 63) and the 64th fails.
    if (depth_ + chain > limits_.maxExpressionDepth) {
        Fail("expression is nested more than " + std::to_string(limits_.maxExpressionDepth) +
             " levels deep");
    }
}

// Parentheses, indexes, arguments and literal elements all come back through here, so each adds
// one level to depth_ until its guard goes out of scope.
ExprPtr Parser::ParseExpression() {
    DepthGuard guard(depth_, limits_.maxExpressionDepth, current_.line);
    return ParseOver();
}

// "in" and "out" bind more tightly than "over"; each is left-associative, so
// "a over b in c" is a over (b in c) and "a in b in c" is (a in b) in c.
ExprPtr Parser::ParseOver() {
    ExprPtr left = ParseInOut();
    int chain = 0;
    while (current_.IsName("over")) {
        CheckChain(++chain);
        auto expr = MakeExpr(ExprKind::Compose, Take().line);
        expr->op = ComposeOp::Over;
        expr->args.push_back(std::move(left));
        // The right operand is read one level tighter, which lets it absorb a following "in" or
        // "out" but leaves the next "over" to this loop.
        expr->args.push_back(ParseInOut());
        left = std::move(expr);
    }
    return left;
}

ExprPtr Parser::ParseInOut() {
    ExprPtr left = ParseUnary();
    int chain = 0;
    while (current_.IsName("in") || current_.IsName("out")) {
        CheckChain(++chain);
        // Read before Take, which replaces current_ with the token after the operator.
        const bool in = current_.IsName("in");
        auto expr = MakeExpr(ExprKind::Compose, Take().line);
        expr->op = in ? ComposeOp::In : ComposeOp::Out;
        expr->args.push_back(std::move(left));
        expr->args.push_back(ParseUnary());
        left = std::move(expr);
    }
    return left;
}

ExprPtr Parser::ParseUnary() {
    if (current_.IsPunct("-")) {
        // A run of minus signs recurses here without passing through ParseExpression, so it needs
        // a guard of its own.
        DepthGuard guard(depth_, limits_.maxExpressionDepth, current_.line);
        auto expr = MakeExpr(ExprKind::Negate, Take().line);
        expr->args.push_back(ParseUnary());
        return expr;
    }
    // Postfixes bind tighter than the sign: "-a[1]" negates the element. A minus is only a prefix,
    // so in "a - b" the expression ends after "a" and the caller refuses what follows.
    return ParsePostfix();
}

// Each postfix wraps what was read so far: "a[1].f(2)" becomes a method node "f" whose args are
// the index node and 2.
ExprPtr Parser::ParsePostfix() {
    ExprPtr expr = ParsePrimary();
    int chain = 0;
    for (;;) {
        if (current_.IsPunct("[") || current_.IsPunct(".")) {
            CheckChain(++chain);
        }
        if (current_.IsPunct("[")) {
            auto index = MakeExpr(ExprKind::Index, Take().line);
            index->args.push_back(std::move(expr));
            index->args.push_back(ParseExpression());
            Expect("]", "after the index");
            expr = std::move(index);
        } else if (current_.IsPunct(".")) {
            auto method = MakeExpr(ExprKind::Method, Take().line);
            method->text = TakeName("after '.'");
            // The receiver goes in first and ParseArguments only appends, so args[0] of a method
            // node is the object it is called on.
            method->args.push_back(std::move(expr));
            ParseArguments(*method);
            expr = std::move(method);
        } else {
            return expr;
        }
    }
}

ExprPtr Parser::ParsePrimary() {
    const int line = current_.line;
    switch (current_.kind) {
    case TokenKind::Number: {
        auto expr = MakeExpr(ExprKind::Number, line);
        expr->number = Take().number;
        return expr;
    }
    case TokenKind::String: {
        auto expr = MakeExpr(ExprKind::String, line);
        expr->text = Take().text;
        return expr;
    }
    case TokenKind::Name: {
        if (IsReserved(current_.text)) {
            Fail("unexpected '" + current_.text + "'");
        }
        // Holds at least one word, since the current token was just seen to be a name that is not
        // reserved; words[0] below depends on that.
        std::vector<std::string> words = TakeWords();
        if (!current_.IsPunct("(")) {
            // Several words in a row are valid only as the name of a call: "a b(1)" calls "a b",
            // while "a b" alone is an error.
            if (words.size() > 1) {
                Fail("expected '(' after " + JoinWords(words));
            }
            auto expr = MakeExpr(ExprKind::Name, line);
            expr->text = std::move(words[0]);
            return expr;
        }
        auto expr = MakeExpr(ExprKind::Call, line);
        expr->text = JoinWords(words);
        ParseArguments(*expr);
        return expr;
    }
    case TokenKind::Punct:
        if (current_.IsPunct("(")) {
            Take();
            // Parentheses leave no node of their own; they only steer how the tree is built, so
            // "(a) = 1" assigns just as "a = 1" does.
            ExprPtr expr = ParseExpression();
            Expect(")", "to close the parenthesis");
            return expr;
        }
        // A "[" opens a literal only where an operand is expected; after an operand, ParsePostfix
        // takes it as an index.
        if (current_.IsPunct("[")) {
            Take();
            return ParseBracketLiteral(line);
        }
        Fail("unexpected '" + current_.text + "'");
    case TokenKind::End:
        Fail("script ends inside a statement");
    default:
        Fail("a directive cannot stand inside a statement");
    }
}

// The "[" has already been taken, and line is where it stood. "array" and "struct" are not
// reserved words, so they have a special meaning only in this position.
ExprPtr Parser::ParseBracketLiteral(int line) {
    ExprPtr expr;
    if (current_.IsName("array")) {
        expr = MakeExpr(ExprKind::ArrayLit, line);
    } else if (current_.IsName("struct")) {
        expr = MakeExpr(ExprKind::StructLit, line);
    } else {
        Fail("expected array or struct after '['");
    }
    Take();
    if (!current_.IsPunct("]")) {
        for (;;) {
            if (expr->args.size() == limits_.maxArrayElements) {
                Fail("literal has more than " + std::to_string(limits_.maxArrayElements) +
                     " elements");
            }
            // fields and args grow in step, so fields[i] names args[i]: "[struct x=1, y=2]" gives
            // the fields x and y with the values 1 and 2.
            if (expr->kind == ExprKind::StructLit) {
                std::string field = TakeName("for a struct field");
                for (const std::string& existing : expr->fields) {
                    if (existing == field) {
                        Fail("struct field " + field + " is given twice");
                    }
                }
                expr->fields.push_back(std::move(field));
                Expect("=", "after the field name");
            }
            expr->args.push_back(ParseExpression());
            if (!current_.IsPunct(",")) {
                break;
            }
            Take();
        }
    }
    Expect("]", "to close the literal");
    return expr;
}

// Appends to call.args without clearing it, because a method node already holds its receiver
// there. Consumes both parentheses, and "()" adds nothing.
void Parser::ParseArguments(Expr& call) {
    Expect("(", "before the arguments");
    if (current_.IsPunct(")")) {
        Take();
        return;
    }
    for (;;) {
        if (call.args.size() > limits_.maxArguments) {
            Fail("too many arguments");
        }
        call.args.push_back(ParseExpression());
        if (!current_.IsPunct(",")) {
            break;
        }
        Take();
    }
    Expect(")", "after the arguments");
}

} // namespace rendara::script
