/*
 * Turns procedure calls into stored SELECT texts and answers questions about SQL text without a
 * full parser. Define stores a text with plain `?` marks and a map from each mark to a call
 * parameter; Rewrite parses a call, finds that entry and lays the parameters out in mark order. A
 * single scanner, which steps over quoted parts and comments, serves Define, the mark counting and
 * numbering, and the read-only test, so they agree on what a mark is. Calls are parsed separately,
 * character by character.
 */
#include "Odbc/OdbcProcedures.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsWordStart(char c) {
    // The cast matters here and in the other helpers: the <cctype> functions are undefined for
    // negative values, which a plain char may hold for bytes above 127.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Makes the key of the procedure table. Define and Rewrite both go through it, which is what makes
// procedure names independent of case.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The pieces of SQL text that matter to the layer: words, `?` marks, `;` and everything else
// one character at a time. String literals, quoted identifiers and comments are stepped over
// whole, so that a `?`, a `;` or a keyword inside them counts for nothing.
class SqlScanner {
public:
    // Unterminated is a quote or block comment that does not close; callers have to stop at it as
    // they do at End.
    enum class Kind { Word, Mark, Semicolon, Other, End, Unterminated };
    struct Token {
        // `begin` and `end` are offsets into the scanned text, with `end` one past the last
        // character.
        Kind kind;
        std::size_t begin;
        std::size_t end;
    };

    // Keeps a view and no copy, so the text has to outlive the scanner and its tokens' texts.
    explicit SqlScanner(std::string_view sql) : sql_(sql) {}

    // Skips blanks and comments, then returns one token and leaves pos_ just behind it. An
    // unclosed block comment leaves pos_ where it starts, so calling again gives the same
    // Unterminated token; a loop waiting only for End would not finish.
    Token Next() {
        while (pos_ < sql_.size()) {
            const char c = sql_[pos_];
            if (IsSpace(c)) {
                ++pos_;
            } else if (c == '-' && At(pos_ + 1) == '-') {
                while (pos_ < sql_.size() && sql_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == '/' && At(pos_ + 1) == '*') {
                const std::size_t close = sql_.find("*/", pos_ + 2);
                if (close == std::string_view::npos) {
                    return {Kind::Unterminated, pos_, sql_.size()};
                }
                pos_ = close + 2;
            } else {
                break;
            }
        }
        const std::size_t begin = pos_;
        if (pos_ >= sql_.size()) {
            return {Kind::End, begin, begin};
        }
        const char c = sql_[pos_];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A quote inside is written twice ('it''s'); brackets close with ']'.
            const char close = c == '[' ? ']' : c;
            ++pos_;
            // In 'it''s' the search first finds the quote at offset 3; another follows at 4, so
            // both are passed and the search resumes at 5. It then finds the quote at 6, and the
            // token spans 0 to 7.
            while (true) {
                const std::size_t at = sql_.find(close, pos_);
                if (at == std::string_view::npos) {
                    pos_ = sql_.size();
                    return {Kind::Unterminated, begin, pos_};
                }
                pos_ = at + 1;
                if (close != ']' && At(pos_) == close) {
                    ++pos_;
                    continue;
                }
                break;
            }
            return {Kind::Other, begin, pos_};
        }
        if (IsWordStart(c)) {
            while (pos_ < sql_.size() && IsWordChar(sql_[pos_])) {
                ++pos_;
            }
            return {Kind::Word, begin, pos_};
        }
        ++pos_;
        if (c == '?') {
            return {Kind::Mark, begin, pos_};
        }
        // Digits, operators and brackets come out one character at a time, so "10" is two tokens.
        return {c == ';' ? Kind::Semicolon : Kind::Other, begin, pos_};
    }

    std::string_view Text(const Token& t) const { return sql_.substr(t.begin, t.end - t.begin); }
    std::size_t Position() const { return pos_; }
    void Skip(std::size_t n) { pos_ = std::min(sql_.size(), pos_ + n); }

private:
    // Gives NUL past the end, so looking one character ahead needs no bounds check at the call.
    char At(std::size_t i) const { return i < sql_.size() ? sql_[i] : '\0'; }

    std::string_view sql_;
    std::size_t pos_ = 0;
};

// A call escape taken apart: the procedure's name and the number of its `?` arguments.
struct ParsedCall {
    // A view into the parsed SQL, valid only while that text is.
    std::string_view name;
    std::size_t marks = 0;
};

// NotACall means the text does not open with a brace and can be run as it stands; Malformed means
// it does but breaks the form.
enum class CallShape { NotACall, Call, Malformed };

