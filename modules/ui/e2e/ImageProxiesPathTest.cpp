// A picture with a preview beside it, in the real program's run on a fresh user's folders: a new
// book from a newsletter design, a red picture dropped on the cover's image frame whose
// "proxies" folder holds a blue preview of half its pixels. The page shows the preview while
// "Show image proxies on the screen" (View > View Options) is on, as it starts, and the picture
// itself once it is off; the book printed into a PDF file with "Print image proxies" off, as it
// starts, holds the picture's own pixels. Screenshots proxies-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_ViewOptionsDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintView.h"
#include "ui/views/UI_PageView.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Graphic/Image.h"
#include "ScreenTesting/QtWindowShot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kProxiesPictureVariable = "QM_E2E_PROXIES_PICTURE";
constexpr const char* kProxiesPdfVariable = "QM_E2E_PROXIES_PDF";

// The picture, 160 by 120 pixels at 72 dots an inch, and its preview of the same size on paper
// at half the pixels.
constexpr int kProxiesWidth = 160;
constexpr int kProxiesHeight = 120;
constexpr int kProxiesDotsPerMetre = 2835;

bool ProxiesWritePicture(const fs::path& file, int scale, Qt::GlobalColor colour) {
    QImage picture(kProxiesWidth / scale, kProxiesHeight / scale, QImage::Format_RGB32);
    picture.setDotsPerMeterX(kProxiesDotsPerMetre / scale);
    picture.setDotsPerMeterY(kProxiesDotsPerMetre / scale);
    picture.fill(colour);
    fs::create_directories(file.parent_path());
    return picture.save(QString::fromStdString(file.string()), "BMP");
}

Image* ProxiesFrameImage() {
    UI_PageView* view = MainPageView();
    UI_ImageFrameBox* frame = view != nullptr ? FirstImageFrame(*view) : nullptr;
    auto* item = frame != nullptr ? dynamic_cast<FrameItemInterface*>(&frame->Item()) : nullptr;
    ArticleFlowEntryInterface* story = item != nullptr ? item->GetArticleFlow() : nullptr;
    return story != nullptr ? story->GetImage() : nullptr;
}

// The picture at its own size covers about an eighth of the frame.
constexpr double kProxiesShown = 0.02;
constexpr double kProxiesGone = 0.001;

// Whether the frame on the screen shows `shown` and not `gone`, once the page's render has come;
// the shares last seen go to `seen`.
bool ProxiesFrameShows(bool (*shown)(const QColor&), bool (*gone)(const QColor&),
                       std::pair<double, double>& seen) {
    return screen_testing::ProcessEventsUntil([&] {
        const QImage frame = FirstImageFrameOnScreen();
        if (frame.isNull()) {
            return false;
        }
        seen = {ColourShare(frame, frame.rect(), shown), ColourShare(frame, frame.rect(), gone)};
        return seen.first > kProxiesShown && seen.second < kProxiesGone;
    });
}

PathStep ProxiesCheckStep(PersonPath& path, const std::string& name, bool (*shown)(const QColor&),
                          bool (*gone)(const QColor&), const char* shot) {
    return {name, [] { return MainPageView() != nullptr && !MainPageView()->IsMarked(); },
            [&path, name, shown, gone, shot] {
                std::pair<double, double> seen;
                if (!ProxiesFrameShows(shown, gone, seen)) {
                    path.Fail("the frame does not show " + name + ": " +
                              std::to_string(seen.first) + " " + std::to_string(seen.second));
                }
                path.Shot(*App()->MainWindow(), shot);
            }};
}

// The print dialog without printers: the PDF file typed into its file field, then OK.
PathStep ProxiesPrintDialogStep(PersonPath& path, std::string pdf) {
    return {
        "print dialog",
        [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&path, pdf] {
            auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
            auto* file = dynamic_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName));
            QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
            if (file == nullptr || ok == nullptr || !file->isEnabled()) {
                path.Fail("no file to print into or no OK button");
                return;
            }
            QTest::mouseClick(file, Qt::LeftButton);
            QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(file, QString::fromStdString(pdf));
            path.Shot(dialog, "proxies-5-print-dialog");
            QTest::mouseClick(ok, Qt::LeftButton);
        }};
}

