// The page area as a person works in it, in the real program's run on a fresh user's folders: a
// new book from a design with a section inserted, so that it has a fourth page; on page 2 a text
// frame drawn and moved with the mouse; page 4 chosen on the page tabs; Ctrl+Z turns back to
// page 2 and puts the frame back. Then, with the pointer over the frame, Ctrl and the wheel zoom
// in five times, the frame staying under the pointer each time (and the page's point, in each
// direction the page scrolls); and Edit, Paste Special over the frame lists the formats the
// clipboard holds and pastes the words chosen into the frame. Screenshots
// views-<n>-<step>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_PasteSpecialDialog.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "Text/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace person_path;

UI_BookDoc& ViewsDocument() {
    return *App()->MainFrame()->Document();
}

UI_PageView& ViewsFirstView() {
    return *App()->MainFrame()->PageView(0);
}

// The page view drawn and idle: nothing to render, no dialog open.
bool ViewsViewSettled() {
    UI_PageView& view = ViewsFirstView();
    return QApplication::activeModalWidget() == nullptr && view.HasPage() && !view.IsMarked() &&
           !view.RenderPosted();
}

// The box of the item in the first page view, in the main window's coordinates; empty when the
// view does not show it.
QRect ViewsBoxOnScreen(const PageItemInterface& item) {
    UI_PageView& view = ViewsFirstView();
    UI_PageItemBox* box = UI_FindBoxOfItem(view.BoxList(), &item, UI_BoxFilterAllGroups);
    if (box == nullptr) {
        return {};
    }
    const UT_IntRect area = view.DeviceRectOf(*box);
    const QPoint topLeft = view.viewport()->mapTo(App()->MainWindow(), QPoint(area.left, area.top));
    return QRect(topLeft, QSize(area.right - area.left, area.bottom - area.top));
}

// A click on the page tab of `page`; the step waits until the page is shown and drawn.
std::vector<PathStep> ViewsTabClickSteps(PersonPath& path, int32_t page, const char* shot) {
    return {{"tab of page " + std::to_string(page) + " clicked",
             [page] {
                 const UI_PageTabList* strip = App()->MainFrame()->PageTabView()->Strip();
                 return ViewsViewSettled() && strip != nullptr &&
                        PageTabCentre(*strip, page).has_value();
             },
             [page] {
                 UI_PageTabList& strip = *App()->MainFrame()->PageTabView()->Strip();
                 QTest::mouseClick(&strip, Qt::LeftButton, {}, *PageTabCentre(strip, page));
             }},
            {"page " + std::to_string(page) + " shown",
             [page] { return ViewsDocument().GetCurrentPage() == page && ViewsViewSettled(); },
             [&path, page, shot] {
                 const QString position = App()->MainFrame()->StatusPaneText(3).section(' ', 0, 1);
                 if (position != QString("Page %1").arg(page)) {
                     path.Fail("the status bar shows " + position.toStdString());
                 }
                 path.Shot(*App()->MainWindow(), shot);
             }}};
}

// The share of the pixels in a band along the rectangle's top edge (inside the picture) that
// are not the paper's white: the frame's outline and its selection's hatching drawn there.
double ViewsEdgeInk(const QImage& picture, const QRect& rect) {
    int ink = 0;
    int all = 0;
    for (int x = rect.left() + 2; x < rect.right() - 2; ++x) {
        for (int y = rect.top() - 4; y <= rect.top() + 4; ++y) {
            if (!picture.rect().contains(x, y)) {
                continue;
            }
            ++all;
            ink += QColor(picture.pixel(x, y)) != QColor(Qt::white) ? 1 : 0;
        }
    }
    return all > 0 ? static_cast<double>(ink) / all : 0.0;
}

// The page's point under a place of the main window, in hundredths of the page view.
QPointF ViewsPageAt(const QPoint& inWindow) {
    UI_PageView& view = ViewsFirstView();
    const QPoint local = view.mapFrom(App()->MainWindow(), inWindow);
    return QPointF(local.x() * 100.0 / view.width(), local.y() * 100.0 / view.height());
}

