// A person's way with a picture, in the real program's run on a fresh user's folders: a new book
// from a newsletter design, a picture file dropped on the cover's image frame, the picture
// cropped in the image editor with its crop tool, the crop undone and redone from the Edit menu,
// and the book saved through the file chooser. Each step keeps a screenshot, image-<n>-<what>.png.
//
// The picture has four coloured quarters, so the screen tells which part of it a frame shows.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemFinders.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_ImageEditorImageWnd.h"
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_ZoomBar.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/Image.h"
#include "ScreenTesting/QtWindowShot.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <array>
#include <filesystem>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kImagePictureVariable = "QM_E2E_PICTURE";
constexpr const char* kImageBookVariable = "QM_E2E_BOOK";
constexpr const char* kImageDesignTab = "Newsletter";

// The picture's quarters, top left, top right, bottom left, bottom right, in colours far apart
// from each other, the paper and the frame outlines.
enum ImageQuarter {
    kImageTopLeft,
    kImageTopRight,
    kImageBottomLeft,
    kImageBottomRight,
    kImageQuarterCount
};
constexpr std::array<QRgb, kImageQuarterCount> kImageQuarterColours{
    qRgb(220, 30, 30), qRgb(30, 170, 60), qRgb(30, 60, 210), qRgb(240, 200, 20)};
constexpr int kImagePictureWidth = 160;
constexpr int kImagePictureHeight = 120;

// The four-quarter picture as a BMP file, one of the kinds the program takes from a drop.
bool ImageWritePicture(const std::string& path) {
    QImage picture(kImagePictureWidth, kImagePictureHeight, QImage::Format_RGB888);
    // 72 dots per inch.
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    QPainter painter(&picture);
    const int w = kImagePictureWidth / 2;
    const int h = kImagePictureHeight / 2;
    painter.fillRect(0, 0, w, h, QColor(kImageQuarterColours[kImageTopLeft]));
    painter.fillRect(w, 0, w, h, QColor(kImageQuarterColours[kImageTopRight]));
    painter.fillRect(0, h, w, h, QColor(kImageQuarterColours[kImageBottomLeft]));
    painter.fillRect(w, h, w, h, QColor(kImageQuarterColours[kImageBottomRight]));
    painter.end();
    return picture.save(QString::fromStdString(path), "BMP");
}

UI_PageView* ImageFirstView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// The story the frame shows.
ArticleFlowEntryInterface* ImageStoryOf(UI_ImageFrameBox& frame) {
    auto* item = dynamic_cast<FrameItemInterface*>(&frame.Item());
    return item != nullptr ? item->GetArticleFlow() : nullptr;
}

Image* ImageOfFrame(UI_ImageFrameBox& frame) {
    ArticleFlowEntryInterface* content = ImageStoryOf(frame);
    return content != nullptr ? content->GetImage() : nullptr;
}

// The share of the frame's pixels on the screen near each quarter's colour.
using ImageShares = std::array<double, kImageQuarterCount>;

ImageShares ImageSharesOf(const QImage& area) {
    ImageShares shares{};
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) <
               60;
    };
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = area.pixel(x, y);
            for (size_t q = 0; q < kImageQuarterCount; ++q) {
                shares[q] += near(pixel, kImageQuarterColours[q]) ? 1.0 : 0.0;
            }
        }
    }
    const double all = static_cast<double>(area.width()) * area.height();
    for (double& share : shares) {
        share = all > 0.0 ? share / all : 0.0;
    }
    return shares;
}

// The picture at its own size covers an eighth of the frame, a quarter of it some 3 % and the
// cut about 1 %: a part shows when it covers half a percent of the frame; one cut away leaves
// no more than the odd pixel of a blended edge.
constexpr double kImageShown = 0.005;
constexpr double kImageGone = 0.0005;

enum class ImageSeen { Shown, Gone };

// Whether the screen shows the quarters as `expected` in the frame, once the page's render has
// come; the shares last seen go to `seen`.
bool ImageFrameShows(const std::array<ImageSeen, kImageQuarterCount>& expected, ImageShares& seen) {
    return screen_testing::ProcessEventsUntil([&] {
        const QImage frame = FirstImageFrameOnScreen();
        if (frame.isNull()) {
            return false;
        }
        seen = ImageSharesOf(frame);
        for (size_t q = 0; q < kImageQuarterCount; ++q) {
            if ((expected[q] == ImageSeen::Shown && seen[q] < kImageShown) ||
                (expected[q] == ImageSeen::Gone && seen[q] > kImageGone)) {
                return false;
            }
        }
        return true;
    });
}

std::string ImageSharesText(const ImageShares& shares) {
    std::string text;
    for (const double share : shares) {
        text += (text.empty() ? "" : " ") + std::to_string(share);
    }
    return text;
}

// The picture's clip as the frame's story holds it.
RealRect ImageClipOfFrame() {
    UI_PageView* view = ImageFirstView();
    UI_ImageFrameBox* frame = view != nullptr ? FirstImageFrame(*view) : nullptr;
    Image* image = frame != nullptr ? ImageOfFrame(*frame) : nullptr;
    return image != nullptr ? image->Link().Target().Rect() : RealRect();
}