// View Options as it opens (previews shown, not printed): the screen's choice turned off, then
// OK; the main window clicked back as no window manager gives it the focus.
std::vector<PathStep> ProxiesViewOptionsSteps(PersonPath& path) {
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_V, "View Options");
    steps.push_back({"view options",
                     [] {
                         return dynamic_cast<UI_ViewOptionsDialog*>(
                                    QApplication::activeModalWidget()) != nullptr;
                     },
                     [&path] {
                         auto& options = *dynamic_cast<UI_ViewOptionsDialog*>(
                             QApplication::activeModalWidget());
                         auto* shown = dynamic_cast<QAbstractButton*>(
                             options.Control(UI_ViewOptionsDialog::kDisplayProxies));
                         auto* printed = dynamic_cast<QAbstractButton*>(
                             options.Control(UI_ViewOptionsDialog::kPrintProxies));
                         QAbstractButton* ok = ButtonCaptioned(options, "OK");
                         if (shown == nullptr || printed == nullptr || ok == nullptr) {
                             path.Fail("no proxy choices or OK button");
                             return;
                         }
                         if (!shown->isChecked() || printed->isChecked()) {
                             path.Fail("previews do not start shown and not printed");
                             return;
                         }
                         QTest::mouseClick(shown, Qt::LeftButton, {},
                                           QPoint(shown->height() / 2, shown->height() / 2));
                         path.Shot(options, "proxies-3-view-options");
                         QTest::mouseClick(ok, Qt::LeftButton);
                     }});
    steps.push_back(
        {"back to the main window",
         [] { return App() != nullptr && QApplication::activeModalWidget() == nullptr; },
         [] { App()->MainWindow()->activateWindow(); }});
    return steps;
}

struct ProxiesWalkSeen {
    std::string preview;
    UI_PrintOutcome printed = UI_PrintOutcome::Cancelled;
};

void ProxiesWalk(const std::string& picture, const std::string& pdf, ProxiesWalkSeen& seen) {
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "proxies-1"));
    path.Add(
        {"drop the picture",
         [] { return MainPageView() != nullptr && FirstImageFrame(*MainPageView()); },
         [&] {
             UI_PageView& view = *MainPageView();
             if (!DropFileOnView(view, FrameArea(view, *FirstImageFrame(view)).center(), picture)) {
                 path.Fail("the page view did not take the dropped picture");
             }
         }});
    path.Add({"picture taken",
              [&] {
                  Image* image = ProxiesFrameImage();
                  return image != nullptr && image->ImageFileName().FullPath() == picture;
              },
              [&] { seen.preview = ProxiesFrameImage()->EffectiveFileName(); }});
    path.Add(ProxiesCheckStep(path, "the preview", IsBlue, IsRed, "proxies-2-preview-shown"));
    path.Add(ProxiesViewOptionsSteps(path));
    path.Add(ProxiesCheckStep(path, "the picture", IsRed, IsBlue, "proxies-4-picture-shown"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(ProxiesPrintDialogStep(path, pdf));
    path.Add({"printed",
              [] {
                  return QApplication::activeModalWidget() == nullptr &&
                         App()->MainFrame()->PrintView().LastOutcome() !=
                             UI_PrintOutcome::Cancelled;
              },
              [&] {
                  seen.printed = App()->MainFrame()->PrintView().LastOutcome();
                  path.Shot(*App()->MainWindow(), "proxies-6-printed");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {});
    ASSERT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The pixel sizes of the pictures the PDF file holds, as "160x120".
std::vector<std::string> ProxiesPdfPictures(const std::string& pdf) {
    std::vector<std::string> sizes;
    const std::string command = "pdfimages -list '" + pdf + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        return sizes;
    }
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        int page = 0;
        int number = 0;
        char type[32] = {};
        int width = 0;
        int height = 0;
        if (std::sscanf(line, "%d %d %31s %d %d", &page, &number, type, &width, &height) == 5) {
            sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
    }
    pclose(out);
    return sizes;
}

TEST(ImageProxiesPath, ThePreviewIsShownOnlyWithTheDisplayOptionAndNeverPrintedWithoutIt) {
    if (InStage() == "walk") {
        const std::string picture = StageValue(kProxiesPictureVariable);
        const std::string pdf = StageValue(kProxiesPdfVariable);
        const fs::path file(picture);
        const fs::path preview = file.parent_path() / "proxies" / file.filename();
        ASSERT_TRUE(ProxiesWritePicture(file, 1, Qt::red));
        ASSERT_TRUE(ProxiesWritePicture(preview, 2, Qt::blue));
        ProxiesWalkSeen seen;
        ProxiesWalk(picture, pdf, seen);
        if (HasFailure()) {
            return;
        }
        EXPECT_EQ(fs::path(seen.preview), preview);
        EXPECT_EQ(seen.printed, UI_PrintOutcome::Printed);
        const std::vector<std::string> printed = ProxiesPdfPictures(pdf);
        EXPECT_NE(std::find(printed.begin(), printed.end(), "160x120"), printed.end())
            << testing::PrintToString(printed);
        EXPECT_EQ(std::find(printed.begin(), printed.end(), "80x60"), printed.end())
            << testing::PrintToString(printed);
        return;
    }
    FreshUser user;
    user.Set(kProxiesPictureVariable, user.Folder("pictures") + "/photo.bmp");
    user.Set(kProxiesPdfVariable, user.Folder("prints") + "/cover.pdf");
    const FreshUser::StageRun run = user.RunStage(
        "ImageProxiesPath.ThePreviewIsShownOnlyWithTheDisplayOptionAndNeverPrintedWithoutIt",
        "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
