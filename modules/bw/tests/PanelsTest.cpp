#include "bw/BrowserListView.h"

#include "BrowserFixture.h"

#include "bw/BrowserControlFactory.h"
#include "bw/BrowserFrame3D.h"
#include "bw/BrowserPageCounter.h"
#include "bw/BrowserScrollView.h"
#include "bw/BrowserWaitCursor.h"

#include "widgets/WU_Controls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

std::string TextOf(WU_Control* control) {
    auto* label = control != nullptr ? qobject_cast<QLabel*>(control->Widget()) : nullptr;
    return label != nullptr ? label->text().toStdString() : std::string("<none>");
}

// The pane box reads its pane again on each event: the counter, and the button that moves on,
// enabled only with more than one entry.
TEST(PaneBox, CounterAndButtonFollowThePane) {
    QWidget parent;
    bw_test::Pane pane;
    BrowserPageCounter box(1005, &parent, pane, BrowserControlFactory::Shared(),
                           UT_IntRect{8, 249, 512, 314});
    EXPECT_EQ(TextOf(box.Instructions()), "Choose a square for the frame.");
    EXPECT_EQ(TextOf(box.Counter()), "1 of 3");
    auto* button = qobject_cast<QPushButton*>(box.Button()->Widget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), "Edit Next>");
    EXPECT_EQ(button->geometry(), QRect(504 - 10 - 70, 15, 70, 23));
    EXPECT_EQ(box.Content()->Widget()->geometry(), QRect(504 - 80 - 49, 13, 34, 44));
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(TextOf(box.Counter()), "2 of 3");

    pane.count = 1;
    pane.NotifyListeners(0);
    EXPECT_FALSE(button->isEnabled());
}

TEST(PaneBox, SimplePaneShowsOnlyItsText) {
    struct Simple : bw_test::Pane {
        bool IsSimple() override { return true; }
    } pane;
    QWidget parent;
    BrowserPageCounter box(1005, &parent, pane, BrowserControlFactory::Shared(),
                           UT_IntRect{0, 0, 504, 65});
    EXPECT_EQ(box.Button(), nullptr);
    EXPECT_EQ(box.Counter(), nullptr);
    EXPECT_EQ(box.Instructions()->Widget()->geometry(), QRect(12, 15, 480, 45));
}

class ItemPanelTest : public testing::Test {
protected:
    std::unique_ptr<BrowserListView> MakePanel() {
        // As a browser connects its parts: the list hears its view.
        list.SetSelectionSource(nullptr);
        auto panel = std::make_unique<BrowserListView>(
            1004, &parent, list, BrowserControlFactory::Shared(), UT_IntRect{2, 30, 502, 330});
        panel->CreateChildren();
        return panel;
    }

    QWidget parent;
    bw_test::SquareList list;
};

// The side panel: the grid beside it, the count, the current item's description, and the "Size"
// choice between the grid of small pictures and one large one.
TEST_F(ItemPanelTest, SidePanelShowsCountDescriptionAndSize) {
    auto panel = MakePanel();
    ASSERT_NE(panel->Grid(), nullptr);
    EXPECT_EQ(panel->Grid()->Widget()->geometry(), QRect(6, 5, 360, 291));
    EXPECT_EQ(panel->SizePair()->Widget()->pos(), QPoint(372, 7));
    EXPECT_EQ(panel->ViewPair(), nullptr);
    EXPECT_EQ(TextOf(panel->CountField()), "10 Squares");
    EXPECT_EQ(panel->Description()->Text().text().toStdString(), "Square number 0");

    panel->Grid()->GoToItem(3);
    EXPECT_EQ(panel->Description()->Text().text().toStdString(), "Square number 3");

    panel->SizePair()->Option(2).click();
    EXPECT_FALSE(list.view.IsGridMode());
    EXPECT_EQ(panel->Grid()->Geometry().Columns(), 1);
    panel->SizePair()->Option(1).click();
    EXPECT_TRUE(list.view.IsGridMode());
}

// A list with two views adds the "View" choice above "Size"; choosing the second view switches
// the list's thumbnail view to it and back.
TEST_F(ItemPanelTest, ViewChoiceForAListWithTwoViews) {
    struct TwoViews : bw_test::SquareList {
        bool HasTwoViews() override { return true; }
        bool GetFirstViewName(std::string& out) override {
            out = "All";
            return true;
        }
        bool GetSecondViewName(std::string& out) override {
            out = "Used";
            return true;
        }
    } twoViews;
    twoViews.SetSelectionSource(nullptr);
    BrowserListView panel(1004, &parent, twoViews, BrowserControlFactory::Shared(),
                          UT_IntRect{2, 30, 502, 330});
    panel.CreateChildren();
    ASSERT_NE(panel.ViewPair(), nullptr);
    EXPECT_EQ(panel.ViewPair()->Widget()->pos(), QPoint(372, 5));
    EXPECT_EQ(panel.SizePair()->Widget()->pos(), QPoint(372, 47));
    EXPECT_EQ(panel.Description()->Widget()->geometry().top(), 89);
    EXPECT_EQ(panel.ViewPair()->Option(2).text().toStdString(), "Used");
    panel.ViewPair()->Option(2).click();
    EXPECT_TRUE(twoViews.view.IsSecondView());
    panel.ViewPair()->Option(1).click();
    EXPECT_FALSE(twoViews.view.IsSecondView());
}

TEST_F(ItemPanelTest, WithoutSidePanelTheGridTakesTheWidth) {
    list.sidePanel = false;
    auto panel = MakePanel();
    EXPECT_EQ(panel->SizePair(), nullptr);
    EXPECT_EQ(panel->CountField(), nullptr);
    EXPECT_EQ(panel->Grid()->Widget()->geometry(), QRect(6, 5, 488, 290));
}

// The edges of a raised frame: the highlight on the left and top edges up to and including the
// top-right corner, the shadow on the right edge below it and along the bottom.
TEST(Frame3D, RaisedAndSunkenEdges) {
    QPalette palette;
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, Qt::black);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    {
        QPainter painter(&picture);
        browser_3d::DrawRaisedFrame(painter, UT_IntRect{0, 0, 9, 9}, palette);
        browser_3d::DrawSunkenFrame(painter, UT_IntRect{3, 3, 6, 6}, palette);
    }
    struct Pixel {
        int x;
        int y;
        QColor colour;
    };
    for (const Pixel& p : {Pixel{0, 0, Qt::white}, Pixel{9, 0, Qt::white}, Pixel{0, 8, Qt::white},
                           Pixel{9, 1, Qt::black}, Pixel{0, 9, Qt::black}, Pixel{9, 9, Qt::black},
                           Pixel{5, 5, Qt::gray}, Pixel{3, 3, Qt::black}, Pixel{6, 3, Qt::black},
                           Pixel{6, 4, Qt::white}, Pixel{3, 6, Qt::white}, Pixel{1, 1, Qt::gray}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(picture.pixelColor(p.x, p.y), p.colour);
    }
}

// The wait cursor shows while the object lives, Restore puts back what was there, and Show
// brings it back once; the program's cursor stack ends as it began.
TEST(WaitCursor, ShowsAndRestoresOnce) {
    const auto shape = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
    };
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BrowserWaitCursor wait;
        EXPECT_EQ(shape(), Qt::WaitCursor);
        wait.Restore();
        wait.Restore();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        wait.Show();
        wait.Show();
        EXPECT_EQ(shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
