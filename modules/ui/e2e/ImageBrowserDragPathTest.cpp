// A picture dragged out of the image browser, in the real program's run on a fresh user's
// folders: a new book from a newsletter design, an image frame drawn with the frame tool, the
// image browser opened from the Browse menu on that frame, a folder's tab chosen, one of its
// pictures dragged with the mouse from the grid onto the frame, where it is drawn, and Edit Undo
// taking it off again; then another of the grid's pictures dragged onto the design's own photo
// frame, which is the person's to fill and shows it in place of the design's picture.
// Screenshots ibrdrag-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "Graphic/Image.h"
#include "ScreenTesting/QtWindowShot.h"
#include "bw/BrowserFrame.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPageCounter.h"
#include "bw/BrowserPaintView.h"
#include "bw/BrowserScrollView.h"
#include "bw/BrowserTabRows.h"
#include "bw/BrowserTabWindow.h"
#include "ibr/ImageBrowser.h"
#include "ie/ImageEditorItem.h"
#include "widgets/WU_Control.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>

namespace {

using namespace person_path;

UI_PageView* DragView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

BrowserFrame* DragBrowserFrame() {
    return App() != nullptr && App()->Browsers() != nullptr
               ? App()->Browsers()->Frame(UI_MainViewBrowsers::kImage)
               : nullptr;
}

ImageBrowser* DragBrowser() {
    return App() != nullptr && App()->Browsers() != nullptr ? App()->Browsers()->Images() : nullptr;
}

// The page's image frame box whose item is `frame` (the one the person drew, or the design's
// photo frame); the boxes are made again now and then, the items stay.
UI_ImageFrameBox* DragBoxOf(const PageItemInterface* frame) {
    UI_PageView* view = DragView();
    if (view == nullptr || frame == nullptr) {
        return nullptr;
    }
    UI_BoxIterator walk(view->BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (&box->Item() == frame) {
            return dynamic_cast<UI_ImageFrameBox*>(box);
        }
    }
    return nullptr;
}

ArticleFlowEntryInterface* DragStoryOf(const PageItemInterface* frame) {
    UI_ImageFrameBox* box = DragBoxOf(frame);
    auto* item = box != nullptr ? dynamic_cast<FrameItemInterface*>(&box->Item()) : nullptr;
    return item != nullptr ? item->GetArticleFlow() : nullptr;
}

Image* DragPictureOf(const PageItemInterface* frame) {
    ArticleFlowEntryInterface* story = DragStoryOf(frame);
    return story != nullptr ? story->GetImage() : nullptr;
}

std::string DragPictureFileOf(const PageItemInterface* frame) {
    Image* picture = DragPictureOf(frame);
    return picture != nullptr ? picture->ImageFileName().FullPath() : std::string();
}

// The frame's area on the screen, as the main window shows it once the page is rendered; a null
// picture while the render is pending.
QImage DragFrameOnScreen(const PageItemInterface* frame) {
    UI_PageView* view = DragView();
    UI_ImageFrameBox* box = DragBoxOf(frame);
    QMainWindow* window = App()->MainWindow();
    if (view == nullptr || box == nullptr || view->IsMarked() || window->screen() == nullptr) {
        return {};
    }
    const QRect area = FrameArea(*view, *box)
                           .translated(view->viewport()->mapTo(window, QPoint(0, 0)))
                           .adjusted(3, 3, -3, -3);
    return window->screen()->grabWindow(window->winId()).toImage().copy(area);
}

// The point of the frame at `across` and `down` of its width and height (its middle unless told)
// in the view's viewport, when the screen shows the whole frame: none of it under the image
// browser's window, which stands above the main window.
std::optional<QPoint> DragDropPoint(const PageItemInterface* frame, double across = 0.5,
                                    double down = 0.5) {
    UI_PageView* view = DragView();
    UI_ImageFrameBox* box = DragBoxOf(frame);
    BrowserFrame* browser = DragBrowserFrame();
    if (view == nullptr || box == nullptr || browser == nullptr) {
        return std::nullopt;
    }
    const QRect area = FrameArea(*view, *box);
    const QRect global(view->viewport()->mapToGlobal(area.topLeft()), area.size());
    if (browser->Window()->frameGeometry().intersects(global)) {
        return std::nullopt;
    }
    return area.topLeft() +
           QPoint(static_cast<int>(area.width() * across), static_cast<int>(area.height() * down));
}

// The file of the picture in the grid's cell `cell`, or empty.
std::string DragGridFile(int cell) {
    ImageEditorItem* item = DragBrowser()->Items().Thumbnails().ImageItemAt(cell);
    return item != nullptr ? item->GetFileName().FullPath() : std::string();
}

// The grid's cell `cell` dragged with the mouse to `target` of the page view's viewport; false
// when no drag started. The drag runs its own loop until the button comes up: inside it the
// pointer crosses to the frame and the button is let go there.
bool DragCellOnto(int cell, QPoint target) {
    QWidget* from = DragBrowserFrame()->ItemView()->Grid()->CellAt(cell)->Widget();
    QWidget* surface = DragView()->viewport();
    int tick = 0;
    QTimer pointer;
    QObject::connect(&pointer, &QTimer::timeout, [&] {
        if (!UI_DataSource::IsDragging()) {
            return;
        }
        ++tick;
        if (tick == 1) {
            QTest::mouseMove(surface, target - QPoint(30, 20));
        } else if (tick == 2) {
            QTest::mouseMove(surface, target);
        } else if (tick >= 3) {
            QTest::mouseRelease(surface, Qt::LeftButton, {}, target);
        }
    });
    pointer.start(150);
    const QPoint start = from->rect().center();
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    QTest::mouseMove(from, start + QPoint(4, 3));
    QTest::mouseMove(from, start + QPoint(16, 12));
    pointer.stop();
    return tick >= 3;
}

// The share of the photo frame's pixels another picture changes, at the least: the picture keeps
// its own size in the frame's corner, some 13 percent of the frame, and the two pictures share
// their sky.
constexpr double kPhotoChanged = 0.08;

// The design's own photo frame: the page's image frame that the person did not draw.
const PageItemInterface* DragDesignPhoto(const PageItemInterface* drawn) {
    UI_PageView* view = DragView();
    if (view == nullptr) {
        return nullptr;
    }
    UI_BoxIterator walk(view->BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (box->Item().IsImageFrame() && &box->Item() != drawn) {
            return &box->Item();
        }
    }
    return nullptr;
}

// The first shown cell of the grid whose picture is not `other`, or -1.
int DragCellNotShowing(const std::string& other) {
    for (int cell = 0; cell < DragBrowser()->Items().Thumbnails().GetCount(); ++cell) {
        BrowserPaintView* view = DragBrowserFrame()->ItemView()->Grid()->CellAt(cell);
        if (view != nullptr && view->Widget()->isVisible() && DragGridFile(cell) != other) {
            return cell;
        }
    }
    return -1;
}

struct DragWalkSeen {
    std::string dragged;      // the file of the picture dragged out of the grid
    std::string framePicture; // the file the frame shows after the drop
    bool pictureAfterUndo = true;
    double paneInk = 0.0;      // the share of the pane's thumbnail box that is drawn
    double paneInkAfter = 0.0; // the same once the picture is in the frame
    double dropChange = 0.0;   // the share of the frame's pixels the drop changed
    double undoChange = 1.0;   // the share that differs after Undo from before the drop
    std::string photoBefore;   // the design's photo frame's file before the second drop
    std::string photoDragged;  // the file dragged onto it
    std::string photoPicture;  // the file it shows after that drop
    double photoChange = 0.0;  // the share of its pixels that drop changed
};

void DragWalk(DragWalkSeen& seen) {
    PersonPath path;
    const PageItemInterface* drawn = nullptr;
    QImage emptyFrame;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "ibrdrag-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Image Frame"));
    // Low on the right of the page, where the image browser's window will not stand over it.
    path.Add({"image frame drawn", [] { return DragView()->GetViewMode() == 3; },
              [&] {
                  UI_PageItemBox* made = DrawFrameWithTool(*DragView(), 5, 7, 7, 9);
                  drawn = made != nullptr ? &made->Item() : nullptr;
                  if (drawn == nullptr || !drawn->IsImageFrame()) {
                      path.Fail("no image frame drawn");
                  }
              }});
    path.Add({"empty frame seen", [&] { return !DragFrameOnScreen(drawn).isNull(); },
              [&] { emptyFrame = DragFrameOnScreen(drawn); }});
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Images"));
    // The browser edits the frame the person drew; its pictures are in folder tabs.
    path.Add({"image browser on the drawn frame",
              [&] {
                  BrowserFrame* frame = DragBrowserFrame();
                  ImageBrowser* browser = DragBrowser();
                  return frame != nullptr && frame->Window()->isVisible() && browser != nullptr &&
                         browser->CurrentFrame() != nullptr &&
                         browser->CurrentFrame() == DragStoryOf(drawn);
              },
              [&] {
                  BrowserTabRows& tabs = DragBrowserFrame()->TabWindow()->TabBar();
                  if (tabs.count() <= ImageSelection::kFirstFolderTab) {
                      path.Fail("no folder tab in the image browser");
                      return;
                  }
                  QTest::mouseClick(&tabs, Qt::LeftButton, {},
                                    tabs.TabArea(ImageSelection::kFirstFolderTab).center());
              }});
    path.Add({"folder pictures listed",
              [] {
                  BrowserFrame* frame = DragBrowserFrame();
                  ImageBrowser* browser = DragBrowser();
                  if (frame == nullptr || browser == nullptr ||
                      browser->Tabs().GetCurrent() != ImageSelection::kFirstFolderTab ||
                      browser->Items().Thumbnails().GetCount() < 1) {
                      return false;
                  }
                  BrowserPaintView* cell = frame->ItemView()->Grid()->CellAt(0);
                  return cell != nullptr && cell->Widget()->isVisible();
              },
              [&] {
                  BrowserFrame& frame = *DragBrowserFrame();
                  QWidget* box = frame.PaneWindow()->Content()->Widget();
                  seen.paneInk = InkOf(box->grab().toImage());
                  path.Shot(*frame.Window(), "ibrdrag-2-image-browser");
                  const std::optional<QPoint> target = DragDropPoint(drawn);
                  if (!target) {
                      path.Fail("the image browser's window stands over the drawn frame");
                      return;
                  }
                  seen.dragged = DragGridFile(0);
                  if (!DragCellOnto(0, *target)) {
                      path.Fail("no drag started from the grid");
                  }
              }});
    path.Add({"picture drawn in the frame",
              [&] {
                  const QImage shown = DragFrameOnScreen(drawn);
                  return DragPictureOf(drawn) != nullptr && !shown.isNull() &&
                         ChangedShare(emptyFrame, shown) > 0.3;
              },
              [&] {
                  seen.framePicture = DragPictureFileOf(drawn);
                  seen.dropChange = ChangedShare(emptyFrame, DragFrameOnScreen(drawn));
                  path.Shot(*App()->MainWindow(), "ibrdrag-3-dropped");
                  BrowserFrame& frame = *DragBrowserFrame();
                  seen.paneInkAfter =
                      InkOf(frame.PaneWindow()->Content()->Widget()->grab().toImage());
                  path.Shot(*frame.Window(), "ibrdrag-4-image-browser-after");
                  // Xvfb has no window manager to give the main window back its keys.
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Undo"));
    path.Add({"picture taken off",
              [&] {
                  const QImage shown = DragFrameOnScreen(drawn);
                  return DragPictureOf(drawn) == nullptr && !shown.isNull() &&
                         ChangedShare(emptyFrame, shown) < 0.05;
              },
              [&] {
                  seen.pictureAfterUndo = DragPictureOf(drawn) != nullptr;
                  seen.undoChange = ChangedShare(emptyFrame, DragFrameOnScreen(drawn));
                  path.Shot(*App()->MainWindow(), "ibrdrag-5-undone");
              }});
    // The design's photo frame is the person's to fill: another picture dragged onto it
    // replaces the design's.
    const PageItemInterface* photo = nullptr;
    QImage photoShown;
    path.Add({"photo frame seen",
              [&] {
                  photo = DragDesignPhoto(drawn);
                  return photo != nullptr && DragPictureOf(photo) != nullptr &&
                         !DragFrameOnScreen(photo).isNull();
              },
              [&] {
                  photoShown = DragFrameOnScreen(photo);
                  seen.photoBefore = DragPictureFileOf(photo);
                  // Onto its picture in the lower left, clear of the frame drawn over it.
                  const std::optional<QPoint> target = DragDropPoint(photo, 0.15, 0.85);
                  const int cell = DragCellNotShowing(seen.photoBefore);
                  if (!target || cell < 0) {
                      path.Fail("the photo frame is hidden or the grid has no other picture");
                      return;
                  }
                  seen.photoDragged = DragGridFile(cell);
                  if (!DragCellOnto(cell, *target)) {
                      path.Fail("no second drag started from the grid");
                  }
              }});
    path.Add({"picture drawn in the photo frame",
              [&] {
                  const QImage shown = DragFrameOnScreen(photo);
                  return DragPictureFileOf(photo) == seen.photoDragged && !shown.isNull() &&
                         ChangedShare(photoShown, shown) > kPhotoChanged;
              },
              [&] {
                  seen.photoPicture = DragPictureFileOf(photo);
                  seen.photoChange = ChangedShare(photoShown, DragFrameOnScreen(photo));
                  path.Shot(*App()->MainWindow(), "ibrdrag-6-photo-dropped");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(ImageBrowserDragPath, APictureDraggedFromTheBrowserLandsInTheFrameAndUndoTakesItOff) {
    if (InStage() == "walk") {
        DragWalkSeen seen;
        DragWalk(seen);
        // The pane shows a picture of the page being worked on, not an empty box.
        EXPECT_GT(seen.paneInk, 0.05);
        // and the page as it is: the dropped picture adds to it.
        EXPECT_GT(seen.paneInkAfter, seen.paneInk);
        EXPECT_FALSE(seen.dragged.empty());
        EXPECT_EQ(seen.framePicture, seen.dragged);
        EXPECT_GT(seen.dropChange, 0.3);
        EXPECT_FALSE(seen.pictureAfterUndo);
        EXPECT_LT(seen.undoChange, 0.05);
        EXPECT_FALSE(seen.photoDragged.empty());
        EXPECT_NE(seen.photoDragged, seen.photoBefore);
        EXPECT_EQ(seen.photoPicture, seen.photoDragged);
        EXPECT_GT(seen.photoChange, kPhotoChanged);
        return;
    }
    FreshUser user;
    const FreshUser::StageRun run = user.RunStage(
        "ImageBrowserDragPath.APictureDraggedFromTheBrowserLandsInTheFrameAndUndoTakesItOff",
        "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
