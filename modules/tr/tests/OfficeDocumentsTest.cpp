#include "TranslatorTesting.h"

#include "Style/StyleAttributeIds.h"
#include "Utility/UT_Utf8.h"

#include <cstdlib>
#include <fstream>
#include <string>

// Documents exchanged with an office suite, both ways. Its documents and its readings of ours
// are kept in office/ and made again by office/make-fixtures.sh.

namespace {

std::string OfficeFile(const std::string& name) {
    const char* top = std::getenv("QM_SOURCE_DIR");
    std::ifstream file(std::string(top != nullptr ? top : ".") + "/modules/tr/tests/office/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), {}};
}

// The office suite's export of office-report.fodt: its program name, page styles, list table,
// numbered headings and a hyperlink field do not enter the text; its style names do.
class OfficeDocumentsTest : public TranslatorFixture {};

TEST_F(OfficeDocumentsTest, OfficeDocumentImportsWithItsTextAndStyles) {
    const Imported imported = Import(OfficeFile("office-report.rtf"));
    ASSERT_TRUE(imported.status.IsOk()) << imported.message;
    // Each paragraph ends with a mark, the last one too.
    EXPECT_EQ(imported.Characters(),
              u"Quarterly notes\n"
              u"Results\n"
              u"Sales rose by 12 % in the third quarter.\n"
              u"Caf\u00e9 prices: 3\u20ac \u2013 \u201cfair\u201d \u2014 see the price list for "
              u"more.\n"
              u"Outlook\n"
              u"Tabs\tand {braces} and back\\slash; \u65e5\u672c end.\n");
    // Every paragraph names its style again.
    EXPECT_EQ(imported.Runs(), "CReport Title@0 CReport Heading@16 CReport Body@24 MFigure@38 "
                               "E@42 MKey Term@50 E@63 CReport Body@65 CReport Heading@121 "
                               "CReport Body@129");
}

class OfficeReadingTest : public RtfExportFixture {
protected:
    void SetUp() override {
        RtfExportFixture::SetUp();
        AddStyle("StoryTitle", kParagraphCategory).SetLong(style_attr::FontWeight, 700);
        AddStyle("StoryBody", kParagraphCategory).SetUShort(style_attr::Alignment, 3);
        AddStyle("StoryNote", kParagraphCategory).SetLong(style_attr::Italic, 1);
        AddStyle("Aside", kModifierCategory).SetLong(style_attr::Italic, 1);
        AddStyle("Loud", kModifierCategory).SetLong(style_attr::FontWeight, 700);
        MakeText(u"Field notes\n"
                 u"The caf\u00e9 costs 3\u20ac \u2013 \u201cfair\u201d.\n"
                 u"Tabs\tand {braces} and back\\slash \u65e5\u672c end.",
                 "CStoryTitle@0 CStoryBody@12 RAside@16-19 RLoud@33-36 CStoryNote@40 "
                 "RAside@73-74");
    }
};

// Our export of a styled text, as the office suite reads it: the text it shows and, in its own
// export, the same paragraph and character styles over the same characters.
TEST_F(OfficeReadingTest, OfficeReadsOurTextAndStyles) {
    const std::string rtf = Export();
    if (const char* folder = std::getenv("QM_OFFICE_FIXTURES_OUT")) {
        std::ofstream(std::string(folder) + "/ours.rtf", std::ios::binary) << rtf;
    }
    ASSERT_EQ(rtf, OfficeFile("ours.rtf"))
        << "the export changed: make the office fixtures again with office/make-fixtures.sh";

    const std::u16string characters = text_->ToString();
    EXPECT_EQ(OfficeFile("ours-by-office.txt"), UT_Utf8FromUtf16(characters) + "\n");

    const Imported reread = Import(OfficeFile("ours-by-office.rtf"));
    ASSERT_TRUE(reread.status.IsOk()) << reread.message;
    EXPECT_EQ(reread.Characters(), characters + u"\n");
    EXPECT_EQ(reread.Runs(), style_runs_testing::Describe(style_runs_testing::RunsOf(*text_)));
}

} // namespace
