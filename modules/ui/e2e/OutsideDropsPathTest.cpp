// Pictures dragged from another program (a second process under the same X server, as a file
// manager drags) reach every place a person drops them, in the kinds cameras and browsers write.
// First run, in the normal mode: a new book from the Garden Newsletter design, saved; an image
// frame drawn with the frame tool and a red PNG picture dropped on it, which the frame shows; a
// blue JPEG photograph dropped on the design's photo frame, which shows it; a picture dropped on
// the workspace panel, which becomes an image icon named by its file; the book printed into a
// PDF file, whose page shows both pictures; the program left without saving. Second run, the
// saved book opened in authoring mode: a blue picture dropped on the design's photo frame, which
// shows it. Screenshots drops-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_WSIcon.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "BasicTesting/PixelMap.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kDropsBookVariable = "QM_E2E_DROPS_BOOK";
constexpr const char* kDropsLeafVariable = "QM_E2E_DROPS_LEAF";
constexpr const char* kDropsBlueVariable = "QM_E2E_DROPS_BLUE";
constexpr const char* kDropsPngVariable = "QM_E2E_DROPS_PNG";
constexpr const char* kDropsJpegVariable = "QM_E2E_DROPS_JPEG";
constexpr const char* kDropsPdfVariable = "QM_E2E_DROPS_PDF";
// The share of a frame's pixels that show a dropped picture's colour, at the least.
constexpr double kDropsPictureShown = 0.03;

// The share of a printed page's pixels a picture of one colour covers, at the least.
constexpr double kDropsPrintedShown = 0.002;

// A picture file of one colour, 160 by 120 pixels, in the given kind.
bool DropsWritePicture(const std::string& file, Qt::GlobalColor colour, const char* kind) {
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(QString::fromStdString(file), kind);
}

// The share of a printed page's pixels that are of the colour.
double DropsPrintedShare(const test_support::PixelMap& page, bool (*of)(const QColor&)) {
    int count = 0;
    for (int y = 0; y < page.rows; ++y) {
        for (int x = 0; x < page.columns; ++x) {
            const uint8_t* rgb = page.At(x, y);
            count += of(QColor(rgb[0], rgb[1], rgb[2])) ? 1 : 0;
        }
    }
    return page.rows * page.columns > 0 ? static_cast<double>(count) / (page.rows * page.columns)
                                        : 0.0;
}

// The page is drawn and nothing is asked.
bool DropsPageDrawn() {
    UI_PageView* view = MainPageView();
    return view != nullptr && !App()->IsStartupPending() && App()->MainWindow()->isVisible() &&
           view->HasPage() && !view->IsMarked() && QApplication::activeModalWidget() == nullptr;
}

// The box that shows the item; taking a picture may make the view's boxes again.
UI_PageItemBox* DropsBoxOf(UI_PageView& view, const PageItemInterface* item) {
    UI_BoxIterator walk(view.BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (&box->Item() == item) {
            return box;
        }
    }
    return nullptr;
}

// The file of the picture the frame's story shows, "" without one.
std::string DropsPictureFile(const PageItemInterface* item) {
    const auto* frame = dynamic_cast<const FrameItemInterface*>(item);
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    if (story == nullptr || !story->HasImage()) {
        return "";
    }
    FileName file;
    story->GetImageFileName(file);
    return file.FullPath();
}

// The share of the frame's pixels on screen that are of the colour.
double DropsColourShare(const PageItemInterface* item, bool (*of)(const QColor&)) {
    UI_PageView& view = *MainPageView();
    UI_PageItemBox* box = DropsBoxOf(view, item);
    return box != nullptr
               ? ColourShare(view.viewport()->grab().toImage(), FrameArea(view, *box), of)
               : 0.0;
}

// The screen point at the middle of the item's box.
QPoint DropsScreenPoint(const PageItemInterface* item) {
    UI_PageView& view = *MainPageView();
    UI_PageItemBox* box = DropsBoxOf(view, item);
    const QRect area = box != nullptr ? FrameArea(view, *box) : QRect();
    return view.viewport()->mapToGlobal(area.intersected(view.viewport()->rect()).center());
}

