// The two frames of a group, as a person and as an author reach them. The book's first page holds
// its story's column and, at its right, a group of two frames the story runs on into. Without
// -A: a click on the right member picks it, Tab goes round the page to the left member and then
// the right one, and the left member resized with its handle in the edit view comes back with Edit
// > Undo. With -A the group is one box (no group is open when a book opens): the click picks the
// group and Tab steps over it whole; Ctrl clicks gather the column and the group, and a click in
// the pane column's free space, and one beside the page, each end that selection; the column picked
// in the edit view, its X typed into the frame information bar and Apply clicked, after which the
// right arrow key moves it: the keys are back on the page. Screenshots group-<mode>-<n>-<step>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_BrowserPaneWnd.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/Page.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Shape/Shape.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kGroupBookVariable = "QM_E2E_GROUP_BOOK";
constexpr const char* kGroupTest = "GroupMembersPath.MembersAreClickedTabbedToResizedAndUndone";
// The names by which each run finds the book's frames.
constexpr const char* kColumnName = "Column";
constexpr const char* kLeftName = "Left member";
constexpr const char* kRightName = "Right member";
constexpr const char* kGroupName = "Frames group";

bool GroupBookOpened(const std::string& book) {
    UI_WinApp* app = App();
    UI_PageView* view = MainPageView();
    return app != nullptr && !app->IsStartupPending() && app->MainWindow()->isVisible() &&
           app->BookPath() == book && view != nullptr && view->HasPage() && !view->IsMarked() &&
           !view->RenderPosted() && QApplication::activeModalWidget() == nullptr;
}

// The first page's item of that name, among its items and their groups' members.
PageItemInterface* GroupPageItem(const std::string& name) {
    Page* page = App()->Document()->GetPage(1);
    PageFrame* frame = page != nullptr ? page->GetPageFrame() : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    std::function<PageItemInterface*(const ListPageItems*)> find =
        [&](const ListPageItems* items) -> PageItemInterface* {
        for (size_t i = 0; items != nullptr && i < items->Count(); ++i) {
            PageItemInterface* item = items->ItemAt(i);
            if (item == nullptr) {
                continue;
            }
            if (item->GetName() == name) {
                return item;
            }
            if (PageItemInterface* member = find(item->GetMemberList())) {
                return member;
            }
        }
        return nullptr;
    };
    return find(&frame->GetItems());
}

// The item's box in the page view's viewport, device pixels; empty when the view has none.
QRect GroupArea(const char* name) {
    UI_PageView& view = *MainPageView();
    UI_PageItemBox* box =
        UI_FindBoxOfItem(view.BoxList(), GroupPageItem(name), UI_BoxFilterGroupsAfter);
    if (box == nullptr) {
        return {};
    }
    const UT_IntRect area = view.DeviceRectOf(*box);
    return QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom));
}

// The name of the selected box's item; empty for none.
std::string SelectedName() {
    UI_PageItemBox* box = MainPageView()->GetSelectedBox();
    return box != nullptr ? box->Item().GetName() : std::string();
}

double LeftEdge(const char* name) {
    RectangleShape bounds;
    GroupPageItem(name)->GetBounds(bounds);
    return bounds.Rect().min.x;
}

double RightEdge(const char* name) {
    RectangleShape bounds;
    GroupPageItem(name)->GetBounds(bounds);
    return bounds.Rect().max.x;
}

// A click on the item's box, with the keys held; a frame's press starts the drag of its content,
// which the click's release ends.
void ClickOn(const char* name, Qt::KeyboardModifiers keys = {}) {
    ClickOnFrame(*MainPageView(), GroupArea(name).center(), FrameClick::Single, keys);
}

// A key as the keyboard gives it: to the widget that has the focus.
void PressKey(Qt::Key key) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
}

bool Idle() {
    return OpenMenu() == nullptr && QApplication::activeModalWidget() == nullptr;
}

