// A book whose picture file is gone, and whose master (kept in a book file of its own, as older
// books keep shared masters) is gone too, in the real program's run on a fresh user's folders:
// the book (four pages, two of them showing the same picture, every page drawn on the master) is
// named when the program starts. The person is told once, in one message naming both files and
// the folders they were looked for in; the frame on the page is marked as missing and the page
// carries the missing master's label; File Print says so before the print dialog, Cancel prints
// nothing, OK goes on to the dialog. Screenshots missing-<n>-<what>.png, each read back and
// looked at by the test.

#include "PersonPath.h"

#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "BookTesting/MastersInFile.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "ScreenTesting/QtWindowShot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kMissingBookVariable = "QM_E2E_MISSING_BOOK";
constexpr const char* kMissingPictureVariable = "QM_E2E_MISSING_PICTURE";
constexpr const char* kMissingMastersVariable = "QM_E2E_MISSING_MASTERS";

QMessageBox* MissingMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

bool TellsOfMissingPictures(const QMessageBox* box) {
    return box != nullptr && box->text().contains("cannot be found");
}

// The screenshot as saved, read back; null when there is none.
QImage MissingShot(PersonPath& path, QWidget& window, const char* name) {
    const fs::path file = screen_testing::SaveWindow(window, name);
    if (file.empty()) {
        path.Fail(std::string("no screenshot ") + name);
        return {};
    }
    return QImage(QString::fromStdString(file.string()));
}

// The share of the area's pixels in the missing mark's red.
double RedShare(const QImage& picture, const QRect& area) {
    const QRect inside = area.intersected(picture.rect());
    int red = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            red += qRed(pixel) > 150 && qGreen(pixel) < 60 && qBlue(pixel) < 60 ? 1 : 0;
        }
    }
    return inside.isEmpty() ? 0.0 : static_cast<double>(red) / (inside.width() * inside.height());
}

UI_PageView* MissingView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// What the walk saw, checked after the run.
struct MissingSeen {
    QString openText;
    int openMessages = 0;
    QString printText;
    bool printedAfterCancel = false;
    bool dialogAfterOk = false;
};

