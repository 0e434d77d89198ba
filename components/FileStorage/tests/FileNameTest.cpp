#include "FileStorage/FileName.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/SearchRoots.h"

#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using fs_testing::RootsGuard;
using test_support::TempFolder;

TEST(FileName, PartsAndFullPath) {
    struct Row {
        const char* what;
        FileName name;
        std::string full;
        std::string stored;
    };
    FileName appended("/books//b1", 1);
    appended.Append("Book Storage");
    appended.Append("X");
    FileName plainAppended("/img");
    plainAppended.Append("p.bmp");
    FileName viaSet;
    viaSet.SetPath("/a//b");
    const Row rows[] = {
        {"runs collapse", FileName("/data//x///y.bmp"), "/data/x/y.bmp", "/data/x/y.bmp"},
        {"leading double kept", FileName("//server/x"), "//server/x", "//server/x"},
        {"container only", FileName("/books/b1", 1), "/books/b1", "/books/b1"},
        {"container and inner", appended, "/books/b1/Book Storage/X", "/books/b1/Book Storage/X"},
        {"plain append", plainAppended, "/img/p.bmp", "/img/p.bmp"},
        {"SetPath does not collapse", viaSet, "/a//b", "/a//b"},
        {"own book", FileName(".", 1), ".", "."},
        {"empty", FileName(""), "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.name.FullPath(), row.full);
        std::string stored;
        row.name.StoredPath(stored);
        EXPECT_EQ(stored, row.stored);
        EXPECT_FALSE(row.name.IsRelative());
    }
    EXPECT_EQ(appended.InnerPath(), "Book Storage/X");
    EXPECT_EQ(appended.NewLastComponent(), "X");
    EXPECT_EQ(FileName("name").NewLastComponent(), "name");
    EXPECT_EQ(std::u16string(FileName("/d/\xC3\xA9").FullPathWide()), u"/d/\u00e9");
}

TEST(FileName, CopiesLeaveTheCacheBehind) {
    FileName name("/c", 1);
    name.Append("s");
    name.SetAuxText("aux");
    name.SetAuxNumber(7);
    ASSERT_EQ(name.FullPath(), "/c/s");
    ASSERT_EQ(name.CachedFullPath(), "/c/s");
    FileName copy(name);
    EXPECT_EQ(copy.CachedFullPath(), "");
    EXPECT_EQ(copy.AuxText(), "aux");
    EXPECT_EQ(copy.AuxNumber(), 7);
    EXPECT_TRUE(FileNameEqual(copy, name));
    FileName assigned;
    assigned = name;
    EXPECT_EQ(assigned.CachedFullPath(), "");
    EXPECT_TRUE(assigned == "/c/s");
    EXPECT_FALSE(assigned == "/C/s");
}

TEST(FileName, DirectlyIn) {
    struct Row {
        const char* name;
        const char* folder;
        bool in;
    };
    const Row rows[] = {
        {"/A/b.txt", "/A", true},   {"/A/b.txt", "/a", false}, {"/A/B/c", "/A", false},
        {"b.txt", "", true},        {"", "", false},           {"/b", "", true},
        {"/A/b.txt", "/A/", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " in " + row.folder);
        EXPECT_EQ(FileName(row.name).IsDirectlyIn(FileName(row.folder)), row.in);
    }
}

TEST(FileName, InnerPathComponents) {
    FileName name("/f", 1);
    name.Append("a");
    name.Append("b");
    name.Append("cc");
    FileNameComponents components(name);
    std::string seen;
    while (components.Next() == 1) {
        seen += "[" + components.Current() + "]";
    }
    EXPECT_EQ(seen, "[a][b][cc]");
    EXPECT_EQ(components.Current(), "");
    EXPECT_EQ(components.Next(), 0);
    FileNameComponents none(FileName("/plain"));
    EXPECT_EQ(none.Next(), 0);
}

TEST(FileName, MakeRelativeClaimsOnlyWholeFolders) {
    TempFolder tree;
    const std::string data = tree.Folder("data");
    tree.Folder("database");
    RootsGuard roots({data});
    struct Row {
        std::string path;
        bool relative;
        std::string plain;
    };
    const Row rows[] = {
        {data + "/pic/p.bmp", true, "/pic/p.bmp"},
        {data + "//pic", true, "/pic"},
        {tree.Path() + "/database/x", false, tree.Path() + "/database/x"},
        {data, false, data},
        {"relative/elsewhere", false, "relative/elsewhere"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        FileName name(row.path);
        EXPECT_EQ(name.IsRelative(), row.relative);
        EXPECT_EQ(name.PlainPath(), row.plain);
    }

    // A root given with its trailing separator claims the same names.
    RootsGuard slashed({data + "/"});
    FileName name(data + "/pic/p.bmp");
    EXPECT_TRUE(name.IsRelative());
    EXPECT_EQ(name.PlainPath(), "/pic/p.bmp");

    // A name with an inner path keeps its absolute container.
    FileName inner;
    inner.SetParts(data + "/book", "Book Storage", "", false);
    inner.MakeRelative();
    EXPECT_FALSE(inner.IsRelative());
    EXPECT_EQ(inner.FullPath(), data + "/book/Book Storage");

    // A container name without one is held relative in its container form, and what is
    // appended afterwards lies inside the file found under the root.
    tree.File("data/book");
    FileName container(data + "/book", 1);
    EXPECT_TRUE(container.IsRelative());
    EXPECT_EQ(container.ContainerPath(), "/book");
    container.Append("Book Storage");
    EXPECT_EQ(container.FullPath(), data + "/book/Book Storage");
}

TEST(FileName, RelativeNamesResolveRootByRoot) {
    TempFolder tree;
    const std::string a = tree.Folder("A");
    const std::string b = tree.Folder("B");
    tree.File("B/pic/p.bmp");
    RootsGuard roots({a, b});

    FileName name(a + "/pic/p.bmp");
    ASSERT_TRUE(name.IsRelative());
    EXPECT_EQ(name.PlainPath(), "/pic/p.bmp");
    EXPECT_EQ(name.FullPath(), b + "/pic/p.bmp");

    // Once found, a name keeps its last resolution when every root has gone.
    UT_StringList none;
    SetSearchRoots(none);
    EXPECT_EQ(name.FullPath(), b + "/pic/p.bmp");

    // Appending names another file: the old resolution no longer stands for it.
    name.Append("more");
    EXPECT_EQ(name.FullPath(), "");

    FileName missing;
    missing.SetRelativePath("/nowhere.bmp");
    SetSearchRoots(roots.List());
    EXPECT_EQ(missing.FullPath(), "");
}

TEST(FileName, ResolutionStaysUnderTheRoot) {
    TempFolder tree;
    const std::string root = tree.Folder("root");
    tree.File("secret");
    tree.File("root/in/x");
    RootsGuard roots({root});
    struct Row {
        std::string_view remainder;
        bool found;
    };
    const Row rows[] = {
        {"/in/x", true},
        {"in/x", true},
        {"/in/../in/x", true},
        {"/../secret", false},
        {"/in/../../secret", false},
        {"//secret", false},
        {"/./in/./x", true},
        // A NUL would end the path early for the system: "/in/x" found for another name.
        {std::string_view("/in/x\0y", 8), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.remainder));
        FileName name;
        name.SetRelativePath(row.remainder);
        EXPECT_EQ(name.FullPath(), row.found ? root + "/in/x" : "");
        FileName resolved;
        (void)ResolveUnderSearchRoots(name, resolved);
        EXPECT_EQ(resolved.FullPath(), row.found ? root + "/in/x" : "");
    }
}

// Paths from outside data are only ever opened below the search roots: a path from another
// machine is found by its trailing folders (the longest that exists wins over an earlier root),
// and a path no root holds, or one that climbs out, is refused.
TEST(FileName, StoredPathsResolveOnlyUnderTheSearchRoots) {
    TempFolder tree;
    const std::string a = tree.Folder("A");
    const std::string b = tree.Folder("B");
    tree.File("A/pic/p.bmp");
    tree.File("A/etc/x.png");
    tree.File("A/guide.qmk");
    tree.File("B/books/guide.qmk");
    // Every folder of the megabyte paths below exists under a root, so each start of them is
    // worth a look: once a look cost the whole rest of the path.
    tree.Folder("A/d");
    const std::string outside = tree.File("outside/secret");
    RootsGuard roots({a, b});
    const auto plain = [](const std::string& path) { return FileName(path); };
    const auto relative = [](const std::string& remainder) {
        FileName name;
        name.SetRelativePath(remainder);
        return name;
    };
    const auto inBook = [](const std::string& container) {
        FileName name;
        name.SetParts(container, "Book Storage/PageBundle1", "", false);
        return name;
    };
    std::string megabyteOfFolders;
    while (megabyteOfFolders.size() < (1u << 20)) {
        megabyteOfFolders += "/d";
    }
    const UT_TypedError ok = UT_TypedError::Ok();
    const UT_TypedError notFound = FileStorageError(FileStorageError::NotFound);
    const UT_TypedError invalid = FileStorageError(FileStorageError::InvalidName);
    struct Row {
        FileName stored;
        UT_TypedError status;
        std::string full;
    };
    const Row rows[] = {
        {plain("/home/u/books/guide.qmk"), ok, b + "/books/guide.qmk"},
        {plain("/home/u/pic/./p.bmp"), ok, a + "/pic/p.bmp"},
        {plain(a + "/pic/p.bmp"), ok, a + "/pic/p.bmp"},
        {plain("pic/p.bmp"), ok, a + "/pic/p.bmp"},
        {plain("/etc/x.png"), ok, a + "/etc/x.png"},
        {relative("/elsewhere/pic/p.bmp"), ok, a + "/pic/p.bmp"},
        {inBook("/home/u/books/guide.qmk"), ok, b + "/books/guide.qmk/Book Storage/PageBundle1"},
        {plain(outside), notFound, ""},
        {inBook(outside), notFound, ""},
        {plain("/home/u/missing.png"), notFound, ""},
        {plain("../../etc/x.png"), invalid, ""},
        {plain("/pic/../../etc/x.png"), invalid, ""},
        {relative("/../A/pic/p.bmp"), invalid, ""},
        {plain("//etc/x.png"), invalid, ""},
        {FileName(), notFound, ""},
        // A megabyte of short folders, as a hostile row may give: found at once by its end.
        {plain(megabyteOfFolders + "/pic/p.bmp"), ok, a + "/pic/p.bmp"},
        {plain(megabyteOfFolders + "/none.bmp"), notFound, ""},
    };
    const auto began = std::chrono::steady_clock::now();
    for (const Row& row : rows) {
        std::string stored;
        row.stored.StoredPath(stored);
        SCOPED_TRACE(stored.substr(0, 100));
        FileName resolved;
        EXPECT_EQ(ResolveUnderSearchRoots(row.stored, resolved), row.status);
        EXPECT_EQ(resolved.FullPath(), row.full);
        EXPECT_TRUE(resolved.IsRelative() || resolved.IsEmpty());
    }
    // A hang, not a slow machine: under the sanitizers on a loaded machine this takes seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));

    // A file not there yet is found once it appears below a root, under its whole path.
    FileName later;
    ASSERT_EQ(ResolveUnderSearchRoots(FileName("/home/u/later.png"), later), notFound);
    const std::string appeared = tree.File("B/home/u/later.png");
    EXPECT_EQ(later.FullPath(), appeared);
}

// Search roots come from a file a person may edit: only absolute folders below "/", each once,
// are kept, in order and as written.
TEST(FileName, SearchRootsKeepOnlyAbsoluteFoldersOnce) {
    UT_StringList entries;
    for (const char* entry :
         {"", "/a", "images", "/a/", "/b//", "/a//", "./c", "/d/../e", "/b", "/", "/x..y", "//"}) {
        ASSERT_TRUE(entries.Append(entry).IsOk());
    }
    std::vector<std::string> kept;
    for (const std::string& root : UsableSearchRoots(entries)) {
        kept.push_back(root);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"/a", "/b//", "/x..y"}));
}

