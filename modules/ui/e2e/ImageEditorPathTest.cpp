// The image editor never traps a person, in the real program's run on a fresh user's folders: a
// new book from a newsletter design, an image frame drawn with the frame tool and double-clicked
// while empty (the picture chooser comes, and Esc leaves it with the window as it was), a
// picture dropped into the frame, the editor opened on it, each tool's pointer shown as soon as
// the tool is picked, the crop rectangle seen while it is dragged, Done leaving the editor, and Esc
// leaving it the next time. Screenshots imgedit-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_ImageEditorImageWnd.h"
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_ZoomBar.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "Graphic/Image.h"
#include "ScreenTesting/QtWindowShot.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <string>

namespace {

using namespace person_path;

constexpr const char* kEditorPictureVariable = "QM_E2E_EDITOR_PICTURE";

UI_PageView* EditorView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

UI_ImageEditorPane& Editor() {
    return *App()->MainFrame()->ImageEditor();
}

bool EditorOpen() {
    return Editor().GetScalePanel() != nullptr;
}

// A picture of one flat colour, so that the crop rectangle's dashes stand out against it.
constexpr QRgb kEditorPictureColour = qRgb(40, 150, 210);

bool EditorWritePicture(const std::string& path) {
    QImage picture(160, 120, QImage::Format_RGB888);
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    picture.fill(kEditorPictureColour);
    return picture.save(QString::fromStdString(path), "BMP");
}

// The frame the person drew: the page's image frame whose item is `drawn`.
UI_ImageFrameBox* DrawnFrame(const PageItemInterface* drawn) {
    UI_PageView* view = EditorView();
    if (view == nullptr || drawn == nullptr) {
        return nullptr;
    }
    for (const auto& box : view->BoxList()) {
        if (&box->Item() == drawn) {
            return dynamic_cast<UI_ImageFrameBox*>(box.get());
        }
    }
    return nullptr;
}

Image* PictureOf(UI_ImageFrameBox& frame) {
    auto* item = dynamic_cast<FrameItemInterface*>(&frame.Item());
    ArticleFlowEntryInterface* content = item != nullptr ? item->GetArticleFlow() : nullptr;
    return content != nullptr ? content->GetImage() : nullptr;
}

void DoubleClickFrame(PersonPath& path, const PageItemInterface* drawn) {
    UI_PageView* view = EditorView();
    UI_ImageFrameBox* frame = DrawnFrame(drawn);
    if (frame == nullptr) {
        path.Fail("the drawn frame is not on the page");
        return;
    }
    const QPoint centre = FrameArea(*view, *frame).center();
    ClickOnFrame(*view, centre, FrameClick::Single);
    ClickOnFrame(*view, centre, FrameClick::Double);
}

// The window's commands are a person's again: the menu bar and the File menu's entries answer.
bool WindowAnswers() {
    QMainWindow* window = App()->MainWindow();
    if (!window->menuBar()->isEnabled()) {
        return false;
    }
    for (QAction* menu : window->menuBar()->actions()) {
        if (!menu->isEnabled()) {
            return false;
        }
    }
    return true;
}

// The pixels of the crop rectangle's top edge as the screen shows them: how many are dashes
// (near black or white) rather than the picture's colour.
double DashShare(const QImage& screen, const QPoint& from, const QPoint& to) {
    int dashes = 0;
    int all = 0;
    for (int x = from.x() + 2; x < to.x() - 2; ++x) {
        const QRgb pixel = screen.pixel(x, from.y());
        const int light = qGray(pixel);
        dashes += light < 60 || light > 200 ? 1 : 0;
        ++all;
    }
    return all > 0 ? static_cast<double>(dashes) / all : 0.0;
}

struct EditorWalkSeen {
    bool chooserCame = false;
    bool editorAfterChooser = true;
    bool windowAnswersAfterChooser = false;
    Qt::CursorShape panPointer = Qt::ArrowCursor;
    Qt::CursorShape cropPointer = Qt::ArrowCursor;
    double bandDashes = 0.0;
    double outsideDashes = 1.0;
    bool leftByDone = false;
    bool leftByEsc = false;
};

void EditorWalk(const std::string& picture, EditorWalkSeen& seen) {
    PersonPath path;
    const PageItemInterface* drawn = nullptr;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "imgedit-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Image Frame"));
    path.Add({"image frame drawn", [] { return EditorView()->GetViewMode() == 3; },
              [&] {
                  UI_PageItemBox* made = DrawFrameWithTool(*EditorView(), 5, 5, 9, 8);
                  drawn = made != nullptr ? &made->Item() : nullptr;
                  if (drawn == nullptr || !drawn->IsImageFrame()) {
                      path.Fail("no image frame drawn");
                  }
              }});
    path.Add({"empty frame double-clicked",
              [] { return App()->MainWindow()->isActiveWindow() && !EditorView()->IsMarked(); },
              [&] { DoubleClickFrame(path, drawn); }});
    // The double click's chooser is modal: the path goes on inside it.
    path.Add({"the picture chooser", [] { return QApplication::activeModalWidget() != nullptr; },
              [&] {
                  seen.chooserCame = true;
                  QWidget* chooser = QApplication::activeModalWidget();
                  path.Shot(*chooser, "imgedit-2-chooser");
                  QTest::keyClick(chooser, Qt::Key_Escape);
              }});
    path.Add({"chooser left", [] { return QApplication::activeModalWidget() == nullptr; },
              [&] {
                  seen.editorAfterChooser = EditorOpen();
                  seen.windowAnswersAfterChooser = WindowAnswers();
                  path.Shot(*App()->MainWindow(), "imgedit-3-chooser-left");
              }});
    path.Add({"picture dropped", [] { return !EditorView()->IsMarked(); },
              [&] {
                  UI_PageView& view = *EditorView();
                  UI_ImageFrameBox* frame = DrawnFrame(drawn);
                  if (frame == nullptr ||
                      !DropFileOnView(view, FrameArea(view, *frame).center(), picture)) {
                      path.Fail("the drawn frame did not take the dropped picture");
                  }
              }});
    path.Add({"picture in the frame",
              [&] {
                  UI_ImageFrameBox* frame = DrawnFrame(drawn);
                  return frame != nullptr && PictureOf(*frame) != nullptr &&
                         !EditorView()->IsMarked();
              },
              [&] { DoubleClickFrame(path, drawn); }});
    // Each tool picked on the scale panel shows its pointer over the picture at once.
    const auto pickTool = [&path](int32_t control) {
        QWidget* button = Editor().GetScalePanel()->Control(control);
        if (button == nullptr || !button->isEnabled()) {
            path.Fail("no such tool on the scale panel");
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    };
    path.Add({"pan tool",
              [] {
                  UI_ImageEditorImageWnd* window = Editor().ImageWindow();
                  return EditorOpen() && window != nullptr && window->isVisible();
              },
              [&] {
                  path.Shot(*App()->MainWindow(), "imgedit-4-editor");
                  pickTool(UI_ZoomBar::kToolOne);
              }});
    path.Add({"crop tool",
              [] { return Editor().Model().GetTool() == UI_ImageEditorImageWnd::kPanTool; },
              [&] {
                  seen.panPointer = Editor().ImageWindow()->viewport()->cursor().shape();
                  pickTool(UI_ZoomBar::kToolTwo);
              }});
    // The rectangle shows while the button is still down.
    path.Add(
        {"crop dragged",
         [] { return Editor().Model().GetTool() == UI_ImageEditorImageWnd::kCropTool; },
         [&] {
             UI_ImageEditorImageWnd& window = *Editor().ImageWindow();
             seen.cropPointer = window.viewport()->cursor().shape();
             const UT_IntRect shown = window.ComputeParts().destination;
             const QRect area(QPoint(shown.left, shown.top), QPoint(shown.right, shown.bottom));
             if (area.width() < 40 || area.height() < 40) {
                 path.Fail("the editor shows no picture");
                 return;
             }
             const QPoint from = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
             const QPoint to = area.topLeft() + QPoint(area.width() * 3 / 4, area.height() * 3 / 4);
             QWidget* surface = window.viewport();
             QTest::mousePress(surface, Qt::LeftButton, {}, from);
             QTest::mouseMove(surface, (from + to) / 2);
             QTest::mouseMove(surface, to);
             (void)screen_testing::ProcessEventsUntil([] { return false; }, 300);
             QMainWindow& main = *App()->MainWindow();
             const QImage screen = main.grab().toImage();
             const QPoint offset = surface->mapTo(&main, QPoint(0, 0));
             seen.bandDashes = DashShare(screen, from + offset, to + offset);
             // A row inside the rectangle, away from its edges, is the picture alone.
             const QPoint inside(from.x(), (from.y() + to.y()) / 2);
             seen.outsideDashes = DashShare(screen, inside + offset, QPoint(to.x(), 0) + offset);
             path.Shot(main, "imgedit-5-crop-band");
             QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
         }});
    path.Add({"Done", [] { return Editor().Model().GetTool() == 0 && EditorOpen(); },
              [&] {
                  QWidget* done = Editor().GetScalePanel()->Control(UI_ZoomBar::kEndEdit);
                  if (done == nullptr || !done->isEnabled()) {
                      path.Fail("no Done button on the scale panel");
                      return;
                  }
                  QTest::mouseClick(done, Qt::LeftButton);
              }});
    path.Add({"left by Done", [] { return !EditorOpen(); },
              [&] {
                  seen.leftByDone = WindowAnswers();
                  path.Shot(*App()->MainWindow(), "imgedit-6-done");
                  DoubleClickFrame(path, drawn);
              }});
    path.Add({"editor again", [] { return EditorOpen(); },
              [&] {
                  // Esc where the person's keys go: the focused window, else the page.
                  QWidget* focus = QApplication::focusWidget();
                  QTest::keyClick(focus != nullptr ? focus : EditorView(), Qt::Key_Escape);
              }});
    path.Add({"left by Esc", [] { return !EditorOpen(); },
              [&] {
                  seen.leftByEsc = WindowAnswers();
                  path.Shot(*App()->MainWindow(), "imgedit-7-esc");
                  // Xvfb has no window manager to give the window back its focus after the
                  // chooser: the person clicks it.
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(ImageEditorPath, TheEditorAlwaysLetsThePersonGo) {
    if (InStage() == "walk") {
        const std::string picture = StageValue(kEditorPictureVariable);
        ASSERT_TRUE(EditorWritePicture(picture)) << picture;
        EditorWalkSeen seen;
        EditorWalk(picture, seen);
        EXPECT_TRUE(seen.chooserCame) << "a double click on an empty frame brings the chooser";
        EXPECT_FALSE(seen.editorAfterChooser) << "no editor over an empty frame";
        EXPECT_TRUE(seen.windowAnswersAfterChooser);
        EXPECT_EQ(seen.panPointer, Qt::OpenHandCursor) << "as soon as the pan tool is picked";
        EXPECT_EQ(seen.cropPointer, Qt::CrossCursor) << "as soon as the crop tool is picked";
        // Dashes run along the rectangle's edge while it is dragged; inside it the picture.
        EXPECT_GT(seen.bandDashes, 0.8);
        EXPECT_LT(seen.outsideDashes, 0.1);
        EXPECT_TRUE(seen.leftByDone);
        EXPECT_TRUE(seen.leftByEsc);
        return;
    }
    FreshUser user;
    user.Set(kEditorPictureVariable, user.Folder("pictures") + "/flat.bmp");
    const FreshUser::StageRun run =
        user.RunStage("ImageEditorPath.TheEditorAlwaysLetsThePersonGo", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
