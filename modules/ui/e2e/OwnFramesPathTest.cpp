// A person's own frames, in two runs of the program. First run: a new book from the Garden
// Newsletter design; a picture file dragged from another program (a second process under the
// same X server, as a file manager drags) onto the design's photo frame, which shows it; a text
// frame drawn; the book saved and the program quit. Second run: the book opened from the File
// menu's recent books, and the frame drawn in the first run moved with the mouse, as it is still
// the person's to change. Screenshots own-<n>-<step>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/Items/PageItemInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kOwnBookVariable = "QM_E2E_OWN_BOOK";
constexpr const char* kOwnPictureVariable = "QM_E2E_OWN_PICTURE";
constexpr const char* kOwnDesignTab = "Newsletter";
// The share of the photo frame's pixels that show the dropped picture's red, at the least:
// the picture keeps its own size in the frame's corner, some 6 percent of it.
constexpr double kRedShown = 0.03;

UI_PageView* OwnFirstView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// The share of the area's pixels of the image that are the picture's pure red.
double RedShare(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty()) {
        return 0.0;
    }
    int red = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red() > 200 && colour.green() < 60 && colour.blue() < 60 ? 1 : 0;
        }
    }
    return static_cast<double>(red) / (inside.width() * inside.height());
}

// The frame the person drew: the one on its own flow, named by a fresh identifier (the design's
// frames run in its named flows).
UI_PageItemBox* DrawnFrame(UI_PageView& view) {
    UI_BoxIterator walk(view.BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (box->Item().IsTextFrame() && box->GetFlowName().starts_with('{')) {
            return box;
        }
    }
    return nullptr;
}

