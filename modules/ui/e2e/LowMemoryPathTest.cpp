// The program started with "-LOMEM" on a machine whose memory lies under the threshold the
// switch sets (the settings' "Low Memory Threshold", set above this machine's memory): a new
// book from a design is drawn from a cache of 8 bits a pixel that holds only the part of the
// page view that shows; at double size the page is larger than the page area, and after clicks
// on the scroll bars down to the page's foot and its left edge the cache has followed the part
// that shows now, and the design's picture is drawn there. Screenshots lomem-<n>-<step>.png.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageView.h"

#include "ScreenTesting/QtWindowShot.h"
#include "WindowsUtility/WU_BitmapCache.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace person_path;

// The share of the page area the design's picture fills at double size, at the least.
constexpr double kPictureInk = 0.05;

// A petabyte: more than any machine this runs on holds.
constexpr const char* kThresholdAboveThisMachine = "1125899906842624";

UI_PageView& LowMemoryView() {
    return *App()->MainFrame()->PageView(0);
}

bool LowMemorySettled() {
    UI_PageView& view = LowMemoryView();
    return QApplication::activeModalWidget() == nullptr && view.HasPage() && !view.IsMarked() &&
           !view.RenderPosted();
}

std::string Describe(const UT_IntRect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " to " +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// The view's cache as low memory keeps it: 8 bits a pixel, over the part of the view that
// shows and no more. `shows` is that part.
void CheckLowMemoryCache(PersonPath& path, UT_IntRect& shows) {
    UI_PageView& view = LowMemoryView();
    const WU_BitmapCache* cache = view.Cache();
    if (cache == nullptr) {
        path.Fail("the page view keeps no cache");
        return;
    }
    if (cache->GetBitsPerPixel() != 8) {
        path.Fail("the cache keeps " + std::to_string(cache->GetBitsPerPixel()) + " bits a pixel");
    }
    shows = view.GetVisibleRect();
    if (cache->GetRect() != shows) {
        path.Fail("the cache holds " + Describe(cache->GetRect()) + ", the view shows " +
                  Describe(shows));
    }
}

// The share of ink in the page area as the screen shows it: at double size the page view is
// larger than the area, and what lies outside the area is not shown.
double InkInPageArea() {
    QWidget& window = *App()->MainWindow();
    const QWidget& area = *App()->MainFrame()->PageScrollFrame()->viewport();
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        return 0.0;
    }
    const QRect shown(area.mapTo(&window, QPoint(0, 0)), area.size());
    return InkOf(screen->grabWindow(window.winId()).toImage().copy(shown));
}

void LowMemoryWalk() {
    // The person's settings: the threshold "-LOMEM" sets, above this machine's memory.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path settings =
        std::filesystem::path(config != nullptr ? config : "") / "quillmark" / "settings.ini";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << "[Settings]\nLow Memory Threshold=" << kThresholdAboveThisMachine
                            << "\n";

    PersonPath path;
    UT_IntRect shownFirst;
    UT_IntRect shownAfterScroll;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "lomem-01"));
    path.Add({"drawn from the small cache", [] { return LowMemorySettled(); },
              [&] {
                  if (!App()->IsLowMemory()) {
                      path.Fail("the program does not count its memory as low");
                  }
                  UT_IntRect shows;
                  CheckLowMemoryCache(path, shows);
              }});

    // Double size: the page is larger than the page area; the cache holds the part that shows.
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Double Size"));
    path.Add(
        {"double size drawn",
         [] {
             return LowMemorySettled() && App()->MainFrame()->PageScrollFrame()->HasVerticalBar();
         },
         [&] {
             CheckLowMemoryCache(path, shownFirst);
             const int rows = LowMemoryView().viewport()->height();
             if (shownFirst.bottom - shownFirst.top >= rows) {
                 path.Fail("the whole page view shows at double size: " + Describe(shownFirst) +
                           " of " + std::to_string(rows) + " rows");
             }
             path.Shot(*App()->MainWindow(), "lomem-02-double-size");
         }});

    // Clicks on the scroll bars beside their sliders, a page at a time, to the foot of the page
    // and its left edge, where the design's picture stands.
    path.Add({"scroll bars clicked", [] { return LowMemorySettled(); },
              [] {
                  UI_PageScrollFrame& scroll = *App()->MainFrame()->PageScrollFrame();
                  QScrollBar& down = *scroll.verticalScrollBar();
                  QScrollBar& across = *scroll.horizontalScrollBar();
                  for (int click = 0; click < 4; ++click) {
                      // Above the arrow at the bar's foot; right of the arrow at its left end.
                      QTest::mouseClick(&down, Qt::LeftButton, {},
                                        QPoint(down.width() / 2, down.height() - down.width() - 4));
                      QTest::mouseClick(&across, Qt::LeftButton, {},
                                        QPoint(across.height() + 4, across.height() / 2));
                  }
              }});
    path.Add({"scrolled part drawn",
              [] {
                  UI_PageScrollFrame& scroll = *App()->MainFrame()->PageScrollFrame();
                  const QScrollBar& down = *scroll.verticalScrollBar();
                  return LowMemorySettled() && down.value() == down.maximum() &&
                         scroll.horizontalScrollBar()->value() == 0;
              },
              [&] {
                  CheckLowMemoryCache(path, shownAfterScroll);
                  if (shownAfterScroll.top <= shownFirst.top) {
                      path.Fail("the part that shows did not move down the page: " +
                                Describe(shownAfterScroll));
                  }
                  double ink = 0.0;
                  (void)screen_testing::ProcessEventsUntil([&ink] {
                      ink = InkInPageArea();
                      return ink > kPictureInk;
                  });
                  if (ink <= kPictureInk) {
                      path.Fail("the picture is not drawn where the page was scrolled to: ink " +
                                std::to_string(ink));
                  }
                  path.Shot(*App()->MainWindow(), "lomem-03-scrolled");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));

    const int code = RunProgramWalking(path, {"-LOMEM"});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(LowMemoryPath, TheSwitchDrawsThePageFromACacheOfThePartThatShows) {
    if (InStage() == "lomem") {
        LowMemoryWalk();
        return;
    }
    FreshUser user;
    const FreshUser::StageRun run =
        user.RunStage("LowMemoryPath.TheSwitchDrawsThePageFromACacheOfThePartThatShows", "lomem");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