// An empty root once stood for the file system's root ("" + "/etc/passwd"), and a relative one
// for the working folder: whatever the list holds, nothing is looked for outside a root's
// folder, and a root that is no existing folder holds nothing.
TEST(FileName, NoResolutionStartsOutsideTheRoots) {
    TempFolder tree;
    const std::string root = tree.Folder("root");
    tree.File("root/in/x.png");
    const std::string notAFolder = tree.File("plain-file");
    RootsGuard guard({"", "/", "etc", "..", "/nonexistent-root", notAFolder, root});
    const UT_TypedError notFound = FileStorageError(FileStorageError::NotFound);
    const UT_TypedError invalid = FileStorageError(FileStorageError::InvalidName);
    struct Row {
        std::string stored;
        UT_TypedError status;
        std::string full;
    };
    const Row rows[] = {
        {"../../etc/passwd", invalid, ""},
        {"/etc/passwd", notFound, ""},
        {"etc/passwd", notFound, ""},
        {"/passwd", notFound, ""},
        {notAFolder + "/x", notFound, ""},
        {"/elsewhere/in/x.png", UT_TypedError::Ok(), root + "/in/x.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        FileName resolved;
        EXPECT_EQ(ResolveUnderSearchRoots(FileName(row.stored), resolved), row.status);
        EXPECT_EQ(resolved.FullPath(), row.full);
        FileName relative;
        relative.SetRelativePath(row.stored.starts_with("/") ? row.stored : "/" + row.stored);
        EXPECT_TRUE(relative.FullPath().empty() || relative.FullPath().starts_with(root + "/"))
            << relative.FullPath();
    }
}

// Each stored path is looked for below a bounded number of roots, so a list of a thousand
// folders costs no more than the bound. Every root holds the first folder of every start of a
// megabyte path: each start under each root was once joined and collapsed again, which took
// minutes here.
TEST(FileName, ResolutionTriesABoundedNumberOfRoots) {
    TempFolder tree;
    UT_StringList roots;
    for (size_t i = 0; i <= kMaxSearchRootsTried; ++i) {
        const std::string root = tree.Folder("r" + std::to_string(i));
        tree.Folder("r" + std::to_string(i) + "/d");
        ASSERT_TRUE(roots.Append(root).IsOk());
    }
    std::string megabyteOfFolders;
    while (megabyteOfFolders.size() < (1u << 20)) {
        megabyteOfFolders += "/d";
    }
    const std::string last = tree.File("r" + std::to_string(kMaxSearchRootsTried - 1) + "/last");
    tree.File("r" + std::to_string(kMaxSearchRootsTried) + "/beyond");
    RootsGuard guard({});
    SetSearchRoots(roots);
    const auto began = std::chrono::steady_clock::now();
    FileName found;
    EXPECT_TRUE(ResolveUnderSearchRoots(FileName(megabyteOfFolders + "/last"), found).IsOk());
    EXPECT_EQ(found.FullPath(), last);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    FileName beyond;
    EXPECT_EQ(ResolveUnderSearchRoots(FileName("/x/beyond"), beyond),
              FileStorageError(FileStorageError::NotFound));
}

} // namespace

