// A person's first steps in the program, in the real program's run on a fresh user's folders.
// First run: the start-up dialog's new book, a design picked in the design browser, the book's
// pages drawn; a text frame drawn with the mouse; a section of pages inserted
// and its first page dragged on the page tabs to the front; File Save, which asks for a name,
// since a book from a design is new; another section and a second Save into the same file;
// File Exit. Second run: a new book again, then the saved book opened from the File menu's
// recent books. Third run: the program started with the saved book named. Each step keeps a
// screenshot, e2e-<n>-<step>.png, numbered in the order of the path.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/PageItemInterface.h"
#include "BookTesting/BookPages.h"
#include "FileStorage/FileName.h"
#include "FileStorage/StructuredStorage.h"
#include "dbr/DesignBrowser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kBookVariable = "QM_E2E_BOOK";
// The sample content's tab of newsletters; its first design is the one a person takes.
constexpr const char* kDesignTab = "Newsletter";

UI_BookDoc& PersonDocument() {
    return *App()->MainFrame()->Document();
}

UI_PageView& PersonFirstView() {
    return *App()->MainFrame()->PageView(0);
}

// The book's pages as "A1 A2 B1" (each page's section and its place there).
std::string PersonPages(const BookWorkspace& book) {
    return book_testing::SpeltPages(book);
}

// What a book file holds, read as another program would: its pages spelt, or why not.
std::string PersonPagesOnDisk(const std::string& path) {
    RegisterBookKinds();
    BookWorkspace saved;
    StructuredStorage root{FileName(path), StorageModeRead};
    if (!root.IsOk()) {
        return "no compound file " + path;
    }
    if (!saved.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk()) {
        return "no book in " + path;
    }
    return PersonPages(saved);
}

