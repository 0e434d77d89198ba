// Engine documents: their headers, the prologue and page body pasted into a script, clip art,
// image references made absolute under the search roots; the scripts written are run through the
// engine's own parser.

#include "RendaraUtility/RdDocumentHeader.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileName.h"
#include "Rendara/Rendara.h"
#include "Rendara/ScriptParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The header takes ownership of the stream, so these tests need no file on disk. The default name
// is only a label for the document here, as nothing creates it.
std::unique_ptr<RdDocumentHeader> FromText(const std::string& text,
                                           const FileName& name = FileName("/docs/d.rdd")) {
    return std::make_unique<RdDocumentHeader>(name, std::make_unique<std::istringstream>(text));
}

// Runs statements as the body of a sub-page, the way the script writer pastes documents.
void ExpectEngineAccepts(const std::string& body) {
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on with
    // its next statement.
    ASSERT_NE(RD_init(0), 0);
    rendara::ParseOptions options;
    options.mode = rendara::ScriptMode::Fragment;
    rendara::ParseResult result;
    // The body must end with a line end, otherwise the closing marker would be glued to its last
    // statement instead of standing on a line of its own. On failure both the parser's error and
    // the pasted body are printed.
    EXPECT_TRUE(rendara::ParseScript("#[subpage\n" + body + "#]subpage\n", options, result))
        << result.error << "\n"
        << body;
}

// Gives each test a temporary folder with a "pics" subfolder and makes that folder the one search
// root, so references starting with [image] have a known place to resolve to.
class RdDocumentHeaderTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "pics");
        UT_StringList roots;
        (void)roots.Append(root_.string());
        SetSearchRoots(roots);
    }
    // The search roots are set through a free function and outlive the fixture object, so they are
    // emptied here; otherwise later tests would still look in this test's folder.
    void TearDown() override { SetSearchRoots(UT_StringList()); }
    // Creates the file or replaces its contents. The stream is a temporary, closed at the end of
    // its statement, so the text is on disk before the path is returned. Folders in the name must
    // exist already, which is why SetUp makes "pics".
    fs::path Touch(const std::string& name, const std::string& text = "") {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Must stay declared before root_, which is initialised from it: members are built in
    // declaration order.
    const test_support::TempFolder folder_{"rdutil"};
    const fs::path root_ = folder_.Path();
};