// A click on the right member picks `picked`; then Tab, from it, goes round the page to
// `first`, passing none of `passed`, and once more to `second` (when one is given).
void AddClickAndTabSteps(PersonPath& path, const std::string& book, const std::string& mode,
                         const std::string& picked, const std::string& first,
                         const std::string& second, const std::vector<std::string>& passed) {
    path.Add({"book opened, right member clicked",
              [&book] { return GroupBookOpened(book) && GroupPageItem(kRightName) != nullptr; },
              [&path, mode, picked] {
                  MainPageView()->activateWindow();
                  ClickOn(kRightName);
                  if (SelectedName() != picked) {
                      path.Fail("the click picked '" + SelectedName() + "'");
                  }
                  path.Shot(*App()->MainWindow(), ("group-" + mode + "-1-clicked").c_str());
              }});
    path.Add({"Tab round the page", [] { return true; },
              [&path, mode, first, second, passed] {
                  std::string order;
                  bool strayed = false;
                  for (int i = 0; i < 8 && (order.empty() || SelectedName() != first); ++i) {
                      PressKey(Qt::Key_Tab);
                      order += "'" + SelectedName() + "' ";
                      strayed = strayed || std::find(passed.begin(), passed.end(),
                                                     SelectedName()) != passed.end();
                  }
                  if (strayed || SelectedName() != first) {
                      path.Fail("Tab went " + order);
                  }
                  if (!second.empty()) {
                      PressKey(Qt::Key_Tab);
                      if (SelectedName() != second) {
                          path.Fail("Tab after " + first + " went to '" + SelectedName() + "'");
                      }
                  }
                  path.Shot(*App()->MainWindow(), ("group-" + mode + "-2-tabbed").c_str());
              }});
}

