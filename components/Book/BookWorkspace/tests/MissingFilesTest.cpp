// The files a book names that cannot be read: pictures, each once wherever it shows (two pages of
// one story, a master behind every page), and book files holding its masters, each once for the
// pages drawn on them; both with the folders they were looked for in.

#include "Book/BookWorkspace/MissingFiles.h"

#include "BookWorkspaceTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Sections/BundleLink.h"
#include "BookTesting/MastersInFile.h"
#include "FileStorage/FileName.h"
#include "FileStorage/StructuredStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class MissingFilesTest : public booktest::BookFixture {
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

TEST_F(MissingFilesTest, EachMissingPictureOnceWithTheFoldersLookedIn) {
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
              (std::vector<MissingFile>{{behind, {folder.Path() + "/masters"}},
                                        {gone, {folder.Path() + "/photos"}}}));

    // A name held below the roots was looked for under each of them.
    UT_StringList roots;
    ASSERT_TRUE(roots.Append(folder.Path()).IsOk());
    SetSearchRoots(roots);
    const std::unique_ptr<PageBundle> rooted = PictureSection("R", {"pic:I"}, behind);
    ASSERT_TRUE(book->SetLeadingBundle(rooted.get()).IsOk());
    const std::vector<MissingFile> missing = FindMissingPictures(*book);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].stored, "/masters/behind.bmp");
    EXPECT_EQ(missing[0].lookedIn, std::vector<std::string>{folder.Path()});
}

// Masters kept in book files of their own (the book's behind every page, one section's in front of
// its pages) whose files are gone: the book still opens, each file is named once, for the pages
// drawn on it, with the search roots it was looked for below; saved and opened again with the
// files back, the book draws on them again.
TEST_F(MissingFilesTest, MastersKeptInMissingFilesAreNamedOnceAndKeptThroughASave) {
    const fs_testing::RootsGuard roots{folder.Path()};
    Place("Front", {"s:T"});
    PageBundle& body = Place("Body", {"s:T", "s:T"});
    ASSERT_TRUE(book_testing::KeepMasterInFile(*book->GetLeadingLink(),
                                               folder.Path() + "/shared.qmk", "Shared"));
    ASSERT_TRUE(book_testing::KeepMasterInFile(body.GetTrailingLink(), folder.Path() + "/body.qmk",
                                               "Overlay"));
    const auto save = [](BookWorkspace& saved, const std::string& path) {
        StructuredStorage root(FileName(path), StorageModeCreateReadWrite);
        return root.IsOk() &&
               saved.SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
               root.Commit().IsOk();
    };
    const auto open = [this](const std::string& path) {
        book = CreateBookWorkspace();
        StructuredStorage root(FileName(path), StorageModeRead);
        return root.IsOk() && book->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk();
    };
    const std::string first = folder.Path() + "/book.qmk";
    ASSERT_TRUE(save(*book, first));
    EXPECT_TRUE(FindMissingMasters(*book).empty());
    std::filesystem::create_directory(folder.Path() + "/away");
    for (const char* file : {"/shared.qmk", "/body.qmk"}) {
        std::filesystem::rename(folder.Path() + file, folder.Path() + "/away" + file);
    }

    ASSERT_TRUE(open(first));
    ASSERT_EQ(Spelt(*book), "Front1 Body1 Body2");
    const std::vector<std::string> looked{folder.Path()};
    EXPECT_EQ(FindMissingMasters(*book),
              (std::vector<MissingFile>{{"/shared.qmk", looked}, {"/body.qmk", looked}}));
    EXPECT_EQ(FindMissingMasters(*book->GetPage(1)),
              (std::vector<MissingFile>{{"/shared.qmk", looked}}));
    EXPECT_EQ(FindMissingMasters(*book->GetPage(3)),
              (std::vector<MissingFile>{{"/shared.qmk", looked}, {"/body.qmk", looked}}));

    const std::string second = folder.Path() + "/again.qmk";
    ASSERT_TRUE(save(*book, second));
    for (const char* file : {"/shared.qmk", "/body.qmk"}) {
        std::filesystem::rename(folder.Path() + "/away" + file, folder.Path() + file);
    }
    ASSERT_TRUE(open(second));
    EXPECT_TRUE(FindMissingMasters(*book).empty());
    ASSERT_NE(book->GetLeadingLink()->GetBundle(), nullptr);
    EXPECT_EQ(book->GetLeadingLink()->GetBundle()->GetName(), "Shared");
}

} // namespace
