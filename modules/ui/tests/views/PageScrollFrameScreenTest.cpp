#include "ScreenTesting/QtWindowShot.h"

#include "ui/views/UI_PageScrollFrame.h"

#include "FakeViewDocument.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The scroll frame as a person sees it, kept as <build>/screenshots/page-scroll-frame.png: a
// white page narrower than the window and taller than it, grey beside it, one vertical bar,
// scrolled part of the way down.
TEST(PageScrollFrameScreen, PageNarrowerAndTallerThanTheWindow) {
    QM_RUN_UNDER_XVFB();
    FakeViewDocument document;
    UI_PageScrollFrame frame(document);
    frame.SetZoomMode(UI_MapModeText);
    frame.SetOutsideBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour{128, 128, 128, 255}});
    frame.resize(400, 300);
    QWidget page(frame.viewport());
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(Qt::white));
    page.setGeometry(0, 0, 250, 900);
    frame.show();
    frame.SetScrollSizes(250, 900);
    frame.ScrollToDevicePosition({0, 100});
    EXPECT_FALSE(frame.HasHorizontalBar());
    EXPECT_TRUE(frame.HasVerticalBar());
    // The child page view moves with the scroll.
    EXPECT_EQ(page.geometry().top(), -100);

    const std::filesystem::path file = screen_testing::SaveWindow(frame, "page-scroll-frame");
    ASSERT_FALSE(file.empty());
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_EQ(picture.size(), frame.size());
    EXPECT_EQ(QColor(picture.pixel(100, 150)), QColor(Qt::white));
    EXPECT_EQ(QColor(picture.pixel(300, 150)), QColor(128, 128, 128));
}

} // namespace
