// The zoomed mapping of views, the view mapping's conversions, and the scroll views' bars and
// positions, on made-up devices.

#include "ui/kit/UI_ViewMapping.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_ZoomScrollView.h"

#include "FakeViewDocument.h"

#include "Utility/UT_TextHelpers.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// 1024 x 768 pixels at 96 per inch: the lo-metric mode gives viewport extents (1024, -768).
DeviceMetrics Screen1024() {
    return DeviceMetrics::ForRaster(WU_DeviceKind::Display, 1024, 768, 96, 32);
}

// 254 pixels per inch: one pixel is one lo-metric unit (0.1 mm), so logical and device numbers
// differ only by the zoom and the y axis.
DeviceMetrics TenthMillimetrePixels() {
    return DeviceMetrics::ForRaster(WU_DeviceKind::Display, 1000, 1000, 254, 32);
}

TEST(ZoomView, ZoomScalesTheViewportExtentsTruncatingTowardZero) {
    const struct {
        int zoom;
        int mode;
        UT_IntPoint viewport;
    } cases[] = {
        // (50 x -768 + 50) / 100 is -383, not -384.
        {50, UI_MapModeAnisotropic, {512, -383}}, {150, UI_MapModeAnisotropic, {1536, -1151}},
        {100, UI_MapModeLoMetric, {1024, -768}},  {0, UI_MapModeLoMetric, {1024, -768}},
        {-20, UI_MapModeLoMetric, {1024, -768}},
    };
    UI_ZoomView view;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.zoom);
        view.SetZoomPercent(row.zoom);
        UI_MappingContext context(Screen1024());
        context.SetViewportOrg(7, 9);
        view.ApplyMapping(context);
        EXPECT_EQ(context.GetMapMode(), row.mode);
        EXPECT_EQ(context.GetViewportExt(), row.viewport);
        // The window keeps the mode's own extents, so only the viewport scales.
        EXPECT_EQ(context.GetWindowExt(), (UT_IntPoint{2709, 2032}));
        const bool zoomed = row.mode == UI_MapModeAnisotropic;
        EXPECT_EQ(context.GetViewportOrg(), (zoomed ? UT_IntPoint{} : UT_IntPoint{7, 9}));
    }
}

TEST(ZoomView, ModeZeroLeavesTheContextAlone) {
    UI_ZoomView view;
    view.SetZoomMode(UI_MapModeNone);
    view.SetZoomPercent(50);
    UI_MappingContext context(Screen1024());
    view.ApplyMapping(context);
    EXPECT_EQ(context.GetMapMode(), UI_MapModeText);
    EXPECT_EQ(context.GetViewportExt(), (UT_IntPoint{1, 1}));
}

TEST(ViewMapping, ConvertsByTheModesUnitAndTruncates) {
    const struct {
        int mode;
        RealPoint doc;
        UT_IntPoint view;
        UT_IntPoint viewBack;
        RealPoint docBack;
    } cases[] = {
        {UI_MapModeLoMetric, {1999.9, -1999.9}, {19, -19}, {3, -4}, {300.0, -400.0}},
        {UI_MapModeHiMetric, {1999.9, -1999.9}, {199, -199}, {3, -4}, {30.0, -40.0}},
        // Any other mode has no unit: every length is 0.
        {UI_MapModeText, {1999.9, -1999.9}, {0, 0}, {3, -4}, {0.0, 0.0}},
        {UI_MapModeAnisotropic, {5000.0, 5000.0}, {0, 0}, {3, -4}, {0.0, 0.0}},
        {UI_MapModeScaleToFit, {5000.0, 5000.0}, {0, 0}, {3, -4}, {0.0, 0.0}},
    };
    UI_ViewMapping mapping;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        mapping.SetFromMode(row.mode);
        EXPECT_EQ(mapping.DocToViewPoint(row.doc), row.view);
        EXPECT_EQ(mapping.ViewToDocPoint(row.viewBack), row.docBack);
    }
}

TEST(ViewMapping, RectanglesComeOutOrdered) {
    UI_ViewMapping mapping;
    // A model rectangle given with its top below its bottom.
    const RectangleShape upsideDown(RealRect(100.0, 5000.0, 2599.0, 1000.0));
    EXPECT_EQ(mapping.DocToViewRect(upsideDown), (UT_IntRect{1, 50, 25, 10}));
    const RectangleShape leftOfRight(RealRect(2599.0, -1000.0, -150.0, -5000.0));
    EXPECT_EQ(mapping.DocToViewRect(leftOfRight), (UT_IntRect{-1, -10, 25, -50}));

    const RectangleShape& shape = mapping.ViewToDocRect(UT_IntRect{30, 10, 10, 40});
    EXPECT_EQ(shape.Rect().min, RealPoint(1000.0, 1000.0));
    EXPECT_EQ(shape.Rect().max, RealPoint(3000.0, 4000.0));
}

