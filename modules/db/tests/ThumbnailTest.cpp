/*
 * Pins how ThumbnailPath turns an item id into a bitmap path and what it leaves on disk. The
 * subfolder is named by the id rounded down to a multiple of 256 and the bitmap by the id itself,
 * both padded with zeros to eight digits. Three tests set the base folder first; the last sets
 * none and steers the default through XDG_DATA_HOME. Each compares the path before it looks at the
 * folders, since the call is expected to make the subfolder but not the bitmap.
 */
#include "FileStorageTesting/FileStorageTesting.h"
#include "Utility/UT_Files.h"
#include "db/ContentDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ThumbnailTest : public ::testing::Test {
protected:
    // Googletest runs this before the fixture's members are destroyed, so the reset happens while
    // the temporary folder still exists.
    void TearDown() override { ResetContentDatabase(); }
    test_support::TempFolder tree;
};

// Ids 255 and 256 lie on either side of a subfolder border. For 1000, 1000 / 256 is 3 and 3 * 256
// gives folder 768.
TEST_F(ThumbnailTest, ItemsShareASubfolderPer256Ids) {
    const std::string base = tree.Folder("thumbs");
    SetThumbnailBaseDir(base);
    const struct {
        int32_t id;
        const char* path; // below the base folder
    } cases[] = {
        {0, "/00000000/00000000.bmp"},           {255, "/00000000/00000255.bmp"},
        {256, "/00000256/00000256.bmp"},         {1000, "/00000768/00001000.bmp"},
        {123456789, "/123456768/123456789.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FileName file;
        ThumbnailPath(c.id, file);
        EXPECT_EQ(file.FullPath(), base + c.path);
        // The subfolder is made, the bitmap is not.
        const std::string full = file.FullPath();
        EXPECT_TRUE(IsDirectory(full.substr(0, full.rfind('/'))));
        EXPECT_FALSE(FileExists(full));
    }
}

// The sample content keeps its thumbnails below the folder that is its search root: a bitmap
// still to be written there has its path all the same, not one resolved among existing files.
TEST_F(ThumbnailTest, ABitmapBelowASearchRootHasItsPathBeforeItExists) {
    fs_testing::RootsGuard roots{tree.Path()};
    const std::string base = tree.Folder("thumbnls");
    SetThumbnailBaseDir(base);
    FileName file;
    ThumbnailPath(7, file);
    EXPECT_EQ(file.FullPath(), base + "/00000000/00000007.bmp");
    EXPECT_FALSE(FileExists(file.FullPath()));
}

// The base folder is missing here, so the subfolder would need two levels made. The path is still
// given in full, and the base stays absent.
TEST_F(ThumbnailTest, OnlyTheSubfolderLevelIsMade) {
    const std::string base = tree.Path() + "/missing";
    SetThumbnailBaseDir(base);
    FileName file;
    ThumbnailPath(300, file);
    EXPECT_EQ(file.FullPath(), base + "/00000256/00000300.bmp");
    EXPECT_FALSE(FileExists(base));
}

TEST_F(ThumbnailTest, DefaultFolderLiesBesideTheEmbeddedDatabase) {
    const std::string data = tree.Folder("data");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards `old`
    // serves just to tell an unset variable from an empty one.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    tree.Folder("data/quillmark/thumbnls");
    FileName file;
    ThumbnailPath(1, file);
    if (old != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(file.FullPath(), data + "/quillmark/thumbnls/00000000/00000001.bmp");
    EXPECT_TRUE(IsDirectory(data + "/quillmark/thumbnls/00000000"));
}

} // namespace