// The four numbers are two opposite corners in millimetres, and the size is their difference times
// 1000: 10 to 110 gives a width of 100000. Reading stops at the first field that is not a plain
// number, and the corners left over count as zero, so "5 6" gives 0 - 5 = -5000, and "1,5" yields
// 1 and then zeros. A marker counts only as a whole word at the very start of a line, after any
// number of other lines.
TEST(RdDocumentHeaderReadTest, HeaderGivesBoxInMicrometres) {
    const struct {
        const char* text;
        bool valid;
        bool clipArt;
        double x, y, width, height;
    } cases[] = {
        {"#dim 0 0 210 297\n", true, true, 0, 0, 210000, 297000},
        {"#[document 10 20 110 220\n#[page\n", true, false, 10000, 20000, 100000, 200000},
        {"/* made by hand */\nauto a=1;\n#[document 0 0 1.5 2.25\n", true, false, 0, 0, 1500, 2250},
        {"#dim 5 6\n", true, true, 5000, 6000, -5000, -6000},
        {"#dim 1 2 nan 4\n", true, true, 1000, 2000, -1000, -2000},
        {"#dim 1,5 2 3 4\n", true, true, 1000, 0, -1000, 0},
        {"#[document 0 0 10 10\r\n", true, false, 0, 0, 10000, 10000},
        {"#dimension 1 2 3 4\n#dimx\n", false, false, 0, 0, 0, 0},
        {" #dim 1 2 3 4\n", false, false, 0, 0, 0, 0},
        {"", false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto header = FromText(c.text);
        EXPECT_EQ(header->IsValid(), c.valid);
        EXPECT_EQ(header->IsClipArt(), c.clipArt);
        EXPECT_DOUBLE_EQ(header->OriginX(), c.x);
        EXPECT_DOUBLE_EQ(header->OriginY(), c.y);
        EXPECT_DOUBLE_EQ(header->Width(), c.width);
        EXPECT_DOUBLE_EQ(header->Height(), c.height);
    }
}

TEST(RdDocumentHeaderReadTest, MissingDocumentIsEmptyAndCopiesNothing) {
    // With a name alone the header opens the file itself. A file that cannot be found is not a
    // write failure: both writers still answer 1 and leave the output empty.
    RdDocumentHeader header(FileName("/nonexistent/folder/d.rdd"));
    EXPECT_FALSE(header.IsValid());
    EXPECT_EQ(header.Width(), 0);
    std::ostringstream out;
    EXPECT_EQ(header.WriteBeginPage(out), 1);
    EXPECT_EQ(header.WriteEndPage(out, RdImageReferences::MakeAbsolute), 1);
    EXPECT_EQ(out.str(), "");
}

TEST(RdDocumentHeaderReadTest, PrologueAndPageAreCopiedWithoutTheirMarkers) {
    // A line of over 5000 characters has to come through in one piece, without being cut or split.
    const std::string longLine = "auto t=\"" + std::string(5000, 'x') + "\";";
    const auto header =
        FromText("skipped;\n#[document 0 0 100 50\nauto s=array(empty());\n" + longLine +
                 "\n#[page 1\ngc_color(1,0,0);\nrect(0,0,5,5);\n"
                 "s[0]=draw(path());\n#]page\nafter;\n#]document\n");
    // The prologue is what stands between the document line and the page line; the page body runs
    // from there to its end marker. Text before the header ("skipped;") and after the page
    // ("after;") appears in neither. WriteBeginPage goes first, since it moves the reading on to
    // the page.
    std::ostringstream prologue;
    EXPECT_EQ(header->WriteBeginPage(prologue), 1);
    EXPECT_EQ(prologue.str(), "auto s=array(empty());\n" + longLine + "\n");
    std::ostringstream page;
    EXPECT_EQ(header->WriteEndPage(page, RdImageReferences::AsWritten), 1);
    EXPECT_EQ(page.str(), "gc_color(1,0,0);\nrect(0,0,5,5);\ns[0]=draw(path());\n");
    EXPECT_EQ(header->LastResult(), 1);

    // The first call has used up the page, so a second one finds nothing more to copy, and that
    // still counts as success.
    std::ostringstream again;
    EXPECT_EQ(header->WriteEndPage(again, RdImageReferences::AsWritten), 1);
    EXPECT_EQ(again.str(), "");
    // Both parts are pasted together because the page assigns to the array s that the prologue
    // declares.
    ExpectEngineAccepts(prologue.str() + page.str());
}

// Without an end marker the end of the input closes the page. The last line had no line end of its
// own and is given one, so whatever is pasted next starts on a fresh line.
TEST(RdDocumentHeaderReadTest, PageWithoutEndIsCopiedToTheEnd) {
    const auto header = FromText("#[document 0 0 1 1\n#[page\nrect(0,0,1,1);\nlast;");
    std::ostringstream out;
    (void)header->WriteBeginPage(out);
    (void)header->WriteEndPage(out, RdImageReferences::AsWritten);
    EXPECT_EQ(out.str(), "rect(0,0,1,1);\nlast;\n");
}

// A clip art document is not copied: its page is a single statement that loads the file by its
// full name. It has no prologue, so WriteBeginPage writes nothing.
TEST_F(RdDocumentHeaderTest, ClipArtPageIsOneLoadStatementTheEngineRuns) {
    // The file name holds a quote and a backslash; the engine must reach exactly this file.
    const fs::path file =
        Touch("clip \"art\" \\ 1.cwp", "#dim 0 0 210 297\ngc_color(0,0,1);\nrect(0,0,5,5);\n"
                                       "page:=draw(path());\n");
    RdDocumentHeader header{FileName(file.string())};
    ASSERT_TRUE(header.IsValid());
    EXPECT_TRUE(header.IsClipArt());
    EXPECT_DOUBLE_EQ(header.Height(), 297000);
    std::ostringstream out;
    EXPECT_EQ(header.WriteBeginPage(out), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(header.WriteEndPage(out, RdImageReferences::MakeAbsolute), 1);
    const std::string dir = root_.string();
    // Each quote in the file name gains a backslash and the one backslash is doubled. The folder
    // is inserted as it is, so this expectation relies on a temporary path without quotes or
    // backslashes.
    EXPECT_EQ(out.str(),
              "page:=load_clipart(\"" + dir + "/clip \\\"art\\\" \\\\ 1.cwp\").clipart();\n");
    ExpectEngineAccepts(out.str());
    // Parsing alone would not show that the file was found; the absence of warnings is the check
    // for that.
    EXPECT_EQ(RD_warning_count(), 0) << RD_warning(0);
}

// A header object read again takes the document as it is now, whatever the first read found.
TEST_F(RdDocumentHeaderTest, ReadAgainReplacesWhatTheFirstReadFound) {
    const fs::path file = Touch("again.rdd", "#dim 0 0 210 297\n");
    RdDocumentHeader header{FileName(file.string())};
    ASSERT_TRUE(header.IsClipArt());

    // The same file turns from clip art into a document with another box, so a kind, origin or
    // size kept from the first read would show up below.
    Touch("again.rdd", "#[document 10 20 110 220\nauto a=1;\n#[page\nrect(0,0,1,1);\n#]page\n");
    header.Read();
    EXPECT_TRUE(header.IsValid());
    EXPECT_FALSE(header.IsClipArt());
    EXPECT_DOUBLE_EQ(header.OriginX(), 10000);
    EXPECT_DOUBLE_EQ(header.OriginY(), 20000);
    EXPECT_DOUBLE_EQ(header.Width(), 100000);
    EXPECT_DOUBLE_EQ(header.Height(), 200000);
    std::ostringstream out;
    // Both parts go to one stream, which also checks that the second read starts from the top of
    // the new contents.
    EXPECT_EQ(header.WriteBeginPage(out), 1);
    EXPECT_EQ(header.WriteEndPage(out, RdImageReferences::AsWritten), 1);
    EXPECT_EQ(out.str(), "auto a=1;\nrect(0,0,1,1);\n");

    // Gone, or without a header: invalid with a zero box, and nothing to copy.
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        // Each round begins with a valid header whose origin is 1000, 2000, so the zeros expected
        // further down can only come from the failing read clearing the old values.
        Touch("again.rdd", "#[document 1 2 3 4\n");
        header.Read();
        ASSERT_TRUE(header.IsValid());
        if (remove) {
            fs::remove(file);
        } else {
            // There is a page here but no header line, and without a header the page is not copied
            // either.
            Touch("again.rdd", "auto b=2;\n#[page\nrect(0,0,1,1);\n#]page\n");
        }
        header.Read();
        EXPECT_FALSE(header.IsValid());
        EXPECT_FALSE(header.IsClipArt());
        EXPECT_EQ(header.OriginX(), 0);
        EXPECT_EQ(header.OriginY(), 0);
        EXPECT_EQ(header.Width(), 0);
        EXPECT_EQ(header.Height(), 0);
        std::ostringstream none;
        EXPECT_EQ(header.WriteBeginPage(none), 1);
        EXPECT_EQ(header.WriteEndPage(none, RdImageReferences::AsWritten), 1);
        EXPECT_EQ(none.str(), "");
    }
}

// Reading such a file works and it is recognised as clip art; the failure comes when its name has
// to go into a script string, which cannot carry a line end. The writer answers 0, LastResult
// keeps that answer, and no half statement is left in the output.
TEST_F(RdDocumentHeaderTest, ClipArtNameWithLineEndIsNotWritten) {
    const fs::path file = Touch("two\nlines.cwp", "#dim 0 0 1 1\n");
    RdDocumentHeader header{FileName(file.string())};
    ASSERT_TRUE(header.IsClipArt());
    std::ostringstream out;
    EXPECT_EQ(header.WriteEndPage(out, RdImageReferences::MakeAbsolute), 0);
    EXPECT_EQ(header.LastResult(), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(RdDocumentHeaderTest, ImageReferencesAreMadeAbsoluteUnderTheRoots) {
    Touch("pics/a.png");
    // The second name holds a quote and a backslash: the reference has to be unescaped to find
    // this file and escaped again when its full name is written.
    Touch("pics/q\"b\\.png");
    const std::string dir = root_.string();
    // A reference is a line starting with s[digits]=draw(image("name")); and the slash after
    // [image] is optional. A refused image becomes draw(empty()) under the same index, so later
    // statements using that element still find a picture there. Text after a recognised statement
    // is dropped. An absolute name without ".." is kept even though no such file is created here.
    const struct {
        std::string line;
        std::string written;
    } cases[] = {
        {"s[3]=draw(image(\"[image]/pics/a.png\"));",
         "s[3]=draw(image(\"" + dir + "/pics/a.png\"));"},
        {"s[12]=draw(image(\"[image]pics/q\\\"b\\\\.png\")); ignored",
         "s[12]=draw(image(\"" + dir + "/pics/q\\\"b\\\\.png\"));"},
        {"s[0]=draw(image(\"/abs/elsewhere.png\"));", "s[0]=draw(image(\"/abs/elsewhere.png\"));"},
        // Refused: climbing out of the root, a relative name, a file not under the roots.
        {"s[1]=draw(image(\"[image]/../../etc/passwd\"));", "s[1]=draw(empty());"},
        {"s[1]=draw(image(\"/abs/../etc/passwd\"));", "s[1]=draw(empty());"},
        {"s[2]=draw(image(\"rel.png\"));", "s[2]=draw(empty());"},
        {"s[2]=draw(image(\"[image]/pics/missing.png\"));", "s[2]=draw(empty());"},
        // Not references: copied as they are.
        {"s[4]=draw(image(\"\"));", "s[4]=draw(image(\"\"));"},
        {"s[]=draw(image(\"[image]/pics/a.png\"));", "s[]=draw(image(\"[image]/pics/a.png\"));"},
        {"s[5]=draw(image(\"[image]/pics/a.png", "s[5]=draw(image(\"[image]/pics/a.png"},
        {" s[6]=draw(image(\"[image]/pics/a.png\"));",
         " s[6]=draw(image(\"[image]/pics/a.png\"));"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string document = "#[document 0 0 10 10\n#[page\n" + c.line + "\n#]page\n";
        const auto absolute = FromText(document);
        std::ostringstream out;
        (void)absolute->WriteBeginPage(out);
        (void)absolute->WriteEndPage(out, RdImageReferences::MakeAbsolute);
        EXPECT_EQ(out.str(), c.written + "\n");

        // The first header has already been read through, so the second mode needs a fresh one.
        // AsWritten changes nothing, not even references that MakeAbsolute refuses or the text
        // trailing a statement.
        const auto asWritten = FromText(document);
        std::ostringstream copy;
        (void)asWritten->WriteBeginPage(copy);
        (void)asWritten->WriteEndPage(copy, RdImageReferences::AsWritten);
        EXPECT_EQ(copy.str(), c.line + "\n");
    }
}

TEST_F(RdDocumentHeaderTest, PastedPageWithImagesRunsInTheEngine) {
    Touch("pics/a \"quoted\".png");
    // The second image climbs out of the root and is written as draw(empty()). It therefore raises
    // no warning, and s[1] still exists for the last statement to lay s[0] over.
    const auto header = FromText("#[document 0 0 10 10\nauto s=array(empty());\n#[page\n"
                                 "s[0]=draw(image(\"[image]/pics/a \\\"quoted\\\".png\"));\n"
                                 "s[1]=draw(image(\"[image]/../outside.png\"));\n"
                                 "page:=s[0] over s[1];\n#]page\n#]document\n");
    std::ostringstream out;
    (void)header->WriteBeginPage(out);
    (void)header->WriteEndPage(out, RdImageReferences::MakeAbsolute);
    ExpectEngineAccepts(out.str());
    // The empty file is reached by its full name and cannot be decoded: one warning, naming it.
    ASSERT_EQ(RD_warning_count(), 1);
    // Only a word from inside the quotes is looked for, so the check does not depend on how the
    // warning prints the quotes themselves.
    EXPECT_NE(std::string(RD_warning(0)).find("quoted"), std::string::npos) << RD_warning(0);
}

} // namespace
