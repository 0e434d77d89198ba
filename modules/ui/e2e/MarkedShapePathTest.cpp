// A shape marked as the person's stays an author's: first run, in authoring mode (-A), the book's
// shape is clicked and marked with the frame information bar's "Print" check box (1039) and
// Apply, and the book saved; second run, without -A, the same book: a click on the shape
// selects nothing, so the View menu offers no edit view; Tab picks no box, and the cursor keys
// and a drag leave the shape where it stands. Screenshots shape-<n>-<step>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Sections/Page.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "ScreenTesting/QtWindowShot.h"
#include "Shape/Shape.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <string>

namespace {

using namespace person_path;

constexpr const char* kShapeBookVariable = "QM_E2E_SHAPE_BOOK";
// The shape's name in the book, by which each run finds it.
constexpr const char* kShapeName = "Marked shape";

bool ShapeBookOpened(const std::string& book) {
    UI_WinApp* app = App();
    UI_PageView* view = MainPageView();
    return app != nullptr && !app->IsStartupPending() && app->MainWindow()->isVisible() &&
           app->BookPath() == book && view != nullptr && view->HasPage() && !view->IsMarked() &&
           !view->RenderPosted() && QApplication::activeModalWidget() == nullptr;
}

PageItem* TheShape() {
    Page* page = App()->Document()->GetPage(1);
    PageFrame* frame = page != nullptr ? page->GetPageFrame() : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    ListPageItems& items = frame->GetItems();
    for (size_t i = 0; i < items.Count(); ++i) {
        PageItem* item = items.ItemAt(i);
        if (item != nullptr && item->GetName() == kShapeName) {
            return item;
        }
    }
    return nullptr;
}

// The centre of the shape in the page view's viewport, where the person clicks; (-1, -1) when
// the view has no box of it.
QPoint ShapeCentre() {
    UI_PageView& view = *MainPageView();
    UI_PageItemBox* box = UI_FindBoxOfItem(view.BoxList(), TheShape(), UI_BoxFilterAllGroups);
    if (box == nullptr) {
        return QPoint(-1, -1);
    }
    const UT_IntRect area = view.DeviceRectOf(*box);
    return QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

// The share of pixels on the screen that are not white in a band 3 to 7 pixels outside the
// shape: the hatched border of a selection shows there, the bare page otherwise.
double SelectionInkAroundShape() {
    UI_PageView& view = *MainPageView();
    UI_PageItemBox* box = UI_FindBoxOfItem(view.BoxList(), TheShape(), UI_BoxFilterAllGroups);
    QWidget& window = *App()->MainWindow();
    QScreen* screen = window.screen();
    if (box == nullptr || screen == nullptr) {
        return 0.0;
    }
    const UT_IntRect area = view.DeviceRectOf(*box);
    const QRect shape(view.viewport()->mapTo(&window, QPoint(area.left, area.top)),
                      QSize(area.right - area.left, area.bottom - area.top));
    const QImage picture = screen->grabWindow(window.winId()).toImage();
    const QRect outer = shape.adjusted(-7, -7, 7, 7);
    const QRect inner = shape.adjusted(-3, -3, 3, 3);
    int ink = 0;
    int all = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y) || !picture.rect().contains(x, y)) {
                continue;
            }
            ++all;
            ink += QColor(picture.pixel(x, y)) != QColor(Qt::white) ? 1 : 0;
        }
    }
    return all > 0 ? static_cast<double>(ink) / all : 0.0;
}

