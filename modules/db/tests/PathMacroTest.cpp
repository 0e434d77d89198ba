/*
 * Expands stored Location paths under two search roots and turns each result back into stored
 * text. One table of cases drives a single loop: a path goes in, the file it resolves to is
 * compared, and then the same FileName must give the text to store. The folders, files and
 * symbolic link are made first, because whether a path resolves depends on what is on disk.
 */
#include "FileStorageTesting/FileStorageTesting.h"
#include "RendaraUtility/ImagePathMacro.h"
#include "db/ContentTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Stored Location paths read with two search roots, and written back.
TEST(PathMacro, StoredPathsUnderTwoSearchRoots) {
    test_support::TempFolder tree;
    const std::string base = tree.Path();
    const std::string content = tree.Folder("content");
    const std::string pics = tree.Folder("pics");
    tree.File("pics/cats/tabby.bmp");
    tree.File("content/logo.bmp");
    tree.File("secret.bmp");
    tree.File("content/cats/secret.bmp");
    // The link sits below the second root but leads back to the folder that holds both roots. So
    // "[image]/cats/out/secret.bmp" looks as if it stays below pics, while its target lies
    // outside.
    std::filesystem::create_directory_symlink(base, pics + "/cats/out");
    fs_testing::RootsGuard roots{content, pics};

    const struct {
        const char* name;
        std::string stored;
        std::string fullPath; // empty: resolves under no root
        // Equal to the stored text in each case but one: a plain path below a root comes back with
        // the macro in place of that root.
        std::string storedAgain;
    } cases[] = {
        {"found under the second root", "[image]/cats/tabby.bmp", pics + "/cats/tabby.bmp",
         "[image]/cats/tabby.bmp"},
        {"the first root wins", "[image]/logo.bmp", content + "/logo.bmp", "[image]/logo.bmp"},
        {"no joint after the macro", "[image]cats/tabby.bmp", pics + "/cats/tabby.bmp",
         "[image]cats/tabby.bmp"},
        {"a climb that stays below the root", "[image]/cats/../cats/tabby.bmp",
         pics + "/cats/tabby.bmp", "[image]/cats/../cats/tabby.bmp"},
        // A path that is neither the macro's nor below a root names no file, though one is there.
        {"macro in capitals is a plain path", "[IMAGE]/cats/tabby.bmp", "",
         "[IMAGE]/cats/tabby.bmp"},
        {"plain path under no root", base + "/secret.bmp", "", base + "/secret.bmp"},
        {"through a link out of the root", "[image]/cats/out/secret.bmp", "",
         "[image]/cats/out/secret.bmp"},
        {"plain path under a root takes the macro", content + "/logo.bmp", content + "/logo.bmp",
         "[image]/logo.bmp"},
        // Refused, though a file exists where the text points: kept as stored, found nowhere.
        {"climbs out of its root", "[image]/../secret.bmp", "", "[image]/../secret.bmp"},
        {"climbs out deeper down", "[image]/cats/../../../secret.bmp", "",
         "[image]/cats/../../../secret.bmp"},
        {"absolute remainder", "[image]/" + base + "/secret.bmp", "",
         "[image]/" + base + "/secret.bmp"},
        {"the macro alone", "[image]", "", "[image]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileName name = ExpandImagePathMacro(c.stored);
        // A path that resolves nowhere has an empty FullPath, yet the name must still carry its
        // text, since the next check rebuilds the stored form from it alone.
        EXPECT_EQ(name.FullPath(), c.fullPath);
        EXPECT_EQ(MakeImagePathMacro(name), c.storedAgain);
        std::string stored;
        DB_LocationTbl::StoredPath(name, stored);
        EXPECT_EQ(stored, c.storedAgain);
    }
}

} // namespace
