// A person working with the right button on a book's pages, in the real program's runs on a
// fresh user's folders. First run, the normal mode: a text frame drawn with the frame tool,
// right-clicked and its Properties chosen, its line made 3 points wide on the sheet's line page
// and OK, then the next page and Edit Undo, which comes back to the frame; a page tab
// right-clicked and a section inserted there from its menu; an image frame drawn and
// right-clicked, its sheet opened and cancelled. Second run, authoring mode: a shape
// right-clicked and its sheet opened, the group right-clicked. Screenshots views-<n>-<what>.png
// of the menus and sheets, whose pixels the test reads back.

#include "PersonPath.h"

#include "ScreenTesting/QtWindowShot.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_GroupBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ShapeBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/styles/UI_ItemStyleSheets.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "widgets/UT_ComboInputDialog.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Shape/Shape.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace person_path;

constexpr const char* kViewsBookVariable = "QM_E2E_VIEWS_BOOK";
constexpr double kMicrometresPerPoint = 25400.0 / 72.0;

UI_PageView* ViewsView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

bool ViewsBookDrawn(const std::string& book) {
    UI_PageView* view = ViewsView();
    return view != nullptr && !App()->IsStartupPending() && App()->MainWindow()->isVisible() &&
           App()->BookPath() == book && view->HasPage() && !view->IsMarked();
}

// The width of the line the item's own style gives it; none when it has no style of its own.
std::optional<double> ViewsLineWidth(PageItemInterface& item) {
    StyleTable* table = item.GetStyleTableRef().Get();
    const Style* style = table != nullptr ? table->FindOwnStyle(item.GetName()) : nullptr;
    double width = 0.0;
    if (style == nullptr || !style->GetMeasure(style_attr::RenderLength, width)) {
        return std::nullopt;
    }
    return width;
}