// Clicks the dialog's button of that caption; without one the path fails and the dialog
// closes, so that the program does not wait on it.
void PersonClickButton(PersonPath& path, QWidget& dialog, const QString& caption) {
    QAbstractButton* button = ButtonCaptioned(dialog, caption);
    if (button == nullptr) {
        path.Fail("no " + caption.toStdString() + " button");
        dialog.close();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ends the path with File Exit, runs the program with the arguments walking it, and checks that
// every step was taken and the program ended well.
void PersonWalkToExit(PersonPath& path, const std::vector<std::string>& arguments) {
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, arguments);
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The first run: a new book from a design, edited, saved as `book`, saved again, the program
// quit.
void WalkNewBook(const std::string& book) {
    std::string designFile;
    fs::file_time_type designWritten;
    std::error_code designTime;
    PageItemInterface* drawn = nullptr;
    QRectF drawnBefore;
    QRectF drawnMoved;
    int32_t pagesBefore = 0;
    Page* draggedPage = nullptr;
    QPoint dropAt;
    std::string pagesSaved;
    std::string pagesSavedAgain;
    std::string onDisk;
    std::string onDiskAgain;
    std::string chooserFolder;
    std::string chooserName;
    std::string chooserFilter;
    PersonPath path;

    // A press on a frame with text or an image starts a drag of its content out of the page;
    // the system's drag loop follows only the X pointer, which these events do not move, so the
    // drag ends at once with nothing dropped, as a click without moving ends it. A page tab's
    // drag, for the same reason, is the drop the pointer would make on the strip where the step
    // let go.
    UI_DataSource::Runner() = [&dropAt](std::unique_ptr<UI_DataSource> data, QObject* source) {
        auto* strip = dynamic_cast<UI_PageTabList*>(source);
        if (strip == nullptr || data->GetPage() == nullptr) {
            return Qt::IgnoreAction;
        }
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(dropAt, actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(strip, &enter);
        QDragMoveEvent over(dropAt, actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(strip, &over);
        if (!over.isAccepted()) {
            return Qt::IgnoreAction;
        }
        QDropEvent drop(QPointF(dropAt), actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(strip, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    };

    path.Add(NewBookFromDesignSteps(path, kDesignTab, "e2e-01"));
    path.Add({"book is new", [] { return App()->Book() != nullptr; },
              [&] {
                  FileName design;
                  if (App()->GetDesignBrowser()->GetSelectedPath(design)) {
                      designFile = design.FullPath();
                      designWritten = fs::last_write_time(designFile, designTime);
                  }
                  if (designFile.empty() || designTime) {
                      path.Fail("no design file");
                  }
                  // A book made from a design is a new book, with no file of its own yet.
                  if (!App()->BookPath().empty() ||
                      App()->MainWindow()->windowTitle() != "Untitled") {
                      path.Fail("the new book is " + App()->BookPath());
                  }
              }});

    // A text frame drawn on the first page with the frame tool: it is on the page and selected.
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"frame drawn", [] { return PersonFirstView().GetViewMode() == 1; },
              [&] {
                  const QSize size = PersonFirstView().viewport()->size();
                  const UI_PageItemBox* made = DrawFrameWithMouse(
                      PersonFirstView(), QPoint(size.width() * 2 / 5, size.height() * 9 / 20),
                      QPoint(size.width() * 3 / 5, size.height() * 3 / 5));
                  if (made == nullptr || !made->Item().IsTextFrame()) {
                      path.Fail("no text frame drawn");
                      return;
                  }
                  drawn = &made->Item();
                  if (!PersonDocument().PageHoldsItem(PersonDocument().GetPage(1), drawn)) {
                      path.Fail("the drawn frame is on no page");
                  }
                  // One frame, then the pointer is back: the tool's item and button are let go.
                  if (PersonDocument().GetViewMode() != 0 ||
                      App()->MainFrame()->Action(105)->isChecked()) {
                      path.Fail("the frame tool is still on after its frame");
                  }
                  path.Shot(*App()->MainWindow(), "e2e-02-frame-drawn");
              }});

    // The drawn frame moved with the mouse in the edit view, then put back with Edit Undo.
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Edit View"));
    path.Add({"frame moved",
              [] { return PersonFirstView().GetViewMode() == 6 && !PersonFirstView().IsMarked(); },
              [&] {
                  drawnBefore = ItemBounds(*drawn);
                  UI_PageItemBox* box = PersonFirstView().GetSelectedBox();
                  if (box == nullptr || &box->Item() != drawn) {
                      path.Fail("the drawn frame is not selected");
                      return;
                  }
                  QWidget* viewport = PersonFirstView().viewport();
                  const UT_IntRect area = PersonFirstView().DeviceRectOf(*box);
                  const QPoint from((area.left + area.right) / 2, (area.top + area.bottom) / 2);
                  const QPoint to = from + QPoint(60, 40);
                  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
                  for (int step = 1; step <= 4; ++step) {
                      QTest::mouseMove(viewport, from + (to - from) * step / 4);
                  }
                  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
                  drawnMoved = ItemBounds(*drawn);
                  if (drawnMoved.x() <= drawnBefore.x() || drawnMoved.y() == drawnBefore.y() ||
                      drawnMoved.size() != drawnBefore.size()) {
                      path.Fail("the frame did not move with the mouse");
                  }
                  path.Shot(*App()->MainWindow(), "e2e-02a-frame-moved");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Undo"));
    path.Add({"move undone", [&] { return ItemBounds(*drawn) == drawnBefore; },
              [&] { path.Shot(*App()->MainWindow(), "e2e-02b-move-undone"); }});

    // A section of pages in, and its first page dragged on the tabs to the front.
    path.Add(InsertSectionSteps(path, "e2e-03-insert-section", pagesBefore));
    path.Add({"page dragged",
              [] {
                  const UI_PageTabList* strip = App()->MainFrame()->PageTabView()->Strip();
                  return strip != nullptr && PageTabCentre(*strip, 1).has_value();
              },
              [&] {
                  UI_PageTabList& strip = *App()->MainFrame()->PageTabView()->Strip();
                  // The section went in before the current page, the first; the book's last
                  // page goes in front of it.
                  const int32_t page = PersonDocument().GetPageCount();
                  draggedPage = PersonDocument().GetPage(page);
                  const std::optional<QPoint> start = PageTabCentre(strip, page);
                  const std::optional<QPoint> target = PageTabCentre(strip, 1);
                  if (!start || !target) {
                      path.Fail("the tabs of the last and the first page are not shown");
                      return;
                  }
                  dropAt = *target;
                  path.Shot(*App()->MainWindow(), "e2e-04-tabs-before");
                  QTest::mousePress(&strip, Qt::LeftButton, {}, *start);
                  QTest::mouseMove(&strip, *start + QPoint(0, -4));
                  QTest::mouseMove(&strip, *start + QPoint(-(start->x() - target->x()) / 2, -8));
                  QTest::mouseMove(&strip, *target);
                  QTest::mouseRelease(&strip, Qt::LeftButton, {}, *target);
              }});
    path.Add(
        {"move question",
         [] { return dynamic_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
         [&] {
             QWidget& question = *QApplication::activeModalWidget();
             path.Shot(question, "e2e-05-move-page-question");
             PersonClickButton(path, question, "Yes");
         }});
    path.Add({"page moved",
              [&] {
                  return QApplication::activeModalWidget() == nullptr &&
                         PersonDocument().GetPage(1) == draggedPage;
              },
              [&] {
                  App()->MainFrame()->PageTabView()->Strip()->RenderPendingThumbnails();
                  path.Shot(*App()->MainWindow(), "e2e-06-page-moved");
                  pagesSaved = PersonPages(*App()->Book());
                  // With no window manager on the private screen nothing gives the focus back
                  // to the window once the question closes; a person's click on it would.
                  App()->MainWindow()->activateWindow();
              }});

    // File Save: a new book asks for a name.
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    path.Add(
        {"file chooser",
         [] { return dynamic_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
         [&] {
             auto& chooser = *static_cast<QFileDialog*>(QApplication::activeModalWidget());
             auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
             if (name == nullptr) {
                 path.Fail("no file name field");
                 chooser.reject();
                 return;
             }
             chooserFolder = chooser.directory().absolutePath().toStdString();
             chooserName = name->text().toStdString();
             chooserFilter = chooser.selectedNameFilter().toStdString();
             path.Shot(chooser, "e2e-07-save-as");
         }});
    path.Add(ChooseFileSteps(path, book, "e2e-07-save-as-named", "Save"));
    path.Add({"saved",
              [&] {
                  return QApplication::activeModalWidget() == nullptr &&
                         App()->BookPath() == book && !PersonDocument().IsModified();
              },
              [&] {
                  onDisk = PersonPagesOnDisk(book);
                  App()->MainWindow()->activateWindow(); // as after the question
                  path.Shot(*App()->MainWindow(), "e2e-08-saved");
              }});

    // Another section, and Save writes into the book's own file without asking.
    path.Add(InsertSectionSteps(path, "e2e-09-insert-section", pagesBefore));
    path.Add({"changed again", [] { return true; },
              [&] {
                  pagesSavedAgain = PersonPages(*App()->Book());
                  QTest::keyClick(App()->MainWindow(), Qt::Key_S, Qt::ControlModifier);
              }});
    path.Add({"saved again",
              [] {
                  return QApplication::activeModalWidget() == nullptr &&
                         !PersonDocument().IsModified();
              },
              [&] {
                  onDiskAgain = PersonPagesOnDisk(book);
                  path.Shot(*App()->MainWindow(), "e2e-10-saved-again");
              }});
    PersonWalkToExit(path, {});
    EXPECT_NE(drawn, nullptr);
    // The chooser started beside the program with the document's name and the book filter.
    EXPECT_EQ(chooserFolder, QDir::currentPath().toStdString());
    EXPECT_EQ(chooserName, "Book.qmk");
    EXPECT_EQ(chooserFilter, "Quillmark Books (*.qmk)");
    // Each save holds the pages as the person left them, the dragged page first.
    EXPECT_NE(pagesSaved, "");
    EXPECT_EQ(onDisk, pagesSaved);
    EXPECT_EQ(onDiskAgain, pagesSavedAgain);
    EXPECT_NE(onDiskAgain, onDisk);
    // The design the book was made from is left as it was.
    std::error_code designAfter;
    EXPECT_EQ(fs::last_write_time(designFile, designAfter), designWritten) << designFile;
}

// The second run: a new book from a design again, then the saved book from the File menu's
// recent books, with its pages; File Exit.
void WalkRecentBook(const std::string& book) {
    const std::string saved = PersonPagesOnDisk(book);
    std::string shown;
    double ink = 0.0;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kDesignTab, "e2e-11"));
    path.Add(MenuStep(Qt::Key_F));
    path.Add({"recent book", [] { return OpenMenu() != nullptr; },
              [&] {
                  path.Shot(*OpenMenu(), "e2e-12-recent-books");
                  const QString entry = "1 " + QString::fromStdString(fs::path(book).filename());
                  if (!ClickMenuEntry(*OpenMenu(), entry)) {
                      path.Fail("no entry " + entry.toStdString() + " in the File menu");
                  }
              }});
    path.Add({"recent book shown",
              [&] {
                  return App()->BookPath() == book && PersonFirstView().HasPage() &&
                         !PersonFirstView().IsMarked();
              },
              [&] {
                  shown = PersonPages(*App()->Book());
                  ink = PageInkOnScreen(PersonFirstView(), *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "e2e-13-recent-book");
              }});
    PersonWalkToExit(path, {});
    EXPECT_EQ(shown, saved);
    EXPECT_GT(ink, kPageInk);
}

// The third run: the program started with the saved book named shows its pages, and File Exit
// ends it.
void WalkNamedBook(const std::string& book) {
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
                  path.Shot(*App()->MainWindow(), "e2e-14-named-book");
              }});
    PersonWalkToExit(path, {book});
    EXPECT_GT(pagesShown, 0u);
    EXPECT_GT(ink, kPageInk);
}

TEST(PersonPath, NewBookFromADesignIsEditedSavedAndOpensAgain) {
    const std::string stage = InStage();
    if (stage == "new") {
        WalkNewBook(StageValue(kBookVariable));
        return;
    }
    if (stage == "recent") {
        WalkRecentBook(StageValue(kBookVariable));
        return;
    }
    if (stage == "named") {
        WalkNamedBook(StageValue(kBookVariable));
        return;
    }
    FreshUser user;
    user.Set(kBookVariable, user.Folder("books") + "/first.qmk");
    for (const char* each : {"new", "recent", "named"}) {
        const FreshUser::StageRun run =
            user.RunStage("PersonPath.NewBookFromADesignIsEditedSavedAndOpensAgain", each);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << run.message;
    }
}

} // namespace
