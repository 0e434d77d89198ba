/*
 * Checks the RTF reader from single tokens up to whole documents: lexing, line and position
 * counts, ungetting, routing to callbacks, error messages with their severities, and the character
 * set maps. Lexing tests pull tokens one at a time from a ReaderHarness, while the others mostly
 * let Parse run the document and inspect what the callbacks, hooks and error text recorded. The
 * harness has already set the input and reset the reader, so callbacks are installed between its
 * construction and Parse. The last test uses the process-wide reader instead and must do these
 * steps itself.
 */
#include "RtfReaderTesting.h"

#include "r2t/ControlWordTable.h"
#include "r2t/StandardCharacterNames.h"

#include <gtest/gtest.h>

namespace {

// The expected text token: major holds the byte, minor the index of the standard character it maps
// to, and text the characters as written. For \'e9 that is 0xE9, the index of "eacute", and the
// four characters of the escape.
TokenView Text(int32_t byte, const char* character, std::string text) {
    return {RtfClass::Text, byte, StandardCharacterIndex(character), kRtfNoParam, text};
}
TokenView Word(int32_t major, int32_t minor, int32_t param, std::string text) {
    return {RtfClass::Control, major, minor, param, text};
}
TokenView Unknown(std::string text, int32_t param = kRtfNoParam) {
    return {RtfClass::Unknown, 0, 0, param, text};
}
TokenView Group(int32_t which) {
    return {RtfClass::Group, which, 0, kRtfNoParam, which == RtfGroup::Open ? "{" : "}"};
}

// The minor number expected for \b among the character attributes. Like the plain numbers in the
// cases below, it has to agree with the control word table.
constexpr int32_t kBold = 1;

TEST(RtfReaderTest, LexesTokens) {
    // Has to be longer than the reader's buffer. The token then keeps the backslash and
    // kRtfBufferSize - 2 letters, while the digits after the cut are still read as the parameter
    // 12.
    const std::string longWord(1100, 'q');
    struct Case {
        const char* name;
        std::string input;
        std::vector<TokenView> tokens;
    };
    // One space after a word belongs to the word but is left out of its text; other characters
    // start the next token. In "\bin4 {\}}x" that space is followed by four data bytes, "{\}}", so
    // the next token is x. Without a space, as in "\bin2}}x", the data starts at once. A bad
    // hexadecimal digit is consumed with its escape, which is why "\'g1" leaves only the 1.
    // Parameters too large for 32 bits stop at the nearest limit, though the token's text keeps
    // the digits as written.
    const Case cases[] = {
        {"a space after a word is consumed",
         "\\b0 x",
         {Word(RtfMajor::CharacterAttribute, kBold, 0, "\\b0"), Text('x', "x", "x")}},
        {"other delimiters are kept",
         "\\b0x",
         {Word(RtfMajor::CharacterAttribute, kBold, 0, "\\b0"), Text('x', "x", "x")}},
        {"a word without digits",
         "\\b x",
         {Word(RtfMajor::CharacterAttribute, kBold, kRtfNoParam, "\\b"), Text('x', "x", "x")}},
        {"a minus without digits is dropped",
         "\\b-x",
         {Word(RtfMajor::CharacterAttribute, kBold, kRtfNoParam, "\\b-"), Text('x', "x", "x")}},
        {"a negative parameter",
         "\\fi-360;",
         {Word(RtfMajor::ParagraphAttribute, 15, -360, "\\fi-360"), Text(';', "semicolon", ";")}},
        {"parameters saturate",
         "\\li99999999999 \\li-99999999999 ",
         {Word(RtfMajor::ParagraphAttribute, 16, 2147483647, "\\li99999999999"),
          Word(RtfMajor::ParagraphAttribute, 16, -2147483647 - 1, "\\li-99999999999")}},
        {"a hexadecimal escape",
         "\\'e9\\'C9",
         {Text(0xE9, "eacute", "\\'e9"), Text(0xC9, "Eacute", "\\'C9")}},
        {"a hexadecimal escape cut short", "\\'e", {Unknown("\\'e")}},
        {"a hexadecimal escape with a bad digit",
         "\\'g1",
         {Unknown("\\'g"), Text('1', "one", "1")}},
        {"a backslash at the end", "\\", {Unknown("\\")}},
        {"a tab is the word tab",
         "\t\\tab",
         {Word(RtfMajor::SpecialCharacter, RtfSpecial::Tab, kRtfNoParam, "\t"),
          Word(RtfMajor::SpecialCharacter, RtfSpecial::Tab, kRtfNoParam, "\\tab")}},
        {"a paragraph end three ways",
         "\\par\\\n\\\r",
         {Word(RtfMajor::SpecialCharacter, RtfSpecial::Par, kRtfNoParam, "\\par"),
          Word(RtfMajor::SpecialCharacter, RtfSpecial::Par, kRtfNoParam, "\\\n"),
          Word(RtfMajor::SpecialCharacter, RtfSpecial::Par, kRtfNoParam, "\\\r")}},
        {"CR, LF and NUL are not significant",
         std::string("a\r\n\0b", 5),
         {Text('a', "a", "a"), Text('b', "b", "b")}},
        {"escaped characters are text",
         "\\{\\}\\\\\\:",
         {Text('{', "braceleft", "\\{"), Text('}', "braceright", "\\}"),
          Text('\\', "backslash", "\\\\"), Text(':', "colon", "\\:")}},
        {"control symbols",
         "\\~\\*\\-\\_\\|",
         {Word(RtfMajor::SpecialCharacter, 49, kRtfNoParam, "\\~"),
          Word(RtfMajor::SpecialCharacter, RtfSpecial::OptionalDestination, kRtfNoParam, "\\*"),
          Word(RtfMajor::SpecialCharacter, 50, kRtfNoParam, "\\-"),
          Word(RtfMajor::SpecialCharacter, 51, kRtfNoParam, "\\_"),
          Word(RtfMajor::SpecialCharacter, 47, kRtfNoParam, "\\|")}},
        {"unknown words and symbols", "\\u8220 \\%", {Unknown("\\u8220", 8220), Unknown("\\%")}},
        {"groups", "{}", {Group(RtfGroup::Open), Group(RtfGroup::Close)}},
        {"words are cut to the buffer",
         "\\" + longWord + "12 x",
         {Unknown("\\" + longWord.substr(0, kRtfBufferSize - 2), 12), Text('x', "x", "x")}},
        {"binary data is skipped",
         "\\bin4 {\\}}x",
         {Word(RtfMajor::PictureAttribute, kBinaryDataMinor, 4, "\\bin4"), Text('x', "x", "x")}},
        {"binary data begins at its delimiter",
         "\\bin2}}x",
         {Word(RtfMajor::PictureAttribute, kBinaryDataMinor, 2, "\\bin2"), Text('x', "x", "x")}},
        {"binary data cut short",
         "\\bin9 {{",
         {Word(RtfMajor::PictureAttribute, kBinaryDataMinor, 9, "\\bin9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderHarness h(c.input);
        EXPECT_EQ(h.Tokens(), c.tokens);
        // Malformed escapes and data cut short give Unknown tokens or simply the end of the input,
        // so no case here may report an error.
        EXPECT_TRUE(h.errors.empty());
    }
}

TEST(RtfReaderTest, CountsLinesAndPositions) {
    ReaderHarness h("ab\r\ncd\re\n\nf");
    const std::pair<int64_t, int32_t> expected[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {5, 1}};
    for (const auto& [line, position] : expected) {
        h.reader.NextSignificantToken();
        SCOPED_TRACE(std::string(h.reader.Token().Text()));
        EXPECT_EQ(h.reader.Line(), line);
        EXPECT_EQ(h.reader.Position(), position);
    }
}

TEST(RtfReaderTest, UngetsOneToken) {
    ReaderHarness h("\\b1 x");
    // Nothing has been read yet, so the message has no second line about the last token.
    EXPECT_THROW(h.reader.UngetToken(), RtfReaderFailure);
    EXPECT_EQ(h.errors.back(), "no token to unget\n");

    h.reader.NextSignificantToken();
    h.reader.UngetToken();
    // There is room for one token only, and a second unget fails until the first has been read
    // again.
    EXPECT_THROW(h.reader.UngetToken(), RtfReaderFailure);
    // Position 4 counts the three characters of \b1 and the space consumed after it, although the
    // quoted text omits that space.
    EXPECT_EQ(h.errors.back(), "cannot unget two tokens\n"
                               "Last token read was \"\\b1\" near line 1, position 4.\n");
    EXPECT_EQ(h.reader.LastErrorSeverity(), RtfErrorSeverity::TokenStack);
    // The failed call leaves the waiting token in place, so it comes back with its parameter
    // before x is read.
    EXPECT_EQ(h.reader.NextSignificantToken(), RtfClass::Control);
    EXPECT_EQ(h.reader.Token().param, 1);
    EXPECT_EQ(h.reader.NextSignificantToken(), RtfClass::Text);
}

// After a reset the current token has class -1, which has no route. The message names that class
// and leaves the token's text empty.
TEST(RtfReaderTest, RoutingBeforeTheFirstTokenIsAMalfunction) {
    ReaderHarness h("x");
    EXPECT_THROW(h.reader.RouteToken(), RtfReaderFailure);
    EXPECT_EQ(h.errors, std::vector<std::string>{"Unknown class -1:  (reader malfunction)\n"});
    EXPECT_EQ(h.reader.LastErrorSeverity(), RtfErrorSeverity::MalformedInput);
}

// Builds a document of `groups` nested groups, counting the outermost: Nested(3) is "{\rtf1{{}}}".
// The argument must be at least 1, since groups - 1 becomes a string length.
std::string Nested(int groups) {
    return "{\\rtf1" + std::string(groups - 1, '{') + std::string(groups, '}');
}

TEST(RtfReaderTest, ErrorsStopTheReadingWithTheirMessage) {
    struct Case {
        const char* name;
        std::string input;
        int32_t severity;
        std::string message; // the first line
    };
    // The first entry fixes the form of a font table, so after {\f0 A;} a bare \f1 counts as a
    // missing brace. Once the semicolon has ended a font or style, only the closing brace may
    // follow. A colour table or style sheet cut short is an error, unlike a font table. An escaped
    // control character is refused like a raw one.
    const Case cases[] = {
        {"empty input", "", RtfErrorSeverity::MalformedInput, "Non-RTF file."},
        {"no signature", "{\\rtx1}", RtfErrorSeverity::MalformedInput, "Non-RTF file."},
        {"a control character", "{\\rtf1 a\x01}", RtfErrorSeverity::MalformedInput,
         "Control character \\x1 found in text"},
        {"an escaped control character", "{\\rtf1 \\'7f}", RtfErrorSeverity::MalformedInput,
         "Control character \\x7f found in text"},
        {"groups nested past the bound", Nested(kRtfMaxGroupDepth + 1),
         RtfErrorSeverity::TokenStack, "_RTFGetToken: stack overflow"},
        {"a close without an open", "{\\rtf1}}", RtfErrorSeverity::TokenStack,
         "_RTFGetToken: stack underflow"},
        {"a font table of neither form", "{\\rtf1{\\fonttbl x;}}", RtfErrorSeverity::MalformedInput,
         "ReadFontTbl: Cannot determine format"},
        {"a braced font table loses a brace", "{\\rtf1{\\fonttbl{\\f0 A;}\\f1 B;}}",
         RtfErrorSeverity::MalformedInput, "ReadFontTbl: missing \"{\""},
        {"a font entry not closed", "{\\rtf1{\\fonttbl{\\f0 A;x}}",
         RtfErrorSeverity::MalformedInput, "ReadFontTbl: missing \"}\""},
        {"a font without a number", "{\\rtf1{\\fonttbl{\\f0 A;}{\\froman B;}}}",
         RtfErrorSeverity::MalformedInput, "ReadFontTbl: missing font number"},
        {"a colour entry with text", "{\\rtf1{\\colortbl;\\red1 x;}}",
         RtfErrorSeverity::MalformedInput, "ReadColorTbl: malformed entry"},
        {"a colour table cut short", "{\\rtf1{\\colortbl;\\red1", RtfErrorSeverity::MalformedInput,
         "ReadColorTbl: malformed entry"},
        {"a style without braces", "{\\rtf1{\\stylesheet\\s1 A;}}",
         RtfErrorSeverity::MalformedInput, "ReadStyleSheet: missing \"{\""},
        {"a style not closed", "{\\rtf1{\\stylesheet{\\s1 A;x}}}", RtfErrorSeverity::MalformedInput,
         "ReadStyleSheet: missing \"}\""},
        {"a style without a name", "{\\rtf1{\\stylesheet{\\s1;}}}",
         RtfErrorSeverity::MalformedInput, "ReadStyleSheet: missing style name"},
        {"a style without a number", "{\\rtf1{\\stylesheet{Heading;}}}",
         RtfErrorSeverity::MalformedInput, "ReadStyleSheet: missing style number"},
        {"a style sheet cut short", "{\\rtf1{\\stylesheet", RtfErrorSeverity::MalformedInput,
         "ReadStyleSheet: missing \"{\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderHarness h(c.input);
        const std::string message = h.Parse();
        // Only the first line is compared, because the second, where there is one, tells the last
        // token and its place.
        EXPECT_EQ(FirstLine(message), c.message);
        EXPECT_EQ(h.reader.LastErrorSeverity(), c.severity);
    }
}

TEST(RtfReaderTest, MessagesTellTheLastTokenOnceInputWasRead) {
    // A missing signature is reported by this one line, with no word about a last token.
    ReaderHarness bad("not rtf");
    EXPECT_EQ(bad.Parse(), "Non-RTF file.\n");

    const int inner = kRtfMaxGroupDepth - 1;
    ReaderHarness deep("{\\rtf1\n" + std::string(inner, '{') + "\\b {x" +
                       std::string(kRtfMaxGroupDepth + 1, '}'));
    EXPECT_EQ(deep.Parse(), "_RTFGetToken: stack overflow\n"
                            "Last token read was \"{\" near line 2, position " +
                                std::to_string(inner + 4) + ".\n");

    ReaderHarness control("{\\rtf1 \\'01}");
    // The position is that of the escape's last character: one brace, five characters of \rtf1, a
    // space and the four of \'01 make 11.
    EXPECT_EQ(control.Parse(), "Control character \\x1 found in text\n"
                               "Last token read was \"\\'01\" near line 1, position 11.\n");
}

// Documents of other writers nest tables, fields and shapes some dozens of groups deep.
TEST(RtfReaderTest, ReadsGroupsNestedToTheBound) {
    // The bound itself is allowed; one group more is the overflow tested above.
    ReaderHarness h(Nested(kRtfMaxGroupDepth));
    int closes = 0;
    h.reader.SetClassCallback(RtfClass::Group, [&closes](RtfReader& r) {
        // The callback gets opening and closing braces alike, so it has to tell them apart by
        // major. The outermost closing brace is counted too.
        closes += r.Token().major == RtfGroup::Close ? 1 : 0;
    });
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(closes, kRtfMaxGroupDepth);
}

TEST(RtfReaderTest, BinaryDataCannotUnbalanceGroups) {
    // The six braces after "\bin6 " are data, and the x behind them is the first text. If they
    // were lexed, they would close more groups than are open and stop the parse with an underflow.
    ReaderHarness h("{\\rtf1{\\*\\shppict{\\bin6 }}}}}}x}\\par}}");
    const std::string& text = h.CollectText();
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(text, "x");
}

TEST(RtfReaderTest, RoutesTokensToCallbacks) {
    ReaderHarness h("{\\rtf1\\ansi{\\info{\\title T}}\\u8220 x\\par\n\\b y}");
    std::vector<int32_t> classes;
    std::string text;
    int reads = 0;
    for (int32_t cls = 0; cls < RtfClass::Count; ++cls) {
        h.reader.SetClassCallback(
            cls, [&classes](RtfReader& r) { classes.push_back(r.Token().tokenClass); });
    }
    // Replaces the recorder that the loop gave this class, so x and y are gathered here and do not
    // appear in `classes`.
    h.reader.SetClassCallback(
        RtfClass::Text, [&text](RtfReader& r) { text += static_cast<char>(r.Token().major); });
    h.reader.SetReadHook([&reads](RtfReader&) { ++reads; });
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(text, "xy");
    // The info group is skipped, its closing brace routed; the unknown word goes to class 0.
    EXPECT_EQ(classes,
              (std::vector<int32_t>{RtfClass::Group, RtfClass::Control, RtfClass::Control,
                                    RtfClass::Group, RtfClass::Group, RtfClass::Unknown,
                                    RtfClass::Control, RtfClass::Control, RtfClass::Group}));
    // Eleven tokens reach the callbacks, nine recorded by class and two as text, so the hook must
    // have run at least that often.
    EXPECT_GT(reads, 10);

    // Out-of-range slots are ignored.
    h.reader.SetClassCallback(RtfClass::Count, [](RtfReader&) {});
    EXPECT_FALSE(h.reader.ClassCallback(RtfClass::Count));
    EXPECT_FALSE(h.reader.ClassCallback(-1));
    h.reader.SetDestinationReader(RtfDestination::Count, [](RtfReader&) {});
    EXPECT_FALSE(h.reader.DestinationReader(RtfDestination::Count));
    // A new reader already has a destination reader for pictures, without the test setting one.
    EXPECT_TRUE(h.reader.DestinationReader(RtfDestination::Picture));
    EXPECT_FALSE(h.reader.DestinationReader(RtfDestination::Info + 1));
}

TEST(RtfReaderTest, ADestinationReaderTakesItsGroup) {
    ReaderHarness h("{\\rtf1{\\footnote note}after}");
    std::string seen;
    // The destination reader is called while \footnote is the current token, and it has to use up
    // the group itself. SkipGroup passes over "note", so only "after" reaches the text callback.
    h.reader.SetDestinationReader(56, [&seen](RtfReader& r) {
        // The text is copied first, because SkipGroup reads on and changes the current token.
        seen = r.Token().Text();
        r.SkipGroup();
    });
    const std::string& text = h.CollectText();
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(seen, "\\footnote");
    EXPECT_EQ(text, "after");
}

TEST(RtfReaderTest, MapsTextThroughTheCharacterSetInForce) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<const char*> characters;
    };
    // The bytes E9, 8E and 82 are the same letter in the three character sets. A hexadecimal
    // escape has no delimiter, so the space after \'e9 is text. In the symbol case the letter a is
    // alpha while font 1 is in force, and the end of the inner group brings back font 0, so the a
    // after it is a plain letter again.
    const Case cases[] = {
        {"ansi by default", "{\\rtf1 \\'e9 }", {"eacute", "space"}},
        {"mac", "{\\rtf1\\mac \\'8e}", {"eacute"}},
        {"pc", "{\\rtf1\\pc \\'82}", {"eacute"}},
        {"a symbol font and back",
         "{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\ftech Symbol;}}\\f0{\\f1 a}a\\f1 a\\f0 a}",
         {"alpha", "a", "alpha", "a"}},
        {"a font without a name is general",
         "{\\rtf1{\\fonttbl{\\f1\\ftech Symbol;}{\\f2;}}\\f1 a\\f2 a}",
         {"alpha", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderHarness h(c.input);
        std::vector<int32_t> minors;
        // The minor number of a text token is its standard character, the result of the mapping,
        // while major would only give back the byte.
        h.reader.SetClassCallback(RtfClass::Text,
                                  [&minors](RtfReader& r) { minors.push_back(r.Token().minor); });
        EXPECT_EQ(h.Parse(), "");
        std::vector<int32_t> expected;
        for (const char* character : c.characters) {
            expected.push_back(StandardCharacterIndex(character));
        }
        EXPECT_EQ(minors, expected);
    }
}

TEST(RtfReaderTest, ReadsEachMapFileOncePerInput) {
    // The document changes its character set five times, but each set's two maps are opened only
    // on its first use, which makes four names in all.
    const std::string document = "{\\rtf1\\mac\\ansi\\mac\\ansi\\mac x}";
    ReaderHarness h(document);
    RtfMemoryInput again(document);
    EXPECT_EQ(h.Parse(), "");
    const std::vector<std::string> once = {"mac-gen", "mac-sym", "ansi-gen", "ansi-sym"};
    EXPECT_EQ(h.opened, once);

    // A new input with a reset forgets the maps, so the second read opens the same four files in
    // the same order. The list is cleared first so that it holds the second read alone.
    h.reader.SetInput(&again);
    h.reader.ResetReaderState();
    h.opened.clear();
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(h.opened, once);
}

TEST(RtfReaderTest, MissingMapsFailTheReading) {
    struct Case {
        const char* name;
        std::string input;
        std::map<std::string, std::string> files;
        std::string message;
    };
    // A set is refused when its symbol map is missing, even if the text needs only the general
    // one, as the \mac case shows. The wording differs between the messages, "mapping file" and
    // "map file", and each case has to match its own exactly.
    const Case cases[] = {
        {"text needs ansi-gen",
         "{\\rtf1 x}",
         {},
         "Cannot find or open charset mapping file ansi-gen."},
        {"symbol text needs ansi-sym",
         "{\\rtf1{\\fonttbl{\\f1 Symbol;}}\\f1 x}",
         {{"ansi-gen", "space ' '\n"}},
         "Cannot find or open charset mapping file ansi-sym."},
        {"a set needs both its maps",
         "{\\rtf1\\mac x}",
         {{"mac-gen", "x x\n"}},
         "Cannot find or open charset map file mac-sym."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty folder the opener returns null for names that are not in `files`, so the
        // shipped maps cannot fill the gaps. Assigning `files` afterwards works because the opener
        // looks there at each call.
        ReaderHarness h(c.input, "");
        h.files = c.files;
        EXPECT_EQ(FirstLine(h.Parse()), c.message);
        EXPECT_EQ(h.reader.LastErrorSeverity(), RtfErrorSeverity::CharsetMap);
    }
}

TEST(RtfReaderTest, TheProcessReaderResetsForEachInput) {
    // This reader is shared by the whole process, so its opener is pointed at the source tree's
    // maps for this test and put back at the end.
    RtfReader& reader = TheRtfReader();
    RtfMemoryInput first("{\\rtf1{\\colortbl;\\red1;}}");
    RtfMemoryInput second("{\\rtf1}");
    reader.SetLibraryFileOpener([](const std::string& name) -> std::unique_ptr<RtfInput> {
        return RtfFileInput::Open(MapFolder() + "/" + name);
    });
    reader.SetInput(&first);
    reader.ResetReaderState();
    reader.ParseRtfDocument();
    // The lone semicolon makes the first colour and \red1; the second.
    EXPECT_EQ(reader.Colours().size(), 2u);
    reader.SetInput(&second);
    reader.ResetReaderState();
    // The reset alone clears the current token, before anything of the second input is read. The
    // colours of the first document are checked after the parse, which adds none of its own.
    EXPECT_EQ(reader.Token().tokenClass, RtfClass::None);
    reader.ParseRtfDocument();
    EXPECT_TRUE(reader.Colours().empty());
    reader.SetLibraryFileOpener(OpenReaderLibraryFile);
}

} // namespace
