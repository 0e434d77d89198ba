// The mouse wheel over the page area, as the window system delivers it: wheel notches (buttons 4
// and 5) sent through the X server's test extension with the pointer over the page, over a
// frame on it, over the grey area beside it and over the scroll bar, at two zooms reached with
// Ctrl and the wheel, in the normal mode and in authoring mode (-A), with a book named on the
// command line. Each notch scrolls the page up or down and the program lives on; Ctrl and the
// wheel zoom a step a notch. Screenshots wheel-<mode>-<n>-<what>.png.

#include "PersonPath.h"
#include "XHand.h"

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageView.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kWheelBookVariable = "QM_E2E_WHEEL_BOOK";
constexpr const char* kWheelTest = "WheelPath.NotchesOverThePageScrollItAndCtrlZooms";
// The X buttons of a wheel notch away from the person (up) and towards the person (down).
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;
// The zoom's step a notch with Ctrl.
constexpr int kZoomStep = 25;

UI_MainFrame& Frame() {
    return *App()->MainFrame();
}

QScrollBar& Bar() {
    return *Frame().PageScrollFrame()->verticalScrollBar();
}

// The book's page drawn and nothing asked: a notch may come.
bool Settled() {
    UI_WinApp* app = App();
    if (app == nullptr || app->IsStartupPending() || app->MainFrame() == nullptr ||
        !app->MainWindow()->isVisible() || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    UI_PageView* view = app->MainFrame()->PageView(0);
    return view != nullptr && view->HasPage() && !view->IsMarked() && !view->RenderPosted();
}

// The part of the first page view the scroll frame shows, in the frame viewport's coordinates.
QRect PageInSight() {
    QWidget& viewport = *Frame().PageScrollFrame()->viewport();
    QWidget& page = *Frame().PageView(0)->viewport();
    return QRect(page.mapTo(&viewport, QPoint(0, 0)), page.size()).intersected(viewport.rect());
}

// Where the pointer goes, on the screen; nothing when the place is not in sight at this zoom.
struct Place {
    const char* name;
    std::function<std::optional<QPoint>()> at;
};

std::vector<Place> Places() {
    const auto onScreen = [](QWidget& widget, const QPoint& at) { return widget.mapToGlobal(at); };
    return {
        {"page",
         [onScreen]() -> std::optional<QPoint> {
             const QRect sight = PageInSight();
             if (sight.isEmpty()) {
                 return std::nullopt;
             }
             // Near the top edge of what shows: the page's margin, above its frames.
             return onScreen(*Frame().PageScrollFrame()->viewport(),
                             QPoint(sight.center().x(), sight.top() + 6));
         }},
        {"frame",
         [onScreen]() -> std::optional<QPoint> {
             UI_PageView& view = *Frame().PageView(0);
             QWidget& viewport = *Frame().PageScrollFrame()->viewport();
             UI_BoxIterator walk(view.BoxList(), UI_BoxFilterAllGroups);
             while (UI_PageItemBox* box = walk.Next()) {
                 const QRect area =
                     FrameArea(view, *box)
                         .translated(view.viewport()->mapTo(&viewport, QPoint(0, 0)));
                 const QRect shown = area.intersected(PageInSight());
                 if (shown.width() > 20 && shown.height() > 20) {
                     return onScreen(viewport, shown.center());
                 }
             }
             return std::nullopt;
         }},
        {"grey area",
         [onScreen]() -> std::optional<QPoint> {
             const QRect sight = PageInSight();
             QWidget& viewport = *Frame().PageScrollFrame()->viewport();
             if (sight.isEmpty() || sight.left() < 16) {
                 return std::nullopt;
             }
             return onScreen(viewport, QPoint(sight.left() / 2, viewport.height() / 2));
         }},
        {"scroll bar",
         [onScreen]() -> std::optional<QPoint> {
             QScrollBar& bar = Bar();
             if (!bar.isVisible()) {
                 return std::nullopt;
             }
             return onScreen(bar, bar.rect().center());
         }},
    };
}

// `notches` notches with Ctrl over the page: the zoom goes up a step with each.
void AddZoomSteps(PersonPath& path, XHand& hand, int notches) {
    auto before = std::make_shared<int>(0);
    for (int notch = 0; notch < notches; ++notch) {
        path.Add({"Ctrl and the wheel", [] { return Settled(); },
                  [&path, &hand, before] {
                      *before = Frame().ZoomPercent();
                      const std::optional<QPoint> at = Places()[0].at();
                      if (!at) {
                          path.Fail("no page in sight to zoom");
                          return;
                      }
                      hand.Notch(*at, kWheelUp, true);
                  }});
        path.Add({"zoomed a step",
                  [before] { return Settled() && Frame().ZoomPercent() != *before; },
                  [&path, before] {
                      if (Frame().ZoomPercent() != *before + kZoomStep) {
                          path.Fail("a notch with Ctrl zoomed from " + std::to_string(*before) +
                                    " to " + std::to_string(Frame().ZoomPercent()));
                      }
                  }});
    }
}

// A notch over each place in sight, each scrolling the page: down, or up when the page is
// already at its end. `shot` is taken after the last.
void AddScrollSteps(PersonPath& path, XHand& hand, int zoom, const std::string& shot) {
    auto before = std::make_shared<int>(0);
    auto tried = std::make_shared<std::vector<std::string>>();
    for (const Place& place : Places()) {
        const std::string name = place.name;
        auto skipped = std::make_shared<bool>(false);
        path.Add({"notch over the " + name, [] { return Settled(); },
                  [&path, &hand, place, before, skipped, tried] {
                      if (!Frame().PageScrollFrame()->HasVerticalBar()) {
                          path.Fail("the page does not scroll at zoom " +
                                    std::to_string(Frame().ZoomPercent()));
                          return;
                      }
                      const std::optional<QPoint> at = place.at();
                      *skipped = !at.has_value();
                      if (*skipped) {
                          return;
                      }
                      tried->push_back(place.name);
                      *before = Bar().value();
                      hand.Notch(*at, *before < Bar().maximum() ? kWheelDown : kWheelUp, false);
                  }});
        path.Add({"scrolled from the " + name,
                  [before, skipped] { return *skipped || (Settled() && Bar().value() != *before); },
                  [] {}});
    }
    path.Add({"scrolled everywhere", [] { return Settled(); },
              [&path, tried, zoom, shot] {
                  path.Shot(*App()->MainWindow(), shot.c_str());
                  if (Frame().ZoomPercent() != zoom) {
                      path.Fail("the zoom is " + std::to_string(Frame().ZoomPercent()));
                  }
                  // The page and its frame are always in sight; the grey area and the bar may
                  // not be at every zoom, but one of them is at the first.
                  if (tried->size() < 3) {
                      path.Fail("only " + std::to_string(tried->size()) + " places in sight");
                  }
              }});
}

void WheelWalk(const std::string& mode) {
    XHand hand;
    if (!hand.Usable()) {
        ADD_FAILURE() << "no X test extension to turn the wheel with";
        return;
    }
    const std::string prefix = "wheel-" + mode;
    PersonPath path;
    path.Add(AnswerMessageIfAnyStep(path, [] { return Settled(); }));
    path.Add(
        {"book drawn", [] { return Settled(); }, [] { App()->MainWindow()->resize(1000, 760); }});
    // 40 % to 90 %: the page is taller than the window, with grey beside it.
    AddZoomSteps(path, hand, 2);
    AddScrollSteps(path, hand, 90, prefix + "-1-zoom-90");
    // 140 %: the page fills the window's width.
    AddZoomSteps(path, hand, 2);
    AddScrollSteps(path, hand, 140, prefix + "-2-zoom-140");
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    std::vector<std::string> arguments;
    if (mode == "authoring") {
        arguments.push_back("-A");
    }
    arguments.push_back(StageValue(kWheelBookVariable));
    const int code = RunProgramWalking(path, arguments);
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(WheelPath, NotchesOverThePageScrollItAndCtrlZooms) {
    const std::string stage = InStage();
    if (!stage.empty()) {
        WheelWalk(stage);
        return;
    }
    // Each mode on a fresh user's folders, so both start at the first start's zoom.
    for (const char* mode : {"normal", "authoring"}) {
        FreshUser user;
        user.Set(kWheelBookVariable, WriteStoryBook(user, "wheel", 3));
        const FreshUser::StageRun run = user.RunStage(kWheelTest, mode);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        EXPECT_TRUE(run.passed) << run.message;
    }
}

} // namespace
