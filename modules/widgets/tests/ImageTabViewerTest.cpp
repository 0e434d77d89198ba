/*
 * Sends mouse events to the tab strip widget and checks the commands it reports, the state of its
 * model and the pixels it paints. The fixture creates the strip with the sizes used in the model
 * tests and collects the number of each command in `commands`. Events are delivered directly and
 * painting is done by grab, so each effect can be checked right after its cause, with no window
 * shown.
 */
#include "widgets/WU_ImageTabViewer.h"

#include "widgets/UT_QtApplicationServices.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>

#include <gtest/gtest.h>

#include <string>

namespace {

class ImageTabViewerTest : public testing::Test {
protected:
    ImageTabViewerTest() : viewer(nullptr, 50, 30, 20, QBrush(Qt::lightGray)) {
        viewer.Create(300, 60);
        viewer.SetCommandHandler(
            [this](const WU_TabCommand& c) { commands.push_back(c.WParam()); });
    }

    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        // Qt wants both the button that caused the event and the buttons held afterwards, and
        // after a release none is held. sendEvent handles the event before it returns and does not
        // take ownership, so a local event will do.
        QMouseEvent event(type, QPointF(point), viewer.mapToGlobal(QPointF(point)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&viewer, &event);
    }

    WU_ImageTabViewer viewer;
    std::vector<uint32_t> commands;
};

// x 60 lies in the second tab, hence page 1. The press and the double click each send one command
// and the release sends none.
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
    // The point lies in the right arrow, which is painted black in scroll mode only. The mask
    // drops the alpha byte, so 0 means pure black.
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

// The first tab (x 0 to 49, y 0 to 59; its picture at 10..39, 20..39) with the tab colours set
// apart, checked where a selected tab and an unselected one differ.
TEST_F(ImageTabViewerTest, TabsDrawTheirHighlightAndShadowOpenWhenSelected) {
    // Frame, shadow and face get clearly different colours, so a line drawn with the wrong one
    // cannot pass by chance.
    const QColor frame(Qt::black), white(Qt::white), shadow(80, 80, 80), face(190, 190, 190);
    QPalette palette = viewer.palette();
    palette.setColor(QPalette::WindowText, frame);
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Button, face);
    viewer.setPalette(palette);
    viewer.AddPage();
    // Each row names one pixel and its colour in both states. At (2, 30), for example, a selected
    // tab has a second white line where an unselected one already shows its face.
    const struct {
        const char* where;
        QPoint point;
        QColor selected, unselected;
    } rows[] = {
        {"frame at the left", {0, 30}, frame, frame},
        {"frame at the top", {25, 0}, frame, frame},
        {"frame at the right", {49, 30}, frame, frame},
        {"foot: open or framed", {25, 57}, face, frame},
        {"outer highlight at the left", {1, 30}, white, white},
        {"outer highlight at the top", {25, 1}, white, white},
        {"inner highlight at the left", {2, 30}, white, face},
        {"inner highlight at the top", {25, 2}, white, face},
        {"highlight down the open foot", {1, 58}, white, white},
        {"outer shadow", {48, 30}, shadow, shadow},
        {"inner shadow", {47, 30}, shadow, face},
        {"inner shadow down the open foot", {47, 57}, shadow, frame},
        {"highlight at the right of the foot", {48, 58}, white, white},
        {"bottom lines", {25, 58}, face, white},
        {"inside the tab", {5, 10}, face, face},
    };
    // Unselected has to come first: the page starts unselected, and nothing here takes a selection
    // back once SelectPage has made it.
    for (const bool selected : {false, true}) {
        if (selected) {
            viewer.SelectPage(0);
        }
        const QImage shot = viewer.grab().toImage();
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.where) + (selected ? " (selected)" : ""));
            // The names compare as red, green and blue in hex, without alpha, and are readable
            // when a check fails.
            EXPECT_EQ(shot.pixelColor(row.point).name(),
                      (selected ? row.selected : row.unselected).name());
        }
    }
}

TEST_F(ImageTabViewerTest, RemovingAPageOutsideTheStripSaysWhy) {
    UT_QtApplicationServices services("Quillmark");
    QString shown;
    // The answerer stands in for the user: it notes the text and returns Ok, so the test does not
    // wait at a modal box.
    services.SetMessageBoxAnswerer([&](QMessageBox& box) {
        shown = box.text();
        return QMessageBox::Ok;
    });
    UT_InstallApplicationServices(&services);
    viewer.AddPage();
    viewer.RemovePage(9);
    // `services` is a local installed by address, so it is taken out again before it goes out of
    // scope.
    UT_InstallApplicationServices(nullptr);
    EXPECT_EQ(shown, "Pagenumber outside range - NB send LBN_ERR");
    EXPECT_EQ(viewer.Model().PageCount(), 1);
}

} // namespace