void ViewsWalk() {
    PersonPath path;
    PageItemInterface* drawn = nullptr;
    QRectF drawnBefore;
    QRect movedOnScreen;
    int32_t pagesBefore = 0;
    QPoint pointer;
    int zoomBefore = 0;
    QStringList offered;

    // The empty frame's press in the select view starts no drag; the drag loop, which follows
    // only the X pointer, is not run.
    UI_DataSource::Runner() = [](std::unique_ptr<UI_DataSource>, QObject*) {
        return Qt::IgnoreAction;
    };

    path.Add(NewBookFromDesignSteps(path, "Newsletter", "views-01"));

    // A section inserted, so that the book has a fourth page.
    path.Add(InsertSectionSteps(path, "views-01-insert-section", pagesBefore));
    path.Add({"four pages", [] { return ViewsViewSettled(); },
              [&path] {
                  if (ViewsDocument().GetPageCount() < 4) {
                      path.Fail("the book has fewer than four pages");
                  }
              }});

    // Page 2: a text frame drawn, then moved with the mouse in the edit view.
    path.Add(ViewsTabClickSteps(path, 2, "views-02-page-2"));
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"frame drawn", [] { return ViewsFirstView().GetViewMode() == 1; },
              [&] {
                  const QSize size = ViewsFirstView().viewport()->size();
                  const UI_PageItemBox* made = DrawFrameWithMouse(
                      ViewsFirstView(), QPoint(size.width() * 3 / 10, size.height() * 4 / 10),
                      QPoint(size.width() * 6 / 10, size.height() * 6 / 10));
                  if (made == nullptr || !made->Item().IsTextFrame()) {
                      path.Fail("no text frame drawn");
                      return;
                  }
                  drawn = &made->Item();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Edit View"));
    path.Add({"frame moved",
              [] { return ViewsFirstView().GetViewMode() == 6 && ViewsViewSettled(); },
              [&] {
                  UI_PageItemBox* box = ViewsFirstView().GetSelectedBox();
                  if (drawn == nullptr || box == nullptr || &box->Item() != drawn) {
                      path.Fail("the drawn frame is not selected");
                      return;
                  }
                  drawnBefore = ItemBounds(*drawn);
                  QWidget* viewport = ViewsFirstView().viewport();
                  const UT_IntRect area = ViewsFirstView().DeviceRectOf(*box);
                  const QPoint from((area.left + area.right) / 2, (area.top + area.bottom) / 2);
                  const QPoint to = from + QPoint(60, 160);
                  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
                  for (int step = 1; step <= 4; ++step) {
                      QTest::mouseMove(viewport, from + (to - from) * step / 4);
                  }
                  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
                  const QRectF moved = ItemBounds(*drawn);
                  if (moved.x() <= drawnBefore.x() + 1000.0 || moved.size() != drawnBefore.size()) {
                      path.Fail("the frame did not move with the mouse");
                  }
                  movedOnScreen = ViewsBoxOnScreen(*drawn);
                  path.Shot(*App()->MainWindow(), "views-03-frame-moved");
              }});

    // Page 4, then Ctrl+Z: back on page 2 with the frame where it was, outlined there.
    path.Add(ViewsTabClickSteps(path, 4, "views-04-page-4"));
    path.Add({"undone", [] { return ViewsViewSettled(); },
              [] { QTest::keyClick(App()->MainWindow(), Qt::Key_Z, Qt::ControlModifier); }});
    path.Add({"back on page 2",
              [] { return ViewsDocument().GetCurrentPage() == 2 && ViewsViewSettled(); },
              [&] {
                  const QRectF now = ItemBounds(*drawn);
                  if (std::abs(now.x() - drawnBefore.x()) > 50.0 ||
                      std::abs(now.y() - drawnBefore.y()) > 50.0) {
                      path.Fail("the frame is not back where it was");
                  }
                  path.Shot(*App()->MainWindow(), "views-05-move-undone");
                  const QImage picture = App()->MainWindow()->grab().toImage();
                  const QRect onScreen = ViewsBoxOnScreen(*drawn);
                  // The selected frame's hatched outline where it was, none where it had gone.
                  if (onScreen.isEmpty() || ViewsEdgeInk(picture, onScreen) < 0.08) {
                      path.Fail(
                          "the page 2 view does not show the frame's outline where it was: ink " +
                          std::to_string(ViewsEdgeInk(picture, onScreen)) + " at " +
                          std::to_string(onScreen.left()) + "," + std::to_string(onScreen.top()) +
                          " " + std::to_string(onScreen.width()) + "x" +
                          std::to_string(onScreen.height()));
                  }
                  if (ViewsEdgeInk(picture, movedOnScreen) > 0.02) {
                      path.Fail("the page 2 view still shows the frame where it was moved to");
                  }
                  if (App()->MainFrame()->StatusPaneText(3).section(' ', 0, 1) != "Page 2") {
                      path.Fail("the status bar does not show page 2");
                  }
              }});

    // Five notches of the wheel with Ctrl held over the frame: each zooms in a step and keeps
    // the frame, and the page's point, under the pointer.
    path.Add({"pointer over the frame", [] { return ViewsViewSettled(); },
              [&] {
                  pointer = ViewsBoxOnScreen(*drawn).center();
                  zoomBefore = App()->MainFrame()->ZoomPercent();
              }});
    for (int notch = 1; notch <= 5; ++notch) {
        path.Add({"wheel notch " + std::to_string(notch), [] { return ViewsViewSettled(); },
                  [&path, &pointer, &drawn, &zoomBefore, notch] {
                      const QPointF under = ViewsPageAt(pointer);
                      QWidget* target = ViewsFirstView().viewport();
                      const QPoint at = target->mapFrom(App()->MainWindow(), pointer);
                      // As the window system delivers it: to the widget under the pointer,
                      // passed up until one takes it.
                      QWheelEvent wheel(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(),
                                        QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                                        Qt::NoScrollPhase, false);
                      QSpontaneKeyEvent::setSpontaneous(&wheel);
                      QApplication::sendEvent(target, &wheel);
                      const int zoom = App()->MainFrame()->ZoomPercent();
                      if (zoom != zoomBefore + 25 * notch) {
                          path.Fail("notch " + std::to_string(notch) + " zoomed to " +
                                    std::to_string(zoom));
                      }
                      if (!ViewsBoxOnScreen(*drawn).contains(pointer)) {
                          path.Fail("after notch " + std::to_string(notch) +
                                    " the frame is not under the pointer");
                      }
                      // The frame keeps the point in each direction it scrolls in; in a
                      // direction the whole page fits, the page stands centred instead.
                      const QPointF after = ViewsPageAt(pointer);
                      const UI_PageScrollFrame& scroll = *App()->MainFrame()->PageScrollFrame();
                      if ((scroll.HasHorizontalBar() && std::abs(after.x() - under.x()) > 0.5) ||
                          (scroll.HasVerticalBar() && std::abs(after.y() - under.y()) > 0.5)) {
                          path.Fail("after notch " + std::to_string(notch) +
                                    " another point of the page is under the pointer");
                      }
                  }});
    }
    path.Add({"zoomed in", [] { return ViewsViewSettled(); },
              [&] {
                  path.Shot(*App()->MainWindow(), "views-06-zoomed-in");
                  if (!App()->MainFrame()->PageScrollFrame()->HasVerticalBar()) {
                      path.Fail("no scroll bar beside the zoomed page");
                  }
                  if (App()->MainFrame()->StatusPaneText(2) !=
                      QString("Zoom %1%").arg(zoomBefore + 125)) {
                      path.Fail("the zoom pane reads " +
                                App()->MainFrame()->StatusPaneText(2).toStdString());
                  }
              }});

    // Words another program copied, and Paste Special over the selected frame.
    path.Add({"words copied elsewhere", [] { return ViewsViewSettled(); },
              [] { QGuiApplication::clipboard()->setText("Words from another program"); }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Paste Special"));
    path.Add({"paste special dialog",
              [] {
                  return dynamic_cast<UI_PasteSpecialDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [&] {
                  auto& dialog =
                      *static_cast<UI_PasteSpecialDialog*>(QApplication::activeModalWidget());
                  for (int row = 0; row < dialog.FormatList()->count(); ++row) {
                      offered << dialog.FormatList()->item(row)->text();
                  }
                  path.Shot(dialog, "views-07-paste-special");
                  QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
                  if (dialog.FormatList()->currentRow() != 0 || ok == nullptr || !ok->isEnabled()) {
                      path.Fail("the first format is not chosen, ready for OK");
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    // The words went into the frame's story and show in it.
    // The frame's story stands in a face of the design that the machine lacks: its first
    // layout says which face stands in for it, and a person answers OK.
    path.Add({"font message answered",
              [] {
                  return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr ||
                         ViewsViewSettled();
              },
              [&path] {
                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                  if (box == nullptr) {
                      return;
                  }
                  path.Shot(*box, "views-08-font-message");
                  QAbstractButton* ok = ButtonCaptioned(*box, "OK");
                  if (!box->text().contains("font") || ok == nullptr) {
                      path.Fail("a message came: " + box->text().toStdString());
                      box->close();
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add({"words pasted", [] { return ViewsViewSettled(); },
              [&] {
                  App()->MainWindow()->activateWindow();
                  auto* frame = dynamic_cast<FrameItemInterface*>(drawn);
                  ArticleFlowEntryInterface* story =
                      frame != nullptr ? frame->GetArticleFlow() : nullptr;
                  if (story == nullptr || story->GetText() == nullptr ||
                      story->GetText()->ToString().find(u"Words from another program") ==
                          std::u16string::npos) {
                      path.Fail("the words are not in the frame's story");
                  }
                  path.Shot(*App()->MainWindow(), "views-09-pasted");
                  const QImage picture = App()->MainWindow()->grab().toImage();
                  const QRect inside = ViewsBoxOnScreen(*drawn).adjusted(8, 8, -8, -8);
                  if (InkOf(picture.copy(inside)) < 0.002) {
                      path.Fail("no words show in the frame");
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    path.Add({"changes not kept",
              [] {
                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                  return box != nullptr && ButtonCaptioned(*box, "No") != nullptr;
              },
              [] {
                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                  QTest::mouseClick(ButtonCaptioned(*box, "No"), Qt::LeftButton);
              }});

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(offered, QStringList{"Text"});
}

TEST(ViewsZoomPath, UndoTurnsBackToThePageAndTheWheelZoomsAroundThePointer) {
    if (InStage() == "views") {
        ViewsWalk();
        return;
    }
    FreshUser user;
    const FreshUser::StageRun run = user.RunStage(
        "ViewsZoomPath.UndoTurnsBackToThePageAndTheWheelZoomsAroundThePointer", "views");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