bool ImageSameRect(const RealRect& a, const RealRect& b) {
    constexpr double kSlack = 1.0; // micrometres
    return std::abs(a.min.x - b.min.x) < kSlack && std::abs(a.min.y - b.min.y) < kSlack &&
           std::abs(a.max.x - b.max.x) < kSlack && std::abs(a.max.y - b.max.y) < kSlack;
}

// The frame's clip as the story holds it now, and a failure of the path unless the screen shows
// the picture's quarters as expected.
void ImageCheckFrame(PersonPath& path, const std::array<ImageSeen, kImageQuarterCount>& expected,
                     RealRect& clip, const std::string& what) {
    clip = ImageClipOfFrame();
    ImageShares shares{};
    if (!ImageFrameShows(expected, shares)) {
        path.Fail("the frame does not show " + what + ": " + ImageSharesText(shares));
    }
}

// What the walk saw, checked by the test after the run.
struct ImageWalkSeen {
    std::string framePicture;
    RealRect clipBeforeCrop;
    RealRect clipCropped;
    RealRect clipUndone;
    RealRect clipRedone;
    ArticleFlowNames story;
};

void ImageWalk(const std::string& picture, const std::string& book, ImageWalkSeen& seen) {
    constexpr std::array<ImageSeen, kImageQuarterCount> kWhole{ImageSeen::Shown, ImageSeen::Shown,
                                                               ImageSeen::Shown, ImageSeen::Shown};
    // A cut inside the top left quarter shows that quarter alone.
    constexpr std::array<ImageSeen, kImageQuarterCount> kTopLeftOnly{
        ImageSeen::Shown, ImageSeen::Gone, ImageSeen::Gone, ImageSeen::Gone};
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kImageDesignTab, "image-1"));
    path.Add({"drop the picture",
              [] {
                  UI_PageView* view = ImageFirstView();
                  return view != nullptr && FirstImageFrame(*view) != nullptr;
              },
              [&] {
                  UI_PageView& view = *ImageFirstView();
                  UI_ImageFrameBox& frame = *FirstImageFrame(view);
                  if (!DropFileOnView(view, FrameArea(view, frame).center(), picture)) {
                      path.Fail("the page view did not take the dropped picture");
                  }
              }});
    path.Add({"picture shown",
              [] {
                  UI_PageView* view = ImageFirstView();
                  UI_ImageFrameBox* frame = view != nullptr ? FirstImageFrame(*view) : nullptr;
                  Image* image = frame != nullptr ? ImageOfFrame(*frame) : nullptr;
                  return image != nullptr && !image->ImageFileName().FullPath().empty();
              },
              [&] {
                  seen.framePicture =
                      ImageOfFrame(*FirstImageFrame(*ImageFirstView()))->ImageFileName().FullPath();
                  ImageCheckFrame(path, kWhole, seen.clipBeforeCrop, "the whole picture");
                  path.Shot(*App()->MainWindow(), "image-2-dropped");
              }});
    // The image editor opens over the frame on a double click, as a person opens it.
    path.Add({"open the image editor", [] { return App()->MainWindow()->isActiveWindow(); },
              [&] {
                  UI_PageView& view = *ImageFirstView();
                  const QPoint centre = FrameArea(view, *FirstImageFrame(view)).center();
                  ClickOnFrame(view, centre, FrameClick::Single);
                  ClickOnFrame(view, centre, FrameClick::Double);
              }});
    path.Add({"crop tool",
              [] {
                  UI_ImageEditorPane* editor = App()->MainFrame()->ImageEditor();
                  return editor->ImageWindow() != nullptr && editor->ImageWindow()->isVisible() &&
                         editor->GetScalePanel() != nullptr && editor->GetScalePanel()->isVisible();
              },
              [&] {
                  UI_ZoomBar& panel = *App()->MainFrame()->ImageEditor()->GetScalePanel();
                  path.Shot(*App()->MainWindow(), "image-3-editor");
                  QWidget* crop = panel.Control(UI_ZoomBar::kToolTwo);
                  if (crop == nullptr || !crop->isEnabled()) {
                      path.Fail("no crop tool on the scale panel");
                      return;
                  }
                  QTest::mouseClick(crop, Qt::LeftButton);
              }});
    // The band drawn with the crop tool lies inside the picture's top left quarter as the
    // editor's window shows it.
    path.Add(
        {"crop the picture",
         [] {
             UI_ImageEditorPane* editor = App()->MainFrame()->ImageEditor();
             return editor->Model().GetTool() == UI_ImageEditorImageWnd::kCropTool;
         },
         [&] {
             UI_ImageEditorImageWnd& window = *App()->MainFrame()->ImageEditor()->ImageWindow();
             const UT_IntRect shown = window.ComputeParts().destination;
             const QRect picture(QPoint(shown.left, shown.top), QPoint(shown.right, shown.bottom));
             if (picture.width() < 20 || picture.height() < 20) {
                 path.Fail("the editor shows no picture");
                 return;
             }
             const QPoint from =
                 picture.topLeft() + QPoint(picture.width() / 16, picture.height() / 16);
             const QPoint to =
                 picture.topLeft() + QPoint(picture.width() * 6 / 16, picture.height() * 6 / 16);
             QWidget* surface = window.viewport();
             QTest::mousePress(surface, Qt::LeftButton, {}, from);
             QTest::mouseMove(surface, (from + to) / 2);
             QTest::mouseMove(surface, to);
             path.Shot(*App()->MainWindow(), "image-4-crop-band");
             QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
         }});
    // Return on the scale panel ends the edit keeping the crop.
    path.Add({"close the editor",
              [] {
                  return App()->MainFrame()->ImageEditor()->Model().GetTool() == 0 &&
                         App()->MainFrame()->ImageEditor()->GetScalePanel() != nullptr;
              },
              [&] {
                  QTest::keyClick(App()->MainFrame()->ImageEditor()->GetScalePanel(),
                                  Qt::Key_Return);
              }});
    path.Add({"cropped",
              [] {
                  UI_ImageEditorPane* editor = App()->MainFrame()->ImageEditor();
                  return editor->GetScalePanel() == nullptr &&
                         (editor->ImageWindow() == nullptr || !editor->ImageWindow()->isVisible());
              },
              [&] {
                  ImageCheckFrame(path, kTopLeftOnly, seen.clipCropped, "the cropped part");
                  path.Shot(*App()->MainWindow(), "image-5-cropped");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Undo"));
    path.Add({"crop undone", [&] { return !ImageSameRect(ImageClipOfFrame(), seen.clipCropped); },
              [&] {
                  ImageCheckFrame(path, kWhole, seen.clipUndone, "the whole picture again");
                  path.Shot(*App()->MainWindow(), "image-6-undone");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Redo"));
    path.Add({"crop redone", [&] { return ImageSameRect(ImageClipOfFrame(), seen.clipCropped); },
              [&] {
                  ImageCheckFrame(path, kTopLeftOnly, seen.clipRedone, "the cropped part again");
                  UI_ImageFrameBox& frame = *FirstImageFrame(*ImageFirstView());
                  seen.story = StoryNames(*App()->Document(), *ImageStoryOf(frame));
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "image-7-save-as", "Save"));
    path.Add({"saved", [&] { return fs::exists(book) && App()->BookPath() == book; },
              [&] {
                  path.Shot(*App()->MainWindow(), "image-8-saved");
                  App()->MainWindow()->close();
              }});

    const int code = RunProgramWalking(path, {});
    ASSERT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(ImagePath, DropAnImageOnAFrameAndCropIt) {
    const std::string stage = InStage();
    if (stage == "walk") {
        const std::string picture = StageValue(kImagePictureVariable);
        const std::string book = StageValue(kImageBookVariable);
        ASSERT_TRUE(ImageWritePicture(picture)) << picture;
        ImageWalkSeen seen;
        ImageWalk(picture, book, seen);
        if (HasFailure()) {
            return;
        }
        // The dropped file is the frame's picture; the crop cut it down, the undo gave the
        // whole clip back and the redo the cut again.
        EXPECT_EQ(fs::path(seen.framePicture), fs::path(picture));
        const auto area = [](const RealRect& r) {
            return (r.max.x - r.min.x) * (r.max.y - r.min.y);
        };
        EXPECT_GT(area(seen.clipCropped), 0.0);
        EXPECT_LT(area(seen.clipCropped), area(seen.clipBeforeCrop) / 4.0);
        EXPECT_TRUE(ImageSameRect(seen.clipUndone, seen.clipBeforeCrop));
        EXPECT_TRUE(ImageSameRect(seen.clipRedone, seen.clipCropped));

        // The saved book holds the picture with its crop.
        RegisterBookKinds();
        BookWorkspace saved;
        StructuredStorage root{FileName(book), StorageModeRead};
        ASSERT_TRUE(root.IsOk()) << book;
        ASSERT_TRUE(saved.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
        ArticleFlowDirectory::Section* section = nullptr;
        ArticleFlowDirectory::Article* article = nullptr;
        ArticleFlowEntry* flow = nullptr;
        ASSERT_TRUE(FindArticleFlowByNames(saved, seen.story, section, article, flow))
            << seen.story.section << "/" << seen.story.article << "/" << seen.story.flow;
        Image* image = flow->GetImage();
        ASSERT_NE(image, nullptr);
        // A book's file names are opened below the search roots, which the program has and
        // this reader has not: the name as the book holds it, below the picture's folder, which
        // the drop made a search root as no root held it.
        std::string stored;
        image->ImageFileName().StoredPath(stored);
        EXPECT_EQ(fs::path(stored), "/" / fs::path(picture).filename());
        EXPECT_TRUE(ImageSameRect(image->Link().Target().Rect(), seen.clipCropped));
        return;
    }
    FreshUser user;
    user.Set(kImagePictureVariable, user.Folder("pictures") + "/quarters.bmp");
    user.Set(kImageBookVariable, user.Folder("books") + "/cropped.qmk");
    const FreshUser::StageRun run = user.RunStage("ImagePath.DropAnImageOnAFrameAndCropIt", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
