// A person's own work over three runs of the program, as they start it again. First run: a new
// book from the Garden Newsletter design; a picture file dragged from another program (a second
// process under the same X server, as a file manager drags) onto the design's photo frame,
// which shows it; the design's text frame double-clicked and its headline typed in the text
// browser; a text frame drawn; the book saved and the program quit. Second run: the book opened
// from the File menu's recent books with nothing said missing (the picture lay below no search
// root), the drawn frame moved with the mouse as it is still the person's, a text file dragged
// onto the photo frame refused with one message saying why, another picture dropped on the
// photo frame, the book saved. Between the runs that picture's file is deleted.
// Third run: the book opened again tells the person the picture is missing. Screenshots
// walk-<n>-<step>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "Text/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kWalkBookVariable = "QM_E2E_WALK_BOOK";
constexpr const char* kWalkFirstPictureVariable = "QM_E2E_WALK_FIRST_PICTURE";
constexpr const char* kWalkSecondPictureVariable = "QM_E2E_WALK_SECOND_PICTURE";
constexpr const char* kWalkNotesVariable = "QM_E2E_WALK_NOTES";
constexpr const char* kWalkDesignTab = "Newsletter";
constexpr const char* kWalkDesign = "Garden Newsletter";
const QString kWalkHeadline = QStringLiteral("Spring fair on Saturday");
// The share of the photo frame's pixels that show a dropped picture's colour, at the least: the
// picture keeps its own size in the frame's corner, some 6 percent of it.
constexpr double kPictureShown = 0.03;

QMessageBox* WalkMessage() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The dark red of the cross and label that mark a frame whose picture is missing.
bool IsMissingMark(const QColor& colour) {
    return colour.red() > 150 && colour.green() < 60 && colour.blue() < 60;
}

double PhotoShare(bool (*of)(const QColor&)) {
    UI_PageView& view = *MainPageView();
    UI_ImageFrameBox* photo = FirstImageFrame(view);
    return photo != nullptr
               ? ColourShare(view.viewport()->grab().toImage(), FrameArea(view, *photo), of)
               : 0.0;
}

// The design's text frame, in its flow "Story", and the frame the person drew, on its own flow
// named by a fresh identifier.
UI_PageItemBox* TextFrameWhere(UI_PageView& view,
                               const std::function<bool(const std::string&)>& flow) {
    UI_BoxIterator walk(view.BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (box->Item().IsTextFrame() && flow(box->GetFlowName())) {
            return box;
        }
    }
    return nullptr;
}
UI_PageItemBox* DesignTextFrame(UI_PageView& view) {
    return TextFrameWhere(view, [](const std::string& flow) { return flow == "Story"; });
}
UI_PageItemBox* DrawnFrame(UI_PageView& view) {
    return TextFrameWhere(view, [](const std::string& flow) { return flow.starts_with('{'); });
}

std::u16string StoryOf(UI_PageItemBox* box) {
    auto* frame = box != nullptr ? dynamic_cast<FrameItemInterface*>(&box->Item()) : nullptr;
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    Text* text = story != nullptr ? story->GetText() : nullptr;
    return text != nullptr ? text->ToString() : std::u16string();
}

// A point of the box's area that the viewport shows.
QPoint ShownPointOf(UI_PageView& view, UI_PageItemBox& box) {
    return FrameArea(view, box).intersected(view.viewport()->rect()).center();
}

// The steps of another program's drag of the picture onto the design's photo frame, until the
// frame shows its colour: screenshot `shot`.
std::vector<PathStep> DropPictureSteps(PersonPath& path, QProcess& source,
                                       const std::string& picture, bool (*colour)(const QColor&),
                                       double& shown, const char* shot) {
    std::vector<PathStep> steps = OtherProgramDropSteps(
        path, source,
        [] {
            UI_PageView* view = MainPageView();
            return view != nullptr && view->HasPage() && !view->IsMarked() &&
                   QApplication::activeModalWidget() == nullptr &&
                   FirstImageFrame(*view) != nullptr;
        },
        [] {
            UI_PageView& view = *MainPageView();
            return view.viewport()->mapToGlobal(FrameArea(view, *FirstImageFrame(view)).center());
        },
        picture);
    steps.push_back(
        {"picture shown",
         [colour] { return !MainPageView()->IsMarked() && PhotoShare(colour) > kPictureShown; },
         [&path, colour, &shown, shot] {
             shown = PhotoShare(colour);
             path.Shot(*App()->MainWindow(), shot);
             // With no window manager on the private screen nothing gives the focus back to
             // the window after the other program's drag; a person's click would.
             App()->MainWindow()->activateWindow();
         }});
    return steps;
}