// The first run: the picture dropped from another program, a frame drawn, the book saved.
void WalkDropAndDraw(const std::string& book, const std::string& picture) {
    QProcess source;
    QRect photoArea;
    double redShown = 0.0;
    bool drawnMarked = false;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kOwnDesignTab, "own-1"));
    path.Add({"picture dragged in",
              [] {
                  UI_PageView* view = OwnFirstView();
                  return view != nullptr && view->HasPage() && !view->IsMarked() &&
                         FirstImageFrame(*view) != nullptr;
              },
              [&] {
                  UI_PageView& view = *OwnFirstView();
                  photoArea = FrameArea(view, *FirstImageFrame(view));
                  const QPoint target = view.viewport()->mapToGlobal(photoArea.center());
                  source.start(QM_DRAG_SOURCE,
                               {QString::number(target.x()), QString::number(target.y()),
                                QString::fromStdString(picture)});
              }});
    path.Add({"drop answered", [&] { return source.state() == QProcess::NotRunning; },
              [&] {
                  const QString answer = QString::fromUtf8(source.readAllStandardOutput());
                  path.Shot(*App()->MainWindow(), "own-2-drop-answered");
                  if (source.exitStatus() != QProcess::NormalExit || source.exitCode() != 0) {
                      path.Fail("the drop was not taken: " + answer.toStdString() +
                                source.readAllStandardError().toStdString());
                  }
              }});
    path.Add({"picture shown",
              [&] {
                  UI_PageView& view = *OwnFirstView();
                  return !view.IsMarked() &&
                         RedShare(view.viewport()->grab().toImage(), photoArea) > kRedShown;
              },
              [&] {
                  UI_PageView& view = *OwnFirstView();
                  redShown = RedShare(view.viewport()->grab().toImage(), photoArea);
                  path.Shot(*App()->MainWindow(), "own-2-picture-dropped");
                  // With no window manager on the private screen nothing gives the focus back
                  // to the window after the other program's drag; a person's click would.
                  App()->MainWindow()->activateWindow();
              }});

    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"frame drawn", [] { return OwnFirstView()->GetViewMode() == 1; },
              [&] {
                  UI_PageView& view = *OwnFirstView();
                  // In the page's left margin, beside the design's frames (170 mm wide, 20 mm
                  // in from the edge), so that a click there finds the drawn frame alone.
                  const double perMm = photoArea.width() / 170.0;
                  const auto at = [&](double acrossMm, double upMm) {
                      return QPoint(photoArea.left() - static_cast<int>(acrossMm * perMm),
                                    photoArea.top() - static_cast<int>(upMm * perMm));
                  };
                  const UI_PageItemBox* made = DrawFrameWithMouse(view, at(17, 100), at(4, 40));
                  if (made == nullptr || !made->Item().IsTextFrame()) {
                      path.Fail("no text frame drawn");
                      return;
                  }
                  drawnMarked = made->Item().IsUserModifiable();
                  path.Shot(*App()->MainWindow(), "own-3-frame-drawn");
              }});

    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    path.Add(ChooseFileSteps(path, book, "own-4-save-as", "Save"));
    path.Add({"saved",
              [&] {
                  return QApplication::activeModalWidget() == nullptr &&
                         App()->BookPath() == book && !App()->MainFrame()->Document()->IsModified();
              },
              [&] { App()->MainWindow()->activateWindow(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_GT(redShown, kRedShown);
    EXPECT_TRUE(drawnMarked);
}

// The second run: the saved book from the recent books, and its drawn frame moved in the edit
// view.
void WalkReopenAndMove(const std::string& book) {
    QRectF before;
    QRectF after;
    bool selected = false;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kOwnDesignTab, "own-5"));
    path.Add(MenuStep(Qt::Key_F));
    path.Add({"recent book", [] { return OpenMenu() != nullptr; },
              [&] {
                  const QString entry = "1 " + QString::fromStdString(fs::path(book).filename());
                  if (!ClickMenuEntry(*OpenMenu(), entry)) {
                      path.Fail("no entry " + entry.toStdString() + " in the File menu");
                  }
              }});
    path.Add({"recent book shown",
              [&] {
                  UI_PageView* view = OwnFirstView();
                  return App()->BookPath() == book && view != nullptr && view->HasPage() &&
                         !view->IsMarked() && DrawnFrame(*view) != nullptr;
              },
              [&] { path.Shot(*App()->MainWindow(), "own-5-reopened"); }});
    // A click picks the frame, as only a frame the person may change can be picked here.
    path.Add({"drawn frame picked", [] { return true; },
              [&] {
                  UI_PageView& view = *OwnFirstView();
                  UI_PageItemBox& drawn = *DrawnFrame(view);
                  ClickOnFrame(view, FrameArea(view, drawn).center(), FrameClick::Single);
                  selected = view.GetSelectedBox() == &drawn;
                  if (!selected) {
                      const QRect area = FrameArea(view, drawn);
                      path.Fail("the drawn frame was not picked: marked " +
                                std::to_string(drawn.Item().IsUserModifiable()) + " editable " +
                                std::to_string(drawn.IsEditable()) + " at " +
                                std::to_string(area.x()) + "," + std::to_string(area.y()) + " " +
                                std::to_string(area.width()) + "x" + std::to_string(area.height()));
                  }
                  path.Shot(*App()->MainWindow(), "own-6-drawn-frame-picked");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Edit View"));
    path.Add({"drawn frame moved",
              [] { return OwnFirstView()->GetViewMode() == 6 && !OwnFirstView()->IsMarked(); },
              [&] {
                  UI_PageView& view = *OwnFirstView();
                  UI_PageItemBox& drawn = *DrawnFrame(view);
                  before = ItemBounds(drawn.Item());
                  QWidget* viewport = view.viewport();
                  const QPoint from = FrameArea(view, drawn).center();
                  const QPoint to = from + QPoint(50, 30);
                  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
                  for (int step = 1; step <= 4; ++step) {
                      QTest::mouseMove(viewport, from + (to - from) * step / 4);
                  }
                  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
                  after = ItemBounds(drawn.Item());
                  path.Shot(*App()->MainWindow(), "own-7-drawn-frame-moved");
              }});
    // The move changed the book: leaving asks whether to keep it, and the person says no.
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    path.Add({"keep question", [] { return QApplication::activeModalWidget() != nullptr; },
              [&] {
                  QWidget& question = *QApplication::activeModalWidget();
                  path.Shot(question, "own-8-keep-question");
                  QAbstractButton* no = ButtonCaptioned(question, "No");
                  if (no == nullptr) {
                      path.Fail("no No button on leaving a changed book");
                      question.close();
                      return;
                  }
                  QTest::mouseClick(no, Qt::LeftButton);
              }});
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(selected);
    EXPECT_GT(after.x(), before.x());
    EXPECT_NE(after.y(), before.y()); // measured up the page
    EXPECT_EQ(after.size(), before.size());
}

TEST(OwnFramesPath, ADroppedPictureArrivesAndADrawnFrameStaysTheirs) {
    const std::string stage = InStage();
    if (stage == "drop") {
        WalkDropAndDraw(StageValue(kOwnBookVariable), StageValue(kOwnPictureVariable));
        return;
    }
    if (stage == "reopen") {
        WalkReopenAndMove(StageValue(kOwnBookVariable));
        return;
    }
    FreshUser user;
    const std::string picture = user.Folder("pictures") + "/red.bmp";
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture), "BMP"));
    user.Set(kOwnBookVariable, user.Folder("books") + "/own.qmk");
    user.Set(kOwnPictureVariable, picture);
    for (const char* each : {"drop", "reopen"}) {
        const FreshUser::StageRun run =
            user.RunStage("OwnFramesPath.ADroppedPictureArrivesAndADrawnFrameStaysTheirs", each);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << each << ": " << run.message;
    }
}

} // namespace
