// A book's laid-out pages are drawn from the lines stored with its text: saved, and opened in a
// process of its own, a page draws as it did before the save, and as it does once its story is
// laid out again there.

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/BookError.h"
#include "Book/BookWorkspace/BookFile.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/StructuredStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Typesetter/TypesetterEngines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Set, to the book's path, in the copy of the test program that opens the book.
constexpr const char* kBookVariable = "QM_STORED_LAYOUT_BOOK";
constexpr float kPixelsPerMm = 4.0f;

std::string PageDrawn(BookWorkspace& book) {
    page_testing::Rendered rendered = page_testing::RenderPage(
        book.GetPage(1)->BuildFrameTree(true), page_testing::Route::Direct, kPixelsPerMm);
    EXPECT_EQ(rendered.error, "");
    EXPECT_NE(rendered.bitmap, nullptr);
    if (rendered.bitmap == nullptr) {
        return {};
    }
    const auto block = rendered.bitmap->Block();
    return std::string(block.begin(), block.end());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The copy: the book opened by its path, its first page drawn as read ("<book>.read") and after
// its stories were laid out again ("<book>.again").
void DrawTheBookOpened(const std::string& path) {
    // Its picture is found below the book's folder, as where it was made.
    const fs_testing::RootsGuard roots{fs::path(path).parent_path().string()};
    RegisterBookKinds();
    page_testing::RegisterPageKinds();
    BookWorkspace book;
    ASSERT_TRUE(OpenBookFile(book, FileName(path)).IsOk());
    WriteFile(path + ".read", PageDrawn(book));
    PageBundle* section = book.GetPage(1)->GetBundle();
    ASSERT_NE(section, nullptr);
    for (size_t a = 0; a < section->GetArticles().Count(); ++a) {
        // The story runs on past the book's last page, as it did where it was made.
        const UT_TypedError status = section->GetArticles().At(a)->RelayoutAll();
        ASSERT_TRUE(status.IsOk() || status == BookError(BookError::Overset));
    }
    WriteFile(path + ".again", PageDrawn(book));
    ReleaseTypesetterEngines();
}

int RunCopy(const std::string& path) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string filter =
        "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name();
    std::vector<std::string> environment{std::string(kBookVariable) + "=" + path};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string programArg = program;
    std::vector<char*> argv{programArg.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StoredLayoutTest, ASavedBookDrawsTheSamePageInAFreshProcess) {
    if (const char* path = std::getenv(kBookVariable); path != nullptr && *path != '\0') {
        DrawTheBookOpened(path);
        return;
    }
    test_support::TempFolder folder;
    const fs_testing::RootsGuard roots{folder.Path()};
    const fs::path picture = fs::path(folder.Path()) / "picture.bmp";
    page_testing::WritePicture(picture, 40, 30);
    const std::string path = folder.Path() + "/story.qmk";
    std::string drawn;
    {
        print_testing::StoryBook made = print_testing::MakeStoryBook(2, picture);
        drawn = PageDrawn(*made.book);
        StructuredStorage root(FileName(path), StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        ASSERT_TRUE(made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
    }
    ReleaseTypesetterEngines();
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(RunCopy(path), 0);
    EXPECT_TRUE(ReadFile(path + ".read") == drawn);
    EXPECT_TRUE(ReadFile(path + ".again") == drawn);
}

} // namespace