TEST(ZoomScrollView, BarsAppearOnlyPastTheirSlack) {
    const struct {
        int32_t cx;
        int32_t cy;
        bool horizontal;
        bool vertical;
    } cases[] = {
        {205, 100, false, false},
        {206, 100, true, false},
        {100, 156, false, false},
        {100, 157, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.cx) + " x " + std::to_string(row.cy));
        UI_ZoomScrollView view;
        view.SetZoomMode(UI_MapModeText);
        view.resize(200, 150);
        view.show();
        view.SetScrollSizes(row.cx, row.cy);
        EXPECT_EQ(view.HasHorizontalBar(), row.horizontal);
        EXPECT_EQ(view.HasVerticalBar(), row.vertical);
    }
}

// The window rectangle for a client rectangle: the frame around it, and outside it a bar for
// each direction the total overflows.
TEST(ZoomScrollView, WindowRectAddsTheFrameAndTheBarsTheTotalNeeds) {
    UI_ZoomScrollView view;
    view.SetZoomMode(UI_MapModeText);
    view.setFrameShape(QFrame::Box);
    view.SetScrollSizes(300, 400);
    const int barWidth = view.verticalScrollBar()->sizeHint().width();
    const int barHeight = view.horizontalScrollBar()->sizeHint().height();
    const struct {
        UT_IntRect client;
        UT_IntRect outside;
    } cases[] = {
        {{0, 0, 300, 400}, {0, 0, 300, 400}},
        {{0, 0, 300, 399}, {0, 0, 300 + barWidth, 399}},
        {{0, 0, 299, 400}, {0, 0, 299, 400 + barHeight}},
        {{10, 10, 110, 110}, {10, 10, 110 + barWidth, 110 + barHeight}},
    };
    for (const auto& row : cases) {
        UT_IntRect rect = row.client;
        view.CalcWindowRect(rect, UI_ZoomScrollView::Adjust::Outside);
        EXPECT_EQ(rect, row.outside);
    }
    UT_IntRect framed{0, 0, 300, 400};
    view.CalcWindowRect(framed, UI_ZoomScrollView::Adjust::Border);
    const int frame = view.frameWidth();
    ASSERT_GT(frame, 0);
    EXPECT_EQ(framed, (UT_IntRect{-frame, -frame, 300 + frame, 400 + frame}));
}

TEST(ZoomScrollView, BarStateTakesRoomFromTheOtherDirection) {
    const UT_IntPoint bars{16, 14};
    // A vertical bar narrows the window until the width no longer fits.
    UI_ScrollBarState state = UI_ComputeScrollBars({195, 400}, {200, 150}, bars, {0, 999});
    EXPECT_TRUE(state.vertical);
    EXPECT_TRUE(state.horizontal);
    EXPECT_EQ(state.range, (UT_IntPoint{11, 264}));
    EXPECT_EQ(state.position, (UT_IntPoint{0, 264}));
    // Without a needed bar the position goes back to 0.
    state = UI_ComputeScrollBars({100, 100}, {200, 150}, bars, {40, 40});
    EXPECT_FALSE(state.horizontal || state.vertical);
    EXPECT_EQ(state.position, (UT_IntPoint{0, 0}));
}

TEST(ZoomScrollView, ZoomKeepsTheLogicalTopLeftPoint) {
    UI_ZoomScrollView view;
    view.SetScreenMetrics(TenthMillimetrePixels());
    view.resize(300, 300);
    view.show();
    view.SetScrollSizes(3000, 3000);
    EXPECT_EQ(view.GetDeviceTotal(), (UT_IntPoint{3000, 3000}));
    EXPECT_EQ(view.GetPageStep(), (UT_IntPoint{300, 300}));
    EXPECT_EQ(view.GetLineStep(), (UT_IntPoint{30, 30}));

    // Logical y grows upward: the point 500 units down the page is at y -500.
    view.ScrollToPosition({400, -500});
    EXPECT_EQ(view.GetDeviceScrollPosition(), (UT_IntPoint{400, 500}));
    EXPECT_EQ(view.SetZoomPercent(200), 0);
    // The negative viewport extent is truncated toward zero too: (200 x -1000 + 50) / 100 is
    // -1999, so the height is 5997 pixels.
    EXPECT_EQ(view.GetDeviceTotal(), (UT_IntPoint{6000, 5997}));
    EXPECT_EQ(view.GetDeviceScrollPosition(), (UT_IntPoint{800, 1000}));
    EXPECT_EQ(view.GetScrollPosition(), (UT_IntPoint{400, -500}));

    // Far down and right, then zoomed out: the point is clamped into the smaller range.
    view.ScrollToPosition({2900, -2900});
    view.SetZoomPercent(50);
    const int32_t xMax = view.horizontalScrollBar()->maximum();
    const int32_t yMax = view.verticalScrollBar()->maximum();
    EXPECT_LT(xMax, 1450);
    EXPECT_EQ(view.GetDeviceScrollPosition(), (UT_IntPoint{xMax, yMax}));
    // At 50 % the viewport extents are (500, -499).
    EXPECT_EQ(view.GetScrollPosition(),
              (UT_IntPoint{2 * xMax, RoundHalfAway(-yMax * 1000.0 / 499)}));
}

