#include "bw/BrowserScrollView.h"

#include "BrowserFixture.h"

#include "bw/BrowserCommands.h"
#include "bw/BrowserFrame.h"
#include "bw/BrowserGridGeometry.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPaintView.h"

#include "UtilityTesting/FakeApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using browser_grid::ScrollAction;

// A grid of 4 columns and 2 rows of 100 x 100 pictures (cells of 112 x 128) over the squares.
class ThumbnailGridTest : public testing::Test {
protected:
    void SetUp() override {
        const int scrollBar = parent.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        grid = std::make_unique<BrowserScrollView>(
            1001, &parent, squares, nullptr,
            UT_IntRect{0, 0, 4 * 112 + scrollBar + 2, 2 * 128 + 10});
    }

    int32_t ShownAt(int position) const {
        BrowserPaintView* cell = grid->CellAt(position);
        return cell != nullptr ? cell->GetIndex() : -1;
    }

    QWidget parent;
    bw_test::Squares squares;
    std::unique_ptr<BrowserScrollView> grid;
};

TEST_F(ThumbnailGridTest, CellsFollowTheGridArithmetic) {
    const browser_grid::Geometry& geometry = grid->Geometry();
    EXPECT_EQ(geometry.Cell(), (browser_grid::Size{112, 128}));
    EXPECT_EQ(geometry.Columns(), 4);
    EXPECT_EQ(geometry.Rows(), 2);
    EXPECT_EQ(grid->LargestFirstRow(), 1);
    // Cell (row 1, column 2) is position 6, at (2 x 112 + 2, 128 + 2), two pixels smaller.
    ASSERT_NE(grid->CellAt(6), nullptr);
    EXPECT_EQ(grid->CellAt(6)->Widget()->geometry(), QRect(226, 130, 110, 126));
    EXPECT_EQ(ShownAt(6), 6);
    EXPECT_FALSE(grid->ScrollBar().isHidden());
}

// The moves of the browser keys from an item, with the first row that shows where they went.
TEST_F(ThumbnailGridTest, NavigationTable) {
    struct Case {
        GridMove move;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {GridMove::PageDown, 1, 9}, // 1 + 8 lies inside
        {GridMove::PageDown, 3, 9}, // 11 is past the end: the same column in the last row
        {GridMove::PageDown, 5, 7}, // 13: 10 + 1 - 4
        {GridMove::PageUp, 6, 2},   // -2: the same column in the first row
        {GridMove::PageUp, 4, 0},   {GridMove::PageUp, 0, 0},
        {GridMove::RowDown, 5, 9},  {GridMove::RowDown, 6, 6}, // 10 is no item: nothing happens
        {GridMove::RowUp, 2, 2},    {GridMove::RowUp, 9, 5},
        {GridMove::Next, 9, 9}, // next at the last item stays
        {GridMove::Next, 3, 4},     {GridMove::Previous, 0, 0},
        {GridMove::First, 7, 0},    {GridMove::Last, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "move " << static_cast<int>(c.move) << " from " << c.from);
        grid->GoToItem(c.from);
        grid->Navigate(c.move);
        EXPECT_EQ(squares.GetCurrent(), c.to);
        // The item is on screen, and its cell is the highlighted one.
        const int row = c.to / 4;
        EXPECT_GE(row, grid->FirstRow());
        EXPECT_LT(row, grid->FirstRow() + 2);
        const int position = c.to - 4 * grid->FirstRow();
        EXPECT_TRUE(grid->CellAt(position)->IsSelected());
    }
}

TEST_F(ThumbnailGridTest, ScrollBarTopAndBottom) {
    grid->Scroll(ScrollAction::Bottom);
    EXPECT_EQ(grid->FirstRow(), 1);
    EXPECT_EQ(ShownAt(0), 4);
    EXPECT_EQ(ShownAt(5), 9);
    EXPECT_EQ(ShownAt(6), -1); // past the last item: hidden
    EXPECT_TRUE(grid->CellAt(6)->Widget()->isHidden());
    grid->Scroll(ScrollAction::LineDown);
    EXPECT_EQ(grid->FirstRow(), 1);
    grid->Scroll(ScrollAction::Top);
    EXPECT_EQ(grid->FirstRow(), 0);
    EXPECT_EQ(ShownAt(6), 6);
    grid->Scroll(ScrollAction::Position, 7);
    EXPECT_EQ(grid->FirstRow(), 1);
}

