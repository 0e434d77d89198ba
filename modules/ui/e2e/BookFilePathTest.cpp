// A person's book file through the real program's run, on a fresh user's folders: the file
// changes only when the person saves. Opened and closed; sections deleted and the deletions
// reverted or undone, and the changes refused at the question on closing; a change saved,
// another reverted, and the program ended right after:
// each time the file is byte for byte, inode and time stamp, what the last save left. And a
// book whose stored parts read as zeros is refused as damaged, not opened as an empty book.
// Screenshots bookfile-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Utility/UT_UndoCommand.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

// A namespace of its own: the helpers bear names other path tests give theirs.
namespace book_file_path {
namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kSuite = "BookFilePath.";
constexpr const char* kBookVariable = "QM_E2E_BOOKFILE_BOOK";
constexpr int32_t kPages = 2;

// The file as it lies on disk: its bytes, and the inode and time that tell a rewrite even of
// the same bytes.
struct FileOnDisk {
    std::string bytes;
    ino_t inode = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    friend bool operator==(const FileOnDisk&, const FileOnDisk&) = default;
};

FileOnDisk OnDisk(const std::string& path) {
    FileOnDisk file;
    std::ifstream in(path, std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), {});
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        file.inode = st.st_ino;
        file.seconds = st.st_mtim.tv_sec;
        file.nanoseconds = st.st_mtim.tv_nsec;
    }
    return file;
}

QMessageBox* MessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

UI_StartupDialog* StartupDialog() {
    return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget());
}

// The book of the run shown with all its pages drawn, nothing modal open.
bool BookShown(const std::string& book) {
    UI_PageView* view = MainPageView();
    return view != nullptr && App()->MainWindow()->isVisible() && App()->BookPath() == book &&
           App()->Document()->GetPageCount() == kPages && view->HasPage() && !view->IsMarked() &&
           !view->RenderPosted() && QApplication::activeModalWidget() == nullptr;
}

// The person back in the main window once a question closed: the X server of the tests has no
// window manager to give it the focus again, as a click on it would.
PathStep BackToMainWindowStep() {
    return {"back to the main window", [] { return QApplication::activeModalWidget() == nullptr; },
            [] {
                App()->MainWindow()->activateWindow();
                App()->MainWindow()->raise();
            }};
}

// Page > Delete Section, answered Yes: the book has no page left.
std::vector<PathStep> DeleteSectionSteps(PersonPath& path) {
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_P, "Delete Section");
    steps.push_back(AnswerMessageStep(path, "section deleted", {"Delete the section"}, "Yes", ""));
    steps.push_back(BackToMainWindowStep());
    return steps;
}

// File > Revert, answered Yes, until the book is shown again from its file; `check` then.
std::vector<PathStep> RevertSteps(PersonPath& path, const std::string& book,
                                  std::function<void()> check) {
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_F, "Revert");
    steps.push_back(
        AnswerMessageStep(path, "changes discarded", {"Discard the changes"}, "Yes", ""));
    steps.push_back({"book read again", [book] { return BookShown(book); }, std::move(check)});
    steps.push_back(BackToMainWindowStep());
    return steps;
}

// Ctrl+Z, once the main window is active; the section deleted is back.
std::vector<PathStep> UndoSteps() {
    return {{"undo", [] { return CanUndo() && App()->MainWindow()->isActiveWindow(); },
             [] { QTest::keyClick(App()->MainWindow(), Qt::Key_Z, Qt::ControlModifier); }},
            {"undone", [] { return App()->Document()->GetPageCount() == kPages; }, [] {}}};
}

void Walk(PersonPath& path, const std::string& book, int ended = 0) {
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, ended);
}

// A book of two pages of one section: the story's column and a picture, as the program makes
// them; the parent test writes it, and it is the file as last saved when the program starts.
std::string MakeBook(FreshUser& user) {
    const std::string picture = user.Folder("data/quillmark/pictures") + "/mill.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/river.qmk";
    print_testing::StoryBook made = print_testing::MakeStoryBook(kPages, picture);
    StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
    EXPECT_TRUE(root.IsOk() &&
                made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                root.Commit().IsOk());
    user.Set(kBookVariable, book);
    return book;
}

