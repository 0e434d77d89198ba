/*
 * Builds controls through the factory on a plain frame and checks the Qt widgets behind them. Each
 * Create call returns an owning control object whose Widget gives the real widget, and the tests
 * compare its geometry, text and state with what was asked for. Calls on the control, such as
 * MoveTo, SetText or Select, must then show in that widget. Painting is checked by grabbing a box
 * into an image and reading single pixels.
 */
#include "widgets/WU_ControlFactory.h"

#include "widgets/WU_QtPainterSurface.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The controls are locals of the test bodies and so are deleted before the frame that is their
// parent. The frame is never shown, which is why the tests ask isHidden, a control's own state,
// and not isVisible, which would be false for all.
class ControlFactoryTest : public testing::Test {
protected:
    ControlFactoryTest() { frame.resize(400, 300); }

    QWidget frame;
    WU_ControlFactory factory;
};

TEST_F(ControlFactoryTest, PushButtonsAreTwentyThreeHighAndSixtyWideByDefault) {
    // A width of 0 asks for the default of 60, while the 90 given below is kept; the height is 23
    // either way.
    const auto standard = factory.CreatePushButton("OK", 1, &frame, 10, 20, 0,
                                                   WU_StyleVisible | WU_StyleDefaultButton);
    const auto wide = factory.CreatePushButton("Apply", 2, &frame, 80, 20, 90, WU_StyleHidden);
    const auto* button = qobject_cast<QPushButton*>(standard->Widget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(10, 20, 60, 23));
    EXPECT_TRUE(button->isDefault());
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), "OK");
    EXPECT_EQ(wide->Widget()->geometry(), QRect(80, 20, 90, 23));
    EXPECT_TRUE(wide->Widget()->isHidden());
    EXPECT_EQ(wide->GetId(), 2u);

    // Moving to a point keeps the size.
    wide->MoveTo(10, 10);
    EXPECT_EQ(wide->Widget()->geometry(), QRect(10, 10, 90, 23));
}

TEST_F(ControlFactoryTest, RadioPairSplitsItsWidthBetweenTwoOptionsAndReportsClicks) {
    const auto pair =
        factory.CreateRadioPair("Order", "Ascending", "Descending", 42, &frame, 200, 5, 5);
    EXPECT_EQ(pair->Widget()->geometry(), QRect(5, 5, 200, 40));
    // Options at (4, 17)-(97, 32) and (104, 17)-(197, 32).
    EXPECT_EQ(pair->Option(1).geometry(), QRect(QPoint(4, 17), QPoint(96, 31)));
    EXPECT_EQ(pair->Option(2).geometry(), QRect(QPoint(104, 17), QPoint(196, 31)));
    EXPECT_EQ(pair->GetChoice(), 1);

    std::vector<uint32_t> notices;
    pair->SetNotifier([&](uint32_t wParam, WU_RadioPair&) { notices.push_back(wParam); });
    pair->Option(2).click();
    EXPECT_EQ(pair->GetChoice(), 2);
    EXPECT_EQ(notices, std::vector<uint32_t>{42});
    // Choosing from code changes the choice without a notice; only the click above reported the
    // pair's id 42.
    pair->Select(1);
    EXPECT_EQ(pair->GetChoice(), 1);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ControlFactoryTest, FramedLabelKeepsItsTextInsideTheFrame) {
    const auto label =
        factory.CreateFramedLabel("Size", "12 pages", 3, &frame, UT_IntRect{0, 0, 150, 80});
    EXPECT_EQ(label->Text().text(), "12 pages");
    label->Move(20, 30, 100, 60);
    // The text follows the frame's new size: 4 pixels go at the left, right and bottom and 15 at
    // the top, so 100 - 8 = 92 and 60 - 15 - 4 = 41.
    EXPECT_EQ(label->Text().geometry(), QRect(4, 15, 92, 41));
    EXPECT_EQ(label->Widget()->geometry(), QRect(20, 30, 100, 60));
}