// Runs the program with the path walked and leaves it through File, Exit: every step done.
void WalkAndExit(PersonPath& path) {
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// Waits for the book to be saved under its path, then walks the path and exits.
void SavedWalkAndExit(PersonPath& path, const std::string& book) {
    path.Add({"saved",
              [book] {
                  return QApplication::activeModalWidget() == nullptr &&
                         App()->BookPath() == book && !App()->MainFrame()->Document()->IsModified();
              },
              [] { App()->MainWindow()->activateWindow(); }});
    WalkAndExit(path);
}

// Opens the book from the File menu's recent books (the start-up dialog's new book first, as a
// person must start with one).
std::vector<PathStep> ReopenSteps(PersonPath& path, const std::string& book,
                                  const std::string& prefix) {
    std::vector<PathStep> steps = NewBookFromDesignSteps(path, kWalkDesignTab, prefix);
    steps.push_back(MenuStep(Qt::Key_F));
    steps.push_back({"recent book", [] { return OpenMenu() != nullptr; },
                     [&path, book] {
                         const QString entry =
                             "1 " + QString::fromStdString(fs::path(book).filename());
                         if (!ClickMenuEntry(*OpenMenu(), entry)) {
                             path.Fail("no entry " + entry.toStdString() + " in the File menu");
                         }
                     }});
    return steps;
}

// The viewport's pixels over the box, as the screen shows them.
QImage ShownArea(UI_PageView& view, UI_PageItemBox& box) {
    return view.viewport()->grab().toImage().copy(FrameArea(view, box));
}

struct FirstRunSeen {
    std::string title;
    double redShown = 0.0;
    QImage textBefore;
    std::u16string headline;
    double textChanged = 0.0;
    bool drawnMarked = false;
};

// The first run: the picture dropped from another program, the headline typed, a frame drawn,
// the book saved.
void WalkFirstRun(const std::string& book, const std::string& picture, FirstRunSeen& seen) {
    QProcess source;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kWalkDesignTab, "walk-1"));
    path.Add({"design's book",
              [] { return MainPageView() != nullptr && MainPageView()->HasPage(); },
              [&] { App()->MainFrame()->Document()->GetWorkspace()->GetTitle(seen.title); }});
    path.Add(DropPictureSteps(path, source, picture, IsRed, seen.redShown, "walk-2-picture"));

    // The design's text frame is the person's to fill: a double click opens it in the text
    // browser, where the headline is typed over the sample text.
    path.Add({"headline frame double-clicked",
              [] { return App()->MainWindow()->isActiveWindow() && !MainPageView()->IsMarked(); },
              [&] {
                  UI_PageView& view = *MainPageView();
                  UI_PageItemBox* text = DesignTextFrame(view);
                  if (text == nullptr) {
                      path.Fail("the design has no text frame on its first page");
                      return;
                  }
                  seen.textBefore = ShownArea(view, *text);
                  const QPoint at = ShownPointOf(view, *text);
                  ClickOnFrame(view, at, FrameClick::Single);
                  ClickOnFrame(view, at, FrameClick::Double);
              }});
    path.Add({"headline typed", [] { return TextBrowserEditor() != nullptr; },
              [&] {
                  QTextEdit& editor = *TextBrowserEditor();
                  editor.window()->raise();
                  editor.window()->activateWindow();
                  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
                  QTest::keyClicks(&editor, kWalkHeadline);
                  path.Shot(*editor.window(), "walk-3-headline-typed");
                  ClickCaptioned(path, *editor.window(), "OK");
              }});
    // The frame shows the headline in place of the sample text once the page is drawn again.
    path.Add({"headline on the page",
              [&] {
                  UI_PageView& view = *MainPageView();
                  UI_PageItemBox* text = DesignTextFrame(view);
                  return text != nullptr && StoryOf(text) == kWalkHeadline.toStdU16String() &&
                         !view.IsMarked() &&
                         ChangedShare(seen.textBefore, ShownArea(view, *text)) > 0.001;
              },
              [&] {
                  UI_PageView& view = *MainPageView();
                  seen.headline = StoryOf(DesignTextFrame(view));
                  seen.textChanged =
                      ChangedShare(seen.textBefore, ShownArea(view, *DesignTextFrame(view)));
                  App()->MainWindow()->activateWindow();
                  path.Shot(*App()->MainWindow(), "walk-4-headline-shown");
              }});

    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"frame drawn", [] { return MainPageView()->GetViewMode() == 1; },
              [&] {
                  UI_PageView& view = *MainPageView();
                  const QRect photo = FrameArea(view, *FirstImageFrame(view));
                  // In the page's left margin, beside the design's frames (170 mm wide, 20 mm
                  // in from the edge).
                  const double perMm = photo.width() / 170.0;
                  const auto at = [&](double acrossMm, double upMm) {
                      return QPoint(photo.left() - static_cast<int>(acrossMm * perMm),
                                    photo.top() - static_cast<int>(upMm * perMm));
                  };
                  const UI_PageItemBox* made = DrawFrameWithMouse(view, at(17, 100), at(4, 40));
                  if (made == nullptr || !made->Item().IsTextFrame()) {
                      path.Fail("no text frame drawn");
                      return;
                  }
                  seen.drawnMarked = made->Item().IsUserModifiable();
                  path.Shot(*App()->MainWindow(), "walk-5-frame-drawn");
              }});

    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    path.Add(ChooseFileSteps(path, book, "walk-6-save-as", "Save"));
    SavedWalkAndExit(path, book);
}

