/*
 * Exercises a reference-counted cache of file copies against real files in a temporary tree. Add
 * copies a source below the cache folder and hands back the name to use: the copy's, or the
 * source's own when no copy is made. Further Adds of one source share its copy, and the Release
 * that ends the last use deletes it along with the folders left empty. Free disk space comes from
 * a callback, so a test can set it to the byte; the last test alone asks the real disk.
 */
#include "FileStorage/FileCache.h"

#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using fs_testing::RootsGuard;
using test_support::TempFolder;
namespace fs = std::filesystem;

constexpr uint64_t kPlenty = uint64_t{1} << 40;

// A cache in <tree>/home/imgcache whose disk reports `free` bytes.
struct CacheFixture {
    // Declared before the cache because the cache's initializer reads its path, and members are
    // destroyed in reverse order, so the cache cleans up while the tree still stands.
    TempFolder tree;
    uint64_t free = kPlenty;
    FileCache cache{FileCache::FolderUnder(tree.Path() + "/home/"),
                    [this](const std::string&) { return free; }};
    CacheFixture() { cache.SetLimit(FileCache::kDefaultLimit); }
    std::string CacheFolder() const { return tree.Path() + "/home/imgcache"; }
};

TEST(FileCache, FolderUnderHomePath) {
    EXPECT_EQ(FileCache::FolderUnder(""), "");
    EXPECT_EQ(FileCache::FolderUnder("/home/u/"), "/home/u/imgcache");
    EXPECT_EQ(FileCache::FolderUnder("/home/u"), "/home/u/imgcache");
}

TEST(FileCache, SharedCopyIsCountedAndTheLastReleaseDeletesItAndItsFolders) {
    CacheFixture f;
    const std::string source = f.tree.File("disc/pics/a.png", "pixels");
    RootsGuard roots{f.tree.Path() + "/disc"};

    FileName first, second;
    ASSERT_TRUE(f.cache.Add(source, first));
    ASSERT_TRUE(f.cache.Add(source, second));
    // Below a search root only the path under the root is kept.
    const std::string copy = f.CacheFolder() + "/pics/a.png";
    EXPECT_EQ(first.FullPath(), copy);
    EXPECT_TRUE(FileNameEqual(first, second));
    ASSERT_EQ(f.cache.EntryCount(), 1u);
    EXPECT_EQ(f.cache.Find(first)->RefCount(), 2);
    EXPECT_EQ(f.cache.Find(first)->Size(), 6u);

    // The count goes 2, 3 here, then 2 and 1 with the next two releases, so the copy must still
    // exist; the third release brings it to 0.
    EXPECT_TRUE(f.cache.AddRef(first));
    EXPECT_TRUE(f.cache.Release(first));
    EXPECT_TRUE(f.cache.Release(first));
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(f.cache.Release(first));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(f.CacheFolder())) << "empty folders up to the cache folder go";
    EXPECT_TRUE(fs::exists(f.tree.Path() + "/home"));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_FALSE(f.cache.Release(first));
}

TEST(FileCache, PathOutsideEveryRootKeepsAllItsFoldersBelowTheCache) {
    CacheFixture f;
    const std::string source = f.tree.File("elsewhere/b.tif");
    FileName copy;
    ASSERT_TRUE(f.cache.Add(source, copy));
    // The source path is absolute and brings its own leading separator, so plain joining gives the
    // expected name.
    EXPECT_EQ(copy.FullPath(), f.CacheFolder() + source);
    EXPECT_TRUE(fs::exists(copy.FullPath()));
}