QPoint ViewsCentreOf(UI_PageView& view, UI_PageItemBox& box) {
    const UT_IntRect r = view.DeviceRectOf(box);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A frame drawn with the frame tool; the new frame's item, selected, or null.
PageItemInterface* ViewsDrawFrame(int left, int top, int right, int bottom) {
    UI_PageItemBox* made = DrawFrameWithTool(*ViewsView(), left, top, right, bottom);
    return made != nullptr ? &made->Item() : nullptr;
}

// Clicks the dialog's button of that caption; without one the path fails and the dialog closes.
void ViewsClickButton(PersonPath& path, QDialog& dialog, const QString& caption) {
    QAbstractButton* button = ButtonCaptioned(dialog, caption);
    if (button == nullptr) {
        path.Fail("no " + caption.toStdString() + " button");
        dialog.reject();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// The right button clicked on the item's box; its menu opens inside the click.
void ViewsRightClick(PersonPath& path, PageItemInterface* item) {
    UI_PageView& view = *ViewsView();
    UI_PageItemBox* box =
        item != nullptr ? UI_FindBoxOfItem(view.BoxList(), item, UI_BoxFilterGroupsAfter) : nullptr;
    if (box == nullptr) {
        path.Fail("the item has no box on the page");
        return;
    }
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, ViewsCentreOf(view, *box));
}

// The window's pixels as the screen shows them, the picture its screenshot holds.
QImage ViewsScreenOf(QWidget& window) {
    QScreen* screen = window.screen();
    return screen != nullptr ? screen->grabWindow(window.winId()).toImage() : QImage();
}

// The open menu is the one expected: screenshot `shot`, every enabled entry's row showing its
// text, the entries named present and enabled; then its entry `choose` clicked (empty: Escape).
PathStep ViewsMenuStep(PersonPath& path, uint32_t menuId, const char* shot,
                       std::vector<QString> enabled, QString choose) {
    const QString name = QStringLiteral("menu%1").arg(menuId);
    return {"menu " + name.toStdString(),
            [name] { return OpenMenu() != nullptr && OpenMenu()->objectName() == name; },
            [&path, shot, enabled, choose] {
                QMenu& menu = *OpenMenu();
                path.Shot(menu, shot);
                const QImage picture = ViewsScreenOf(menu);
                for (QAction* action : menu.actions()) {
                    if (!action->isSeparator() && action->isEnabled() &&
                        !screen_testing::ShowsInk(picture, menu.actionGeometry(action))) {
                        path.Fail("the menu's picture shows no text for " +
                                  action->text().toStdString());
                    }
                }
                for (const QString& caption : enabled) {
                    bool found = false;
                    for (QAction* action : menu.actions()) {
                        found = found || (action->isEnabled() &&
                                          action->text().remove('&').startsWith(caption));
                    }
                    if (!found) {
                        path.Fail("no enabled entry " + caption.toStdString());
                    }
                }
                if (choose.isEmpty()) {
                    QTest::keyClick(&menu, Qt::Key_Escape);
                } else if (!ClickMenuEntry(menu, choose)) {
                    path.Fail("no entry " + choose.toStdString());
                    menu.close();
                }
            }};
}

template <class Sheet>
Sheet* ViewsOpenSheet() {
    return dynamic_cast<Sheet*>(QApplication::activeModalWidget());
}

// The sheet of the kind is open with its title and tabs, the tab bar shown in its screenshot;
// Cancel closes it.
template <class Sheet>
PathStep ViewsSheetCancelledStep(PersonPath& path, const char* shot, QString title,
                                 QStringList tabs) {
    return {"sheet " + title.toStdString(), [] { return ViewsOpenSheet<Sheet>() != nullptr; },
            [&path, shot, title, tabs] {
                Sheet& sheet = *ViewsOpenSheet<Sheet>();
                path.Shot(sheet, shot);
                QStringList shown;
                for (int i = 0; i < sheet.Tabs()->count(); ++i) {
                    shown << sheet.Tabs()->tabText(i).remove('&');
                }
                if (sheet.windowTitle() != title || shown != tabs) {
                    path.Fail("the sheet shows " + sheet.windowTitle().toStdString() + ": " +
                              shown.join(", ").toStdString());
                }
                QTabBar& bar = *sheet.Tabs()->tabBar();
                const QRect barArea(bar.mapTo(&sheet, QPoint(0, 0)), bar.size());
                if (!screen_testing::ShowsInk(ViewsScreenOf(sheet), barArea)) {
                    path.Fail("the sheet's picture shows no tab captions");
                }
                ViewsClickButton(path, sheet, "Cancel");
            }};
}

// Once the menu or dialog is gone, back to the main window for its menu bar.
PathStep ViewsBackToWindowStep() {
    return {"back to the main window",
            [] { return OpenMenu() == nullptr && QApplication::activeModalWidget() == nullptr; },
            [] { App()->MainWindow()->activateWindow(); }};
}

// Where the tab of the page lies in the strip; none when it is not shown.
std::optional<QPoint> ViewsTabPoint(UI_PageTabList& strip, int32_t page) {
    const int y = strip.height() / 2;
    for (int x = 0; x < strip.width(); ++x) {
        WU_TabHit kind{};
        if (strip.HitTest(x, y, kind) == page - 1) {
            return QPoint(x + 6, y);
        }
    }
    return std::nullopt;
}

// First run, the normal mode.
void ViewsWalkReading(const std::string& book) {
    PersonPath path;
    PageItemInterface* text = nullptr;
    PageItemInterface* image = nullptr;
    std::optional<double> widthBefore;
    int32_t pagesBefore = 0;
    path.Add({"book drawn", [&book] { return ViewsBookDrawn(book); },
              [&] {
                  App()->MainWindow()->resize(1000, 760);
                  pagesBefore = App()->Document()->GetPageCount();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"text frame drawn", [] { return ViewsView()->GetViewMode() == 1; },
              [&] {
                  text = ViewsDrawFrame(2, 2, 5, 4);
                  if (text == nullptr || !text->IsTextFrame()) {
                      path.Fail("no text frame drawn");
                      return;
                  }
                  widthBefore = ViewsLineWidth(*text);
              }});
    path.Add({"text frame right-clicked", [&book] { return ViewsBookDrawn(book); },
              [&] { ViewsRightClick(path, text); }});
    path.Add(ViewsMenuStep(path, 192, "views-1-text-frame-menu",
                           {"Properties", "Cut", "Copy", "Delete Item"}, "Properties"));
    path.Add({"text frame sheet",
              [] { return ViewsOpenSheet<UI_TextFrameStylePropertySheet>() != nullptr; },
              [&path] {
                  auto& sheet = *ViewsOpenSheet<UI_TextFrameStylePropertySheet>();
                  if (sheet.windowTitle() != "Text Frame Style") {
                      path.Fail("the sheet is titled " + sheet.windowTitle().toStdString());
                  }
                  // The line page, third: its width made 3 points.
                  QTabBar& bar = *sheet.Tabs()->tabBar();
                  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center());
                  auto* width = qobject_cast<QLineEdit*>(
                      sheet.Page(2)->Control(UI_LinePropertyPage::kWidthId));
                  if (sheet.Tabs()->currentIndex() != 2 || width == nullptr) {
                      path.Fail("no line page with its width");
                      sheet.reject();
                      return;
                  }
                  QTest::mouseClick(width, Qt::LeftButton);
                  QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
                  QTest::keyClicks(width, "3");
                  path.Shot(sheet, "views-2-text-frame-sheet");
                  const QImage picture = ViewsScreenOf(sheet);
                  const QRect field(width->mapTo(&sheet, QPoint(0, 0)), width->size());
                  if (width->text() != "3" || !screen_testing::ShowsInk(picture, field)) {
                      path.Fail("the width field does not show 3");
                  }
                  const QRect barArea(bar.mapTo(&sheet, QPoint(0, 0)), bar.size());
                  if (!screen_testing::ShowsInk(picture, barArea)) {
                      path.Fail("the sheet's picture shows no tab captions");
                  }
                  ViewsClickButton(path, sheet, "OK");
              }});
    path.Add({"frame restyled",
              [&] { return QApplication::activeModalWidget() == nullptr && ViewsBookDrawn(book); },
              [&] {
                  const std::optional<double> width = ViewsLineWidth(*text);
                  if (!width || std::abs(*width - 3.0 * kMicrometresPerPoint) > 1.0) {
                      path.Fail("the frame's line is not 3 points wide");
                  }
                  path.Shot(*App()->MainWindow(), "views-3-restyled");
                  // Back to the main window for its menus, after the sheet.
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_P, "Next Page"));
    path.Add({"next page", [] { return App()->Document()->GetCurrentPage() == 2; }, [] {}});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Undo"));
    // The undo goes back to the frame's page and selects the frame again.
    path.Add({"restyle undone",
              [&] { return App()->Document()->GetCurrentPage() == 1 && ViewsBookDrawn(book); },
              [&] {
                  if (ViewsLineWidth(*text) != widthBefore) {
                      path.Fail("undo left the frame's new line");
                  }
                  if (ViewsView()->GetSelectedBox() == nullptr ||
                      &ViewsView()->GetSelectedBox()->Item() != text) {
                      path.Fail("undo did not select the frame again");
                  }
              }});
    path.Add({"page tab right-clicked", [&book] { return ViewsBookDrawn(book); },
              [&path] {
                  UI_PageTabList* strip = App()->MainFrame()->PageTabView()->Strip();
                  const std::optional<QPoint> tab =
                      strip != nullptr ? ViewsTabPoint(*strip, App()->Document()->GetCurrentPage())
                                       : std::nullopt;
                  if (!tab) {
                      path.Fail("no tab of the current page");
                      return;
                  }
                  QTest::mouseClick(strip, Qt::RightButton, {}, *tab);
              }});
    path.Add(ViewsMenuStep(path, UI_PageTabView::kPageMenu, "views-4-page-tab-menu",
                           {"Insert Section Here", "Next Page"}, "Insert Section Here"));
    path.Add({"section chosen",
              [] {
                  return dynamic_cast<UT_ComboInputDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [&path] {
                  ViewsClickButton(
                      path, *dynamic_cast<UT_ComboInputDialog*>(QApplication::activeModalWidget()),
                      "OK");
              }});
    path.Add({"section inserted", [&] { return App()->Document()->GetPageCount() > pagesBefore; },
              [&] {
                  path.Shot(*App()->MainWindow(), "views-5-section-inserted");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Image Frame"));
    path.Add({"image frame drawn", [] { return ViewsView()->GetViewMode() == 3; },
              [&] {
                  image = ViewsDrawFrame(6, 5, 8, 7);
                  if (image == nullptr || !image->IsImageFrame()) {
                      path.Fail("no image frame drawn");
                  }
              }});
    path.Add({"image frame right-clicked", [&book] { return ViewsBookDrawn(book); },
              [&] { ViewsRightClick(path, image); }});
    path.Add(ViewsMenuStep(path, 193, "views-6-image-frame-menu",
                           {"Properties", "Image Style", "Delete Item"}, "Properties"));
    path.Add(ViewsSheetCancelledStep<UI_ImageFrameStylePropertySheet>(
        path, "views-7-image-frame-sheet", "Image Frame Style",
        {"Image Position", "Fill Colour", "Line Colour", "Line"}));
    path.Add(ViewsBackToWindowStep());
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    // The drawn frames are not kept.
    path.Add({"changes given up",
              [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
              [&path] {
                  ViewsClickButton(
                      path, *qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), "No");
              }});
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The page's first box of the kind, outside groups.
template <class Box>
PageItemInterface* ViewsFirstOf() {
    for (const auto& box : ViewsView()->BoxList()) {
        if (dynamic_cast<Box*>(box.get()) != nullptr) {
            return &box->Item();
        }
    }
    return nullptr;
}

// Second run, authoring mode: shapes and groups answer the pointer.
void ViewsWalkAuthoring(const std::string& book) {
    PersonPath path;
    path.Add({"book drawn", [&book] { return ViewsBookDrawn(book); },
              [&] { ViewsRightClick(path, ViewsFirstOf<UI_ShapeBox>()); }});
    path.Add(ViewsMenuStep(path, 203, "views-8-shape-menu", {"Properties", "Delete Item"},
                           "Properties"));
    path.Add(ViewsSheetCancelledStep<UI_ShapeStylePropertySheet>(
        path, "views-9-shape-sheet", "Shape Style", {"Fill Colour", "Line Colour", "Line"}));
    path.Add(
        {"group right-clicked",
         [&book] { return QApplication::activeModalWidget() == nullptr && ViewsBookDrawn(book); },
         [&] { ViewsRightClick(path, ViewsFirstOf<UI_GroupBox>()); }});
    path.Add(ViewsMenuStep(path, 239, "views-10-group-menu", {"Cut", "Copy", "Delete Item"}, {}));
    path.Add(ViewsBackToWindowStep());
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {"-A", book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(ViewsPath, RightButtonMenusRunTheirBoxesAndPagesCommands) {
    const std::string stage = InStage();
    if (stage == "reading") {
        ViewsWalkReading(StageValue(kViewsBookVariable));
        return;
    }
    if (stage == "authoring") {
        ViewsWalkAuthoring(StageValue(kViewsBookVariable));
        return;
    }
    FreshUser user;
    // Below the data folder, the search root of a first start: the book finds it.
    const std::string picture = user.Folder("data/quillmark/pictures") + "/picture.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/views.qmk";
    {
        print_testing::StoryBook made = print_testing::MakeStoryBook(2, picture);
        // A shape of its own beside the group, and the section offered for insertion.
        auto* shape =
            new ShapeItem(std::make_unique<RectangleShape>(RealRect(136000, 20000, 146000, 60000)));
        ASSERT_TRUE(made.book->GetPage(1)->GetPageFrame()->AddItem(*shape).IsOk());
        ASSERT_TRUE(made.book->PublishCopy(*made.book->GetPage(1)->GetBundle()).IsOk());
        StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
        ASSERT_TRUE(root.IsOk() &&
                    made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
    }
    user.Set(kViewsBookVariable, book);
    const char* test = "ViewsPath.RightButtonMenusRunTheirBoxesAndPagesCommands";
    const FreshUser::StageRun reading = user.RunStage(test, "reading");
    if (reading.skipped) {
        GTEST_SKIP() << reading.message;
    }
    EXPECT_TRUE(reading.passed) << reading.message;
    const FreshUser::StageRun authoring = user.RunStage(test, "authoring");
    EXPECT_TRUE(authoring.passed) << authoring.message;
}

} // namespace