// "{Call Name}", "{Call Name()}" or "{Call Name(?, ...)}", with any case and spacing, and an
// optional `;` after the brace.
CallShape ParseCall(std::string_view sql, ParsedCall& call) {
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < sql.size() && IsSpace(sql[i])) {
            ++i;
        }
    };
    skipSpace();
    // The opening brace alone decides. From here on each deviation is Malformed, so a mistyped
    // call is reported as such and not passed on as plain SQL.
    if (i >= sql.size() || sql[i] != '{') {
        return CallShape::NotACall;
    }
    ++i;
    skipSpace();
    const std::size_t keyword = i;
    while (i < sql.size() && IsWordChar(sql[i])) {
        ++i;
    }
    // A blank has to follow the keyword, which keeps "{Callback}" from being read as a call.
    if (!SameWord(sql.substr(keyword, i - keyword), "call") || i >= sql.size() ||
        !IsSpace(sql[i])) {
        return CallShape::Malformed;
    }
    skipSpace();
    if (i >= sql.size() || !IsWordStart(sql[i])) {
        return CallShape::Malformed;
    }
    const std::size_t name = i;
    while (i < sql.size() && IsWordChar(sql[i])) {
        ++i;
    }
    call.name = sql.substr(name, i - name);
    call.marks = 0;
    skipSpace();
    if (i < sql.size() && sql[i] == '(') {
        ++i;
        skipSpace();
        // An empty pair of parentheses skips the loop and leaves zero marks, the same as no
        // parentheses at all.
        if (i < sql.size() && sql[i] != ')') {
            while (true) {
                if (i >= sql.size() || sql[i] != '?') {
                    return CallShape::Malformed; // only `?` marks: never a literal argument
                }
                ++i;
                ++call.marks;
                skipSpace();
                // After a comma the loop demands another mark, so "(?,)" is malformed. "{Call
                // Foo(?, ?)};" ends with the name Foo and two marks.
                if (i < sql.size() && sql[i] == ',') {
                    ++i;
                    skipSpace();
                    continue;
                }
                break;
            }
        }
        if (i >= sql.size() || sql[i] != ')') {
            return CallShape::Malformed;
        }
        ++i;
        skipSpace();
    }
    if (i >= sql.size() || sql[i] != '}') {
        return CallShape::Malformed;
    }
    ++i;
    skipSpace();
    if (i < sql.size() && sql[i] == ';') {
        ++i;
        skipSpace();
    }
    // Anything left after the optional `;` makes the call malformed, so a second statement cannot
    // trail it.
    return i == sql.size() ? CallShape::Call : CallShape::Malformed;
}

} // namespace

// Returns false without touching the table when the name or text is refused. Otherwise the entry
// is stored under the upper-case name and replaces an earlier one of the same name in any case.
bool OdbcProcedures::Define(std::string_view name, std::string_view selectText) {
    if (name.empty() || !IsWordStart(name.front()) ||
        !std::all_of(name.begin(), name.end(), IsWordChar)) {
        return false;
    }
    Procedure procedure;
    SqlScanner scanner(selectText);
    std::size_t copied = 0;
    std::size_t plain = 0;
    std::size_t highest = 0;
    std::vector<std::size_t> numbered;
    for (auto t = scanner.Next(); t.kind != SqlScanner::Kind::End; t = scanner.Next()) {
        if (t.kind == SqlScanner::Kind::Unterminated) {
            return false;
        }
        if (t.kind != SqlScanner::Kind::Mark) {
            continue;
        }
        // Copies up to and including the `?`; the digits behind it are left out because `copied`
        // moves past them. "a = ?2 AND b = ?1 OR c = ?2" becomes "a = ? AND b = ? OR c = ?" with
        // the map 1, 0, 1 and an arity of 2.
        procedure.text.append(selectText.substr(copied, t.end - copied));
        std::size_t end = t.end;
        while (end < selectText.size() && IsDigit(selectText[end])) {
            ++end;
        }
        if (end == t.end) {
            // Plain marks take the parameters in order, so the map is 0, 1, 2 and so on.
            procedure.map.push_back(plain++);
        } else {
            // At most four digits are accepted, which keeps the number from overflowing and the
            // `seen` table below under 10000 entries.
            if (end - t.end > 4) {
                return false;
            }
            std::size_t n = 0;
            for (std::size_t k = t.end; k < end; ++k) {
                n = n * 10 + static_cast<std::size_t>(selectText[k] - '0');
            }
            // Numbers start at 1; a 0 would wrap around when 1 is taken off for the map.
            if (n == 0) {
                return false;
            }
            numbered.push_back(n);
            highest = std::max(highest, n);
            procedure.map.push_back(n - 1);
            scanner.Skip(end - t.end);
        }
        copied = end;
    }
    procedure.text.append(selectText.substr(copied));
    // A text has to use one style throughout: beside "?1", a plain `?` would have no clear
    // parameter.
    if (plain > 0 && !numbered.empty()) {
        return false;
    }
    if (!numbered.empty()) {
        // Every number from 1 to the highest is taken, so no parameter of the call is dropped.
        std::vector<bool> seen(highest, false);
        for (std::size_t n : numbered) {
            seen[n - 1] = true;
        }
        // "?1" with "?3" is refused, as nothing would use the second parameter. Using one number
        // several times is fine.
        if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
            return false;
        }
        procedure.arity = highest;
    } else {
        procedure.arity = plain;
    }
    procedures_[Upper(name)] = std::move(procedure);
    return true;
}