// A picture dropped on a frame, as the frame shows it afterwards.
struct DropsOnFrame {
    bool imageFrame = false;
    std::string file;
    double shown = 0.0;
};

// The steps that drop the picture from another program onto the item's frame, until the frame
// shows the picture's colour; screenshot `shot`.
std::vector<PathStep> DropsOnFrameSteps(PersonPath& path, QProcess& source,
                                        const PageItemInterface*& item, const std::string& picture,
                                        bool (*colour)(const QColor&), DropsOnFrame& seen,
                                        const char* shot) {
    std::vector<PathStep> steps = OtherProgramDropSteps(
        path, source, [&item] { return item != nullptr && DropsPageDrawn(); },
        [&item] { return DropsScreenPoint(item); }, picture);
    steps.push_back({"picture in the frame",
                     [&item, picture, colour] {
                         return DropsPictureFile(item) == picture && DropsPageDrawn() &&
                                DropsColourShare(item, colour) > kDropsPictureShown;
                     },
                     [&path, &item, &seen, colour, shot] {
                         seen.imageFrame = item->IsImageFrame();
                         seen.file = DropsPictureFile(item);
                         seen.shown = DropsColourShare(item, colour);
                         path.Shot(*App()->MainWindow(), shot);
                         // With no window manager on the private screen nothing gives the
                         // focus back to the window after the other program's drag.
                         App()->MainWindow()->activateWindow();
                     }});
    return steps;
}

// What the workspace shows after the drop onto it.
struct DropsOnWorkspace {
    int count = 0;
    bool image = false;
    std::string file;
    std::string label;
    std::string shownLabel;
    double ink = 0.0;
};

// The steps that drop the picture from another program onto the middle of the workspace panel,
// until an icon stands there; screenshot drops-4-workspace-icon.
std::vector<PathStep> DropsOnWorkspaceSteps(PersonPath& path, QProcess& source,
                                            const std::string& picture, DropsOnWorkspace& seen) {
    const auto workspace = [] { return App()->MainFrame()->WorkSpaceView(); };
    std::vector<PathStep> steps = OtherProgramDropSteps(
        path, source, [workspace] { return DropsPageDrawn() && workspace()->isVisible(); },
        [workspace] {
            QWidget& list = *workspace()->viewport();
            return list.mapToGlobal(list.rect().center());
        },
        picture);
    steps.push_back({"icon on the workspace", [workspace] { return workspace()->count() > 0; },
                     [&path, &seen, workspace] {
                         UI_WorkSpaceView& view = *workspace();
                         seen.count = view.count();
                         seen.shownLabel = view.item(0)->text().toStdString();
                         auto* icon = dynamic_cast<UI_WSImageIcon*>(view.IconAt(0));
                         seen.image = icon != nullptr && icon->GetImage() != nullptr;
                         if (seen.image) {
                             seen.file = icon->GetImage()->EffectiveFileName();
                             seen.label = icon->Label();
                         }
                         // The icon is drawn: its picture and label ink the list.
                         seen.ink = InkOf(view.viewport()->grab().toImage());
                         path.Shot(*App()->MainWindow(), "drops-4-workspace-icon");
                         App()->MainWindow()->activateWindow();
                     }});
    return steps;
}

// The print dialog as it opens on a machine without printers: the file is the destination; the
// person types the PDF's path into its field and clicks OK (screenshot drops-4-print-dialog).
PathStep DropsPrintDialogStep(PersonPath& path, const std::string& pdf) {
    return {
        "print dialog",
        [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&path, pdf] {
            auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
            auto* destinations = dynamic_cast<QComboBox*>(dialog.Control(UI_PrintDialog::kPrinter));
            auto* file = dynamic_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName));
            QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
            if (destinations == nullptr || file == nullptr || ok == nullptr ||
                destinations->currentText() != UI_PrintDialog::FileDestinationText() ||
                !file->isEnabled()) {
                path.Fail("the print dialog does not offer the file");
                return;
            }
            QTest::mouseClick(file, Qt::LeftButton);
            QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(file, QString::fromStdString(pdf));
            path.Shot(dialog, "drops-4-print-dialog");
            QTest::mouseClick(ok, Qt::LeftButton);
        }};
}