TEST(FileCache, CopiesOnlyWhileTheLimitStaysFree) {
    struct Row {
        const char* what;
        uint64_t limit;
        uint64_t size;
        uint64_t free;
        bool copied;
    };
    const uint64_t limit = FileCache::kDefaultLimit;
    // A copy needs free space of at least size plus limit: 100 bytes pass with limit + 100 free
    // and fail with limit + 99. With 50 free, an unsigned free - size would wrap to a huge number
    // and wrongly pass. Limit 0 switches copying off, though the sum alone would allow it.
    const Row rows[] = {
        {"exactly the limit left", limit, 100, limit + 100, true},
        {"one byte short", limit, 100, limit + 99, false},
        {"empty file, one byte short", limit, 0, limit - 1, false},
        {"limit 0 never copies", 0, 0, kPlenty, false},
        {"free less than the file", limit, 100, 50, false},
        {"sizes past 32 bits", FileCache::kLowDiskSpaceLimit, 100,
         (uint64_t{5} << 32) + FileCache::kLowDiskSpaceLimit + 100, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CacheFixture f;
        f.cache.SetLimit(row.limit);
        f.free = row.free;
        const std::string source = f.tree.File("src/c.png", std::string(row.size, 'x'));
        FileName out;
        EXPECT_EQ(f.cache.Add(source, out), row.copied);
        // A refused Add still fills in a usable name, so callers can open the result either way.
        EXPECT_EQ(out.FullPath(), row.copied ? f.CacheFolder() + source : source);
        EXPECT_EQ(fs::exists(f.CacheFolder()), row.copied);
    }
}

TEST(FileCache, VanishedCopyIsRefusedDroppedAndCopiedAgain) {
    CacheFixture f;
    const std::string source = f.tree.File("src/d.png", "data");
    FileName copy;
    ASSERT_TRUE(f.cache.Add(source, copy));
    ASSERT_TRUE(f.cache.Add(source, copy));
    fs::remove(copy.FullPath());

    EXPECT_FALSE(f.cache.AddRef(copy));
    // Adding the source again makes a fresh copy for the entry it already has.
    FileName again;
    ASSERT_TRUE(f.cache.Add(source, again));
    EXPECT_TRUE(fs::exists(again.FullPath()));
    // Two Adds made the count 2, the refused AddRef left it there, and this Add made it 3.
    EXPECT_EQ(f.cache.Find(again)->RefCount(), 3);

    // Once it vanishes again, the next release drops the entry whatever its count.
    fs::remove(copy.FullPath());
    EXPECT_TRUE(f.cache.Release(copy));
    EXPECT_EQ(f.cache.Find(copy), nullptr);
    EXPECT_FALSE(f.cache.Release(copy));
}

TEST(FileCache, StoredPathThatClimbsOutIsNotCached) {
    CacheFixture f;
    f.tree.File("home/secret", "keep");
    const std::string source = f.tree.File("src/e.png");
    RootsGuard roots{f.tree.Path() + "/src"};
    FileName climbing;
    // Joined to the cache folder, the two climbs lead from home/imgcache to the tree, so the path
    // would name the existing home/secret.
    climbing.SetRelativePath("/../../home/secret");
    const FileName sources[] = {FileName(f.tree.Path() + "/src/../src/e.png"), climbing};
    for (const FileName& name : sources) {
        SCOPED_TRACE(name.PlainPath());
        FileName out;
        EXPECT_FALSE(f.cache.CopyIn(name, out));
        EXPECT_TRUE(FileNameEqual(out, name));
    }
    EXPECT_FALSE(fs::exists(f.CacheFolder()));
}

TEST(FileCache, ReleaseDeletesTheCopyInTheCacheEvenUnderASearchRoot) {
    // The cache folder lies below a search root, and another root holds a file with the same
    // path below it: the copy's name must still mean the cached file.
    CacheFixture f;
    const std::string decoy = f.tree.File("other/imgcache/pics/f.png", "decoy");
    const std::string source = f.tree.File("disc/pics/f.png", "real");
    // The order matters: held relative to home, the copy would be "/imgcache/pics/f.png", and a
    // root-by-root search would meet the decoy under other first.
    RootsGuard roots{f.tree.Path() + "/other", f.tree.Path() + "/disc", f.tree.Path() + "/home"};
    FileName copy;
    ASSERT_TRUE(f.cache.Add(source, copy));
    EXPECT_EQ(copy.FullPath(), f.CacheFolder() + "/pics/f.png");
    EXPECT_TRUE(f.cache.Release(copy));
    EXPECT_TRUE(fs::exists(decoy));
    EXPECT_FALSE(fs::exists(f.CacheFolder()));
}

TEST(FileCache, ReadOnlySourceBecomesAPrivateWritableCopy) {
    CacheFixture f;
    const std::string source = f.tree.File("src/g.png", "ro");
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read);
    FileName copy;
    ASSERT_TRUE(f.cache.Add(source, copy));
    struct stat info {};
    ASSERT_EQ(stat(copy.FullPath().c_str(), &info), 0);
    // The mask drops the file type bits. The source's 0440 must not carry over: the owner gains
    // write and the group loses read.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileCache, MissingSourceOrFolderThatCannotBeMadeUsesTheSource) {
    CacheFixture f;
    FileName out;
    EXPECT_FALSE(f.cache.Add(f.tree.Path() + "/src/none.png", out));
    EXPECT_EQ(out.FullPath(), f.tree.Path() + "/src/none.png");
    EXPECT_EQ(f.cache.EntryCount(), 0u);
    EXPECT_FALSE(fs::exists(f.CacheFolder()));

    // A plain file where the cache folder should be.
    f.tree.File("home/imgcache", "not a folder");
    const std::string source = f.tree.File("src/h.png");
    EXPECT_FALSE(f.cache.Add(source, out));
    EXPECT_EQ(out.FullPath(), source);
}

TEST(FileCache, DestructionDeletesEveryCopyAndTheEmptyFolders) {
    TempFolder tree;
    const std::string folder = tree.Path() + "/home/imgcache";
    {
        // The inner scope destroys the cache before the checks, with both copies still in use and
        // no Release called.
        FileCache cache(folder, [](const std::string&) { return kPlenty; });
        cache.SetLimit(FileCache::kDefaultLimit);
        FileName a, b;
        ASSERT_TRUE(cache.Add(tree.File("x/one.png"), a));
        ASSERT_TRUE(cache.Add(tree.File("y/z/two.png"), b));
        EXPECT_TRUE(fs::exists(b.FullPath()));
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(tree.Path() + "/x/one.png"));
}

TEST(FileCache, DefaultQueryAsksTheDiskOfTheNearestExistingFolder) {
    TempFolder tree;
    FileCache cache(tree.Path() + "/not/yet/made");
    cache.SetLimit(1);
    // With limit 1 this needs at least one free byte reported, so a query that gave 0 for the
    // missing folder would fail here.
    EXPECT_TRUE(cache.HasRoomFor(0));
    // No disk has this much free, and size 0 keeps size plus limit from overflowing.
    cache.SetLimit(~uint64_t{0});
    EXPECT_FALSE(cache.HasRoomFor(0));
}

} // namespace