TEST(ZoomScrollView, ScaleToFitAndCentringSetTheOrigin) {
    UI_ZoomScrollView view;
    view.SetScreenMetrics(TenthMillimetrePixels());
    view.resize(200, 100);
    view.show();

    // Scale to fit: the logical total spans the window, nothing scrolls.
    view.SetScaleToFitSize(1000, 500);
    UI_MappingContext fit(TenthMillimetrePixels());
    view.OnPrepareDC(fit);
    EXPECT_EQ(fit.GetMapMode(), UI_MapModeAnisotropic);
    EXPECT_EQ(fit.GetWindowExt(), (UT_IntPoint{1000, 500}));
    EXPECT_EQ(fit.GetViewportExt(), (UT_IntPoint{200, 100}));
    EXPECT_EQ(view.GetScrollPosition(), (UT_IntPoint{0, 0}));
    EXPECT_FALSE(view.HasHorizontalBar() || view.HasVerticalBar());

    // Centred: a total narrower than the window sits in its middle; the height scrolls.
    view.SetZoomMode(UI_MapModeText);
    view.SetCentring(true);
    view.SetScrollSizes(101, 400);
    ASSERT_TRUE(view.HasVerticalBar());
    view.ScrollToDevicePosition({0, 30});
    const int32_t client = view.viewport()->width();
    EXPECT_EQ(view.GetDeviceScrollPosition(), (UT_IntPoint{-((client - 101) / 2), 30}));
    UI_MappingContext centred(TenthMillimetrePixels());
    view.OnPrepareDC(centred);
    EXPECT_EQ(centred.GetViewportOrg(), (UT_IntPoint{(client - 101) / 2, -30}));
    // Printing leaves the origin to the printer.
    UI_MappingContext printing(TenthMillimetrePixels(), true);
    view.OnPrepareDC(printing);
    EXPECT_EQ(printing.GetViewportOrg(), (UT_IntPoint{0, 0}));
}

// The frame shown at 200 x 150 pixels over a total of 1000 x 1000, in pixels.
void ShowOverATotalOf1000(UI_PageScrollFrame& frame) {
    frame.SetZoomMode(UI_MapModeText);
    frame.resize(200, 150);
    frame.show();
    frame.SetScrollSizes(1000, 1000);
}

// A step of the bar is one scroll: the scrolling flag on while it moves, off after; on a
// machine short of memory its end tells the views to render what now shows. (The main
// window's own frame is tested with the window.)
TEST(PageScrollFrame, ABarStepIsOneScrollAndLowMemoryRendersAtItsEnd) {
    FakeViewDocument document;
    UI_PageScrollFrame frame(document);
    ShowOverATotalOf1000(frame);

    frame.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(frame.GetDeviceScrollPosition(), (UT_IntPoint{0, 10}));
    EXPECT_EQ(document.scrolling, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(document.hints.empty());

    document.lowMemory = true;
    frame.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(document.Hints(), (std::vector<int32_t>{UI_HintScrollEnded}));
}

// The wheel over a page view (a window inside the frame's viewport) scrolls the frame, and with
// Ctrl zooms at the pointer's place in the viewport; over the frame's own bar it scrolls too.
// The plain wheel's event, passed on to the bar, once came back into the frame's filter as the
// bar's and ended the program.
TEST(PageScrollFrame, TheWheelOverAPageViewOrABarScrollsAndCtrlZooms) {
    FakeViewDocument document;
    UI_PageScrollFrame frame(document);
    ShowOverATotalOf1000(frame);
    QWidget page(frame.viewport());
    page.setGeometry(10, 20, 120, 100);
    page.show();
    frame.TakeWheelOf(page);
    std::vector<std::pair<int, QPoint>> zooms;
    frame.SetWheelZoom(
        [&zooms](int notches, const QPoint& at) { zooms.emplace_back(notches, at); });

    const auto notch = [](QWidget& target, int delta, Qt::KeyboardModifiers keys) {
        const QPointF at(30, 40);
        QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &wheel);
    };
    QScrollBar& bar = *frame.verticalScrollBar();
    notch(page, -120, Qt::NoModifier);
    const int down = bar.value();
    EXPECT_GT(down, 0);
    notch(bar, -120, Qt::NoModifier);
    const int further = bar.value();
    EXPECT_GT(further, down);
    notch(page, 120, Qt::NoModifier);
    EXPECT_LT(bar.value(), further);
    EXPECT_TRUE(zooms.empty());

    const int scrolled = bar.value();
    notch(page, 120, Qt::ControlModifier);
    EXPECT_EQ(bar.value(), scrolled);
    ASSERT_EQ(zooms.size(), 1u);
    // The page view has scrolled with the frame's contents.
    EXPECT_EQ(zooms[0], std::make_pair(1, page.mapTo(frame.viewport(), QPoint(30, 40))));
    EXPECT_NE(page.y(), 20);
}

} // namespace