// An empty view shows no cells and no scroll bar, and paging does nothing.
TEST_F(ThumbnailGridTest, EmptyViewShowsNothing) {
    squares.count = 0;
    squares.NotifyListeners(ThumbnailView::kContentsChanged);
    for (int position = 0; position < grid->Geometry().CellCount(); ++position) {
        EXPECT_EQ(ShownAt(position), -1);
    }
    EXPECT_TRUE(grid->ScrollBar().isHidden());
    grid->Navigate(GridMove::PageDown);
    EXPECT_EQ(squares.GetCurrent(), 0);
    int width = 0;
    int height = 0;
    // A view that wants its grid fitted to no items still keeps one cell.
    struct Fitted : bw_test::Squares {
        bool GetFittedCount(int32_t& count) override {
            count = 0;
            return true;
        }
    } fitted;
    fitted.count = 0;
    BrowserScrollView fittedGrid(1001, &parent, fitted, nullptr, UT_IntRect{0, 0, 300, 300});
    ASSERT_TRUE(fittedGrid.FitSize(301, 300, width, height));
    EXPECT_EQ(height, 128);
}

// A grid narrower than one cell shows none, and its moves and scrolling do nothing.
TEST_F(ThumbnailGridTest, GridNarrowerThanACellShowsNoCells) {
    grid->Move(0, 0, 60, 300);
    EXPECT_EQ(grid->Geometry().Columns(), 0);
    EXPECT_EQ(grid->Geometry().CellCount(), 0);
    EXPECT_EQ(grid->LargestFirstRow(), 0);
    grid->Navigate(GridMove::PageDown);
    grid->Scroll(ScrollAction::Bottom);
    EXPECT_EQ(grid->FirstRow(), 0);
    for (int position = 0; position < 8; ++position) {
        EXPECT_EQ(ShownAt(position), -1);
    }
}

// A grid with fewer items than cells shows them all from the first row, whatever was current.
TEST_F(ThumbnailGridTest, ContentsChangeKeepsTheCurrentItemInView) {
    grid->GoToItem(9);
    EXPECT_EQ(grid->FirstRow(), 1);
    squares.count = 30;
    squares.NotifyListeners(ThumbnailView::kContentsChanged);
    // Item 9 is in row 2, and more than a screen follows it.
    EXPECT_EQ(grid->FirstRow(), 2);
    squares.count = 5;
    squares.SetCurrent(4);
    squares.NotifyListeners(ThumbnailView::kContentsChanged);
    EXPECT_EQ(grid->FirstRow(), 0);
    EXPECT_TRUE(grid->ScrollBar().isHidden());
}

// Single mode: one cell fills the grid, one item a screen.
TEST_F(ThumbnailGridTest, SingleModeShowsOneItemAScreen) {
    squares.SetCurrent(3);
    squares.SetGridMode(false);
    EXPECT_EQ(grid->Geometry().Columns(), 1);
    EXPECT_EQ(grid->Geometry().Rows(), 1);
    EXPECT_EQ(grid->FirstRow(), 3);
    EXPECT_EQ(ShownAt(0), 3);
    grid->Navigate(GridMove::PageDown);
    EXPECT_EQ(ShownAt(0), 4);
}