struct SecondRunSeen {
    bool toldNothing = false;
    double redShown = 0.0;
    std::u16string headline;
    bool picked = false;
    QRectF before;
    QRectF after;
    std::string refusal;
    double redAfterRefusal = 0.0;
    double blueShown = 0.0;
};

// The second run: the saved book from the recent books, its picture and headline as left, its
// drawn frame moved, another picture dropped, the book saved again.
void WalkSecondRun(const std::string& book, const std::string& picture, const std::string& notes,
                   SecondRunSeen& seen) {
    QProcess source;
    PersonPath path;
    path.Add(ReopenSteps(path, book, "walk-7"));
    path.Add({"recent book shown",
              [&] {
                  UI_PageView* view = MainPageView();
                  return App()->BookPath() == book && view != nullptr && view->HasPage() &&
                         !view->IsMarked() && DrawnFrame(*view) != nullptr &&
                         PhotoShare(IsRed) > kPictureShown;
              },
              [&] {
                  // The picture lay below no search root when it was dropped: it is found
                  // again, and nothing is said missing.
                  seen.toldNothing = QApplication::activeModalWidget() == nullptr;
                  seen.redShown = PhotoShare(IsRed);
                  seen.headline = StoryOf(DesignTextFrame(*MainPageView()));
                  path.Shot(*App()->MainWindow(), "walk-7-reopened");
              }});
    // A click picks the frame, as only a frame the person may change can be picked here.
    path.Add({"drawn frame picked", [] { return true; },
              [&] {
                  UI_PageView& view = *MainPageView();
                  UI_PageItemBox& drawn = *DrawnFrame(view);
                  ClickOnFrame(view, FrameArea(view, drawn).center(), FrameClick::Single);
                  seen.picked = view.GetSelectedBox() == &drawn;
                  if (!seen.picked) {
                      path.Fail("the drawn frame was not picked");
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Edit View"));
    path.Add({"drawn frame moved",
              [] { return MainPageView()->GetViewMode() == 6 && !MainPageView()->IsMarked(); },
              [&] {
                  UI_PageView& view = *MainPageView();
                  UI_PageItemBox& drawn = *DrawnFrame(view);
                  seen.before = ItemBounds(drawn.Item());
                  QWidget* viewport = view.viewport();
                  const QPoint from = FrameArea(view, drawn).center();
                  const QPoint to = from + QPoint(50, 30);
                  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
                  for (int step = 1; step <= 4; ++step) {
                      QTest::mouseMove(viewport, from + (to - from) * step / 4);
                  }
                  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
                  seen.after = ItemBounds(drawn.Item());
                  path.Shot(*App()->MainWindow(), "walk-8-frame-moved");
              }});
    // A text file dragged onto the photo frame cannot go there: the frame says why, once, and
    // keeps its picture.
    path.Add({"text file dragged in", [] { return !MainPageView()->IsMarked(); },
              [&] {
                  UI_PageView& view = *MainPageView();
                  const QPoint target = view.viewport()->mapToGlobal(
                      FrameArea(view, *FirstImageFrame(view)).center());
                  StartOtherProgramDrag(source, target, notes);
              }});
    path.Add({"told why not",
              [] {
                  return WalkMessage() != nullptr &&
                         WalkMessage()->text().contains("cannot be used");
              },
              [&] {
                  QMessageBox& box = *WalkMessage();
                  seen.refusal = box.text().toStdString();
                  path.Shot(box, "walk-9-text-file-refused");
                  ClickCaptioned(path, box, "OK");
              }});
    path.Add({"refused drop ended",
              [&] {
                  return source.state() == QProcess::NotRunning && WalkMessage() == nullptr &&
                         !MainPageView()->IsMarked();
              },
              [&] {
                  seen.redAfterRefusal = PhotoShare(IsRed);
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(
        DropPictureSteps(path, source, picture, IsBlue, seen.blueShown, "walk-10-second-picture"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    SavedWalkAndExit(path, book);
}

// The third run: the book opened again after its picture's file was deleted: the person is told.
void WalkThirdRun(const std::string& book, std::string& told, double& marked, double& blue) {
    PersonPath path;
    path.Add(ReopenSteps(path, book, "walk-11"));
    path.Add({"told of the missing picture",
              [] {
                  return WalkMessage() != nullptr &&
                         WalkMessage()->text().contains("cannot be found");
              },
              [&] {
                  QMessageBox& box = *WalkMessage();
                  told = box.text().toStdString();
                  path.Shot(box, "walk-11-missing-told");
                  ClickCaptioned(path, box, "OK");
              }});
    path.Add({"book shown without it",
              [&] {
                  return WalkMessage() == nullptr && App()->BookPath() == book &&
                         MainPageView() != nullptr && !MainPageView()->IsMarked();
              },
              [&] {
                  App()->MainWindow()->activateWindow();
                  // The photo frame is drawn crossed out with the file's name, its picture gone.
                  marked = PhotoShare(IsMissingMark);
                  blue = PhotoShare(IsBlue);
                  path.Shot(*App()->MainWindow(), "walk-12-missing-frame");
              }});
    WalkAndExit(path);
}

TEST(OwnWorkWalkPath, APersonsOwnWorkStaysTheirsAndWhatGoesMissingIsTold) {
    const std::string stage = InStage();
    const std::string book = StageValue(kWalkBookVariable);
    if (stage == "first") {
        FirstRunSeen seen;
        WalkFirstRun(book, StageValue(kWalkFirstPictureVariable), seen);
        EXPECT_EQ(seen.title, kWalkDesign);
        EXPECT_GT(seen.redShown, kPictureShown);
        EXPECT_EQ(seen.headline, kWalkHeadline.toStdU16String());
        EXPECT_GT(seen.textChanged, 0.001) << "the text frame looks as before";
        EXPECT_TRUE(seen.drawnMarked);
        return;
    }
    if (stage == "second") {
        SecondRunSeen seen;
        WalkSecondRun(book, StageValue(kWalkSecondPictureVariable), StageValue(kWalkNotesVariable),
                      seen);
        EXPECT_TRUE(seen.toldNothing) << "a message came on reopening";
        EXPECT_GT(seen.redShown, kPictureShown);
        EXPECT_EQ(seen.headline, kWalkHeadline.toStdU16String());
        EXPECT_TRUE(seen.picked);
        EXPECT_GT(seen.after.x(), seen.before.x());
        EXPECT_NE(seen.after.y(), seen.before.y()); // measured up the page
        EXPECT_EQ(seen.after.size(), seen.before.size());
        EXPECT_NE(seen.refusal.find("This kind of image file cannot be used."), std::string::npos)
            << seen.refusal;
        EXPECT_GT(seen.redAfterRefusal, kPictureShown);
        EXPECT_GT(seen.blueShown, kPictureShown);
        return;
    }
    if (stage == "third") {
        std::string told;
        double marked = 0.0;
        double blue = 1.0;
        WalkThirdRun(book, told, marked, blue);
        EXPECT_NE(told.find("blue.bmp"), std::string::npos) << told;
        EXPECT_GT(marked, 0.003) << "the photo frame is not marked as missing";
        EXPECT_EQ(blue, 0.0);
        return;
    }
    FreshUser user;
    // Pictures from the person's own folders, below no search root of the program's.
    const std::string red = user.Folder("pictures") + "/red.bmp";
    const std::string blue = user.Folder("downloads") + "/blue.bmp";
    ASSERT_TRUE(WriteColourPicture(red, Qt::red));
    ASSERT_TRUE(WriteColourPicture(blue, Qt::blue));
    user.Set(kWalkBookVariable, user.Folder("books") + "/own.qmk");
    user.Set(kWalkFirstPictureVariable, red);
    user.Set(kWalkSecondPictureVariable, blue);
    const std::string notes = user.Folder("documents") + "/notes.txt";
    std::ofstream(notes) << "Bring a cake to the fair.\n";
    user.Set(kWalkNotesVariable, notes);
    for (const char* each : {"first", "second", "third"}) {
        if (std::string(each) == "third") {
            ASSERT_TRUE(fs::remove(blue));
        }
        const FreshUser::StageRun run = user.RunStage(
            "OwnWorkWalkPath.APersonsOwnWorkStaysTheirsAndWhatGoesMissingIsTold", each);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << each << ": " << run.message;
    }
}

} // namespace
