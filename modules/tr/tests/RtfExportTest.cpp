#include "TranslatorTesting.h"

#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "Style/ColourPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "tr/TR_RtfExporter.h"
#include "tr/TR_TextTranslatorError.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace style_runs_testing;

// What an exported document says of its styles: each style's number and colour number from
// its style-sheet entry, and the entries of the colour table after the empty first one.
struct StyleSheet {
    explicit StyleSheet(const std::string& rtf) : rtf(rtf) {
        const size_t start = rtf.find("{\\colortbl;");
        if (start == std::string::npos) {
            return;
        }
        size_t at = start + 11;
        for (size_t end; (end = rtf.find(';', at)) < rtf.find('}', at); at = end + 1) {
            colourTable.push_back(rtf.substr(at, end - at));
        }
    }
    // The words of the style's entry, up to its name.
    std::string Entry(const std::string& name) const {
        const size_t end = rtf.find(" " + name + ";}");
        if (end == std::string::npos) {
            return "";
        }
        const size_t open = rtf.rfind('{', end);
        return rtf.substr(open, end - open);
    }
    std::string Word(const std::string& name, const std::string& word) const {
        const std::string entry = Entry(name);
        const size_t at = entry.find(word);
        if (at == std::string::npos) {
            return "";
        }
        const size_t digits = at + word.size();
        return entry.substr(digits, entry.find_first_not_of("0123456789", digits) - digits);
    }
    std::string Number(const std::string& name) const {
        const std::string paragraph = Word(name, "\\s");
        return paragraph.empty() ? Word(name, "\\cs") : paragraph;
    }
    std::string ColourNumber(const std::string& name) const { return Word(name, "\\cf"); }
    std::string Colour(const std::string& name) const {
        const std::string number = ColourNumber(name);
        const size_t index = number.empty() ? 0 : std::stoul(number);
        return index >= 1 && index <= colourTable.size() ? colourTable[index - 1] : "";
    }

    std::string rtf;
    std::vector<std::string> colourTable;
};

using RtfExportTest = RtfExportFixture;

TEST_F(RtfExportTest, TextWithoutStylesGetsTheDefaultFontTable) {
    text_ = std::make_unique<Text>(u"a{b}\\c\td\ne");
    EXPECT_EQ(Export(),
              "{\\rtf1\\ansi \\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset0\\fprq2 "
              "Times New Roman;}}a\\{b\\}\\\\c\\tab d\\par\ne}");
}

TEST_F(RtfExportTest, WritesTablesParagraphHeadersAndCharacterGroups) {
    Style& body = AddStyle("Body", kParagraphCategory);
    body.SetString(style_attr::FontFace, "Serif");
    body.SetUShort(style_attr::FontFamily, 2);
    body.SetMeasure(style_attr::FontSize, 4233.672); // 12 points
    body.SetUShort(style_attr::Alignment, 1);
    body.SetMeasure(style_attr::LeftIndent, 25400.0); // one inch, 1439.9 twips
    body.SetLong(style_attr::FontWeight, 400);
    Style& strong = AddStyle("Strong", kModifierCategory);
    strong.SetString(style_attr::FontFace, "Serif");
    strong.SetUShort(style_attr::FontFamily, 4); // the same face in another family
    strong.SetLong(style_attr::FontWeight, 700);
    strong.SetLong(style_attr::Italic, 1);
    MakeText(u"abc\nd", "CBody@0 RStrong@1-1");

    const std::string rtf = Export();
    const std::string sheetBody = "{\\s1\\qc\\li1439 \\f0\\fs24 Body;}";
    const std::string sheetStrong = "{\\*\\cs2\\f1\\i\\b Strong;}";
    EXPECT_EQ(rtf.substr(0, rtf.find("{\\stylesheet")),
              "{\\rtf1\\ansi {\\fonttbl{\\f0\\froman Serif;}{\\f1\\fswiss Serif;}}");
    EXPECT_NE(rtf.find(sheetBody), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(sheetStrong), std::string::npos) << rtf;
    EXPECT_TRUE(rtf.ends_with(
        "}}\\pard\\plain \\s1\\qc\\li1439 \\f0\\fs24 a{\\cs2 \\f1\\i\\b b}c\\par\nd}"))
        << rtf;
}

