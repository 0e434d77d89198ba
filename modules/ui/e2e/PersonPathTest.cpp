// A person's first steps in the program, in the real program's run on a fresh user's folders:
// the start-up dialog's new book, a design picked in the design browser, the book's pages drawn,
// the book saved to a file and the program quit; then the program started again with that book
// named, its page drawn, and File Exit. Each step keeps a screenshot, e2e-<step>.png.

#include "PersonPath.h"

#include "ui/UI_BookDoc.h"
#include "ui/UI_MainFrame.h"
#include "ui/UI_PageView.h"
#include "ui/UI_WinApp.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/StructuredStorage.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kBookVariable = "QM_E2E_BOOK";
// The sample content's tab of newsletters; its first design is the one a person takes.
constexpr const char* kDesignTab = "Newsletter";

// The first run: a new book from a design, its pages drawn, saved as `book`, the program quit.
void WalkNewBook(const std::string& book) {
    uint32_t pagesShown = 0;
    std::string designFile;
    std::error_code designTime;
    fs::file_time_type designWritten;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kDesignTab, "e2e-1"));
    path.Add({"book shown",
              [] { return App()->Book() != nullptr; },
              [&] {
                  pagesShown = App()->Book()->GetPageCount();
                  designFile = App()->BookPath();
                  designWritten = fs::last_write_time(designFile, designTime);
              }});
    // A new book from a design is not modified yet, so Save is off: Save As from the File
    // menu, as a person would.
    path.Add(MenuStep(Qt::Key_F));
    path.Add({"save as", [] { return OpenMenu() != nullptr; },
              [&] {
                  path.Shot(*OpenMenu(), "e2e-4-file-menu");
                  if (!ClickMenuEntry(*OpenMenu(), "Save As")) {
                      path.Fail("no Save As in the File menu");
                  }
              }});
    path.Add(
        {"file chooser",
         [] { return dynamic_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
         [&] {
             QWidget& chooser = *QApplication::activeModalWidget();
             auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
             if (name == nullptr) {
                 path.Fail("no file name field");
                 return;
             }
             name->clear();
             QTest::keyClicks(name, QString::fromStdString(book));
             path.Shot(chooser, "e2e-5-save-as");
             QTest::keyClick(name, Qt::Key_Return);
         }});
    path.Add({"saved", [&] { return fs::exists(book) && App()->BookPath() == book; },
              [&] {
                  path.Shot(*App()->MainWindow(), "e2e-6-saved");
                  App()->MainWindow()->close();
              }});

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_GT(pagesShown, 0u);
    // The design the book was made from is left as it was: the book went to its own file.
    std::error_code after;
    EXPECT_EQ(fs::last_write_time(designFile, after), designWritten) << designFile;
    // The saved book opens again, with the pages the person saw.
    RegisterBookKinds();
    BookWorkspace saved;
    StructuredStorage root{FileName(book), StorageModeRead};
    ASSERT_TRUE(root.IsOk()) << book;
    ASSERT_TRUE(saved.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
    EXPECT_EQ(saved.GetPageCount(), pagesShown);
}

// The second run: the program started with the saved book named shows its pages, and File Exit
// ends it.
void WalkSavedBook(const std::string& book) {
    uint32_t pagesShown = 0;
    double ink = 0.0;
    PersonPath path;
    path.Add({"saved book shown",
              [&] {
                  return App() != nullptr && App()->BookPath() == book &&
                         App()->MainFrame() != nullptr && App()->MainWindow()->isVisible() &&
                         App()->MainFrame()->PageView(0) != nullptr &&
                         App()->MainFrame()->PageView(0)->HasPage();
              },
              [&] {
                  App()->MainWindow()->resize(1000, 760);
                  pagesShown = App()->Book()->GetPageCount();
                  ink = PageInkOnScreen(*App()->MainFrame()->PageView(0), *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "e2e-7-reopened");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_GT(pagesShown, 0u);
    EXPECT_GT(ink, kPageInk);
}

TEST(PersonPath, NewBookFromADesignIsDrawnSavedAndOpensAgain) {
    const std::string stage = InStage();
    if (stage == "new") {
        WalkNewBook(StageValue(kBookVariable));
        return;
    }
    if (stage == "saved") {
        WalkSavedBook(StageValue(kBookVariable));
        return;
    }
    FreshUser user;
    user.Set(kBookVariable, user.Folder("books") + "/first.qmk");
    for (const char* each : {"new", "saved"}) {
        const FreshUser::StageRun run =
            user.RunStage("PersonPath.NewBookFromADesignIsDrawnSavedAndOpensAgain", each);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << run.message;
    }
}

} // namespace
