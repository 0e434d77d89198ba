#include "te/TextFileImport.h"

#include "BasicTesting/TempFolder.h"
#include "TextBrowserTesting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace text_browser_testing;

TEST(TextFileImport, TheLastThreeCharactersOfTheExtensionTellTheKind) {
    const std::pair<const char*, TextFileKind> cases[] = {
        {"/a/notes.txt", TextFileKind::Plain}, {"/a/NOTES.TXT", TextFileKind::Plain},
        {"/a/b.rtf", TextFileKind::Rtf},       {"/a/b.Rtf", TextFileKind::Rtf},
        {"/a/b.text", TextFileKind::None},     {"/a/b.doc", TextFileKind::None},
        {"/a/b.xtxt", TextFileKind::Plain},    {"/a.txt/readme", TextFileKind::None},
        {"/a/txt", TextFileKind::None},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KindOfTextFile(path), kind);
    }
}

TEST(TextFileImport, PlainTextIsDecodedWhole) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"plain", u"plain"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"日本語"},
        {"\xEF\xBB\xBF\xE6\x97\xA5 x", u"日 x"},
        {std::string("\xFF\xFE\xE5\x65\x2C\x67\x0A\x00", 8), u"日本\n"},
        {std::string("\xFE\xFF\x65\xE5\x67\x2C\x00", 7), u"日本"},
        // Not UTF-8: the bytes are Windows-1252, typographic quotes and all.
        {"\x93"
         "caf\xE9\x94",
         u"\u201Ccaf\u00E9\u201D"},
        {"", u""},
    };
    for (const auto& [bytes, chars] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(DecodeTextFile(bytes), chars);
    }
}

class TextImportTest : public TextBrowserTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.Path(name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    test_support::TempFolder folder_{"qm-text-import"};
};

TEST_F(TextImportTest, TextAndRtfFilesImportInTheFramesStylesAndCountAsAChange) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string chars;
    };
    const Case cases[] = {
        {"sample.txt", "\xE6\x97\xA5\xE6\x9C\xAC\r\nsecond", u"日本\nsecond"},
        {"SAMPLE.TXT", "one", u"one"},
        {"sample.rtf", "{\\rtf1\\ansi caf\\'e9\\par \\u26085?x}", u"café\n日x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBrowser& browser = Open(1);
        ASSERT_TRUE(browser.ItemList().ImportPath(Write(c.name, c.bytes)));
        EXPECT_EQ(EditorText(), c.chars);
        EXPECT_FALSE(Editor().IsModified());
        EXPECT_TRUE(browser.IsModified());
        EXPECT_EQ(Editor().ParagraphStyleName(), "Normal");
        browser.OnApply();
        EXPECT_FALSE(browser.IsModified());
    }
}

TEST_F(TextImportTest, OtherFilesImportNothingAndAnRtfErrorIsShown) {
    TextBrowser& browser = Open(1);
    EXPECT_FALSE(browser.ItemList().ImportPath(Write("sample.text", "words")));
    EXPECT_FALSE(browser.ItemList().ImportPath(Write("sample.doc", "words")));
    EXPECT_FALSE(browser.ItemList().ImportPath(folder_.Path("missing.txt").string()));
    EXPECT_TRUE(app_.boxes.empty());
    EXPECT_FALSE(browser.ItemList().ImportPath(Write("broken.rtf", "not rtf at all")));
    ASSERT_EQ(app_.boxes.size(), 1u);
    EXPECT_EQ(app_.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_TRUE(app_.boxes[0].text.starts_with("RTF Translator: ")) << app_.boxes[0].text;
    EXPECT_EQ(EditorText(), u"見出し\nbody");
    EXPECT_FALSE(browser.IsModified());
}

} // namespace