TEST_F(RtfExportTest, RoundTripKeepsTextAndRuns) {
    Style& body = AddStyle("Body", kParagraphCategory);
    body.SetString(style_attr::FontFace, "Sans");
    body.SetUShort(style_attr::FontFamily, 4);
    body.SetMeasure(style_attr::FontSize, 3000.0);
    body.SetUShort(style_attr::Alignment, 3);
    body.SetMeasure(style_attr::LeftIndent, 1000.0);
    body.SetMeasure(style_attr::SpaceBefore, 2000.0);
    body.SetMeasure(style_attr::SpaceAfter, 3000.0);
    AddStyle("12Plain", kParagraphCategory); // no attributes: text after \s must not be eaten
    Style& emphasis = AddStyle("Em}{\\b;x", kModifierCategory);
    emphasis.SetLong(style_attr::Italic, 1);
    emphasis.SetLong(style_attr::Underline, 1);
    emphasis.SetLong(style_attr::StrikeThrough, 1);
    emphasis.SetLong(style_attr::FontWeight, 800);
    const std::u16string characters =
        u"Caf\u00e9 \u201cquoted\u201d \u2018x\u2019 \u2013 \u2014 \u20ac5\n"
        u"12 \u65e5\u672c\u8a9e {\\}\t\u00c5\U0001F600 end";
    MakeText(characters, "CBody@0 C12Plain@31 REm}{\\b;x@5-12 REm}{\\b;x@40-42");

    const Imported imported = Import(Export());
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_EQ(imported.Characters(), characters);
    EXPECT_EQ(imported.Runs(), "CBody@0 MEm}{\\b_x@5 E@13 C12Plain@31 MEm}{\\b_x@40");
}

// Styles coloured through the current palette: a red paragraph style, an uncoloured one, a blue
// modifier and two near-white modifiers, which are written grey and share one entry.
class RtfColourExportTest : public RtfExportTest {
protected:
    void SetUp() override {
        RtfExportTest::SetUp();
        ASSERT_TRUE(palette_.AddScheme("Print").IsOk());
        SetCurrentPalette(&palette_);
        AddStyle("Body", kParagraphCategory)
            .SetPaletteColour(style_attr::MainColour, Colour({200, 0, 0, 255}));
        AddStyle("Note", kParagraphCategory);
        AddStyle("Accent", kModifierCategory)
            .SetPaletteColour(style_attr::MainColour, Colour({0, 0, 255, 255}));
        AddStyle("Paper", kModifierCategory)
            .SetPaletteColour(style_attr::MainColour, Colour({255, 255, 255, 255}));
        AddStyle("Snow", kModifierCategory)
            .SetPaletteColour(style_attr::MainColour, Colour({201, 230, 250, 255}));
    }
    void TearDown() override {
        SetCurrentPalette(nullptr);
        RtfExportTest::TearDown();
    }
    PaletteColourRef Colour(const UT_Colour& value) {
        int32_t id = 0;
        const PaletteColour entry(value, 0.0f);
        EXPECT_TRUE(palette_.AddColour("", Palette::NoCell, Palette::NoCell, id, &entry).IsOk());
        PaletteColourRef reference;
        reference.firstId = id;
        reference.secondId = id;
        return reference;
    }

    Palette palette_{4, 4};
};

TEST_F(RtfColourExportTest, WritesTheColoursOfTheStylesAndRefersToThem) {
    MakeText(u"red\nplain.", "CBody@0 CNote@4 RAccent@1-1 RPaper@5-6 RSnow@7-7");
    const std::string rtf = Export();
    // Numbers follow the table's order of names, so they are read from the style sheet.
    const StyleSheet sheet(rtf);
    EXPECT_EQ(sheet.colourTable.size(), 3u) << rtf;
    EXPECT_EQ(sheet.Colour("Body"), "\\red200\\green0\\blue0") << rtf;
    EXPECT_EQ(sheet.Colour("Note"), "") << rtf;
    EXPECT_EQ(sheet.Colour("Accent"), "\\red0\\green0\\blue255") << rtf;
    EXPECT_EQ(sheet.Colour("Paper"), "\\red100\\green100\\blue100") << rtf;
    EXPECT_EQ(sheet.ColourNumber("Snow"), sheet.ColourNumber("Paper")) << rtf;

    const auto group = [&](const std::string& name, const std::string& text) {
        return "{\\cs" + sheet.Number(name) + " \\cf" + sheet.ColourNumber(name) + " " + text + "}";
    };
    EXPECT_TRUE(rtf.ends_with("}}\\pard\\plain \\s" + sheet.Number("Body") + "\\cf" +
                              sheet.ColourNumber("Body") + " r" + group("Accent", "e") +
                              "d\\par\n\\pard\\plain \\s" + sheet.Number("Note") + " p" +
                              group("Paper", "la") + group("Snow", "i") + "n.}"))
        << rtf;
}

