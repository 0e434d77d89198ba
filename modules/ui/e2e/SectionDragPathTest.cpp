// Sections dragged from the section browser onto the page tabs, with the X server's own pointer:
// a new book from a design, saved, the section browser opened from the Browse menu, its page
// set dragged onto the strip after the last tab (the book gains the set's pages at its end),
// then, with the browser brought forward again, dragged with Ctrl held onto the cover's tab, which
// lays the set onto that page: the cover's text and picture, which the set has no place for, are
// told of (message 10046) and stand on the workspace as icons. The pointer moves and its button and
// Ctrl go down and up through the X server's test extension, so the drags run in the window
// system's own drag loop, as a person's do. Screenshots sections-3-browser, sections-4-inserted,
// sections-5-told and sections-6-icons. Last a page is dragged by its tab onto another and moves
// there after the question (sections-7-move-question, sections-8-page-moved).

#include "PersonPath.h"
#include "SectionDrag.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_WSIcon.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Text/Text.h"
#include "Utility/UT_Utf8.h"
#include "sb/PageSetBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidgetItem>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kDesignTab = "Newsletter";
constexpr const char* kBookVariable = "QM_E2E_SECTIONS_BOOK";
// The page set every sample design offers, and its number of pages.
constexpr const char* kPageSet = "Pages";
constexpr int32_t kPageSetPages = 3;

UI_BookDoc& Document() {
    return *App()->Document();
}

QMessageBox* OpenMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

UI_MainViewBrowserSet& Browsers() {
    return *App()->Browsers();
}

// The text and the picture's file of the section's stories, "" where there are none.
struct SectionContent {
    std::string text;
    std::string picture;
};
SectionContent ContentOf(PageBundle& section) {
    SectionContent content;
    for (size_t a = 0; a < section.GetArticles().Count(); ++a) {
        for (const ArticleFlowEntry* story : section.GetArticles().At(a)->Flows().Flows()) {
            if (story->GetText() != nullptr) {
                content.text = UT_Utf8FromUtf16(story->GetText()->ToString());
            }
            FileName file;
            story->GetImageFileName(file);
            if (!file.FullPath().empty()) {
                content.picture = file.FullPath();
            }
        }
    }
    return content;
}

// What the workspace's icons hold, in the list's order.
struct IconsSeen {
    int count = 0;
    int inside = 0; // shown whole inside the pane
    std::string text;
    std::string picture;
    std::vector<std::string> labels;
};
IconsSeen WorkspaceIcons() {
    IconsSeen seen;
    UI_WorkSpaceView& view = *App()->MainFrame()->WorkSpaceView();
    seen.count = view.count();
    for (int i = 0; i < view.count(); ++i) {
        seen.labels.push_back(view.item(i)->text().toStdString());
        if (view.viewport()->rect().contains(view.visualItemRect(view.item(i)))) {
            ++seen.inside;
        }
        UI_WSIcon* icon = view.IconAt(i);
        if (auto* text = dynamic_cast<UI_WSTextIcon*>(icon); text != nullptr && text->GetText()) {
            seen.text = UT_Utf8FromUtf16(text->GetText()->ToString());
        } else if (auto* image = dynamic_cast<UI_WSImageIcon*>(icon);
                   image != nullptr && image->GetImage() != nullptr) {
            seen.picture = image->GetImage()->EffectiveFileName();
        }
    }
    return seen;
}

struct DragSeen {
    int32_t pagesBefore = 0;
    int32_t pagesInserted = 0;
    std::string lastPageSection;
    int32_t pagesBeforeCtrl = 0;
    int32_t pagesAfterCtrl = 0;
    SectionContent cover;
    std::string told;
    IconsSeen icons;
    double workspaceInk = 0.0;
    double laidPageInk = 0.0;
    Page* movedPage = nullptr;
    std::string moveQuestion;
    bool ownDragAtQuestion = false;
    int32_t movedTo = 0;
};

