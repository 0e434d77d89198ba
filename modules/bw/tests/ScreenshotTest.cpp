#include "ScreenTesting/QtWindowShot.h"

#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The copy under Xvfb paints a window in one colour and reads it back from the server; the
// picture on disk must be that window at its size and in its colour: a grab of the wrong window,
// of one not yet mapped, or a client the server refused would not give it.
TEST(ScreenTesting, GrabsTheWindowFromTheServer) {
    QM_RUN_UNDER_XVFB();
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(palette);
    window.resize(120, 80);
    const std::filesystem::path file = screen_testing::SaveWindow(window, "screen-testing-green");
    ASSERT_FALSE(file.empty());
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(picture.pixelColor(60, 40), QColor(10, 200, 30));
}

} // namespace