OdbcStatus OdbcProcedures::Rewrite(std::string_view sql, const std::vector<OdbcValue>& params,
                                   std::string& rewritten, std::vector<OdbcValue>& bound,
                                   Outcome& outcome) const {
    // Remains NotACall on errors too, so the caller has to look at the status first. When the text
    // is no call, `rewritten` and `bound` are left untouched.
    outcome = Outcome::NotACall;
    ParsedCall call;
    switch (ParseCall(sql, call)) {
    case CallShape::NotACall:
        return {};
    case CallShape::Malformed:
        return OdbcStatus::Error(OdbcFailure::BadCall,
                                 "a procedure call must read {Call Name(?, ...)}");
    case CallShape::Call:
        break;
    }
    const auto found = procedures_.find(Upper(call.name));
    if (found == procedures_.end()) {
        return OdbcStatus::Error(OdbcFailure::UnknownProcedure,
                                 "no procedure named " + std::string(call.name));
    }
    const Procedure& procedure = found->second;
    // Both comparisons are needed: the marks written in the call, the values passed and the stored
    // arity must all agree. This also keeps each index of the map within `params`.
    if (call.marks != params.size() || call.marks != procedure.arity) {
        return OdbcStatus::Error(OdbcFailure::ParameterCount,
                                 "the procedure " + std::string(call.name) + " takes " +
                                     std::to_string(procedure.arity) + " parameters, given " +
                                     std::to_string(params.size()));
    }
    rewritten = procedure.text;
    // `bound` has to be a different vector from `params`, which is still read below.
    bound.clear();
    bound.reserve(procedure.map.size());
    for (std::size_t index : procedure.map) {
        // A parameter used twice is copied twice: values 10 and 20 with the map 1, 0, 1 give 20,
        // 10, 20.
        bound.push_back(params[index]);
    }
    outcome = Outcome::Rewritten;
    return {};
}

std::size_t OdbcCountMarks(std::string_view sql) {
    SqlScanner scanner(sql);
    std::size_t marks = 0;
    for (auto t = scanner.Next(); t.kind != SqlScanner::Kind::End; t = scanner.Next()) {
        // Marks before the unclosed part still count; whatever follows it does not.
        if (t.kind == SqlScanner::Kind::Unterminated) {
            break;
        }
        marks += t.kind == SqlScanner::Kind::Mark ? 1 : 0;
    }
    return marks;
}

std::string OdbcNumberMarks(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    SqlScanner scanner(sql);
    std::size_t copied = 0;
    std::size_t number = 0;
    for (auto t = scanner.Next(); t.kind != SqlScanner::Kind::End; t = scanner.Next()) {
        if (t.kind == SqlScanner::Kind::Unterminated) {
            break;
        }
        if (t.kind == SqlScanner::Kind::Mark) {
            // Copies the text since the last mark unchanged, so "a = ? AND b = ?" becomes "a = $1
            // AND b = $2". The numbers follow the order of the marks, which is also the order of
            // the bound values.
            out.append(sql.substr(copied, t.begin - copied));
            out += '$';
            out += std::to_string(++number);
            copied = t.end;
            // "?1" must not become "$11": the mark stays a token of its own.
            if (t.end < sql.size() && IsWordChar(sql[t.end])) {
                out += ' ';
            }
        }
    }
    // Adds what follows the last mark, including an unclosed quote or comment at which the loop
    // stopped.
    out.append(sql.substr(copied));
    return out;
}

bool OdbcIsReadOnlyStatement(std::string_view sql) {
    SqlScanner scanner(sql);
    auto t = scanner.Next();
    // Opening parentheses are passed over, so "(select 1) union (select 2)" is accepted.
    while (t.kind == SqlScanner::Kind::Other && scanner.Text(t) == "(") {
        t = scanner.Next();
    }
    // Any other first word is refused, including WITH, which can introduce a writing statement on
    // PostgreSQL. Empty text is refused as well.
    if (t.kind != SqlScanner::Kind::Word || !SameWord(scanner.Text(t), "select")) {
        return false;
    }
    for (t = scanner.Next(); t.kind != SqlScanner::Kind::End; t = scanner.Next()) {
        switch (t.kind) {
        case SqlScanner::Kind::Unterminated:
            return false;
        case SqlScanner::Kind::Word:
            // SELECT ... INTO makes a table on PostgreSQL.
            if (SameWord(scanner.Text(t), "into")) {
                // Any unquoted INTO refuses the statement, wherever it stands; a quoted "into" is
                // scanned as Other and does not.
                return false;
            }
            break;
        case SqlScanner::Kind::Semicolon:
            // Only a closing `;`: a second statement could write.
            if (scanner.Next().kind != SqlScanner::Kind::End) {
                return false;
            }
            return true;
        default:
            break;
        }
    }
    return true;
}