TEST_F(RtfColourExportTest, ColouredTextRoundTrips) {
    const std::u16string characters = u"red text\nplain\nblue on white";
    MakeText(characters, "CBody@0 CNote@9 CBody@15 RAccent@2-6 RPaper@16-20 RSnow@23-28");
    const Imported imported = Import(Export());
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_EQ(imported.Characters(), characters);
    EXPECT_EQ(imported.Runs(), Describe(RunsOf(*text_)));
}

TEST_F(RtfColourExportTest, NoPaletteMeansNoColourTable) {
    SetCurrentPalette(nullptr);
    MakeText(u"red", "CBody@0");
    const std::string rtf = Export();
    EXPECT_EQ(rtf.find("colortbl"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\cf"), std::string::npos) << rtf;
}

// Names go out in the code page of the text: "\'hh" for its characters beyond ASCII, "\uN" and
// an escaped fallback for the rest, so no byte above 0x7F is written.
TEST_F(RtfExportTest, NamesAreWrittenInTheCodePageOfTheText) {
    Style& body = AddStyle("\u00dcberschrift", kParagraphCategory);
    body.SetString(style_attr::FontFace, "Gar\u00e9mond \u660e\u671d \U0001F600");
    AddStyle("\u5f37\u8abf\U0001F600", kModifierCategory).SetLong(style_attr::Italic, 1);
    MakeText(u"text", "C\u00dcberschrift@0 R\u5f37\u8abf\U0001F600@1-3");
    const std::string rtf = Export();
    EXPECT_NE(rtf.find("{\\f0\\fnil Gar\\'e9mond \\u26126\\'3f\\u26397\\'3f "
                       "\\u-10179\\'3f\\u-8704\\'3f;}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\s1\\f0 \\'dcberschrift;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\cs2\\i \\u24375\\'3f\\u-30017\\'3f\\u-10179\\'3f\\u-8704\\'3f;}"),
              std::string::npos)
        << rtf;
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));

    // Our reader reads names through both escapes, so every name finds its style again.
    const Imported imported = Import(rtf);
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_EQ(imported.Runs(), "C\u00dcberschrift@0 M\u5f37\u8abf\U0001F600@1");
}

// Control characters other than tab and line feed are left out, so our reader, which refuses
// them in text, reads every export back.
TEST_F(RtfExportTest, ControlCharactersAreLeftOut) {
    std::u16string characters = u"a";
    for (char16_t c = 1; c < 0x20; ++c) {
        characters += c;
    }
    characters += u"\u007f\u0080\u009fb";
    MakeText(characters, "");
    const std::string rtf = Export();
    EXPECT_TRUE(rtf.ends_with("}a\\tab \\par\n\\u128\\'3f\\u159\\'3fb}")) << rtf;
    const Imported imported = Import(rtf);
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_EQ(imported.Characters(), u"a\t\n\u0080\u009fb");
}

// A style without a name has no entry to stand in (readers refuse an entry without one), and a
// name of spaces reads back as none: the text reads back without either.
TEST_F(RtfExportTest, StylesWithoutNamesReadBackWithout) {
    AddStyle("", kParagraphCategory).SetLong(style_attr::Italic, 1);
    AddStyle("  ", kModifierCategory);
    AddStyle("Body", kParagraphCategory);
    MakeText(u"ab\ncd", "C@0 CBody@3");
    RunsOf(*text_).AddModifierReference(TextRange(text_->PositionAt(0), text_->PositionAt(1)),
                                        "  ");
    const Imported imported = Import(Export());
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_EQ(imported.Characters(), u"ab\ncd");
    EXPECT_EQ(imported.Runs(), "CBody@3");
}

