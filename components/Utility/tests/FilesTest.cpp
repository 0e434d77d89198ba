/*
 * Exercises the file helpers on a real file system: temporary names, tree deletion, folder chains,
 * copies, lookups and sizes. The tests work inside a folder of their own and name entries relative
 * to it, apart from the case that creates its files in /tmp. Environment variables that steer the
 * helpers are changed through a scoped object, so each test leaves them as it found them. Deletion
 * is checked from both sides: what must go, and what must survive.
 */
#include "Utility/UT_Files.h"

#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied, since the pointer from getenv may no longer hold after setenv. The
    // name is kept only as a pointer and must outlive the object. A null value unsets the
    // variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which is restored differently from a variable
    // set to an empty string.
    std::optional<std::string> old_;
};

// A folder of each test's own; one a test locks is opened again before it is removed.
class FilesTest : public testing::Test {
protected:
    std::string At(const std::string& relative) const { return folder_.Path(relative).string(); }
    void MakeFile(const std::string& relative, const std::string& text = "x") const {
        folder_.File(relative, text);
    }

    // Must stay declared before root_, which is initialised from it; members are initialised in
    // the order of their declaration.
    const test_support::TempFolder folder_{"qm-files"};
    const fs::path root_ = folder_.Path();
};

TEST_F(FilesTest, TempFilesAreNewPrivateFilesInTheChosenFolder) {
    fs::create_directories(At("a"));
    fs::create_directories(At("b"));
    struct Case {
        const char* name;
        std::optional<std::string> tmpdir, temp;
        std::string folder;
    };
    const Case cases[] = {
        {"TMPDIR first", At("a"), At("b"), At("a")},
        {"empty TMPDIR falls to TEMP", "", At("b"), At("b")},
        {"neither set", std::nullopt, std::nullopt, "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set or unset in every case, so values from the surrounding
        // environment cannot decide the result.
        ScopedEnv tmpdir("TMPDIR", c.tmpdir ? c.tmpdir->c_str() : nullptr);
        ScopedEnv temp("TEMP", c.temp ? c.temp->c_str() : nullptr);
        const std::string first = GetTempFileName();
        // Asked for while the first file still exists, so a name that is merely predictable would
        // collide.
        const std::string second = GetTempFileName();
        for (const std::string& path : {first, second}) {
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(fs::path(path).parent_path(), fs::path(c.folder));
            struct stat info;
            // lstat does not follow links, so a symbolic link in place of a real file would fail
            // the next check.
            ASSERT_EQ(lstat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(info.st_size, 0);
        }
        EXPECT_NE(first, second);
        fs::remove(first);
        fs::remove(second);
    }
}

TEST_F(FilesTest, TempFileNameIsEmptyWhenTheFolderIsMissing) {
    // A TMPDIR that is set but names no folder gives an empty result; the search does not go on to
    // /tmp.
    ScopedEnv tmpdir("TMPDIR", At("missing").c_str());
    EXPECT_EQ(GetTempFileName(), "");
}

TEST_F(FilesTest, DeleteTreeRefusals) {
    fs::create_directories(At("home/docs"));
    MakeFile("home/docs/keep.txt");
    fs::create_directories(At("other"));
    // The link points back to the root, so other/up/home reaches the home folder by a path whose
    // text does not start with it.
    fs::create_symlink(root_, At("other/up"));
    // HOME is pointed at the test's folder, so the home folder at stake here is a disposable one.
    ScopedEnv home("HOME", At("home").c_str());

    // Paths refused on their text alone; never handed to DeleteTree, whose mistake would cost
    // the machine.
    for (const char* path :
         {"/", "/tmp", "/tmp/", "//tmp", "/tmp/x/..", "/tmp/./", "/../tmp", ""}) {
        SCOPED_TRACE(path);
        // Only the text is judged here: /tmp/x/.. and /../tmp both normalise to /tmp, while /tmp/x
        // in the check after the loop is allowed.
        EXPECT_TRUE(ut_detail::IsDeleteTreeRefused(path));
    }
    EXPECT_FALSE(ut_detail::IsDeleteTreeRefused("/tmp/x"));
    EXPECT_FALSE(ut_detail::IsDeleteTreeRefused(At("home/docs")));

    const std::string refused[] = {
        At("home"),          // the home folder
        At("home/"),         // the same, with a trailing separator
        At("home/docs/.."),  // the same, after normalising
        root_.string(),      // a folder that holds the home folder
        At("other/up/home"), // the home folder behind a linked parent
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DeleteTree(path));
        // Checked after each refusal, because a call could return false and still have removed
        // part of the tree.
        EXPECT_TRUE(fs::exists(At("home/docs/keep.txt")));
    }
}

TEST_F(FilesTest, DeleteTreeRemovesLinksWithoutFollowingThem) {
    MakeFile("outside/keep.txt", "kept");
    MakeFile("tree/a/b/c/deep.txt");
    fs::create_directory_symlink(At("outside"), At("tree/a/folder-link"));
    fs::create_symlink(At("outside/keep.txt"), At("tree/file-link"));
    fs::create_symlink(At("nowhere"), At("tree/dangling"));
    MakeFile("tree/locked/inner.txt");
    // Without write permission on the folder, an ordinary user cannot remove inner.txt, so the
    // deletion has to open the folder first.
    fs::permissions(At("tree/locked"), fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(At("outside"), At("lone-link"));

    EXPECT_TRUE(DeleteTree(At("tree")));
    // symlink_status looks at the entry itself. Plain exists on a path follows links and would
    // report a leftover dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("tree"))));
    EXPECT_TRUE(DeleteTree(At("lone-link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("lone-link"))));

    std::ifstream kept(At("outside/keep.txt"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

TEST_F(FilesTest, DeleteTreeOfAFileAndOfNothing) {
    MakeFile("file.txt");
    EXPECT_TRUE(DeleteTree(At("file.txt")));
    EXPECT_FALSE(fs::exists(At("file.txt")));
    // A path that does not exist counts as success, as the wanted state is already reached.
    EXPECT_TRUE(DeleteTree(At("never-there")));
}

TEST_F(FilesTest, DeleteTreeOfADeepTree) {
    std::string deep = At("deep");
    // Adds 1000 levels of two characters each, about 2000 in all, which still fits the usual Linux
    // path limit of 4096 bytes.
    for (int level = 0; level < 1000; ++level)
        deep += "/d";
    ASSERT_TRUE(CreateDirectoryPath(deep));
    // MakeFile takes a path relative to the root, so the root and the separator after it are cut
    // off.
    MakeFile(deep.substr(root_.string().size() + 1) + "/leaf.txt");
    EXPECT_TRUE(DeleteTree(At("deep")));
    EXPECT_FALSE(fs::exists(At("deep")));
}

TEST_F(FilesTest, DirectoryChainsAndCopies) {
    const std::string deep = At("x/y/z");
    EXPECT_TRUE(CreateDirectoryPath(deep + "/"));
    EXPECT_TRUE(IsDirectory(deep));
    EXPECT_TRUE(CreateDirectoryPath(deep)); // already there
    MakeFile("x/keep.txt");
    RemoveDirectoryChain(
        deep); // z and y go; x holds a file and stays, and so does everything above
    EXPECT_FALSE(FileExists(At("x/y")));
    EXPECT_TRUE(IsDirectory(At("x")));
    EXPECT_TRUE(IsDirectory(root_.string()));

    MakeFile("source.txt", "first");
    const std::string destination = At("made/for/copy.txt");
    // The folders made and made/for do not exist yet; the copy has to create them.
    EXPECT_TRUE(CopyFileTo(At("source.txt"), destination, UT_CopyMode::FailIfExists));
    MakeFile("source.txt", "second!");
    EXPECT_FALSE(CopyFileTo(At("source.txt"), destination, UT_CopyMode::FailIfExists));
    // Still the 5 bytes of "first", so the refused copy left the destination alone; after the
    // overwrite it holds the 7 bytes of "second!".
    EXPECT_EQ(GetFileSize(destination), 5u);
    EXPECT_TRUE(CopyFileTo(At("source.txt"), destination, UT_CopyMode::Overwrite));
    EXPECT_EQ(GetFileSize(destination), 7u);
    EXPECT_FALSE(CopyFileTo(At("missing.txt"), At("made/other.txt"), UT_CopyMode::Overwrite));

    std::string path;
    // Folder, name and extension are joined, and the full path is handed back through the last
    // argument.
    EXPECT_TRUE(FileExistsIn(At("made/for"), "copy", ".txt", path));
    EXPECT_EQ(path, destination);
    EXPECT_FALSE(FileExistsIn(At("made/for"), "copy", ".png", path));
    EXPECT_FALSE(IsDirectory(destination));
    EXPECT_FALSE(IsDirectory(At("missing")));
    // A folder and a missing file both answer 0, so a size of 0 does not prove that an empty file
    // exists.
    EXPECT_EQ(GetFileSize(At("made")), 0u);
    EXPECT_EQ(GetFileSize(At("missing.txt")), 0u);
}

TEST_F(FilesTest, FileSizeBeyondFourGigabytes) {
    const std::string path = At("sparse.bin");
    // This is 5368709123 bytes. Kept in 32 bits it would wrap to 1073741827, so a narrowed size is
    // caught.
    const uint64_t size = (uint64_t{5} << 30) + 3;
    MakeFile("sparse.bin", "");
    // Extending by truncate writes no data, so on file systems with sparse files the test needs
    // hardly any disk space.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    EXPECT_EQ(GetFileSize(path), size);
}

} // namespace
