// The pictures a book names that cannot be read: each once, wherever it shows (two pages of one
// story, a master behind every page), with the folders it was looked for in.

#include "Book/BookWorkspace/MissingPictures.h"

#include "BookWorkspaceTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "FileStorage/FileName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class MissingPicturesTest : public booktest::BookFixture {
protected:
    // A section of the given pages whose image frames show the story "pic" with the file.
    std::unique_ptr<PageBundle> PictureSection(std::string_view name,
                                               std::initializer_list<std::string_view> pages,
                                               const std::string& picture) {
        std::unique_ptr<PageBundle> section = sectiontest::NewSection(name, pages);
        auto article = std::make_unique<ArticleEntry>("Main");
        auto flow = std::make_unique<ArticleFlowEntry>("pic");
        for (size_t i = 0; i < section->GetSetRefCount(); ++i) {
            EXPECT_TRUE(flow->AddFlowPair(*section->GetSetRefAt(i), "pic", -1).IsOk());
        }
        EXPECT_TRUE(flow->SetImageFile(FileName(picture)).IsOk());
        EXPECT_TRUE(article->AddFlow(std::move(flow)).IsOk());
        EXPECT_TRUE(section->AddArticle(std::move(article)).IsOk());
        return section;
    }

    test_support::TempFolder folder{"qm-missing-pictures"};
};

TEST_F(MissingPicturesTest, EachMissingPictureOnceWithTheFoldersLookedIn) {
    const std::string present = folder.Path() + "/here.bmp";
    std::ofstream(present) << "picture";
    const std::string gone = folder.Path() + "/photos/gone.bmp";
    const std::string behind = folder.Path() + "/masters/behind.bmp";

    ASSERT_TRUE(
        book->InsertBundle(*PictureSection("A", {"pic:I", "pic:I"}, gone).release(), booktest::kEnd)
            .IsOk());
    ASSERT_TRUE(
        book->InsertBundle(*PictureSection("B", {"pic:I"}, present).release(), booktest::kEnd)
            .IsOk());
    // Two pages of one story: one picture.
    ASSERT_EQ(FindMissingPictures(*book).size(), 1u);

    const std::unique_ptr<PageBundle> master = PictureSection("M", {"pic:I"}, behind);
    ASSERT_TRUE(book->SetLeadingBundle(master.get()).IsOk());

    // Outside every search root, the folder the path names; the master's picture shows behind
    // the first page, before that page's own.
    EXPECT_EQ(FindMissingPictures(*book),
              (std::vector<MissingPicture>{{behind, {folder.Path() + "/masters"}},
                                           {gone, {folder.Path() + "/photos"}}}));

    // A name held below the roots was looked for under each of them.
    UT_StringList roots;
    ASSERT_TRUE(roots.Append(folder.Path()).IsOk());
    SetSearchRoots(roots);
    const std::unique_ptr<PageBundle> rooted = PictureSection("R", {"pic:I"}, behind);
    ASSERT_TRUE(book->SetLeadingBundle(rooted.get()).IsOk());
    const std::vector<MissingPicture> missing = FindMissingPictures(*book);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].stored, "/masters/behind.bmp");
    EXPECT_EQ(missing[0].lookedIn, std::vector<std::string>{folder.Path()});
}

} // namespace
