/*
 * Runs UI_CleanImageCacheFolder on a real temporary tree and checks both its result and what stays
 * on disk. The tree sets a data folder beside a documents folder, with symbolic links leading out
 * of the data folder. A table of home paths shares this one tree, and the steps after it reuse the
 * place that its second row emptied, so the order counts.
 */
#include "ui/kit/UI_ImageCacheFolder.h"

#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ImageCacheFolder, EmptiedOnlyInsideTheDataFolderAndNeverThroughALink) {
    test_support::TempFolder temp("qm-imgcache");
    const std::string data = temp.Folder("data/quillmark");
    const std::string outside = temp.Folder("documents");
    // Files of the person's own, which no clean-up may touch.
    const std::string precious = temp.File("documents/imgcache/photo.png");
    // Gives the last row, which reaches this folder through data/quillmark/up, a cache folder that
    // exists and so can be seen to survive.
    temp.Folder("data/imgcache");
    const std::string precious2 = temp.File("documents/keep.txt");
    fs::create_directory_symlink(outside, temp.Path("data/quillmark/linked-home"));
    fs::create_directory_symlink(temp.Path("data"), temp.Path("data/quillmark/up"));

    struct Case {
        const char* name;
        std::string home;
        UI_CacheCleanup expected;
        bool cacheGone;
    };
    const Case cases[] = {
        {"no home path", "", UI_CacheCleanup::NoCache, false},
        {"the data folder", data, UI_CacheCleanup::Emptied, true},
        {"below it, with a trailing slash", temp.Folder("data/quillmark/home") + "/",
         UI_CacheCleanup::Emptied, true},
        {"the root", "/", UI_CacheCleanup::OutsideData, false},
        {"outside", outside, UI_CacheCleanup::OutsideData, false},
        {"a link to outside", data + "/linked-home", UI_CacheCleanup::OutsideData, false},
        {"dot-dots out", data + "/../../documents", UI_CacheCleanup::OutsideData, false},
        {"a link above the data folder", data + "/up", UI_CacheCleanup::OutsideData, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path cache = c.home.empty() ? fs::path() : fs::path(c.home) / "imgcache";
        if (c.expected == UI_CacheCleanup::Emptied) {
            // TempFolder takes paths below its own root, hence the relative path. The nested file
            // makes the cache folder a tree that is not empty.
            temp.File((fs::relative(cache, temp.Path()) / "old/copy.png").string());
        }
        // For the root this looks at /imgcache, which a machine may or may not have, so the later
        // check compares with the state before the call.
        const bool existed = !c.home.empty() && fs::exists(cache);
        EXPECT_EQ(UI_CleanImageCacheFolder(c.home, data), c.expected);
        if (!c.home.empty()) {
            EXPECT_EQ(fs::exists(cache), existed && !c.cacheGone);
        }
        EXPECT_TRUE(fs::exists(precious));
        EXPECT_TRUE(fs::exists(precious2));
    }

    // The cache folder itself a link to the person's documents: the link goes, they stay. So
    // does a link inside the cache folder.
    fs::create_directory_symlink(outside, fs::path(data) / "imgcache");
    EXPECT_EQ(UI_CleanImageCacheFolder(data, data), UI_CacheCleanup::Emptied);
    // symlink_status looks at the link itself; a plain exists would follow it and miss a link left
    // dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(data) / "imgcache")));
    temp.Folder("data/quillmark/imgcache");
    fs::create_directory_symlink(outside, fs::path(data) / "imgcache/inner");
    EXPECT_EQ(UI_CleanImageCacheFolder(data, data), UI_CacheCleanup::Emptied);
    EXPECT_TRUE(fs::exists(precious));
    EXPECT_TRUE(fs::exists(precious2));

    // No data folder at all: nothing is deleted anywhere.
    EXPECT_EQ(UI_CleanImageCacheFolder(outside, temp.Path("missing").string()),
              UI_CacheCleanup::OutsideData);
}
