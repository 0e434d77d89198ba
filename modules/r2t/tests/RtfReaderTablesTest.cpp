/*
 * Checks what the RTF reader keeps from a document's font table, colour table and style sheet. The
 * tests parse a short document through a ReaderHarness and then look at the stored entries, either
 * in the reader's lists or by number. The lists run from the entry read last back to the first, so
 * expected values stand in reverse document order. The last test turns to groups that must leave
 * nothing in the text.
 */
#include "RtfReaderTesting.h"

#include "r2t/ControlWordTable.h"

#include <gtest/gtest.h>

namespace {

// A comparable copy of one font entry. Fonts() and the expected lists fill it by position, so the
// order of the fields must stay in step with both.
struct FontView {
    std::u16string name;
    int32_t number, family, charset, pitch, type, codePage;
    friend bool operator==(const FontView&, const FontView&) = default;
};

std::vector<FontView> Fonts(const RtfReader& reader) {
    std::vector<FontView> fonts;
    for (const RtfFontEntry& f : reader.Fonts()) {
        fonts.push_back({f.name.value_or(u"<none>"), f.number, f.family, f.charset, f.pitch, f.type,
                         f.codePage});
    }
    return fonts;
}

// The same two fonts are written with a brace pair around each entry, with no inner braces, and
// with line feeds between braced entries. Here \froman gives family 1 and \fswiss family 2.
TEST(RtfReaderTablesTest, FontTablesOfBothFormsGiveTheSameEntries) {
    const std::vector<FontView> expected = {{u"Helvetica", 1, 2, 0, 0, 0, 0},
                                            {u"Times Roman", 0, 1, 0, 0, 0, 0}};
    for (const char* input : {"{\\rtf1{\\fonttbl{\\f0\\froman Times Roman;}{\\f1\\fswiss "
                              "Helvetica;}}}",
                              "{\\rtf1{\\fonttbl\\f0\\froman Times Roman;\\f1\\fswiss "
                              "Helvetica;}}",
                              "{\\rtf1{\\fonttbl\n{\\f0\\froman Times Roman;}\n{\\f1\\fswiss "
                              "Helvetica;}\n}}"}) {
        SCOPED_TRACE(input);
        ReaderHarness h(input);
        EXPECT_EQ(h.Parse(), "");
        EXPECT_EQ(Fonts(h.reader), expected);
        EXPECT_TRUE(h.warnings.empty());
    }
}

// Input that ends inside the table is no error, and the entry already finished by its semicolon
// stays findable.
TEST(RtfReaderTablesTest, AFontTableCutShortEnds) {
    for (const char* input : {"{\\rtf1{\\fonttbl\\f0 A;", "{\\rtf1{\\fonttbl\\f0 A;\\f1 B"}) {
        SCOPED_TRACE(input);
        ReaderHarness h(input);
        EXPECT_EQ(h.Parse(), "");
        ASSERT_NE(h.reader.FindFontEntry(0), nullptr);
        EXPECT_EQ(h.reader.FindFontEntry(0)->name, u"A");
    }
}

// The name of font 3 comes in two pieces, "Wing" and "dings", joined across the skipped \falt
// group. Font 4 has only a semicolon after its words, so it has no name at all.
TEST(RtfReaderTablesTest, FontEntriesKeepTheirAttributes) {
    ReaderHarness h("{\\rtf1{\\fonttbl{\\f3\\fnil\\fcharset2\\fprq2\\cpg1252\\fttruetype1"
                    "{\\*\\panose 0}\\b\\keep Wing{\\*\\falt W}dings;}"
                    "{\\f4\\fbidi\\ftnil7 ;}}}");
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(Fonts(h.reader), (std::vector<FontView>{{u"<none>", 4, 7, 0, 0, 7, 0},
                                                      {u"Wingdings", 3, 0, 2, 2, 1, 1252}}));
    // Character attributes are passed over silently; other words are warned about.
    EXPECT_EQ(h.warnings, std::vector<std::string>{"ReadFontTbl: unknown token \"\\keep\"\n"});
    EXPECT_EQ(h.reader.FindFontEntry(3)->name, u"Wingdings");
    // The number -1 asks for the entry read last, here font 4, while a number that no entry has
    // gives null.
    EXPECT_EQ(h.reader.FindFontEntry(-1)->number, 4);
    EXPECT_EQ(h.reader.FindFontEntry(5), nullptr);
}

// A semicolon closes an entry, so the one right after \colortbl makes colour 0 with no components
// set. A component that is not written stays -1: \blue9 alone gives -1, -1, 9 for colour 2.
TEST(RtfReaderTablesTest, ReadsTheColourTable) {
    ReaderHarness h("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\n\\blue9;}x}");
    // This installs the text callback, so it has to come before Parse. The reference then shows
    // what the parse gathered.
    const std::string& text = h.CollectText();
    EXPECT_EQ(h.Parse(), "");
    ASSERT_EQ(h.reader.Colours().size(), 3u);
    const RtfColourEntry& blue = h.reader.Colours()[0];
    const RtfColourEntry& red = h.reader.Colours()[1];
    const RtfColourEntry& none = h.reader.Colours()[2];
    EXPECT_EQ((std::array{none.index, none.red, none.green, none.blue}),
              (std::array{0, -1, -1, -1}));
    EXPECT_EQ((std::array{red.index, red.red, red.green, red.blue}), (std::array{1, 255, 0, 0}));
    EXPECT_EQ((std::array{blue.index, blue.red, blue.green, blue.blue}),
              (std::array{2, -1, -1, 9}));
    EXPECT_EQ(text, "x");
}

// Covers a paragraph style with no number, a numbered one, a character style and a section style.
// The unnumbered Normal becomes style 0.
TEST(RtfReaderTablesTest, ReadsTheStyleSheet) {
    ReaderHarness h("{\\rtf1{\\stylesheet{\\ql\\fs20 Normal;}"
                    "{\\s1\\sbasedon0\\snext0\\b\\fs28 {\\*\\keycode \\shift}  Heading 1;}"
                    "{\\*\\cs10\\additive\\i Emphasis;}"
                    "{\\ds2 Section;}}}");
    EXPECT_EQ(h.Parse(), "");
    ASSERT_EQ(h.reader.Styles().size(), 4u);

    const RtfStyleEntry* normal = h.reader.FindStyleEntry(0);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->name, u"Normal");
    EXPECT_EQ(normal->kind, RtfStyleKind::Paragraph);
    // Without \snext a style is followed by itself, so Normal gives 0 here and Emphasis gives 10
    // below.
    EXPECT_EQ(normal->next, 0);
    EXPECT_EQ(normal->basedOn, RtfStyleEntry::kNoBase);
    ASSERT_EQ(normal->elements.size(), 2u);
    EXPECT_EQ(normal->elements[1].text, "\\fs20");
    EXPECT_EQ(normal->elements[1].major, RtfMajor::CharacterAttribute);
    EXPECT_EQ(normal->elements[1].param, 20);

