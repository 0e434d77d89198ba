#include "TranslatorTesting.h"

#include "r2t/RtfReader.h"
#include "tr/TR_TextTranslatorError.h"

namespace {

struct ImportCase {
    const char* name;
    std::string rtf;
    std::u16string text;
    std::string runs;
};

class ImportRtfTextTest : public TranslatorFixture,
                          public ::testing::WithParamInterface<ImportCase> {};

const std::string kSheet = R"({\stylesheet{\s0 Normal;}{\s2 Heading;}{\*\cs5 Emphasis;}})";

const ImportCase kImportCases[] = {
    {"Paragraphs", R"({\rtf1\ansi one\par two})", u"one\ntwo", ""},
    {"ParagraphStyles", "{\\rtf1\\ansi" + kSheet + R"(\pard\s2 Head\par\pard Body})", u"Head\nBody",
     "CHeading@0 CNormal@5"},
    {"FirstCharacterTakesStyleZero", "{\\rtf1\\ansi" + kSheet + "ab}", u"ab", "CNormal@0"},
    {"CharacterStyleGroup", "{\\rtf1\\ansi" + kSheet + R"(\pard\s7 x{\cs5 abc}y})", u"xabcy",
     "MEmphasis@1 E@4"},
    {"EmptyCharacterStyleGroup", "{\\rtf1\\ansi" + kSheet + R"(\s7 x{\cs5 }y})", u"xy", ""},
    // A run reaching the end of the text has no end: it keeps its last character.
    {"CharacterStyleGroupAtEnd", "{\\rtf1\\ansi" + kSheet + R"(\s7 ab{\cs5 cd}})", u"abcd",
     "MEmphasis@2"},
    {"UnknownStylesAddNothing", R"({\rtf1\ansi{\stylesheet{\s0 Normal;}}\s4 a{\cs9 b}})", u"ab",
     ""},
    {"HexEscapes", R"({\rtf1\ansi caf\'e9 \'80 \'93q\'94})", u"caf\u00e9 \u20ac \u201cq\u201d", ""},
    {"Unicode", R"({\rtf1\ansi \u8364?\u-3913?{\uc2\u26085 ab}c})", u"\u20ac\uf0b7\u65e5c", ""},
    {"UnicodeWithoutFallback", R"({\rtf1\ansi\uc0 \u1488\u1489 x})", u"\u05d0\u05d1x", ""},
    {"SpecialWords",
     R"({\rtf1\ansi a\tab b\line c\~d\emdash\endash\lquote\rquote\ldblquote)"
     R"(\rdblquote\bullet\column e})",
     u"a\tb\nc d\u2014\u2013\u2018\u2019\u201c\u201d\u2022e", ""},
    {"SkippedDestinations",
     R"({\rtf1\ansi{\header head}a{\footnote note}b{\headerl left}{\pntext 1.\tab}c})", u"ableftc",
     ""},
    // Optional destinations the import does not know are skipped whole; the tables the reader
    // reads, a field's result and a starred word that is no destination are still read.
    {"OptionalDestinations",
     R"({\rtf1\ansi{\*\generator Office 7.4;}{\*\pgdsctbl{\pgdsc0\pgdscuse451 Default Page )"
     R"(Style;}}{\*\bkmkstart b}a{\*\stylesheet{\s3 Quote;}}\s3 b{\*\fldrslt c}{\*\cs3 d}e})",
     u"abcde", "CQuote@1 MQuote@3 E@4"},
    // A field reads as its result: a hyperlink's address is not text.
    {"Fields",
     R"({\rtf1\ansi{\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt {\ul link}}} )"
     R"({\field{\fldinst PAGE}{\fldrslt 7}}})",
     u"link 7", ""},
    // The list number an office suite writes before a numbered heading, with a "\pard" of its
    // own inside, neither enters the text nor ends the heading's style.
    {"ListText",
     "{\\rtf1\\ansi" + kSheet + R"(\pard\plain\s2{\listtext\pard\plain 1.\tab}Head\par\pard Body})",
     u"Head\nBody", "CHeading@0 CNormal@5"},
    // Paragraph state belongs to the group it is set in.
    {"ParagraphStyleEndsWithItsGroup",
     "{\\rtf1\\ansi" + kSheet + R"(\pard\s2 a{\pard b}c{\s0 d\par}e})", u"abcd\ne",
     "CHeading@0 CNormal@1 CHeading@2 CNormal@3 CHeading@5"},
    {"EscapedCharacters", R"({\rtf1\ansi \{\}\\})", u"{}\\", ""},
};

TEST_P(ImportRtfTextTest, BuildsTextAndRuns) {
    const ImportCase& c = GetParam();
    const Imported imported = Import(c.rtf);
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_TRUE(imported.message.empty());
    EXPECT_EQ(imported.Characters(), c.text);
    EXPECT_EQ(imported.Runs(), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Documents, ImportRtfTextTest, ::testing::ValuesIn(kImportCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ImportRtfTextErrorTest : public TranslatorFixture {};

TEST_F(ImportRtfTextErrorTest, ErrorsGiveNoTextAndAMessage) {
    const std::string nested = "{\\rtf1\\ansi " + std::string(kRtfMaxGroupDepth, '{') + "x" +
                               std::string(kRtfMaxGroupDepth + 1, '}');
    for (const std::string& rtf : {nested, std::string("plain text"), std::string("")}) {
        const Imported imported = Import(rtf);
        EXPECT_EQ(imported.status, TR_TextTranslatorError(TR_TextTranslatorError::ReadFailed))
            << rtf;
        EXPECT_EQ(imported.text, nullptr);
        EXPECT_TRUE(imported.message.starts_with("RTF Translator: ")) << imported.message;
    }
}

// Words that open a reading of their own, over and over in one group, read one after the other
// rather than each inside the last.
class ImportRtfTextDepthTest : public TranslatorFixture {};

TEST_F(ImportRtfTextDepthTest, RepeatedWordsDoNotNest) {
    std::string marks = "{\\rtf1\\ansi{\\stylesheet{\\*\\cs1 A;}{\\*\\cs2 B;}}{";
    std::string styles = marks;
    for (int i = 0; i < 30000; ++i) {
        marks += "\\*";
        styles += "\\cs1 a";
    }
    const Imported starred = Import(marks + "\\cs2 x}y}");
    ASSERT_TRUE(starred.status.IsOk()) << starred.message;
    EXPECT_EQ(starred.Characters(), u"xy");
    EXPECT_EQ(starred.Runs(), "MB@0 E@1");
    // A later character style in the same group takes over from the earlier one.
    const Imported restyled = Import(styles + "\\cs2 b}c}");
    ASSERT_TRUE(restyled.status.IsOk()) << restyled.message;
    EXPECT_EQ(restyled.Characters().size(), 30002u);
    EXPECT_TRUE(restyled.Runs().ends_with("MA@29999 E@30000 MB@30000 E@30001"));
}

// Other writers put text some dozens of groups down (a field in a table cell in a shape): it
// imports as it would at the top, its styles with it, up to the deepest nesting read.
TEST_F(ImportRtfTextDepthTest, DeeplyNestedGroupsImportAsAtTheTop) {
    const auto document = [](int groups) {
        return "{\\rtf1\\ansi" + kSheet + "\\pard\\s2 " + std::string(groups, '{') + "a{\\cs5 b}c" +
               std::string(groups, '}') + "\\par\\pard d}";
    };
    const Imported top = Import(document(0));
    ASSERT_TRUE(top.status.IsOk()) << top.message;
    ASSERT_EQ(top.Characters(), u"abc\nd");
    // The character style's group is one deeper than the groups around it.
    for (const int groups : {40, kRtfMaxGroupDepth - 2}) {
        SCOPED_TRACE(groups);
        const Imported deep = Import(document(groups));
        ASSERT_TRUE(deep.status.IsOk()) << deep.message;
        EXPECT_EQ(deep.Characters(), top.Characters());
        EXPECT_EQ(deep.Runs(), top.Runs());
    }
}

// A library folder without the character-set maps (a user's home path that has none) does not
// stop an import: the maps that ship with the program are read instead.
TEST_F(ImportRtfTextErrorTest, MapsMissingFromTheLibraryFolderComeWithTheProgram) {
    SetReaderLibraryFolder("/nonexistent");
    const Imported imported = Import(R"({\rtf1\ansi text})");
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    ASSERT_NE(imported.text, nullptr);
    EXPECT_EQ(imported.Characters(), u"text");
}

} // namespace