TEST_F(ControlFactoryTest, LabelsStatusLabelsAndRadioButtons) {
    const auto centred = factory.CreateCentredLabel("Title", 4, &frame, UT_IntRect{0, 0, 80, 20});
    const auto left = factory.CreateLabel("Name", 5, &frame, UT_IntRect{0, 20, 80, 40});
    EXPECT_TRUE(qobject_cast<QLabel*>(centred->Widget())->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(qobject_cast<QLabel*>(left->Widget())->alignment() & Qt::AlignLeft);

    const auto status = factory.CreateStatusLabel("Ready", 6, &frame, 120, 0, 50, WU_StyleVisible);
    EXPECT_EQ(status->Widget()->geometry(), QRect(0, 50, 120, 18));
    EXPECT_EQ(qobject_cast<QLabel*>(status->Widget())->text(), "Ready");
    EXPECT_EQ(status->Widget()->toolTip(), "");
    // A text longer than the line keeps whole, is drawn cut with an ellipsis and shown in the
    // tip; once it fits again the tip goes.
    const std::string longText(200, 'w');
    status->SetText(longText);
    EXPECT_EQ(qobject_cast<QLabel*>(status->Widget())->text().toStdString(), longText);
    EXPECT_EQ(status->Widget()->toolTip().toStdString(), longText);
    status->SetText("Ready");
    EXPECT_EQ(status->Widget()->toolTip(), "");

    const auto radio = factory.CreateRadioButton("Bold", 7, &frame, UT_IntRect{0, 80, 60, 95});
    // A nonzero value counts as checked and reads back as 1, not as the 5 passed in.
    EXPECT_EQ(radio->SetCheck(5), 1);
    EXPECT_EQ(radio->GetCheck(), 1);
    radio->SetCheck(0);
    EXPECT_EQ(radio->GetCheck(), 0);
}

TEST_F(ControlFactoryTest, DeletingAControlDeletesItsWidget) {
    auto label = factory.CreateLabel("Gone", 8, &frame, UT_IntRect{0, 0, 10, 10});
    // QPointer turns null when its widget is destroyed. No event loop runs before the check, so
    // the control must delete the widget at once and not leave it for later.
    QPointer<QWidget> widget = label->Widget();
    label.reset();
    EXPECT_TRUE(widget.isNull());
    // A control without a widget must take calls quietly: SetText does nothing and ClientSizeFor
    // returns false.
    WU_Control empty;
    empty.SetText("nothing happens");
    UT_IntRect client;
    EXPECT_FALSE(empty.ClientSizeFor(UT_IntRect{0, 0, 10, 10}, client));
}

// Fills a red square and keeps the client rectangle it was given. Without a pen there is no
// outline, and the right and bottom edges are exclusive, so pixels 5 to 9 are red and 10 is not.
class RedCross : public WU_BoxPainter {
public:
    void Paint(WU_DrawingSurface& surface, const UT_IntRect& client) override {
        clientSeen = client;
        surface.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, UT_Colour{}});
        surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour(255, 0, 0, 255)});
        surface.Rectangle(WU_DeviceRect{5, 5, 10, 10});
    }
    UT_IntRect clientSeen;
};

TEST_F(ControlFactoryTest, PaintBoxDrawsThroughItsPainter) {
    // The box is given the painter's address and calls it while painting, so the painter is
    // declared first and outlives the box.
    RedCross painter;
    const auto box = factory.CreatePaintBox(9, &frame, &painter, UT_IntRect{10, 10, 40, 30});
    // grab paints the widget at once, even though it was never shown.
    const QImage image = box->Widget()->grab().toImage();
    EXPECT_EQ(painter.clientSeen, (UT_IntRect{0, 0, 30, 20}));
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image.pixel(9, 9) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_NE(image.pixel(10, 10) & 0xFFFFFFu, 0xFF0000u);
    UT_IntRect client;
    ASSERT_TRUE(box->ClientSizeFor(UT_IntRect{0, 0, 30, 20}, client));
    // The client size is 2 less each way, 30 - 2 and 20 - 2, although Paint above received the
    // full 30 x 20.
    EXPECT_EQ(client, (UT_IntRect{0, 0, 28, 18}));
}

} // namespace
