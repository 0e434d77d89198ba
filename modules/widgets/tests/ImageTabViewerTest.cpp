#include "widgets/WU_ImageTabViewer.h"

#include "widgets/UT_QtApplicationServices.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class ImageTabViewerTest : public testing::Test {
protected:
    ImageTabViewerTest() : viewer(nullptr, 50, 30, 20, QBrush(Qt::lightGray)) {
        viewer.Create(300, 60);
        viewer.SetCommandHandler(
            [this](const WU_TabCommand& c) { commands.push_back(c.WParam()); });
    }

    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(type, QPointF(point), viewer.mapToGlobal(QPointF(point)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&viewer, &event);
    }

    WU_ImageTabViewer viewer;
    std::vector<uint32_t> commands;
};

TEST_F(ImageTabViewerTest, PressAndDoubleClickSendTheirCommands) {
    viewer.AddPage();
    viewer.AddPage();
    Mouse(QEvent::MouseButtonPress, {60, 5});
    Mouse(QEvent::MouseButtonRelease, {60, 5});
    Mouse(QEvent::MouseButtonDblClick, {60, 5});
    EXPECT_EQ(commands, (std::vector<uint32_t>{70536, 136072}));
    EXPECT_EQ(viewer.Model().Selected(), 1);
}

TEST_F(ImageTabViewerTest, ArrowsArePaintedInScrollModeAndScrollOnAPress) {
    const auto arrowPixel = [&] { return viewer.grab().toImage().pixel(290, 46) & 0xFFFFFFu; };
    for (int i = 0; i < 5; ++i) {
        viewer.AddPage();
    }
    EXPECT_NE(arrowPixel(), 0u);
    viewer.AddPage();
    EXPECT_EQ(arrowPixel(), 0u);
    Mouse(QEvent::MouseButtonPress, {290, 46});
    EXPECT_EQ(viewer.Model().First(), 1);
    EXPECT_TRUE(commands.empty());
}

TEST_F(ImageTabViewerTest, RemovingAPageOutsideTheStripSaysWhy) {
    UT_QtApplicationServices services("Quillmark");
    QString shown;
    services.SetMessageBoxAnswerer([&](QMessageBox& box) {
        shown = box.text();
        return QMessageBox::Ok;
    });
    UT_InstallApplicationServices(&services);
    viewer.AddPage();
    viewer.RemovePage(9);
    UT_InstallApplicationServices(nullptr);
    EXPECT_EQ(shown, "Pagenumber outside range - NB send LBN_ERR");
    EXPECT_EQ(viewer.Model().PageCount(), 1);
}

} // namespace