namespace {

// Each entry that cannot be a root, with why: by its text, and by the folder it really leads to,
// so that the file system's root under another name ("/proc/self/root", a link to "/") and a
// second name of an earlier root are refused too.
TEST(FileName, RefusedSearchRootsSayWhy) {
    TempFolder tree;
    const std::string a = tree.Folder("a");
    const std::filesystem::path toRoot = tree.Path("to-root");
    const std::filesystem::path toA = tree.Path("to-a");
    std::filesystem::create_directory_symlink("/", toRoot);
    std::filesystem::create_directory_symlink(a, toA);
    using R = SearchRootRefusal;
    UT_StringList entries;
    for (const std::string& entry :
         {std::string(), std::string("//"), std::string("/."), std::string("/var/.."),
          std::string("/proc/self/root"), toRoot.string(), a, std::string("images"), toA.string(),
          a + "/", std::string("/not-there")}) {
        ASSERT_TRUE(entries.Append(entry).IsOk());
    }
    std::vector<RefusedSearchRoot> refused;
    std::vector<std::string> kept;
    for (const std::string& root : UsableSearchRoots(entries, &refused)) {
        kept.push_back(root);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{a, "/not-there"}));
    std::vector<std::pair<size_t, R>> reasons;
    for (const RefusedSearchRoot& entry : refused) {
        reasons.emplace_back(entry.number, entry.why);
    }
    EXPECT_EQ(reasons, (std::vector<std::pair<size_t, R>>{{1, R::Empty},
                                                          {2, R::WholeFileSystem},
                                                          {3, R::WholeFileSystem},
                                                          {4, R::ClimbsOut},
                                                          {5, R::WholeFileSystem},
                                                          {6, R::WholeFileSystem},
                                                          {8, R::NotFullPath},
                                                          {9, R::Repeated},
                                                          {10, R::Repeated}}));
}

