// Undo after a section laid onto a page: a new book from a design, saved, the section browser's
// page set dragged onto the tab of page 3 (three pages go in there, and Edit offers to undo the
// insert), then dragged again with Ctrl held onto the cover's tab, which lays the set onto the
// cover and leaves the cover's stories on the workspace. The lay cannot be undone, and the
// insert's undo may not run on the book the lay changed: Edit's Undo is greyed, and Ctrl+Z
// changes nothing. Screenshots undo-lay-3-edit-after-insert and undo-lay-5-edit-after-lay.

#include "PersonPath.h"
#include "SectionDrag.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_DataSource.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kBookVariable = "QM_E2E_UNDO_LAY_BOOK";
constexpr const char* kPageSet = "Pages";
constexpr int32_t kPageSetPages = 3;

UI_BookDoc& Book() {
    return *App()->Document();
}

QMessageBox* MessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The section titles of the book's pages, in order.
std::vector<std::string> PageSections() {
    std::vector<std::string> titles;
    for (int32_t n = 1; n <= Book().GetPageCount(); ++n) {
        PageBundle* section = Book().GetPage(n)->GetBundle();
        titles.push_back(section != nullptr ? section->GetTitleText() : "");
    }
    return titles;
}

// Edit's Undo entry as the person sees it with the menu open.
struct UndoEntry {
    std::string text;
    bool enabled = false;
};

struct LaySeen {
    int32_t pagesBefore = 0;
    std::vector<std::string> afterInsert;
    UndoEntry undoAfterInsert;
    std::vector<std::string> afterLay;
    UndoEntry undoAfterLay;
    std::vector<std::string> afterCtrlZ;
};

// Opens the Edit menu, reads its Undo entry, keeps a screenshot of the menu and closes it.
std::vector<PathStep> LookAtUndoSteps(PersonPath& path, UndoEntry& entry, const char* shot) {
    return {MenuStep(Qt::Key_E),
            {std::string("undo entry seen: ") + shot, [] { return OpenMenu() != nullptr; },
             [&path, &entry, shot] {
                 QMenu& menu = *OpenMenu();
                 for (QAction* action : menu.actions()) {
                     if (action->text().remove('&').startsWith("Undo")) {
                         entry.text = action->text().remove('&').section('\t', 0, 0).toStdString();
                         entry.enabled = action->isEnabled();
                         break;
                     }
                 }
                 path.Shot(menu, shot);
                 QTest::keyClick(&menu, Qt::Key_Escape);
             }},
            {"menu closed", [] { return OpenMenu() == nullptr; }, [] {}}};
}

void WalkInsertThenLay(const std::string& file, LaySeen& seen) {
    PersonPath path;
    std::unique_ptr<PointerDrag> hand;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "undo-lay-1"));
    // The section browser serves a book that has its own file.
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, file, "undo-lay-2-save", "Save"));
    path.Add({"saved",
              [&file] {
                  return QApplication::activeModalWidget() == nullptr && App()->BookPath() == file;
              },
              [] { App()->MainWindow()->activateWindow(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Sections"));
    // The browser opens over the page tabs but the first; the person moves it down out of the
    // way (Xvfb has no window manager whose title bar a pointer could drag).
    path.Add({"browser moved aside", [] { return PageSetCell().has_value(); },
              [] {
                  QWidget& browser = *App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kSection);
                  browser.move(browser.x(), 320);
              }});
    path.Add({"dragged onto page 3", [] { return PageSetCell() && VisibleTab(3); },
              [&] {
                  seen.pagesBefore = Book().GetPageCount();
                  DragPageSet(path, hand, 3, false);
              }});
    path.Add({"inserted at page 3",
              [&] {
                  return hand != nullptr && hand->Done() && !UI_DataSource::IsDragging() &&
                         Book().GetPageCount() != seen.pagesBefore;
              },
              [&] {
                  seen.afterInsert = PageSections();
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(LookAtUndoSteps(path, seen.undoAfterInsert, "undo-lay-3-edit-after-insert"));
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Sections"));
    path.Add({"laid onto the cover with Ctrl", [] { return PageSetCell().has_value(); },
              [&] { DragPageSet(path, hand, 1, true); }});
    path.Add(
        AnswerMessageStep(path, "told of the workspace", {"workspace"}, "OK", "undo-lay-4-told"));
    path.Add({"laid",
              [&] {
                  return hand->Done() && !UI_DataSource::IsDragging() && MessageBox() == nullptr &&
                         !App()->MainFrame()->PageView(0)->IsMarked();
              },
              [&] {
                  seen.afterLay = PageSections();
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(LookAtUndoSteps(path, seen.undoAfterLay, "undo-lay-5-edit-after-lay"));
    // The person presses the key anyway.
    path.Add({"Ctrl+Z", [] { return App()->MainWindow()->isActiveWindow(); },
              [] { QTest::keyClick(App()->MainWindow(), Qt::Key_Z, Qt::ControlModifier); }});
    path.Add({"after Ctrl+Z", [] { return true; },
              [&] {
                  seen.afterCtrlZ = PageSections();
                  path.Shot(*App()->MainWindow(), "undo-lay-6-after-ctrl-z");
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(UndoAfterLayPath, AnInsertsUndoDoesNotOutliveASectionLaidOntoAPage) {
    if (InStage() == "walk") {
        LaySeen seen;
        WalkInsertThenLay(StageValue(kBookVariable), seen);
        // The set went in at page 3, and its insert could be undone then.
        ASSERT_EQ(seen.afterInsert.size(), static_cast<size_t>(seen.pagesBefore + kPageSetPages));
        for (size_t n = 2; n < 2 + kPageSetPages; ++n) {
            EXPECT_EQ(seen.afterInsert[n], kPageSet) << "page " << n + 1;
        }
        EXPECT_EQ(seen.undoAfterInsert.text, "Undo Insert Section");
        EXPECT_TRUE(seen.undoAfterInsert.enabled);
        // Laid onto the one-page cover, the set stands in the cover's place.
        ASSERT_EQ(seen.afterLay.size(), seen.afterInsert.size() + kPageSetPages - 1);
        EXPECT_EQ(seen.afterLay.front(), kPageSet);
        // Nothing is left to undo, and the key takes nothing away.
        EXPECT_FALSE(seen.undoAfterLay.enabled) << seen.undoAfterLay.text;
        EXPECT_EQ(seen.afterCtrlZ, seen.afterLay);
        return;
    }
    FreshUser user;
    user.Set(kBookVariable, user.Folder("books") + "/undo-lay.qmk");
    const FreshUser::StageRun run =
        user.RunStage("UndoAfterLayPath.AnInsertsUndoDoesNotOutliveASectionLaidOntoAPage", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
