#include "TranslatorTesting.h"

#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "tr/TR_RtfExporter.h"
#include "tr/TR_TextTranslatorError.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace style_runs_testing;

class RtfExportTest : public TranslatorFixture {
protected:
    Style& AddStyle(const std::string& name, std::string_view category) {
        Style& style = *table_.Styles().Insert(std::make_unique<Style>(name, &table_, ""));
        style.AddCategory(category);
        return style;
    }
    Text& MakeText(const std::u16string& characters, const std::string& runs) {
        text_ = std::make_unique<Text>(characters);
        RunsOf(*text_).SetTable(&table_);
        AddRuns(*text_, runs);
        return *text_;
    }
    std::string Export() {
        std::ostringstream out;
        EXPECT_TRUE(TR_RtfWriter().Write(*text_, out).IsOk());
        return out.str();
    }

    StyleTable table_;
    std::unique_ptr<Text> text_;
};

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
    MakeText(u"abc\nd", "CBody@0 RStrong@1-2");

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
    EXPECT_EQ(imported.Runs(), "CBody@0 MEm}{\\b_x@5 E@12 C12Plain@31 MEm}{\\b_x@40 E@42");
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
    AddStyle("Body", kParagraphCategory).SetMeasure(style_attr::FontSize, 3000.0);
    AddStyle("Em", kModifierCategory).SetLong(style_attr::Italic, 1);
    MakeText(u"Caf\u00e9 \u201cq\u201d \u2013 \u20ac \u65e5\u672c {x}\\y\nsecond",
             "CBody@0 REm@2-6");
    const std::string folder = ::testing::TempDir();
    const std::string rtfPath = folder + "/export.rtf";
    const std::string textPath = folder + "/export.txt";
    const std::string errorPath = folder + "/export.err";
    std::ofstream(rtfPath, std::ios::binary) << Export();
    const std::string command = "pandoc -f rtf -t plain --wrap=none -o '" + textPath + "' '" +
                                rtfPath + "' 2>'" + errorPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream errors(errorPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}), "");
    std::ifstream plain(textPath, std::ios::binary);
    std::string seen(std::istreambuf_iterator<char>(plain), {});
    EXPECT_EQ(seen, "Caf\u00e9 \u201cq\u201d \u2013 \u20ac \u65e5\u672c {x}\\y\n\nsecond\n");
}

} // namespace
