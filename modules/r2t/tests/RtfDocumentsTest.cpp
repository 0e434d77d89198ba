#include "RtfReaderTesting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Documents written by other programs read to the end without a message; the words of their
// text arrive at the text callback, and their tables fill the reader's lists.
TEST(RtfDocumentsTest, ReadsDocumentsOfOtherPrograms) {
    struct Case {
        const char* file;
        std::vector<std::string> words;
        size_t fonts;
        size_t colours;
    };
    const Case cases[] = {
        {"pandoc-lists-links-table.rtf",
         {"Quarterly notes", "strong words", "second item", "Value"},
         2,
         3},
        {"pandoc-letter-footnote.rtf", {"Dear reader,", "The note."}, 2, 3},
        {"abiword-lists-links-table.rtf",
         {"Quarterly notes", "strong words", "second item", "caf\xe9"},
         5,
         3},
        {"enscript-highlighted-code.rtf",
         {"main", "comment { with braces }", "back\\slash"},
         1,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream file(SourceFolder("modules/r2t/tests/documents/") + c.file, std::ios::binary);
        ASSERT_TRUE(file);
        std::stringstream bytes;
        bytes << file.rdbuf();
        ReaderHarness h(bytes.str());
        const std::string& text = h.CollectText();
        EXPECT_EQ(h.Parse(), "");
        EXPECT_TRUE(h.warnings.empty());
        for (const std::string& word : c.words) {
            EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
        }
        EXPECT_EQ(h.reader.Fonts().size(), c.fonts);
        EXPECT_EQ(h.reader.Colours().size(), c.colours);
    }
}

} // namespace
