/*
 * Checks the tokenizer through its public functions: how lines are split under various settings,
 * how defaults fill absent members, and how a custom tokenizer or a new line takes effect. Each
 * test makes a record current and then sets a line, mostly through Tokens, which reads until null.
 * Because the current record is shared by the process, the fixture puts the defaults back after
 * each test.
 */
#include "toknscan/TokenScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the line by value because the scanner writes terminators into it. The tokens are copied
// out while it lives; afterwards the scanner still points into it, so a new line must be set
// before the next read.
std::vector<std::string> Tokens(std::string line) {
    TokenScannerSetLine(line.data());
    std::vector<std::string> tokens;
    while (const char* token = TokenScannerNext()) {
        tokens.emplace_back(token);
    }
    return tokens;
}

class TokenScannerTest : public testing::Test {
protected:
    void TearDown() override { TokenScannerUse(nullptr); }
};

TEST_F(TokenScannerTest, SplitsLines) {
    struct Case {
        const char* name;
        std::optional<std::string> delimiters;
        std::optional<std::string> escapes;
        uint32_t flags;
        std::string line;
        std::vector<std::string> tokens;
    };
    // With the flag, ",b,,c" gives an empty token before the first comma and another between the
    // doubled ones. Without it, "a,b," gives just "a" and "b", since leading delimiters are
    // skipped and a final one leaves nothing pending.
    const Case cases[] = {
        {"default delimiters", {}, {}, 0, "  one\ttwo  ", {"one", "two"}},
        {"quotes keep delimiters", {}, {}, 0, "A \"a b\" 'c\"d'", {"A", "a b", "c\"d"}},
        {"a quoted space", {}, {}, 0, "space ' '", {"space", " "}},
        {"empty quotes give an empty token", {}, {}, 0, "x \"\"", {"x", ""}},
        {"escape keeps the next character", {}, {}, 0, "a\\ b \\\"c", {"a b", "\"c"}},
        {"no escapes", {}, "", 0, "back\\slash \\", {"back\\slash", "\\"}},
        {"the line ends at LF", {}, {}, 0, "a b\nc d", {"a", "b"}},
        {"the line ends at CR", {}, {}, 0, "a\rb", {"a"}},
        {"separators, trailing",
         ",",
         {},
         TokenScannerFlags::FieldSeparators,
         "a,b,",
         {"a", "b", ""}},
        {"separators, leading and doubled",
         ",",
         {},
         TokenScannerFlags::FieldSeparators,
         ",b,,c",
         {"", "b", "", "c"}},
        {"separators before a line end",
         ",",
         {},
         TokenScannerFlags::FieldSeparators,
         "a,\n",
         {"a", ""}},
        {"delimiters without the flag", ",", {}, 0, "a,b,", {"a", "b"}},
        {"an empty line", {}, {}, 0, "", {}},
        {"only delimiters", {}, {}, 0, " \t ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TokenScanner scanner;
        scanner.delimiters = c.delimiters;
        scanner.escapes = c.escapes;
        scanner.flags = c.flags;
        TokenScannerUse(&scanner);
        EXPECT_EQ(Tokens(c.line), c.tokens);
    }
}

TEST_F(TokenScannerTest, AbsentMembersTakeTheDefaultsAndEmptyStringsStay) {
    std::vector<std::string> lines;
    TokenScanner mine;
    mine.escapes = "";
    mine.onNewLine = [&lines](char* line) { lines.emplace_back(line); };
    TokenScannerUse(&mine);

    TokenScanner current;
    TokenScannerCurrent(current);
    EXPECT_EQ(current.escapes, "");
    EXPECT_EQ(current.delimiters, " \t");
    EXPECT_EQ(current.quotes, "\"'");
    EXPECT_EQ(current.lineEnds, "\n\r");
    // No tokenizer was set in mine, so this is the default one filled in by TokenScannerUse.
    EXPECT_TRUE(current.nextToken);

    EXPECT_EQ(Tokens("x y"), (std::vector<std::string>{"x", "y"}));
    // The callback runs as the line is set, before any terminator is written, so it sees "x y"
    // whole.
    EXPECT_EQ(lines, std::vector<std::string>{"x y"});

    // Saving, replacing and restoring gives the saved behaviour back.
    TokenScannerUse(nullptr);
    // By default the backslash escapes the space and is dropped, giving one token. The saved
    // record has no escapes, so below the same line splits at the space and keeps its backslash.
    EXPECT_EQ(Tokens("a\\ b"), std::vector<std::string>{"a b"});
    TokenScannerUse(&current);
    EXPECT_EQ(Tokens("a\\ b"), (std::vector<std::string>{"a\\", "b"}));
}

TEST_F(TokenScannerTest, ACustomTokenizerIsCalled) {
    TokenScanner mine;
    // Static, so the lambda can return it without a capture and the pointer outlives the call.
    static char fixed[] = "fixed";
    mine.nextToken = [] { return fixed; };
    TokenScannerUse(&mine);
    char line[] = "anything";
    TokenScannerSetLine(line);
    EXPECT_STREQ(TokenScannerNext(), "fixed");
}

TEST_F(TokenScannerTest, ANewLineDropsAPendingEmptyToken) {
    TokenScanner scanner;
    scanner.delimiters = ",";
    scanner.flags = TokenScannerFlags::FieldSeparators;
    TokenScannerUse(&scanner);
    // Reading "a" also reads the comma before the end and leaves an empty token pending. If the
    // next line did not clear it, Tokens would return "" before "b".
    char first[] = "a,";
    TokenScannerSetLine(first);
    EXPECT_STREQ(TokenScannerNext(), "a");
    EXPECT_EQ(Tokens("b"), std::vector<std::string>{"b"});
}

} // namespace
