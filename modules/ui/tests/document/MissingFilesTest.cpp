// What a person is told of a book's missing pictures and masters: one message when the book
// opens, listing each file once with the folders it was looked for in, and a question before a
// print.

#include "BookDocFixture.h"

#include "ui/document/UI_MissingFiles.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_ViewMapping.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/PageBundle.h"
#include "BookTesting/MastersInFile.h"
#include "FileStorage/FileName.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Utility/UT_Messages.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace doctest {
namespace {

class MissingFilesTest : public BookDocFixture {
protected:
    // The test's folder is where the book's pictures are looked for.
    void SetUp() override {
        BookDocFixture::SetUp();
        UT_StringList roots;
        ASSERT_TRUE(roots.Append(folder.Path()).IsOk());
        SetSearchRoots(roots);
    }
    void TearDown() override {
        SetSearchRoots(UT_StringList());
        BookDocFixture::TearDown();
    }

    // A book of four pages, the first and the fourth showing the picture, saved under the name;
    // with a masters file, every page is drawn on a master kept there.
    std::string SavedBook(std::string_view name, const std::string& picture,
                          const std::string& masters = {}) {
        const std::string path = PathOf(name);
        print_testing::StoryBook made = print_testing::MakeStoryBook(4, picture);
        if (!masters.empty()) {
            EXPECT_TRUE(
                book_testing::KeepMasterInFile(*made.book->GetLeadingLink(), masters, "Shared"));
        }
        StructuredStorage root{FileName(path), StorageModeCreateReadWrite};
        EXPECT_TRUE(root.IsOk() &&
                    made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
        return path;
    }
};

TEST_F(MissingFilesTest, OpeningTellsOnceOfEachMissingPictureAndWhereItWasLookedFor) {
    const std::string picture = PathOf("photo.bmp");
    page_testing::WritePicture(picture, 16, 12);
    const std::string book = SavedBook("garden.qmk", picture);

    // Found: nothing is said.
    ASSERT_TRUE(doc->OnOpenDocument(book));
    EXPECT_TRUE(app.boxes.empty());

    // Gone: one message for both frames, whatever page shows first.
    std::filesystem::remove(picture);
    ASSERT_TRUE(doc->OnOpenDocument(book));
    ASSERT_EQ(app.boxes.size(), 1u);
    const std::string& text = app.boxes[0].text;
    EXPECT_EQ(text.find(*FormatResourceString(15700)), 0u) << text;
    EXPECT_NE(text.find(*FormatResourceString(15701, std::string("/photo.bmp"), folder.Path())),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("photo.bmp"), text.rfind("photo.bmp")) << text;
}

TEST_F(MissingFilesTest, PrintingAsksFirstWhenPicturesAreMissing) {
    const std::string picture = PathOf("gone.bmp");
    ASSERT_TRUE(doc->OnOpenDocument(SavedBook("gone.qmk", picture)));
    app.boxes.clear();
    app.answers = {UT_MessageAnswer::Cancel, UT_MessageAnswer::Ok};
    EXPECT_FALSE(UI_PrintDespiteMissingFiles(Book()));
    EXPECT_TRUE(UI_PrintDespiteMissingFiles(Book()));
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::OkCancel);
    EXPECT_NE(app.boxes[0].text.find("/gone.bmp"), std::string::npos);
    // The question comes after the list.
    EXPECT_TRUE(app.boxes[0].text.ends_with(*FormatResourceString(15705))) << app.boxes[0].text;

    // Without missing pictures nothing is asked.
    page_testing::WritePicture(picture, 16, 12);
    EXPECT_TRUE(UI_PrintDespiteMissingFiles(Book()));
    EXPECT_EQ(app.boxes.size(), 2u);
}

// A master kept in a book file of its own, as older books keep shared masters, whose file is
// gone: the book opens and one message names the file and where it was looked for; the page
// views learn which file their pages lack; a print asks first. Saved, and opened again once the
// file is back, the book draws on its master again and nothing is said.
TEST_F(MissingFilesTest, AMissingMasterIsToldOnceShownOnItsPagesAndAskedBeforePrinting) {
    const std::string picture = PathOf("photo.bmp");
    page_testing::WritePicture(picture, 16, 12);
    const std::string masters = PathOf("masters.qmk");
    const std::string book = SavedBook("shared.qmk", picture, masters);
    const std::string away = PathOf("away.qmk");
    std::filesystem::rename(masters, away);

    ASSERT_TRUE(doc->OnOpenDocument(book));
    EXPECT_EQ(doc->GetPageCount(), 4);
    ASSERT_EQ(app.boxes.size(), 1u);
    const std::string line =
        *FormatResourceString(15701, std::string("/masters.qmk"), folder.Path());
    EXPECT_EQ(app.boxes[0].text, *FormatResourceString(15706) + "\n\n" + line);
    UI_ViewMapping mapping;
    for (int32_t page = 1; page <= 4; ++page) {
        doc->SetCurrentPage(page);
        const std::optional<UI_ViewPage> shown =
            doc->ViewDocument().LoadPage(0, nullptr, nullptr, mapping);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->missingMasters, std::vector<std::string>{"/masters.qmk"}) << page;
    }

    app.answers = {UT_MessageAnswer::Cancel};
    EXPECT_FALSE(UI_PrintDespiteMissingFiles(Book()));
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[1].text,
              *FormatResourceString(15707) + "\n\n" + line + "\n\n" + *FormatResourceString(15705));

    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    std::filesystem::rename(away, masters);
    ASSERT_TRUE(doc->OnOpenDocument(book));
    EXPECT_EQ(app.boxes.size(), 2u);
    ASSERT_NE(Book().GetLeadingLink()->GetBundle(), nullptr);
    EXPECT_EQ(Book().GetLeadingLink()->GetBundle()->GetName(), "Shared");
}

TEST_F(MissingFilesTest, ALongListShowsTwelveAndCountsTheRest) {
    std::vector<MissingFile> missing;
    for (int i = 0; i < 14; ++i) {
        missing.push_back({"/p/" + std::to_string(i) + ".bmp", {"/a", "/b"}});
    }
    const std::string text = UI_MissingFilesText(missing);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << text;
    EXPECT_NE(
        text.find(*FormatResourceString(15701, std::string("/p/0.bmp"), std::string("/a, /b"))),
        std::string::npos);
    EXPECT_EQ(text.find("/p/12.bmp"), std::string::npos);
    EXPECT_NE(text.find(*FormatResourceString(15704, 2)), std::string::npos) << text;
}

} // namespace
} // namespace doctest
