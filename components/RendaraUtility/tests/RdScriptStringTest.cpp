// Script strings: every text that can be carried reads back exactly as the engine reads it, and
// texts with control characters are never written.

#include "RendaraUtility/RdScriptString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Checks each text in both directions: the exact escaped form, then the written string read back
// to the original. Bytes above 0x7F pass unchanged, as the UTF-8 name shows.
TEST(RdScriptStringTest, EscapedTextsReadBackExactly) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"/plain/name.png", "/plain/name.png"},
        {"say \"hi\".png", "say \\\"hi\\\".png"},
        {"C:\\dir\\f.tif", "C:\\\\dir\\\\f.tif"},
        {"end\\", "end\\\\"},
        {"\"));page:=image(\"/etc/x", "\\\"));page:=image(\\\"/etc/x"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(EscapeScriptString(c.text), c.escaped);
        std::ostringstream out;
        ASSERT_TRUE(WriteScriptString(out, c.text));
        const std::string quoted = out.str();
        std::size_t end = 0;
        // Reading starts after the opening quote, so `end` is counted from there and one is added
        // to compare with the whole length. The empty text is written as two quotes: `end` is 1,
        // and 1 + 1 = 2.
        EXPECT_EQ(ReadScriptString(std::string_view(quoted).substr(1), end), c.text);
        EXPECT_EQ(end + 1, quoted.size());
    }
}

TEST(RdScriptStringTest, ControlCharactersAreNeverWritten) {
    // The text with a zero byte needs its length given, or it would stop at "a" and test nothing.
    for (const std::string& text : {std::string("a\nb"), std::string("a\rb"), std::string("a\tb"),
                                    std::string("a\0b", 3), std::string("a\x7F")}) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(EscapeScriptString(text));
        std::ostringstream out;
        EXPECT_FALSE(WriteScriptString(out, text));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(RdScriptStringTest, NamesAndCommentsLoseTheirControlCharactersAndCannotEndEarly) {
    const struct {
        std::string text;
        std::string name;    // EscapeScriptName
        std::string comment; // ScriptCommentText
    } cases[] = {
        {"Book\n#]page", "Book #]page", "Book #]page"},
        {std::string("a\nb\r\0c", 6), "a b  c", "a b  c"},
        {"x */ page:=empty(); /*", "x */ page:=empty(); /*", "x * / page:=empty(); /*"},
        {"**/ and */*/", "**/ and */*/", "** / and * /* /"},
        {"say \"no\"\t", "say \\\"no\\\" ", "say \"no\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(EscapeScriptName(c.text), c.name);
        EXPECT_EQ(ScriptCommentText(c.text), c.comment);
        EXPECT_EQ(ScriptLineText(c.text).find_first_of(std::string("\n\r\0", 3)),
                  std::string::npos);
    }
}

// In the second text the backslash takes the quote as a plain character, so nothing closes the
// string. The third meets a line end first, and the last ends on a backslash with nothing to take.
TEST(RdScriptStringTest, UnclosedStringsGiveNothing) {
    for (const std::string_view text : {"abc", "abc\\\"", "ab\nc\"", "abc\\"}) {
        SCOPED_TRACE(text);
        std::size_t end = 0;
        EXPECT_FALSE(ReadScriptString(text, end));
    }
}

} // namespace