// A weight too light for bold writes no word, and so no space of its own: behind another word
// that space would read back as a character of the text.
TEST_F(RtfExportTest, LightWeightAddsNoSpaceToTheText) {
    Style& body = AddStyle("Body", kParagraphCategory);
    body.SetUShort(style_attr::Alignment, 0);
    body.SetLong(style_attr::FontWeight, 400);
    AddStyle("Light", kModifierCategory).SetLong(style_attr::FontWeight, 400);
    AddStyle("Plain", kParagraphCategory).SetLong(style_attr::FontWeight, 400);
    MakeText(u"ab\ncd", "CBody@0 RLight@1-1 CPlain@3");

    const std::string rtf = Export();
    EXPECT_NE(rtf.find("\\pard\\plain \\s2\\ql a{\\cs3 b}\\par\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\pard\\plain \\s1 cd"), std::string::npos) << rtf;
    const Imported imported = Import(rtf);
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    EXPECT_EQ(imported.Characters(), u"ab\ncd");
}

TEST_F(RtfExportTest, FailedStreamIsReported) {
    MakeText(u"text", "");
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(TR_RtfWriter().Write(*text_, out),
              TR_TextTranslatorError(TR_TextTranslatorError::OutputFailed));
}

// Another program reads our output without complaint and sees the same text.
TEST_F(RtfExportTest, AnotherReaderSeesTheSameText) {
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pandoc is not installed";
    }
    Style& body = AddStyle("Body", kParagraphCategory);
    body.SetMeasure(style_attr::FontSize, 3000.0);
    body.SetString(style_attr::FontFace, "Gar\u00e9mond \u660e\u671d");
    Style& em = AddStyle("Em", kModifierCategory);
    em.SetLong(style_attr::Italic, 1);
    ColourPair green; // a colour of its own: no palette is current here
    green.colours.first = UT_Colour(0, 128, 0, 255);
    em.SetColourPair(style_attr::FallbackColour, green);
    MakeText(u"Caf\u00e9 \u201cq\u201d \u2013 \u20ac \u65e5\u672c {x}\\y\nsecond",
             "CBody@0 REm@2-6");
    const std::string folder = ::testing::TempDir();
    const std::string rtfPath = folder + "/export.rtf";
    const std::string textPath = folder + "/export.txt";
    const std::string errorPath = folder + "/export.err";
    const std::string rtf = Export();
    ASSERT_NE(rtf.find("\\colortbl"), std::string::npos) << rtf;
    ASSERT_NE(rtf.find("Gar\\'e9mond \\u26126\\'3f"), std::string::npos) << rtf;
    std::ofstream(rtfPath, std::ios::binary) << rtf;
    const std::string command = "pandoc -f rtf -t plain --wrap=none -o '" + textPath + "' '" +
                                rtfPath + "' 2>'" + errorPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream errors(errorPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}), "");
    std::ifstream plain(textPath, std::ios::binary);
    std::string seen(std::istreambuf_iterator<char>(plain), {});
    EXPECT_EQ(seen, "Caf\u00e9 \u201cq\u201d \u2013 \u20ac \u65e5\u672c {x}\\y\n\nsecond\n");
}

// Each run is read back on the letters it covers, by our reader and by another: no letter of a
// run is left out of its group and no space after it is taken in, also for a run that reaches
// the end of the text.
TEST_F(RtfExportTest, RunsReadBackOnTheirOwnLetters) {
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pandoc is not installed";
    }
    AddStyle("Body", kParagraphCategory);
    AddStyle("Strong", kModifierCategory).SetLong(style_attr::FontWeight, 700);
    AddStyle("Em", kModifierCategory).SetLong(style_attr::Italic, 1);
    MakeText(u"strong and a\nlast word", "CBody@0 RStrong@0-5 REm@11-11 RStrong@18-21");
    const std::string rtf = Export();

    const Imported ours = Import(rtf);
    ASSERT_TRUE(ours.status.IsOk()) << ours.message;
    EXPECT_EQ(ours.Runs(), Describe(RunsOf(*text_)));
    EXPECT_EQ(ours.Runs(), "CBody@0 MStrong@0 E@6 MEm@11 E@12 MStrong@18");

    const std::string folder = ::testing::TempDir();
    const std::string rtfPath = folder + "/runs.rtf";
    const std::string htmlPath = folder + "/runs.html";
    std::ofstream(rtfPath, std::ios::binary) << rtf;
    const std::string command =
        "pandoc -f rtf -t html --wrap=none -o '" + htmlPath + "' '" + rtfPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream html(htmlPath, std::ios::binary);
    const std::string seen(std::istreambuf_iterator<char>(html), {});
    EXPECT_NE(seen.find("<strong>strong</strong> and <em>a</em>"), std::string::npos) << seen;
    EXPECT_NE(seen.find("last <strong>word</strong>"), std::string::npos) << seen;
}

} // namespace