// The page's number in the book; 0 when it is not there.
int32_t NumberOfPage(const Page* page) {
    for (int32_t n = 1; n <= Document().GetPageCount(); ++n) {
        if (Document().GetPage(n) == page) {
            return n;
        }
    }
    return 0;
}

void WalkSectionDrags(const std::string& book, DragSeen& seen) {
    PersonPath path;
    std::unique_ptr<PointerDrag> hand;
    path.Add(NewBookFromDesignSteps(path, kDesignTab, "sections-1"));
    // The section browser serves a book that has its own file.
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "sections-2-save", "Save"));
    path.Add({"saved",
              [&book] {
                  return QApplication::activeModalWidget() == nullptr && App()->BookPath() == book;
              },
              [] { App()->MainWindow()->activateWindow(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Sections"));
    path.Add({"section browser shown",
              [] {
                  QWidget* window = Browsers().FrameWindow(UI_MainViewBrowsers::kSection);
                  return window != nullptr && window->isVisible() && PageSetCell().has_value();
              },
              [&] {
                  path.Shot(*Browsers().FrameWindow(UI_MainViewBrowsers::kSection),
                            "sections-3-browser");
                  seen.pagesBefore = Document().GetPageCount();
                  DragPageSet(path, hand, std::nullopt, false);
              }});
    path.Add({"page set inserted",
              [&] {
                  return hand != nullptr && hand->Done() && !UI_DataSource::IsDragging() &&
                         Document().GetPageCount() != seen.pagesBefore;
              },
              [&] {
                  seen.pagesInserted = Document().GetPageCount();
                  PageBundle* last = Document().GetPage(seen.pagesInserted)->GetBundle();
                  seen.lastPageSection = last != nullptr ? last->GetTitleText() : "";
                  path.Shot(*App()->MainWindow(), "sections-4-inserted");
              }});
    // The browser went behind the main window with the drop; the person turns to the main
    // window and brings the browser forward from its menu.
    path.Add({"main window in front", [] { return true; },
              [] { App()->MainWindow()->activateWindow(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Sections"));
    path.Add({"laid onto the cover with Ctrl", [] { return PageSetCell().has_value(); },
              [&] {
                  seen.pagesBeforeCtrl = Document().GetPageCount();
                  if (PageBundle* section = Document().GetPage(1)->GetBundle()) {
                      seen.cover = ContentOf(*section);
                  }
                  DragPageSet(path, hand, 1, true);
              }});
    path.Add({"told of the workspace", [] { return OpenMessageBox() != nullptr; },
              [&] {
                  seen.told = OpenMessageBox()->text().toStdString();
                  path.Shot(*OpenMessageBox(), "sections-5-told");
                  QAbstractButton* ok = ButtonCaptioned(*OpenMessageBox(), "OK");
                  if (ok == nullptr) {
                      path.Fail("the message has no OK");
                      OpenMessageBox()->close();
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add({"icons on the workspace",
              [&] {
                  return hand->Done() && !UI_DataSource::IsDragging() && !OpenMessageBox() &&
                         !App()->MainFrame()->PageView(0)->IsMarked();
              },
              [&] {
                  seen.pagesAfterCtrl = Document().GetPageCount();
                  seen.icons = WorkspaceIcons();
                  UI_WorkSpaceView& view = *App()->MainFrame()->WorkSpaceView();
                  seen.workspaceInk = InkOf(view.viewport()->grab().toImage());
                  seen.laidPageInk =
                      PageInkOnScreen(*App()->MainFrame()->PageView(0), *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "sections-6-icons");
                  App()->MainWindow()->activateWindow();
              }});
    // A page dragged by its tab onto the tab two pages on moves there once the person agrees;
    // the question comes while the program's own drag still runs.
    path.Add({"page tab dragged",
              [] { return !OpenMessageBox() && VisibleTab(2) && VisibleTab(4); },
              [&] {
                  seen.movedPage = Document().GetPage(2);
                  hand = std::make_unique<PointerDrag>(*VisibleTab(2), *VisibleTab(4), false);
                  if (!hand->Usable()) {
                      path.Fail("the X server has no test extension");
                      return;
                  }
                  hand->Start();
              }});
    path.Add({"asked to move the page", [] { return OpenMessageBox() != nullptr; },
              [&] {
                  seen.moveQuestion = OpenMessageBox()->text().toStdString();
                  seen.ownDragAtQuestion = UI_DataSource::IsDragging();
                  path.Shot(*OpenMessageBox(), "sections-7-move-question");
                  QAbstractButton* yes = ButtonCaptioned(*OpenMessageBox(), "Yes");
                  if (yes == nullptr) {
                      path.Fail("the question has no Yes");
                      OpenMessageBox()->close();
                      return;
                  }
                  QTest::mouseClick(yes, Qt::LeftButton);
              }});
    path.Add({"page moved",
              [&] { return hand->Done() && !UI_DataSource::IsDragging() && !OpenMessageBox(); },
              [&] {
                  seen.movedTo = NumberOfPage(seen.movedPage);
                  path.Shot(*App()->MainWindow(), "sections-8-page-moved");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    path.Add({"changes not kept", [] { return OpenMessageBox() != nullptr; },
              [&] {
                  QAbstractButton* no = ButtonCaptioned(*OpenMessageBox(), "No");
                  if (no == nullptr) {
                      path.Fail("the question has no No");
                      OpenMessageBox()->close();
                      return;
                  }
                  QTest::mouseClick(no, Qt::LeftButton);
              }});
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(SectionDragPath, SectionsDraggedOntoThePageTabsGoInOrLieOnAPage) {
    if (InStage() == "drags") {
        DragSeen seen;
        WalkSectionDrags(StageValue(kBookVariable), seen);
        // The page set went in after the last page.
        EXPECT_EQ(seen.pagesInserted, seen.pagesBefore + kPageSetPages);
        EXPECT_EQ(seen.lastPageSection, kPageSet);
        // Laid onto the one-page cover, the set's pages stand in its place.
        EXPECT_EQ(seen.pagesAfterCtrl, seen.pagesBeforeCtrl + kPageSetPages - 1);
        // The page shows the laid set's own story.
        EXPECT_GT(seen.laidPageInk, 0.0);
        // Nothing of the cover is lost: its text and its picture are the workspace's icons.
        ASSERT_FALSE(seen.cover.text.empty());
        ASSERT_FALSE(seen.cover.picture.empty());
        EXPECT_EQ(seen.told, "Items that did not fit on the page were put on the workspace: 2.");
        EXPECT_EQ(seen.icons.count, 2);
        // However long a picture's path, each icon is shown whole within the pane.
        EXPECT_EQ(seen.icons.inside, 2);
        // As the list shows them: the newest first, the picture by its file, then the text.
        EXPECT_EQ(seen.icons.labels, (std::vector<std::string>{seen.cover.picture, "Text"}));
        EXPECT_EQ(seen.icons.text, seen.cover.text);
        EXPECT_EQ(seen.icons.picture, seen.cover.picture);
        // The icons are drawn: their pictures and labels ink the list.
        EXPECT_GT(seen.workspaceInk, 0.002);
        // The second page, dragged onto the fourth's tab, became the third, asked inside the
        // program's own drag.
        EXPECT_EQ(seen.moveQuestion, "Move page 2 so that it becomes page 3?");
        EXPECT_TRUE(seen.ownDragAtQuestion);
        EXPECT_EQ(seen.movedTo, 3);
        return;
    }
    FreshUser user;
    user.Set(kBookVariable, user.Folder("books") + "/sections.qmk");
    const FreshUser::StageRun run =
        user.RunStage("SectionDragPath.SectionsDraggedOntoThePageTabsGoInOrLieOnAPage", "drags");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