// The left member clicked and, in the edit view, its bottom-right handle pulled 40 pixels right.
void AddResizeSteps(PersonPath& path, double& before, const std::string& shot) {
    path.Add({"left member picked", Idle, [] { ClickOn(kLeftName); }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Edit View"));
    path.Add({"left member resized", Idle, [&path, &before, shot] {
                  before = RightEdge(kLeftName);
                  QWidget* viewport = MainPageView()->viewport();
                  // Inside the bottom-right handle, which lies within the box's corner.
                  const QPoint handle = GroupArea(kLeftName).bottomRight() - QPoint(2, 2);
                  QTest::mousePress(viewport, Qt::LeftButton, {}, handle);
                  for (int step = 1; step <= 4; ++step) {
                      QTest::mouseMove(viewport, handle + QPoint(10 * step, 0));
                  }
                  QTest::mouseRelease(viewport, Qt::LeftButton, {}, handle + QPoint(40, 0));
                  if (RightEdge(kLeftName) < before + 5000.0) {
                      path.Fail("the handle did not widen the member");
                  }
                  path.Shot(*App()->MainWindow(), shot.c_str());
              }});
}

void WalkAsPerson(const std::string& book) {
    PersonPath path;
    AddClickAndTabSteps(path, book, "normal", kRightName, kLeftName, kRightName, {});
    double before = 0.0;
    AddResizeSteps(path, before, "group-normal-3-resized");
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Undo"));
    path.Add({"resize undone", Idle, [&path, &before] {
                  if (std::abs(RightEdge(kLeftName) - before) > 500.0) {
                      path.Fail("the undo left the member as it was resized");
                  }
                  path.Shot(*App()->MainWindow(), "group-normal-4-undone");
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// Ctrl clicks gather the column and the group; `click` then clicks on nothing, after which no
// selection, Ctrl selection or edited item is left.
PathStep GatherAndClearStep(PersonPath& path, const char* name, const char* shot,
                            std::function<void()> click) {
    return {name, Idle, [&path, shot, click] {
                ClickOn(kColumnName);
                ClickOn(kRightName, Qt::ControlModifier);
                UI_BookDoc& document = *App()->Document();
                if (document.Selection().SelectionList().Count() != 2) {
                    path.Fail("Ctrl clicks did not gather the column and the group");
                }
                click();
                if (!document.Selection().SelectionList().IsEmpty() ||
                    document.GetEditedItem() != nullptr || document.GetSelectedItem() != nullptr) {
                    path.Fail("the Ctrl selection or the edited item stayed");
                }
                path.Shot(*App()->MainWindow(), shot);
            }};
}

void WalkAsAuthor(const std::string& book) {
    PersonPath path;
    AddClickAndTabSteps(path, book, "author", kGroupName, kGroupName, "", {kLeftName, kRightName});
    path.Add({"Ctrl selection shown", Idle, [&path] {
                  ClickOn(kColumnName);
                  ClickOn(kRightName, Qt::ControlModifier);
                  path.Shot(*App()->MainWindow(), "group-author-3-gathered");
              }});
    path.Add(GatherAndClearStep(path, "a click in the pane column's free space",
                                "group-author-4-pane-click", [&path] {
                                    UI_BrowserPaneWnd& pane = *App()->MainFrame()->BrowserPane();
                                    QPoint free(-1, -1);
                                    for (int y = pane.height() - 1; y >= 0 && free.y() < 0; --y) {
                                        if (pane.childAt(2, y) == nullptr) {
                                            free = QPoint(2, y);
                                        }
                                    }
                                    if (free.y() < 0) {
                                        path.Fail("the pane column has no free space");
                                        return;
                                    }
                                    QTest::mouseClick(&pane, Qt::LeftButton, {}, free);
                                }));
    path.Add(
        GatherAndClearStep(path, "a click beside the page", "group-author-5-beside-click", [&path] {
            // Left of the page, in the page area: the page view does not reach there.
            QWidget& window = *App()->MainWindow();
            UI_PageView& view = *MainPageView();
            const QPoint left = view.mapTo(&window, QPoint(-8, view.height() / 2));
            QWidget* there = window.childAt(left);
            if (there == nullptr || there == &view || view.isAncestorOf(there)) {
                path.Fail("nothing beside the page to click on");
                return;
            }
            QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFrom(&window, left));
        }));
    path.Add({"column picked", Idle, [] { ClickOn(kColumnName); }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Edit View"));
    path.Add({"X applied from the information bar, then the right arrow key", Idle, [&path] {
                  UI_FrameInfoBar& bar = *App()->MainFrame()->FrameInfoBar();
                  QAbstractButton* apply = ButtonCaptioned(bar, "Apply");
                  if (apply == nullptr || !bar.XEdit()->isEnabled()) {
                      path.Fail("the bar shows no frame to apply to");
                      return;
                  }
                  const double left = LeftEdge(kColumnName);
                  QTest::mouseClick(bar.XEdit(), Qt::LeftButton);
                  bar.XEdit()->selectAll();
                  QTest::keyClicks(bar.XEdit(), "25");
                  QTest::mouseClick(apply, Qt::LeftButton);
                  const double applied = LeftEdge(kColumnName);
                  if (applied == left) {
                      path.Fail("Apply did not move the column");
                  }
                  PressKey(Qt::Key_Right);
                  if (LeftEdge(kColumnName) <= applied) {
                      QWidget* focus = QApplication::focusWidget();
                      path.Fail("the right arrow key did not move the column: the keys went to " +
                                (focus != nullptr ? std::string(focus->metaObject()->className())
                                                  : std::string("nothing")));
                  }
                  path.Shot(*App()->MainWindow(), "group-author-6-applied-and-moved");
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {"-A", book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The story book's first page, its column named, with a group of two text frames the story runs
// on into, all open to the person.
void WriteGroupBook(const std::string& book, const std::string& picture) {
    print_testing::StoryBook made = print_testing::MakeStoryBook(1, picture);
    PageFrame& frame = *made.book->GetPage(1)->GetPageFrame();
    ListPageItems& items = frame.GetItems();
    for (size_t i = 0; i < items.Count(); ++i) {
        if (dynamic_cast<TextFrameItem*>(items.ItemAt(i)) != nullptr) {
            items.ItemAt(i)->SetName(kColumnName);
            (void)items.ItemAt(i)->SetUserModifiable(true);
            break;
        }
    }
    auto* group = new GroupItem;
    group->SetName(kGroupName);
    ASSERT_TRUE(frame.AddItem(*group).IsOk());
    // Each member goes in front of those before it: the left one, added last, is the first of
    // the group's members.
    for (const char* name : {kRightName, kLeftName}) {
        const double x = name == kLeftName ? 140000.0 : 172000.0;
        auto* member = new TextFrameItem;
        (void)member->SetShape(RectangleShape(RealRect(x, 30000.0, x + 25000.0, 90000.0)));
        member->SetName(name);
        (void)member->SetUserModifiable(true);
        ASSERT_TRUE(frame.AddFrameToFlowByName(*member, "story", -1).IsOk());
        ASSERT_TRUE(frame.AddToGroup(*group, *member, -1).IsOk());
    }
    StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
    ASSERT_TRUE(root.IsOk() &&
                made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                root.Commit().IsOk());
}

TEST(GroupMembersPath, MembersAreClickedTabbedToResizedAndUndone) {
    const std::string stage = InStage();
    if (stage == "normal") {
        WalkAsPerson(StageValue(kGroupBookVariable));
        return;
    }
    if (stage == "author") {
        WalkAsAuthor(StageValue(kGroupBookVariable));
        return;
    }
    FreshUser user;
    // Below the data folder, the search root of a first start: the book finds its picture.
    const std::string picture = user.Folder("data/quillmark/pictures") + "/picture.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/group.qmk";
    WriteGroupBook(book, picture);
    user.Set(kGroupBookVariable, book);
    for (const char* stage : {"normal", "author"}) {
        SCOPED_TRACE(stage);
        const FreshUser::StageRun run = user.RunStage(kGroupTest, stage);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        EXPECT_TRUE(run.passed) << run.message;
    }
}

} // namespace