// The stage's walk in a copy of the test under Xvfb; the file as it was before is as it is
// after the whole run.
void RunInStage(const std::string& test, bool fileKept = true) {
    FreshUser user;
    const std::string book = MakeBook(user);
    const FileOnDisk before = OnDisk(book);
    const FreshUser::StageRun run = user.RunStage(kSuite + test, "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
    if (fileKept) {
        EXPECT_TRUE(OnDisk(book) == before) << "the book's file was written";
    }
}

// Opened and closed with File > Close: nothing is asked, and the start-up dialog follows.
TEST(BookFilePath, OpenedAndClosedLeavesTheFile) {
    if (InStage() == "walk") {
        const std::string book = StageValue(kBookVariable);
        const FileOnDisk saved = OnDisk(book);
        bool asked = false;
        PersonPath path;
        path.Add({"book opened", [&book] { return BookShown(book); },
                  [] { App()->MainWindow()->resize(1000, 760); }});
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Close"));
        path.Add({"nothing asked",
                  [] { return MessageBox() != nullptr || StartupDialog() != nullptr; },
                  [&asked] {
                      if (QMessageBox* box = MessageBox()) {
                          asked = true;
                          box->close();
                      }
                  }});
        path.Add(StartupCancelStep(path, "bookfile-1-closed"));
        Walk(path, book);
        EXPECT_FALSE(asked) << "closing an unchanged book asked a question";
        EXPECT_TRUE(OnDisk(book) == saved);
        return;
    }
    RunInStage("OpenedAndClosedLeavesTheFile");
}

// Two sections deleted, each reverted; a deletion undone: the book counts as changed, closing
// asks whether to save, and No leaves the file as it was, through every revert and after the
// program ended.
TEST(BookFilePath, EditsRevertedUndoneOrRefusedLeaveTheFile) {
    if (InStage() == "walk") {
        const std::string book = StageValue(kBookVariable);
        const FileOnDisk saved = OnDisk(book);
        std::vector<std::string> changed; // the steps after which the file was not as saved
        const auto check = [&](const char* when) {
            return [&, when] {
                if (!(OnDisk(book) == saved)) {
                    changed.emplace_back(when);
                }
            };
        };
        bool modifiedAfterUndo = false;
        PersonPath path;
        path.Add({"book opened", [&book] { return BookShown(book); },
                  [] { App()->MainWindow()->resize(1000, 760); }});
        path.Add(DeleteSectionSteps(path));
        path.Add(RevertSteps(path, book, check("the first revert")));
        path.Add(DeleteSectionSteps(path));
        path.Add(RevertSteps(path, book, check("the second revert")));
        path.Add(DeleteSectionSteps(path));
        path.Add(UndoSteps());
        path.Add({"deletion undone", [&book] { return BookShown(book); },
                  [&] {
                      modifiedAfterUndo = App()->Document()->IsModified();
                      check("the deletion and its undo")();
                      path.Shot(*App()->MainWindow(), "bookfile-2-undone");
                  }});
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Close"));
        path.Add(AnswerMessageStep(path, "changes refused", {"Save the changes"}, "No",
                                   "bookfile-3-save-question"));
        path.Add(StartupCancelStep(path, "bookfile-4-closed-unsaved", check("the close")));
        Walk(path, book);
        EXPECT_TRUE(modifiedAfterUndo) << "the book after a deletion and its undo counts as saved";
        EXPECT_EQ(changed, std::vector<std::string>{});
        EXPECT_TRUE(OnDisk(book) == saved);
        return;
    }
    RunInStage("EditsRevertedUndoneOrRefusedLeaveTheFile");
}

// A section deleted and the deletion undone, the book saved with Ctrl+S; a section deleted and
// reverted; File > Exit then ends the program without a question. The file is the saved one
// through the revert and the exit, and holds the book as saved.
TEST(BookFilePath, SavedThenRevertedAndExitedKeepsTheSave) {
    if (InStage() == "walk") {
        const std::string book = StageValue(kBookVariable);
        const FileOnDisk before = OnDisk(book);
        FileOnDisk saved;
        bool keptThroughRevert = false;
        bool asked = false;
        PersonPath path;
        path.Add({"book opened", [&book] { return BookShown(book); },
                  [] { App()->MainWindow()->resize(1000, 760); }});
        path.Add(DeleteSectionSteps(path));
        path.Add(UndoSteps());
        path.Add({"saved with Ctrl+S", [&book] { return BookShown(book); },
                  [] { QTest::keyClick(App()->MainWindow(), Qt::Key_S, Qt::ControlModifier); }});
        path.Add({"save done", [] { return !App()->Document()->IsModified(); },
                  [&] { saved = OnDisk(book); }});
        path.Add(DeleteSectionSteps(path));
        path.Add(RevertSteps(path, book, [&] { keptThroughRevert = OnDisk(book) == saved; }));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        // Only a question would come here: the program ends without one.
        path.Add({"nothing asked", [] { return MessageBox() != nullptr; },
                  [&asked] {
                      asked = true;
                      MessageBox()->close();
                  }});
        const int code = RunProgramWalking(path, {book});
        EXPECT_EQ(path.Failure(), "");
        EXPECT_EQ(path.StepsDone(), path.StepCount() - 1);
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(asked) << "File > Exit right after a save asked a question";
        EXPECT_NE(saved.inode, before.inode) << "the save did not write the file";
        EXPECT_TRUE(keptThroughRevert) << "the revert wrote the file";
        EXPECT_TRUE(OnDisk(book) == saved) << "the exit wrote the file";
        // The file holds the book as saved: both its pages.
        auto reread = CreateBookWorkspace();
        StructuredStorage root{FileName(book), StorageModeRead};
        ASSERT_TRUE(root.IsOk());
        ASSERT_TRUE(reread->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
        EXPECT_EQ(reread->GetPageCount(), static_cast<uint32_t>(kPages));
        return;
    }
    RunInStage("SavedThenRevertedAndExitedKeepsTheSave", false);
}

// A book whose mini-stream sectors are zeroed, named on the command line: the message that the
// book is damaged, naming it, and no book opened; the start ends there, as a failed start, and
// the file is left as it was.
TEST(BookFilePath, ABookWhoseStoredPartsReadAsZerosIsDamaged) {
    if (InStage() == "walk") {
        const std::string book = StageValue(kBookVariable);
        fs::remove(book);
        fs::copy_file(std::string(QM_E2E_FIXTURES) + "/zeroed-mini-stream.qmk", book);
        const FileOnDisk before = OnDisk(book);
        PersonPath path;
        path.Add(AnswerMessageStep(
            path, "the book's message",
            {QString::fromStdString("The book file \"" + book + "\" is damaged or incomplete")},
            "OK", "bookfile-5-zeroed-book-damaged"));
        Walk(path, book, 1);
        EXPECT_TRUE(OnDisk(book) == before);
        return;
    }
    RunInStage("ABookWhoseStoredPartsReadAsZerosIsDamaged", false);
}

} // namespace
} // namespace book_file_path
