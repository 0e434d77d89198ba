// The main window's page scroll frame over a design of the sample content, under Xvfb, kept as
// <build>/screenshots/page-scroll-frame.png: at 150 % the page is taller than the page area, a
// vertical bar stands beside it, and after a page step down the page view shows its lower part
// where the frame's viewport is.

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageView.h"

#include "SampleDesignBook.h"

#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "UtilityTesting/FakeApplication.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

TEST(PageScrollFrameScreen, ThePageAreaScrollsAPageTallerThanItself) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    SampleDesignBook sample("qm-scroll-shot");
    UI_BookDoc document;
    ASSERT_TRUE(sample.Open(document));

    UT_Settings settings;
    UI_MainFrame::Options options;
    options.settings = &settings;
    options.screenRows = 1024;
    UI_MainFrame frame(options);
    frame.resize(1000, 760);
    frame.SetDocument(&document);
    frame.ActivateFrame();
    frame.SetZoom(150);
    UI_PageScrollFrame& scroll = *frame.PageScrollFrame();
    ASSERT_TRUE(scroll.HasVerticalBar());
    QScrollBar& bar = *scroll.verticalScrollBar();
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_GT(bar.value(), 0);
    UI_PageView& view = *frame.PageView(0);
    // The page view, a child window of the frame, moved up with the scroll.
    EXPECT_EQ(view.mapTo(scroll.viewport(), QPoint()).y(), -bar.value());

    const std::filesystem::path file = screen_testing::SaveWindow(frame, "page-scroll-frame");
    ASSERT_FALSE(file.empty());
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_EQ(picture.size(), frame.size());
    // What the page view draws at the middle of the viewport is what the window shows there.
    const QImage page = view.grab().toImage();
    const QPoint middle = scroll.viewport()->rect().center();
    const QPoint inView = view.mapFrom(scroll.viewport(), middle);
    const QPoint inWindow = scroll.viewport()->mapTo(&frame, middle);
    EXPECT_EQ(QColor(picture.pixel(inWindow)), QColor(page.pixel(inView)));
    // The bar stands right of the viewport, inside the frame.
    const QRect barRect(bar.mapTo(&frame, QPoint()), bar.size());
    EXPECT_GE(barRect.left(),
              scroll.viewport()->mapTo(&frame, QPoint()).x() + scroll.viewport()->width());
    EXPECT_GT(barRect.height(), scroll.viewport()->height() / 2);
    frame.SetDocument(nullptr);
}

} // namespace