    const RtfStyleEntry* heading = h.reader.FindStyleEntry(1);
    ASSERT_NE(heading, nullptr);
    // The \keycode group and the two spaces after it leave no trace in the name.
    EXPECT_EQ(heading->name, u"Heading 1");
    EXPECT_EQ(heading->basedOn, 0);
    EXPECT_EQ(heading->next, 0);
    EXPECT_FALSE(heading->additive);
    // \s1, \sbasedon0 and \snext0 go into fields of the entry, which leaves \b and \fs28 as its
    // elements.
    ASSERT_EQ(heading->elements.size(), 2u);
    EXPECT_EQ(heading->elements[0].text, "\\b");

    const RtfStyleEntry* emphasis = h.reader.FindStyleEntry(10);
    ASSERT_NE(emphasis, nullptr);
    EXPECT_EQ(emphasis->kind, RtfStyleKind::Character);
    EXPECT_TRUE(emphasis->additive);
    EXPECT_EQ(emphasis->next, 10);

    EXPECT_EQ(h.reader.FindStyleEntry(2)->kind, RtfStyleKind::Section);
    EXPECT_EQ(h.reader.FindStyleEntry(-1)->name, u"Section");
}

// The name is matched by its beginning and by case: "Normal Indent" passes, while "Standar" is too
// short and "normal" has the wrong first letter.
TEST(RtfReaderTablesTest, StylesNamedNormalOrStandardNeedNoNumber) {
    struct Case {
        const char* name;
        bool fails;
    };
    const Case cases[] = {{"Normal", false}, {"Normal Indent", false}, {"Standard", false},
                          {"Standar", true}, {"normal", true},         {"Body", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderHarness h(std::string("{\\rtf1{\\stylesheet{\\ql ") + c.name + ";}}}");
        const std::string message = h.Parse();
        if (c.fails) {
            EXPECT_EQ(FirstLine(message), "ReadStyleSheet: missing style number");
        } else {
            EXPECT_EQ(message, "");
            EXPECT_EQ(h.reader.FindStyleEntry(0)->name, Chars(c.name));
        }
    }
}

// Names are characters: bytes in the code page, and "\uN" with the "\ucN" fallback characters
// after it skipped, so a name outside the code page survives.
TEST(RtfReaderTablesTest, NamesReadThroughUnicodeAndHexCharacters) {
    struct Case {
        const char* name;
        const char* written;
        std::u16string read;
    };
    const Case cases[] = {
        {"code page bytes", "Caf\\'e9 \\'80", u"Caf\u00e9 \u20ac"},
        {"starting with \\u", "\\u1047\\'3f\\u1072?g", u"\u0417\u0430g"},
        {"negative: counted from 65536", "A\\u-3\\'3fB", u"A\ufffdB"},
        {"surrogate pair", "\\u-10179?\\u-8704?", u"\U0001F600"},
        {"\\uc2 in the name", "\\uc2 \\u960 pi.\\u8364 EU", u"\u03c0.\u20ac"},
        {"\\uc0 of the document", "\\u960 ?", u"\u03c0?"},
        {"a ; is never a fallback", "x\\u960", u"x\u03c0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document = std::string(c.name).ends_with("document") ? "\\uc0" : "";
        // Each name is read once as a font and once as a style, so just one of the two lookups
        // below finds an entry.
        for (const std::string& tables : {"{\\fonttbl{\\f0 " + std::string(c.written) + ";}}",
                                          "{\\stylesheet{\\s0 " + std::string(c.written) + ";}}"}) {
            ReaderHarness h("{\\rtf1" + document + tables + "}");
            EXPECT_EQ(h.Parse(), "");
            const RtfFontEntry* font = h.reader.FindFontEntry(0);
            const RtfStyleEntry* style = h.reader.FindStyleEntry(0);
            EXPECT_EQ(font != nullptr ? font->name : style->name, c.read);
        }
    }
}

TEST(RtfReaderTablesTest, NamesAreCutToTheBuffer) {
    const std::string longName(3000, 'n');
    // A name keeps at most kRtfBufferSize - 1 characters and the rest is dropped without an error.
    // The 3000 letters must exceed that for the cut to happen.
    const std::u16string kept(kRtfBufferSize - 1, u'n');
    ReaderHarness h("{\\rtf1{\\fonttbl{\\f0 " + longName + ";}}{\\stylesheet{\\s0 " + longName +
                    ";}}}");
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(h.reader.FindFontEntry(0)->name, kept);
    EXPECT_EQ(h.reader.FindStyleEntry(0)->name, kept);
}

TEST(RtfReaderTablesTest, SkipsPicturesAndObjectsWithBinaryData) {
    // \bin3 takes the three braces after its delimiting space as data. Were they read as groups,
    // the brace after 0102 would not close the picture, and "b" and "c" would be lost with it.
    ReaderHarness h("{\\rtf1 a{\\pict\\wmetafile8\\bin3 {{{0102}b{\\object{\\objdata 99}}c}");
    const std::string& text = h.CollectText();
    EXPECT_EQ(h.Parse(), "");
    EXPECT_EQ(text, "abc");
}

} // namespace