// Where a picture goes in its cell: at its own size in grid mode (centred across the width both
// ways); scaled to fit the room above the caption, proportions kept, in single mode.
TEST(PicturePlacement, GridAndSingleMode) {
    struct Case {
        bool gridMode;
        browser_grid::Size cell;
        PictureSize picture;
        UT_IntRect expected;
    };
    const Case cases[] = {
        {false, {410, 326}, {200, 100}, {5, 55, 405, 255}},  // wide: the width fills
        {false, {410, 326}, {100, 200}, {130, 5, 280, 305}}, // tall: the height fills
        {false, {410, 326}, {400, 300}, {5, 5, 405, 305}},   // exactly the room
        {true, {110, 126}, {100, 100}, {5, 5, 105, 105}},
        {true, {110, 126}, {60, 40}, {25, 35, 85, 75}}, // the top comes from the width too
        {false, {410, 326}, {0, 100}, {0, 0, 0, 0}},    // no size: nothing to place
        {true, {110, 126}, {100, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gridMode ? "grid " : "single ") << c.picture.width
                                        << " x " << c.picture.height);
        EXPECT_EQ(browser_grid::PlacePicture(c.gridMode, c.cell, c.picture), c.expected);
    }
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)), Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A press makes the item current; the drag starts only once the pointer has gone more than
// 4 pixels from the press, in x or in y, and only once.
TEST_F(ThumbnailGridTest, DragStartsOnlyPastFourPixels) {
    squares.canDrag = true;
    QWidget& cell = *grid->CellAt(5)->Widget();
    SendMouse(cell, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    EXPECT_EQ(squares.GetCurrent(), 5);
    SendMouse(cell, QEvent::MouseMove, {24, 16}, Qt::LeftButton);
    SendMouse(cell, QEvent::MouseMove, {16, 24}, Qt::LeftButton);
    EXPECT_TRUE(squares.drags.empty()) << "a 4-pixel move is still a click";
    SendMouse(cell, QEvent::MouseMove, {22, 25}, Qt::LeftButton);
    EXPECT_EQ(squares.drags, std::vector<int32_t>{5});
    SendMouse(cell, QEvent::MouseMove, {40, 40}, Qt::LeftButton);
    SendMouse(cell, QEvent::MouseButtonRelease, {40, 40}, Qt::NoButton);
    EXPECT_EQ(squares.drags.size(), 1u);

    // A view that does not drag never starts one.
    squares.canDrag = false;
    SendMouse(cell, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    SendMouse(cell, QEvent::MouseMove, {60, 60}, Qt::LeftButton);
    EXPECT_EQ(squares.drags.size(), 1u);
}

// A double-click on a cell runs the frame's default action, once the event loop delivers it.
TEST(BrowserCellInFrame, DoubleClickRunsTheDefaultAction) {
    for (const bool hasApply : {true, false}) {
        SCOPED_TRACE(hasApply ? "with Apply" : "without Apply");
        bw_test::TestBrowser browser;
        browser.hasApply = hasApply;
        BrowserFrame frame(nullptr, browser);
        ASSERT_NE(frame.ItemView(), nullptr);
        BrowserPaintView* cell = frame.ItemView()->Grid()->CellAt(1);
        ASSERT_NE(cell, nullptr);
        SendMouse(*cell->Widget(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        SendMouse(*cell->Widget(), QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
        SendMouse(*cell->Widget(), QEvent::MouseButtonDblClick, {10, 10}, Qt::LeftButton);
        EXPECT_EQ(browser.apply + browser.ok, 0) << "posted, not run at once";
        QApplication::processEvents();
        EXPECT_EQ(browser.list.view.GetCurrent(), 1);
        EXPECT_EQ(browser.apply, hasApply ? 1 : 0);
        EXPECT_EQ(browser.ok, hasApply ? 0 : 1);
    }
}

// The frame's keys are those of the resources' table 263: pressed on the shown, active frame,
// each runs its command (the grid moves, the tabs turn, the default action, help, cancel).
TEST(BrowserFrameKeys, EachKeyOfTheTableRunsItsCommand) {
    FakeApplication application;
    bw_test::TestBrowser browser;
    BrowserFrame frame(nullptr, browser);
    QWidget* window = frame.Window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int item; // the current item after the key
        int tab;  // the current tab after the key
        int apply;
    };
    const Row rows[] = {
        {"End", Qt::Key_End, Qt::NoModifier, 9, 0, 0},
        {"Left", Qt::Key_Left, Qt::NoModifier, 8, 0, 0},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0, 0, 0},
        {"Right", Qt::Key_Right, Qt::NoModifier, 1, 0, 0},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1, 1, 0},
        {"Ctrl+PgDown", Qt::Key_PageDown, Qt::ControlModifier, 1, 2, 0},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 1, 0},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, 1, 0, 0},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1, 0, 1},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::keyClick(window, row.key, row.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(browser.list.view.GetCurrent(), row.item);
        EXPECT_EQ(browser.tabs.GetCurrent(), row.tab);
        EXPECT_EQ(browser.apply, row.apply);
    }
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_EQ(application.helpRequests.size(), 1u) << "F1 asks for help also for 0";
    EXPECT_EQ(application.helpRequests[0].context, 0u);
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(browser.cancel, 1);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