// A root that is the file system's root under another name, set by whatever road, holds
// nothing: neither a stored path nor a relative name finds a system file through it.
TEST(FileName, TheFileSystemRootUnderAnotherNameHoldsNothing) {
    TempFolder tree;
    const std::filesystem::path toRoot = tree.Path("to-root");
    std::filesystem::create_directory_symlink("/", toRoot);
    for (const std::string& root : {std::string("/proc/self/root"), toRoot.string()}) {
        SCOPED_TRACE(root);
        RootsGuard guard({root});
        FileName found;
        EXPECT_EQ(ResolveUnderSearchRoots(FileName("/etc/passwd"), found),
                  FileStorageError(FileStorageError::NotFound));
        EXPECT_EQ(found.FullPath(), "");
        FileName relative;
        relative.SetRelativePath("/etc/passwd");
        EXPECT_EQ(relative.FullPath(), "");
    }
}

// A symbolic link inside a root leads nowhere when it leads out of the root, however its target
// is written; a link that stays inside, and a root that is itself a link, are followed.
TEST(FileName, LinksOutOfARootLeadNowhere) {
    TempFolder tree;
    const std::string root = tree.Folder("root");
    tree.File("outside/sh.png");
    tree.File("root/in/x.png");
    const std::string images = tree.Folder("root/images");
    std::filesystem::create_directory_symlink("../../outside", images + "/outlnk");
    std::filesystem::create_directory_symlink(tree.Path("outside"), images + "/abslnk");
    std::filesystem::create_directory_symlink(root + "/in", images + "/inlnk");
    std::filesystem::create_symlink(tree.Path("outside/sh.png"), images + "/file.png");
    const std::filesystem::path rootLink = tree.Path("root-link");
    std::filesystem::create_directory_symlink(root, rootLink);
    struct Row {
        const char* stored;
        bool found;
    };
    const Row rows[] = {
        {"/images/outlnk/sh.png", false},
        {"/images/abslnk/sh.png", false},
        {"/images/file.png", false},
        {"/images/inlnk/x.png", true},
        {"/in/x.png", true},
    };
    for (const std::string& base : {root, rootLink.string()}) {
        RootsGuard guard({base});
        for (const Row& row : rows) {
            SCOPED_TRACE(base + row.stored);
            FileName resolved;
            EXPECT_EQ(ResolveUnderSearchRoots(FileName(row.stored), resolved).IsOk(), row.found);
            EXPECT_EQ(resolved.FullPath().empty(), !row.found) << resolved.FullPath();
            FileName relative;
            relative.SetRelativePath(row.stored);
            EXPECT_EQ(relative.FullPath(), row.found ? base + row.stored : "");
        }
    }
}

// A relative name is looked for below as many roots as a stored path is, and a name longer than
// any path the system opens is not looked for at all.
TEST(FileName, FullPathTriesTheBoundedRoots) {
    TempFolder tree;
    UT_StringList roots;
    for (size_t i = 0; i <= kMaxSearchRootsTried; ++i) {
        ASSERT_TRUE(roots.Append(tree.Folder("r" + std::to_string(i))).IsOk());
    }
    const std::string last = tree.File("r" + std::to_string(kMaxSearchRootsTried - 1) + "/last");
    tree.File("r" + std::to_string(kMaxSearchRootsTried) + "/beyond");
    RootsGuard guard({});
    SetSearchRoots(roots);
    FileName within;
    within.SetRelativePath("/last");
    EXPECT_EQ(within.FullPath(), last);
    FileName beyond;
    beyond.SetRelativePath("/beyond");
    EXPECT_EQ(beyond.FullPath(), "");
}

} // namespace
