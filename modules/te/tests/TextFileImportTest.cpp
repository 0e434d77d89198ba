/*
 * Checks which files the text browser imports and what an import leaves behind. The first test
 * looks at the path alone; the others write real files to a temporary folder and import them
 * through the browser's item list. They then compare the editor's text, the modified state and the
 * message boxes.
 */
#include "te/TextFileImport.h"

#include "BasicTesting/TempFolder.h"
#include "TextBrowserTesting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace text_browser_testing;

TEST(TextFileImport, TheLastThreeCharactersOfTheExtensionTellTheKind) {
    // Only the last three characters count: ".xtxt" ends in "txt" and is Plain, while ".text" ends
    // in "ext" and is None. A dot in a folder's name does not count, nor does a name "txt" without
    // a dot.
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

class TextImportTest : public TextBrowserTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.Path(name).string();
        // Binary mode keeps "\r\n" as given. The temporary stream closes at the end of the
        // statement, so the file is complete before its path is returned.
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
        // The editor's own flag stays clear after an import, so the browser has to count the
        // change itself until it is applied.
        EXPECT_FALSE(Editor().IsModified());
        EXPECT_TRUE(browser.IsModified());
        EXPECT_EQ(Editor().ParagraphStyleName(), "Normal");
        browser.OnApply();
        EXPECT_FALSE(browser.IsModified());
    }
}

TEST_F(TextImportTest, OtherFilesImportNothingAndAnRtfErrorIsShown) {
    TextBrowser& browser = Open(1);
    // Two unsupported kinds and a missing file are refused without a message box; just the RTF
    // reader's failure below shows one.
    EXPECT_FALSE(browser.ItemList().ImportPath(Write("sample.text", "words")));
    EXPECT_FALSE(browser.ItemList().ImportPath(Write("sample.doc", "words")));
    EXPECT_FALSE(browser.ItemList().ImportPath(folder_.Path("missing.txt").string()));
    EXPECT_TRUE(app_.boxes.empty());
    app_.strings[10201] = "RTF Reader Error: %s";
    EXPECT_FALSE(browser.ItemList().ImportPath(Write("broken.rtf", "not rtf at all")));
    // The reader's error under the program's own heading, with a warning's sound.
    ASSERT_EQ(app_.boxes.size(), 1u);
    EXPECT_EQ(app_.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_TRUE(app_.boxes[0].text.starts_with("RTF Reader Error: RTF Translator: "))
        << app_.boxes[0].text;
    EXPECT_EQ(app_.beeps, std::vector<UT_BeepKind>{UT_BeepKind::Warning});
    // A failed import leaves the frame's text in the editor and counts as no change.
    EXPECT_EQ(EditorText(), u"見出し\nbody");
    EXPECT_FALSE(browser.IsModified());
}

} // namespace