void MissingWalk(const std::string& book, MissingSeen& seen) {
    PersonPath path;
    path.Add({"told of the missing picture",
              [] { return TellsOfMissingPictures(MissingMessageBox()); },
              [&] {
                  QMessageBox& box = *MissingMessageBox();
                  seen.openText = box.text();
                  ++seen.openMessages;
                  const QImage shot = MissingShot(path, box, "missing-1-told");
                  // The message's whole text is drawn: dark letters over most of its rows.
                  if (!screen_testing::ShowsInk(shot, shot.rect())) {
                      path.Fail("the message shows no text");
                  }
                  ClickCaptioned(path, box, "OK");
              }});
    // Nothing else is said while the book's pages come up: a second message would stop here.
    path.Add(
        {"book shown",
         [&] {
             if (TellsOfMissingPictures(MissingMessageBox())) {
                 ++seen.openMessages;
                 ClickCaptioned(path, *MissingMessageBox(), "OK");
                 return false;
             }
             UI_PageView* view = MissingView();
             return QApplication::activeModalWidget() == nullptr && view != nullptr &&
                    App()->BookPath() == book && FirstImageFrame(*view) != nullptr &&
                    !view->IsMarked();
         },
         [&] {
             UI_PageView& view = *MissingView();
             UI_ImageFrameBox& frame = *FirstImageFrame(view);
             if (frame.MissingPictureFile().empty()) {
                 path.Fail("the frame does not know its picture is missing");
             }
             QWidget& window = *App()->MainWindow();
             const QRect area =
                 FrameArea(view, frame).translated(view.viewport()->mapTo(&window, QPoint(0, 0)));
             const QImage shot = MissingShot(path, window, "missing-2-frame");
             // The red box and its diagonals cross the frame.
             const double inside = RedShare(shot, area);
             const QPoint centre = area.center();
             const QRect diagonal(area.topLeft() + (centre - area.topLeft()) / 2, QSize(6, 6));
             if (inside < 0.003 || RedShare(shot, diagonal.translated(-3, -3)) <= 0.0) {
                 path.Fail("the frame is not marked as missing: red share " +
                           std::to_string(inside));
             }
             // The page's missing master: a label in red letters at the page's top left, and the
             // dashed red edge down the page's left side (the view's viewport is the page).
             const QRect page =
                 view.viewport()->rect().translated(view.viewport()->mapTo(&window, QPoint(0, 0)));
             const QRect label(page.topLeft(), QSize(page.width() / 2, 40));
             const QRect side(page.left(), page.top() + 60, 8, page.height() - 80);
             const double labelRed = RedShare(shot, label.intersected(page));
             if (labelRed < 0.01 || RedShare(shot, side.intersected(page)) <= 0.0) {
                 path.Fail("the page is not marked for its missing master: red share " +
                           std::to_string(labelRed));
             }
             App()->MainWindow()->activateWindow();
         }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add({"told before printing", [] { return TellsOfMissingPictures(MissingMessageBox()); },
              [&] {
                  QMessageBox& box = *MissingMessageBox();
                  seen.printText = box.text();
                  const QImage shot = MissingShot(path, box, "missing-3-before-print");
                  if (!screen_testing::ShowsInk(shot, shot.rect())) {
                      path.Fail("the question shows no text");
                  }
                  ClickCaptioned(path, box, "Cancel");
              }});
    // Cancel prints nothing: no print dialog comes.
    path.Add({"nothing printed", [] { return QApplication::activeModalWidget() == nullptr; },
              [&] {
                  seen.printedAfterCancel = !screen_testing::ProcessEventsUntil(
                      [] { return QApplication::activeModalWidget() == nullptr; }, 500);
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add({"asked again", [] { return TellsOfMissingPictures(MissingMessageBox()); },
              [&] { ClickCaptioned(path, *MissingMessageBox(), "OK"); }});
    path.Add({"print dialog",
              [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()); },
              [&] {
                  seen.dialogAfterOk = true;
                  QWidget& dialog = *QApplication::activeModalWidget();
                  const QImage shot = MissingShot(path, dialog, "missing-4-print-dialog");
                  if (!screen_testing::ShowsInk(shot, shot.rect())) {
                      path.Fail("the print dialog shows nothing");
                  }
                  ClickCaptioned(path, dialog, "Cancel");
              }});
    path.Add({"dialog closed", [] { return QApplication::activeModalWidget() == nullptr; },
              [] { App()->MainWindow()->activateWindow(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));

    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(MissingFilesPath, AMissingPictureAndMasterAreToldOnceShownOnThePageAndBeforePrinting) {
    if (InStage() == "walk") {
        const std::string book = StageValue(kMissingBookVariable);
        const std::string picture = StageValue(kMissingPictureVariable);
        const std::string masters = StageValue(kMissingMastersVariable);
        MissingSeen seen;
        MissingWalk(book, seen);
        // One message for the two frames that show the picture, naming it and where it was
        // looked for.
        EXPECT_EQ(seen.openMessages, 1);
        EXPECT_TRUE(seen.openText.contains(QString::fromStdString(picture)))
            << seen.openText.toStdString();
        EXPECT_EQ(seen.openText.count(QString::fromStdString(picture)), 1)
            << seen.openText.toStdString();
        EXPECT_TRUE(seen.openText.contains("looked for in")) << seen.openText.toStdString();
        // The master's book file in the same message, after the pictures.
        const QString mastersFile = QString::fromStdString(fs::path(masters).filename().string());
        EXPECT_GT(seen.openText.indexOf(mastersFile),
                  seen.openText.indexOf(QString::fromStdString(picture)))
            << seen.openText.toStdString();
        EXPECT_TRUE(seen.openText.contains("Masters this book")) << seen.openText.toStdString();
        EXPECT_TRUE(seen.printText.contains(mastersFile)) << seen.printText.toStdString();
        EXPECT_TRUE(seen.printText.contains(QString::fromStdString(picture)))
            << seen.printText.toStdString();
        EXPECT_TRUE(seen.printText.endsWith("Print anyway?")) << seen.printText.toStdString();
        EXPECT_FALSE(seen.printedAfterCancel);
        EXPECT_TRUE(seen.dialogAfterOk);
        return;
    }
    FreshUser user;
    const std::string picture = user.Folder("pictures") + "/garden.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/garden.qmk";
    const std::string masters = user.Folder("shared") + "/masters.qmk";
    {
        // Pages 1 and 4 show the picture; every page is drawn on the master kept outside.
        print_testing::StoryBook made = print_testing::MakeStoryBook(4, picture);
        ASSERT_TRUE(
            book_testing::KeepMasterInFile(*made.book->GetLeadingLink(), masters, "Shared"));
        StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
        ASSERT_TRUE(root.IsOk() &&
                    made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
    }
    ASSERT_TRUE(fs::remove(picture));
    ASSERT_TRUE(fs::remove(masters));
    user.Set(kMissingBookVariable, book);
    user.Set(kMissingPictureVariable, picture);
    user.Set(kMissingMastersVariable, masters);
    const FreshUser::StageRun run = user.RunStage(
        "MissingFilesPath.AMissingPictureAndMasterAreToldOnceShownOnThePageAndBeforePrinting",
        "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
