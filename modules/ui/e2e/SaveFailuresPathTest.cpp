// A book saved where the file system does not take it, in the real program's run with the
// folder's faults preloaded (FileFaultsShim.c): a full disk and a folder closed to writing. The
// person deletes the book's section and saves: the question names the cause and says the changes
// are still in the book; No leaves the book open and modified and its file as it was; Yes to the
// next save brings Save As, and the book is saved elsewhere. On a read-only file system, File
// Save asks for another name at once. Screenshots savefail-<fault>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/StructuredStorage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <string>

// A namespace of its own: the helpers bear names other path tests give theirs.
namespace save_failures_path {
namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kSuite = "SaveFailuresPath.";
constexpr const char* kBookVariable = "QM_E2E_SAVEFAIL_BOOK";
constexpr const char* kOtherVariable = "QM_E2E_SAVEFAIL_OTHER";

bool NothingModal() {
    return QApplication::activeModalWidget() == nullptr;
}

// The book of that file shown with a page drawn, nothing asked.
bool BookShown(const std::string& book) {
    UI_WinApp* app = App();
    if (app == nullptr || app->IsStartupPending() || !app->MainWindow()->isVisible() ||
        app->BookPath() != book || !NothingModal()) {
        return false;
    }
    UI_PageView* view = MainPageView();
    return view != nullptr && view->HasPage() && !view->IsMarked();
}

// The book opened, its one section deleted with Page > Delete Section: a change to save.
std::vector<PathStep> EditSteps(PersonPath& path, const std::string& book) {
    std::vector<PathStep> steps{AnswerMessageIfAnyStep(path, [book] { return BookShown(book); }),
                                {"book shown", [book] { return BookShown(book); },
                                 [] {
                                     App()->MainWindow()->resize(1000, 760);
                                     App()->MainWindow()->activateWindow();
                                 }}};
    for (PathStep& step : MenuCommandSteps(path, Qt::Key_P, "Delete Section")) {
        steps.push_back(std::move(step));
    }
    steps.push_back(AnswerMessageStep(path, "section deleted", {"Delete the section"}, "Yes", ""));
    steps.push_back({"edited", [] { return NothingModal() && App()->Document()->IsModified(); },
                     [] { App()->MainWindow()->activateWindow(); }});
    return steps;
}

// Saved through Save As into `other`: the window shows that file, nothing left to save.
std::vector<PathStep> SavedElsewhereSteps(PersonPath& path, const std::string& other,
                                          const std::string& prefix) {
    std::vector<PathStep> steps = ChooseFileSteps(path, other, prefix + "-save-as", "Save");
    steps.push_back({"saved elsewhere",
                     [other] {
                         return NothingModal() && App()->BookPath() == other &&
                                !App()->Document()->IsModified();
                     },
                     [&path, prefix] {
                         App()->MainWindow()->activateWindow();
                         path.ShotScreen(prefix + "-saved");
                     }});
    return steps;
}

// The book edited and saved. With a `cause`: the question naming it, No, the book still open and
// its file as it was, then Save again and Yes. Without: the file chooser at once. Save As puts
// the book elsewhere.
void WalkFailedSave(const std::string& cause, const std::string& prefix) {
    const std::string book = StageValue(kBookVariable);
    const std::string other = StageValue(kOtherVariable);
    const std::string before = FileBytes(book);
    PersonPath path;
    path.Add(EditSteps(path, book));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    if (!cause.empty()) {
        path.Add(AnswerMessageStep(path, "save failed",
                                   {QString::fromStdString(book), QString::fromStdString(cause),
                                    "still here in the open book"},
                                   "No", prefix + "-told"));
        path.Add(
            {"book still open, its file as it was", NothingModal, [&path, book, before, prefix] {
                 App()->MainWindow()->activateWindow();
                 if (App()->BookPath() != book || !App()->Document()->IsModified() ||
                     App()->Document()->GetPageCount() != 0) {
                     path.Fail("the book in the window is not the edited one");
                 }
                 if (FileBytes(book) != before) {
                     path.Fail("the book's file changed");
                 }
                 path.ShotScreen(prefix + "-still-open");
             }});
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
        path.Add(AnswerMessageStep(path, "save failed again", {QString::fromStdString(cause)},
                                   "Yes", ""));
    }
    path.Add(SavedElsewhereSteps(path, other, prefix));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FileBytes(book), before);
}

// The stage run for a fresh user whose books folder has the fault `variable`; the book saved
// elsewhere holds the edit (no page left), the book itself both its pages.
void RunWithFault(const std::string& test, const char* variable) {
    FreshUser user;
    const std::string book = fs::canonical(WriteStoryBook(user, "garden", 2)).string();
    const std::string other = fs::canonical(user.Folder("elsewhere")).string() + "/garden.qmk";
    user.Set(kBookVariable, book);
    user.Set(kOtherVariable, other);
    user.Set(variable, fs::path(book).parent_path().string());
    user.Set("LD_PRELOAD", QM_FILE_FAULTS);
    // The preloaded library comes before the sanitizer's runtime, which it leaves alone.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    user.Set("ASAN_OPTIONS",
             std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0");
    const FreshUser::StageRun run = user.RunStage(kSuite + test, "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
    for (const auto& [file, pages] : {std::pair{book, 2U}, std::pair{other, 0U}}) {
        auto reread = CreateBookWorkspace();
        StructuredStorage root{FileName(file), StorageModeRead};
        ASSERT_TRUE(root.IsOk()) << file;
        ASSERT_TRUE(reread->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk()) << file;
        EXPECT_EQ(reread->GetPageCount(), pages) << file;
    }
}

TEST(SaveFailuresPath, AFullDiskIsNamedAndTheBookStaysOpen) {
    if (InStage() == "walk") {
        WalkFailedSave("the disk is full", "savefail-full");
        return;
    }
    RunWithFault("AFullDiskIsNamedAndTheBookStaysOpen", "QM_FAULT_FULL_FOLDER");
}

TEST(SaveFailuresPath, AFolderClosedToWritingIsNamedAndTheBookStaysOpen) {
    if (InStage() == "walk") {
        WalkFailedSave("writing there is not allowed", "savefail-locked");
        return;
    }
    RunWithFault("AFolderClosedToWritingIsNamedAndTheBookStaysOpen", "QM_FAULT_LOCKED_FOLDER");
}

TEST(SaveFailuresPath, ABookOnAReadOnlyFileSystemIsSavedUnderAnotherName) {
    if (InStage() == "walk") {
        WalkFailedSave("", "savefail-readonly");
        return;
    }
    RunWithFault("ABookOnAReadOnlyFileSystemIsSavedUnderAnotherName", "QM_FAULT_READONLY_FOLDER");
}

} // namespace
} // namespace save_failures_path