void MarkAsAuthor(const std::string& book) {
    PersonPath path;
    path.Add({"book opened by the author",
              [&book] { return ShapeBookOpened(book) && TheShape() != nullptr; },
              [&path] {
                  QTest::mouseClick(MainPageView()->viewport(), Qt::LeftButton, {}, ShapeCentre());
                  UI_PageItemBox* selected = MainPageView()->GetSelectedBox();
                  if (selected == nullptr || &selected->Item() != TheShape()) {
                      path.Fail("the author's click did not pick the shape");
                  }
                  // The selection's hatched border shows around the shape.
                  double ink = 0.0;
                  (void)screen_testing::ProcessEventsUntil([&ink] {
                      ink = SelectionInkAroundShape();
                      return ink > 0.06;
                  });
                  if (ink <= 0.06) {
                      path.Fail("no selection shows around the shape: " + std::to_string(ink));
                  }
              }});
    path.Add({"shape marked in the frame information bar", [] { return true; },
              [&path] {
                  QWidget& bar = *App()->MainFrame()->FrameInfoBar();
                  QAbstractButton* print = ButtonCaptioned(bar, "Print");
                  QAbstractButton* apply = ButtonCaptioned(bar, "Apply");
                  if (print == nullptr || apply == nullptr || !print->isEnabled()) {
                      path.Fail("the bar offers no Print check box and Apply");
                      return;
                  }
                  QTest::mouseClick(print, Qt::LeftButton);
                  path.Shot(*App()->MainWindow(), "shape-1-marked");
                  QTest::mouseClick(apply, Qt::LeftButton);
                  if (!TheShape()->IsUserModifiable()) {
                      path.Fail("the shape's item is not marked");
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    path.Add({"saved", [] { return !App()->Document()->IsModified(); }, [] {}});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {"-A", book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

void TryAsPerson(const std::string& book) {
    PersonPath path;
    QRectF before;
    const auto unmoved = [&path, &before](const char* after) {
        if (ItemBounds(*TheShape()) != before) {
            path.Fail(std::string("the shape moved after ") + after);
        }
        if (MainPageView()->GetSelectedBox() != nullptr) {
            path.Fail(std::string("a box is selected after ") + after);
        }
    };
    path.Add({"book opened by the person",
              [&book] { return ShapeBookOpened(book) && TheShape() != nullptr; },
              [&] {
                  if (!TheShape()->IsUserModifiable()) {
                      path.Fail("the saved book lost the shape's mark");
                  }
                  before = ItemBounds(*TheShape());
                  QTest::mouseClick(MainPageView()->viewport(), Qt::LeftButton, {}, ShapeCentre());
                  unmoved("a click");
                  // Whatever the click painted has come: no selection shows around the shape.
                  (void)screen_testing::ProcessEventsUntil([] { return false; }, 500);
                  if (const double ink = SelectionInkAroundShape(); ink > 0.02) {
                      path.Fail("a selection shows around the shape: " + std::to_string(ink));
                  }
                  path.Shot(*App()->MainWindow(), "shape-2-clicked");
              }});
    // With nothing picked the edit view is not offered: nothing the person may move is chosen.
    path.Add(MenuStep(Qt::Key_V));
    path.Add({"edit view not offered", [] { return OpenMenu() != nullptr; },
              [&path] {
                  QMenu& menu = *OpenMenu();
                  path.Shot(menu, "shape-3-view-menu");
                  for (QAction* action : menu.actions()) {
                      if (action->text().remove('&').startsWith("Edit View") &&
                          action->isEnabled()) {
                          path.Fail("the edit view is offered");
                      }
                  }
                  menu.close();
              }});
    path.Add({"keys and a drag",
              [] { return OpenMenu() == nullptr && QApplication::activeModalWidget() == nullptr; },
              [&] {
                  UI_PageView& view = *MainPageView();
                  view.setFocus();
                  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Down}) {
                      QTest::keyClick(&view, key);
                  }
                  unmoved("Tab and the cursor keys");
                  QWidget* viewport = view.viewport();
                  const QPoint from = ShapeCentre();
                  const QPoint to = from + QPoint(80, 60);
                  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
                  for (int step = 1; step <= 4; ++step) {
                      QTest::mouseMove(viewport, from + (to - from) * step / 4);
                  }
                  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
                  unmoved("a drag");
                  if (App()->Document()->IsModified()) {
                      path.Fail("the book counts as changed");
                  }
                  path.Shot(*App()->MainWindow(), "shape-4-dragged");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(MarkedShapePath, AShapeMarkedByTheAuthorTakesNoClickOrKeyFromThePerson) {
    const std::string stage = InStage();
    if (stage == "author") {
        MarkAsAuthor(StageValue(kShapeBookVariable));
        return;
    }
    if (stage == "person") {
        TryAsPerson(StageValue(kShapeBookVariable));
        return;
    }
    FreshUser user;
    // Below the data folder, the search root of a first start: the book finds its picture.
    const std::string picture = user.Folder("data/quillmark/pictures") + "/picture.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/shape.qmk";
    {
        print_testing::StoryBook made = print_testing::MakeStoryBook(1, picture);
        // Right of the story's column and the picture, clear of every other item.
        auto* shape =
            new ShapeItem(std::make_unique<RectangleShape>(RealRect(140000, 20000, 190000, 80000)));
        shape->SetName(kShapeName);
        ASSERT_TRUE(made.book->GetPage(1)->GetPageFrame()->AddItem(*shape).IsOk());
        StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
        ASSERT_TRUE(root.IsOk() &&
                    made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
    }
    user.Set(kShapeBookVariable, book);
    for (const char* stage : {"author", "person"}) {
        SCOPED_TRACE(stage);
        const FreshUser::StageRun run = user.RunStage(
            "MarkedShapePath.AShapeMarkedByTheAuthorTakesNoClickOrKeyFromThePerson", stage);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << run.message;
    }
}

} // namespace