struct DropsNormalSeen {
    DropsOnFrame drawn;
    DropsOnFrame photo;
    DropsOnWorkspace icon;
    UI_PrintOutcome printed = UI_PrintOutcome::Cancelled;
};

// First run: the book saved, a frame drawn and given a PNG picture, the design's photo frame a
// JPEG one, a picture on the workspace, the book printed into a file.
void DropsWalkNormal(const std::string& book, const std::string& red, const std::string& jpeg,
                     const std::string& leaf, const std::string& pdf, DropsNormalSeen& seen) {
    QProcess source;
    PersonPath path;
    const PageItemInterface* drawn = nullptr;
    const PageItemInterface* photo = nullptr;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "drops-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "drops-2-save-as", "Save"));
    path.Add({"saved", [&book] { return DropsPageDrawn() && App()->BookPath() == book; },
              [&] {
                  App()->MainWindow()->activateWindow();
                  UI_ImageFrameBox* frame = FirstImageFrame(*MainPageView());
                  if (frame == nullptr) {
                      path.Fail("the design's cover has no photo frame");
                      return;
                  }
                  photo = &frame->Item();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Image Frame"));
    path.Add({"image frame drawn", [] { return MainPageView()->GetViewMode() == 3; },
              [&] {
                  // In the empty middle of the cover, clear of the design's frames.
                  UI_PageItemBox* made = DrawFrameWithTool(*MainPageView(), 3, 4, 6, 6);
                  if (made == nullptr || !made->Item().IsImageFrame()) {
                      path.Fail("no image frame drawn");
                      return;
                  }
                  drawn = &made->Item();
              }});
    path.Add(DropsOnFrameSteps(path, source, drawn, red, IsRed, seen.drawn, "drops-3-drawn-frame"));
    path.Add(DropsOnFrameSteps(path, source, photo, jpeg, IsBlue, seen.photo,
                               "drops-3-design-frame-jpeg"));
    path.Add(DropsOnWorkspaceSteps(path, source, leaf, seen.icon));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(DropsPrintDialogStep(path, pdf));
    path.Add({"printed",
              [] {
                  return QApplication::activeModalWidget() == nullptr &&
                         App()->MainFrame()->PrintView().LastOutcome() !=
                             UI_PrintOutcome::Cancelled;
              },
              [&seen] {
                  seen.printed = App()->MainFrame()->PrintView().LastOutcome();
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    path.Add(LeaveWithoutSavingStep(path));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// Second run, in authoring mode: the design's photo frame given a picture.
void DropsWalkAuthoring(const std::string& book, const std::string& blue, DropsOnFrame& seen) {
    QProcess source;
    PersonPath path;
    const PageItemInterface* photo = nullptr;
    path.Add({"book drawn",
              [&book] { return App() != nullptr && App()->BookPath() == book && DropsPageDrawn(); },
              [&] {
                  App()->MainWindow()->resize(1000, 760);
                  UI_ImageFrameBox* frame = FirstImageFrame(*MainPageView());
                  if (frame == nullptr) {
                      path.Fail("the design's cover has no photo frame");
                      return;
                  }
                  photo = &frame->Item();
                  path.Shot(*App()->MainWindow(), "drops-5-authoring-opened");
              }});
    path.Add(DropsOnFrameSteps(path, source, photo, blue, IsBlue, seen,
                               "drops-6-authoring-design-frame"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    path.Add(LeaveWithoutSavingStep(path));
    const int code = RunProgramWalking(path, {"-A", book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(OutsideDropsPath,
     PicturesFromAnotherProgramReachDrawnFramesDesignFramesInAuthoringAndTheWorkspace) {
    const std::string stage = InStage();
    const std::string book = StageValue(kDropsBookVariable);
    if (stage == "normal") {
        const std::string red = StageValue(kDropsPngVariable);
        const std::string jpeg = StageValue(kDropsJpegVariable);
        const std::string leaf = StageValue(kDropsLeafVariable);
        DropsNormalSeen seen;
        DropsWalkNormal(book, red, jpeg, leaf, StageValue(kDropsPdfVariable), seen);
        EXPECT_TRUE(seen.drawn.imageFrame);
        EXPECT_EQ(seen.drawn.file, red);
        EXPECT_GT(seen.drawn.shown, kDropsPictureShown);
        EXPECT_TRUE(seen.photo.imageFrame);
        EXPECT_EQ(seen.photo.file, jpeg);
        EXPECT_GT(seen.photo.shown, kDropsPictureShown);
        EXPECT_EQ(seen.printed, UI_PrintOutcome::Printed);
        // One icon, of the picture, named by its file.
        EXPECT_EQ(seen.icon.count, 1);
        EXPECT_TRUE(seen.icon.image);
        EXPECT_EQ(seen.icon.file, leaf);
        EXPECT_EQ(seen.icon.label, "leaf.bmp");
        EXPECT_EQ(seen.icon.shownLabel, seen.icon.label);
        EXPECT_GT(seen.icon.ink, 0.002);
        return;
    }
    if (stage == "authoring") {
        DropsOnFrame seen;
        DropsWalkAuthoring(book, StageValue(kDropsBlueVariable), seen);
        EXPECT_TRUE(seen.imageFrame);
        EXPECT_EQ(seen.file, StageValue(kDropsBlueVariable));
        EXPECT_GT(seen.shown, kDropsPictureShown);
        return;
    }
    FreshUser user;
    // The person's own pictures, below no search root of the program's.
    const std::string red = user.Folder("pictures") + "/red.png";
    const std::string jpeg = user.Folder("camera") + "/sky.jpg";
    const std::string leaf = user.Folder("pictures") + "/leaf.bmp";
    const std::string blue = user.Folder("downloads") + "/blue.bmp";
    ASSERT_TRUE(DropsWritePicture(red, Qt::red, "PNG"));
    ASSERT_TRUE(DropsWritePicture(jpeg, Qt::blue, "JPEG"));
    ASSERT_TRUE(WriteColourPicture(leaf, Qt::green));
    ASSERT_TRUE(WriteColourPicture(blue, Qt::blue));
    const std::string saved = user.Folder("books") + "/drops.qmk";
    const std::string pdf = user.Folder("prints") + "/drops.pdf";
    user.Set(kDropsBookVariable, saved);
    user.Set(kDropsPngVariable, red);
    user.Set(kDropsJpegVariable, jpeg);
    user.Set(kDropsPdfVariable, pdf);
    // A machine without printers: the print dialog offers the file alone.
    user.Set("CUPS_SERVER", user.Folder("no-cups") + "/cups.sock");
    user.Set(kDropsLeafVariable, leaf);
    user.Set(kDropsBlueVariable, blue);
    const char* test =
        "OutsideDropsPath."
        "PicturesFromAnotherProgramReachDrawnFramesDesignFramesInAuthoringAndTheWorkspace";
    for (const char* each : {"normal", "authoring"}) {
        const FreshUser::StageRun run = user.RunStage(test, each);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << run.message;
        if (std::string(each) == "normal") {
            ASSERT_TRUE(fs::exists(saved));
            // The printed page carries both pictures.
            const std::vector<test_support::PixelMap> pages =
                test_support::RasterisePdf(pdf, "-r 40");
            ASSERT_FALSE(pages.empty());
            EXPECT_GT(DropsPrintedShare(pages.front(), IsRed), kDropsPrintedShown);
            EXPECT_GT(DropsPrintedShare(pages.front(), IsBlue), kDropsPrintedShown);
        }
    }
}

} // namespace
