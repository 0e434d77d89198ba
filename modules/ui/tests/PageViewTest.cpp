// The page view's drawing: outlines over the off-screen image in tool mode 0, and in the
// render modes the render tasks a paint queues (the quarter rule, low memory, the status codes)
// and the hints that keep a complete image.

#include "ui/UI_BoxGeometryUndoCommand.h"
#include "ui/UI_BoxMaker.h"
#include "ui/UI_FrameBox.h"
#include "ui/UI_Guide.h"
#include "ui/UI_MainFramePreferences.h"
#include "ui/UI_PageView.h"
#include "ui/UI_SnapTracker.h"

#include "FakeViewDocument.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "GraphicSupport/RealRect.h"
#include "Shape/Shape.h"
#include "Style/StyleRegistration.h"
#include "Utility/UT_BackgroundTask.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/DeviceMetrics.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <deque>

#include <gtest/gtest.h>

namespace {

// A render task that records the rectangle it was given and answers a set status.
struct TaskLog {
    // The factory in MakeView fills this list as it makes a task, before the task runs. The sizes
    // compared in the tests therefore count tasks made, in the order in which the view asked for
    // them.
    std::vector<UT_IntRect> rects;
    std::vector<bool> invalidateWhenDone;
    // Read when a task runs, not when it is made, so a test may set it after MakeView and still
    // decide how the next render ends.
    UT_TypedError status = UT_TypedError::Ok();
};

// The task draws nothing and keeps a reference to the log, so the log has to outlive it. The
// fixture's log_ does so for the tasks that a test runs.
class RecordingTask : public UT_BackgroundTask {
public:
    explicit RecordingTask(TaskLog& log) : log_(log) {}
    UT_TypedError Run() override { return log_.status; }

private:
    TaskLog& log_;
};

// The 96 matches the dots per inch MakeView gives the view at zoom 100, and 25.4 is the
// millimetres in an inch. Ten millimetres come to about 37.8 pixels. If the metrics in MakeView
// change, this has to change with them.
constexpr double kPixelsPerMm = 96.0 / 25.4;

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The kinds are registered before a test makes an item, a shape or a style. TearDown
        // empties the registry again, so this runs for each test.
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        application_.LoadBuiltInStrings();
        // The drawing tests run in authoring mode. PageViewEditingTest switches it off again after
        // this SetUp, and its frames are then editable through the stories that AddFrame marks as
        // changeable.
        document_.authoring = true;
    }
    void TearDown() override {
        // The undo history, the editing preferences and the registry are not members of the
        // fixture and would carry over into the next test. Google Test calls TearDown before it
        // destroys the fixture, so the undo commands are dropped while the document and the boxes
        // of view_ still exist.
        UT_ResetUndoHistoryForTesting();
        UI_ResetEditingPreferencesForTesting();
        ObjectRegistry::ResetAllForTest();
    }

    // Builds a shown view in a fixed order: metrics, zoom, tool mode and page come first, then the
    // task factory, then size and show. The view works on the fixture's document_ and queue_, so
    // it must not outlive the fixture. It comes back without boxes; tests add them with AddFrame
    // or through Boxes().
    std::unique_ptr<UI_PageView> MakeView(int width, int height, int toolMode) {
        auto view = std::make_unique<UI_PageView>(0, document_, queue_);
        view->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view->SetZoomPercent(100);
        view->SetToolMode(toolMode);
        view->SetPage(
            true, [] { return nullptr; }, nullptr);
        // Stands in for the real render tasks: it notes the target's rectangle and the flag, then
        // hands out a task that just answers log_.status. The lambda captures the fixture, so the
        // logs of several views made in one test run together unless the test clears them.
        view->SetTaskFactory([this](UI_PageView&, const RasterTarget& target, bool whenDone) {
            log_.rects.push_back(target.GetImageRect());
            log_.invalidateWhenDone.push_back(whenDone);
            return std::make_unique<RecordingTask>(log_);
        });
        view->resize(width, height);
        view->show();
        // Hint 17 makes the view build its image for the tool mode set above.
        // ToolModeChangeRebuildsTheImageAndAViewWithoutPageIsPlain sends it again after changing
        // the mode for the same reason.
        view->OnUpdate(17, nullptr);
        return view;
    }

    // A frame of the page joined to a story the user may change, so the view counts it as
    // editable also outside authoring mode.
    void AddFrame(std::unique_ptr<PageItemInterface> made, const RectangleShape& shape,
                  UI_PageView& view) {
        PageItemInterface* item = made.release();
        // A failing ASSERT_ leaves just this helper, not the test that called it. These macros
        // also need a function returning void, which is why the new box is reached through
        // view.Boxes() and not returned.
        ASSERT_TRUE(item->AdoptShape(std::make_unique<RectangleShape>(shape)));
        ASSERT_TRUE(page_.AddItem(*item).IsOk());
        std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(*item);
        // JoinFlow is called on UI_FrameBox, so this helper serves frames. A plain shape has no
        // story to join, and the first test puts its shape box into the view by hand.
        auto* frame = dynamic_cast<UI_FrameBox*>(box.get());
        ASSERT_NE(frame, nullptr);
        // The number is the count of boxes before this one is added, so the first frame joins
        // Story0 and the second Story1. Once a box has been removed the number comes round again,
        // as in the rubber-band test, where both frames made by the band join Story1.
        const std::string name = "Story" + std::to_string(view.Boxes().size());
        ASSERT_TRUE(frame->JoinFlow(name));
        // stories_ keeps the entry alive for the rest of the test, because the flow is handed just
        // a raw pointer to it.
        stories_.push_back(CreateArticleFlowEntry(name));
        page_.FindFlow(name)->SetArticleFlow(stories_.back().get());
        document_.SetUserChangeable(*stories_.back(), true);
        view.Boxes().push_back(std::move(box));
    }

    // Paints the view as a render would see it and runs the render it posted.
    QImage PaintAndRender(UI_PageView& view) {
        // The image is grabbed before the posted render runs, so it shows the paint and not what
        // that render produces. Running the render by hand here spares the tests an event loop and
        // fixes the moment at which tasks appear in the log.
        QImage image = view.grab().toImage();
        view.RunPostedRender();
        return image;
    }

    FakeApplication application_;
    FakeViewDocument document_;
    UT_JobQueue queue_;
    TaskLog log_;
    PageFrame page_;
    std::vector<std::unique_ptr<ArticleFlowEntry>> stories_;
    std::vector<std::unique_ptr<ShapeItem>> shapes_;
};

// The bounding box of the pixels near one colour (each channel within 64, as line ends blend
// with the window colour); empty when there are none.
QRect PixelsOf(const QImage& image, QRgb colour) {
    // A default QRect is null, and uniting a null rectangle with another gives the other. The
    // first match therefore sets the box without pulling in the point 0,0, and with no match the
    // result stays empty.
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // For blue, 0,0,255, a pixel of 63,63,192 still counts, while 64 in red or green does
            // not.
            if (std::abs(qRed(pixel) - qRed(colour)) < 64 &&
                std::abs(qGreen(pixel) - qGreen(colour)) < 64 &&
                std::abs(qBlue(pixel) - qBlue(colour)) < 64) {
                found = found.united(QRect(x, y, 1, 1));
            }
        }
    }
    return found;
}

TEST_F(PageViewTest, ToolModeZeroDrawsEachKindsOutlineInItsColourWhereTheMappingPutsIt) {
    const int height = 300;
    std::unique_ptr<UI_PageView> view = MakeView(300, height, 0);
    AddFrame(CreateTextFrameItem(), RectangleShape(10000.0, 10000.0, 40000.0, 20000.0), *view);
    AddFrame(CreateImageFrameItem(), RectangleShape(20000.0, 40000.0, 30000.0, 20000.0), *view);
    shapes_.push_back(std::make_unique<ShapeItem>(
        std::make_unique<RectangleShape>(5000.0, 5000.0, 10000.0, 3000.0)));
    // The shape item stays in shapes_, since the box is made from a reference to it. The shapes
    // here are in thousandths of a millimetre: 5000 is the 5 passed to expected() below.
    view->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*shapes_.back()));

    const QImage image = PaintAndRender(*view);
    EXPECT_TRUE(log_.rects.empty()) << "tool mode 0 renders nothing";
    // Millimetres to pixels, y measured up from the bottom of the view; shapes are given by
    // their corner, width and height.
    const auto expected = [&](double left, double bottom, double across, double up) {
        const double right = left + across;
        const double top = bottom + up;
        // Worked for the text frame: left 10 mm is 37.8, cut to 37; right 50 mm is 188.98, cut to
        // 188; top 30 mm is 113.4, giving 300 - 113 = 187; bottom 10 mm gives 300 - 37 = 263. A
        // QRect built from two points includes both, so right() and bottom() answer these same
        // numbers.
        return QRect(QPoint(static_cast<int>(left * kPixelsPerMm),
                            height - static_cast<int>(top * kPixelsPerMm)),
                     QPoint(static_cast<int>(right * kPixelsPerMm),
                            height - static_cast<int>(bottom * kPixelsPerMm)));
    };
    const struct {
        QRgb colour;
        QRect where;
    } cases[] = {
        {qRgb(0, 0, 255), expected(10, 10, 40, 20)},
        {qRgb(255, 0, 0), expected(20, 40, 30, 20)},
        {qRgb(0, 255, 0), expected(5, 5, 10, 3)},
    };
    for (const auto& c : cases) {
        const QRect found = PixelsOf(image, c.colour);
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        ASSERT_FALSE(found.isEmpty());
        EXPECT_NEAR(found.left(), c.where.left(), 1);
        EXPECT_NEAR(found.right(), c.where.right(), 1);
        EXPECT_NEAR(found.top(), c.where.top(), 1);
        EXPECT_NEAR(found.bottom(), c.where.bottom(), 1);
    }
    // Between the corner marks of the text frame the window colour shows.
    const QRect text = cases[0].where;
    // The mask drops the alpha byte, so the comparison rests on the colour alone.
    EXPECT_NE(image.pixel(text.center().x(), text.top()) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
}

TEST_F(PageViewTest, ASmallUpdateGetsATaskOfItsOwnBelowAQuarterOfThePendingArea) {
    struct Case {
        UT_IntRect clip;
        bool lowMemory;
        size_t tasks;
    };
    // Pending 40 x 40 = 1600; a quarter is 400.
    const Case cases[] = {
        {{0, 0, 20, 20}, false, 1},   // exactly a quarter
        {{0, 0, 21, 19}, false, 2},   // one pixel less
        {{0, 0, 21, 19}, true, 1},    // not in low memory
        {{50, 50, 60, 60}, false, 1}, // outside the pending area
    };
    for (const Case& c : cases) {
        document_.lowMemory = c.lowMemory;
        std::unique_ptr<UI_PageView> view = MakeView(100, 100, 1);
        // MakeView leaves the whole view waiting to be rendered. Rendering the full 100 x 100
        // first empties the pending area, which the next line checks, so that the 40 x 40
        // invalidated below is all that the quarter is measured against.
        ASSERT_TRUE(view->QueueRender(UT_IntRect{0, 0, 100, 100}).IsOk());
        ASSERT_EQ(view->Target().GetImageRect(), UT_IntRect{});
        log_.rects.clear();
        view->Invalidate(UT_IntRect{0, 0, 40, 40});
        EXPECT_TRUE(view->QueueRender(c.clip).IsOk());
        ASSERT_EQ(log_.rects.size(), c.tasks) << c.clip.right << "x" << c.clip.bottom;
        // The whole pending rectangle comes last, even when the clip covered a part of it or lay
        // outside. With two tasks the small clip comes first: 21 x 19 is 399, one below 400, so it
        // is rendered ahead of the 40 x 40.
        EXPECT_EQ(log_.rects.back(), (UT_IntRect{0, 0, 40, 40}));
        if (c.tasks == 2) {
            EXPECT_EQ(log_.rects.front(), c.clip);
        }
        EXPECT_EQ(view->Target().GetImageRect(), UT_IntRect{}) << "rendered: nothing pending";
    }
}

TEST_F(PageViewTest, RenderStatusDecidesWhetherTheViewTriesAgain) {
    struct Case {
        UT_TypedError status;
        bool marked;
        bool pendingKept;
    };
    const Case cases[] = {
        {UT_UtilityError(UT_UtilityError::Busy), true, true},
        {UT_UtilityError(UT_UtilityError::RenderFailed), true, true},
        {UT_UtilityError(UT_UtilityError::NotRun), false, false},
        {UT_UtilityError(UT_UtilityError::BadData), false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<UI_PageView> view = MakeView(50, 50, 2);
        // Set before the paint, so the render that the paint posts ends with this status.
        log_.status = c.status;
        (void)view->grab();
        ASSERT_TRUE(view->RenderPosted()) << "the paint posts its render, never runs it";
        EXPECT_TRUE(log_.rects.empty());
        view->RunPostedRender();
        EXPECT_EQ(log_.rects.size(), 1u);
        EXPECT_EQ(view->IsMarked(), c.marked);
        // A target rectangle that is not empty means the area still waits to be rendered. Busy and
        // RenderFailed keep it and mark the view; NotRun and BadData drop it, so the view does not
        // try again.
        EXPECT_EQ(view->Target().GetImageRect() != UT_IntRect{}, c.pendingKept);
        log_.rects.clear();
    }
}

TEST_F(PageViewTest, SelectionHintAfterACompletePaintOnlyRedrawsTheOverlays) {
    std::unique_ptr<UI_PageView> view = MakeView(80, 80, 1);
    (void)PaintAndRender(*view);
    ASSERT_EQ(log_.rects.size(), 1u);
    (void)view->grab();
    // The second paint, after the render has run, puts the overlays over the finished image. The
    // hint 4 below is tested from this state.
    ASSERT_TRUE(view->OverlaysDrawn());

    view->OnUpdate(4, nullptr);
    (void)PaintAndRender(*view);
    EXPECT_EQ(log_.rects.size(), 1u) << "hint 4 renders nothing";

    // While the view is marked, the same hint keeps the mark; hint 5 marks it.
    view->OnUpdate(5, nullptr);
    // Hint 4 must not clear the mark set by hint 5, or the render that hint 5 asked for would be
    // lost. The second entry in the log shows that it still takes place.
    view->OnUpdate(4, nullptr);
    EXPECT_TRUE(view->IsMarked());
    (void)PaintAndRender(*view);
    EXPECT_EQ(log_.rects.size(), 2u);
}

TEST_F(PageViewTest, ToolModeChangeRebuildsTheImageAndAViewWithoutPageIsPlain) {
    std::unique_ptr<UI_PageView> view = MakeView(60, 60, 0);
    ASSERT_FALSE(view->Offscreen().isNull());
    view->SetToolMode(1);
    view->OnUpdate(17, nullptr);
    // Tool mode 0 draws into the off-screen image, while the render modes use the cache, so the
    // rebuild gives up the one and creates the other.
    EXPECT_TRUE(view->Offscreen().isNull());
    ASSERT_NE(view->Cache(), nullptr);

    view->SetPage(false, nullptr, nullptr);
    EXPECT_FALSE(view->isEnabled());
    const QImage image = PaintAndRender(*view);
    EXPECT_FALSE(view->RenderPosted());
    EXPECT_TRUE(log_.rects.empty());
    // The palette is read after SetPage has disabled the view, because a disabled widget answers
    // its disabled colours.
    EXPECT_EQ(image.pixel(30, 30), view->palette().color(QPalette::Button).rgb());
}

TEST(RoundToGrid, PositiveValuesKeepTheirRuleAndNegativeOnesGoToTheNearerLine) {
    const struct {
        int32_t grid;
        int32_t value;
        int32_t rounded;
    } cases[] = {
        {10, 14, 10},  {10, 15, 20},  {5, 12, 15},    {0, 7, 7},
        {-3, 7, 7},    {10, -7, -10}, // toward zero would give 0, seven units away
        {10, -3, 0},   {10, -5, 0},   {10, -15, -10}, {5, -13, -15},
        {5, -12, -10}, {10, 0, 0},    {10, -20, -20},
    };
    // A grid of zero or less leaves the value as it is. For positive values the table fits going
    // up once the remainder reaches half the grid in whole numbers: 12 on grid 5 leaves 2, and 5 /
    // 2 is 2, so it becomes 15 although 10 is nearer. Negative values go to the nearer line, and a
    // tie goes up: -5 gives 0 and -15 gives -10.
    for (const auto& c : cases) {
        EXPECT_EQ(UI_RoundToGrid(c.grid, c.value), c.rounded) << c.grid << " " << c.value;
    }
}

// Mouse and keys as the user gives them, sent to the view's viewport.
class PageViewEditingTest : public PageViewTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because MakeView and AddFrame need the registered kinds.
        // Authoring is then switched off before the view is made.
        PageViewTest::SetUp();
        document_.authoring = false;
        view_ = MakeView(400, 300, 0);
        AddFrame(CreateTextFrameItem(), RectangleShape(10000.0, 10000.0, 40000.0, 20000.0), *view_);
        // Borrowed from the view's list. The list holds unique pointers, so this address stays
        // good when more boxes are added, until the box itself is removed.
        box_ = view_->Boxes().front().get();
    }

    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        // Qt wants the buttons held after the event: none on a release, the pressed one on a press
        // or a move. The button that caused the event is likewise none for a move. sendEvent
        // delivers at once, so a test can check the result on its next line.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(point), view_->viewport()->mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // The pointer goes through the midpoint, so the view sees two moves. Without the release the
    // drag stays open, which the Escape tests need.
    void Drag(QPoint from, QPoint to, bool release = true) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, (from + to) / 2);
        Mouse(QEvent::MouseMove, to);
        if (release) {
            Mouse(QEvent::MouseButtonRelease, to);
        }
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view_.get(), &event);
    }
    // A device point inside the text frame (10 to 50 mm across, 10 to 30 mm up).
    QPoint InsideBox() const {
        // The middle of the frame made in SetUp, 30 mm across and 20 mm up, which comes to the
        // point 113,225 in a view 300 pixels high.
        return QPoint(static_cast<int>(30 * kPixelsPerMm),
                      300 - static_cast<int>(20 * kPixelsPerMm));
    }
    RealRect Bounds() { return box_->ReadBounds().Rect(); }

    std::unique_ptr<UI_PageView> view_;
    UI_PageItemBox* box_ = nullptr;
};

TEST_F(PageViewEditingTest, AClickSelectsTheBoxAndTellsTheViews) {
    Mouse(QEvent::MouseButtonPress, InsideBox());
    Mouse(QEvent::MouseButtonRelease, InsideBox());
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    ASSERT_FALSE(document_.hints.empty());
    EXPECT_EQ(document_.hints.back(), (std::pair<int32_t, UI_PageItemBox*>{4, box_}));

    // A click on nothing clears the selection.
    Mouse(QEvent::MouseButtonPress, QPoint(390, 10));
    EXPECT_EQ(view_->GetSelectedBox(), nullptr);
}

TEST_F(PageViewEditingTest, ADragMovesTheBoxOnTheGridAndItsUndoPutsItBack) {
    // A second view, which has the focus, does not keep the undo from its box.
    std::unique_ptr<UI_PageView> other = MakeView(100, 100, 0);
    // The tests set view mode 6 before they drag or nudge a box.
    view_->SetViewMode(6);
    const RealRect before = Bounds();
    const QPoint from = InsideBox();
    Drag(from, from + QPoint(40, -20));
    // 40 pixels right and 20 up: 10.58 and 5.29 mm, the edges rounded to the 1 mm grid.
    const RealRect after = Bounds();
    // The left edge goes from 10 to 20.58 mm and is rounded to 21, the right edge from 50 to 60.58
    // and to 61, the bottom from 10 to 15.29 and to 15. The width stays 40 mm.
    EXPECT_NEAR(after.min.x, 21000.0, 1.0);
    EXPECT_NEAR(after.max.x, 61000.0, 1.0);
    EXPECT_NEAR(after.min.y, 15000.0, 1.0);
    EXPECT_EQ(view_->GetViewMode(), 0) << "view mode 6 is one move long outside authoring";
    EXPECT_GT(document_.modified, 0);

    ASSERT_EQ(GetUndoStack().Count(), 1);
    EXPECT_EQ(GetUndoStack().Top()->GetName(), FormatResourceString(8022).value_or(""));
    other->setFocus();
    UndoLastCommand();
    const RealRect undone = Bounds();
    EXPECT_NEAR(undone.min.x, before.min.x, 1.0);
    EXPECT_NEAR(undone.max.y, before.max.y, 1.0);
    EXPECT_NEAR(undone.max.x, before.max.x, 1.0);
    EXPECT_NEAR(undone.min.y, before.min.y, 1.0);
    EXPECT_EQ(GetRedoStack().Count(), 1) << "the undo records the redo";
}

TEST_F(PageViewEditingTest, APressWithinFourPixelsOnlySelects) {
    view_->SetViewMode(6);
    // The press still uses up view mode 6, which is back at 0 at the end, though no bounds change
    // and no undo is recorded.
    const RealRect before = Bounds();
    Drag(InsideBox(), InsideBox() + QPoint(2, -2));
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    EXPECT_DOUBLE_EQ(Bounds().min.x, before.min.x);
    EXPECT_DOUBLE_EQ(Bounds().min.y, before.min.y);
    EXPECT_TRUE(GetUndoStack().IsEmpty());
    EXPECT_EQ(view_->GetViewMode(), 0);
}

TEST_F(PageViewEditingTest, EscapeCancelsAMoveOrResizeLeavingNeitherChangeNorUndo) {
    // Off the view's units, so a restore through them would show.
    ASSERT_TRUE(box_->SetBounds(RectangleShape(10033.0, 10047.0, 40000.0, 20000.0)));
    const RealRect before = Bounds();
    const QPoint bottomRight(static_cast<int>(50.033 * kPixelsPerMm),
                             300 - static_cast<int>(10.047 * kPixelsPerMm));
    const struct {
        const char* what;
        QPoint from;
        bool preselect;
    } cases[] = {{"move", InsideBox(), false}, {"resize", bottomRight, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view_->SetViewMode(6);
        if (c.preselect) {
            view_->SelectBox(box_, false);
        }
        Drag(c.from, c.from + QPoint(60, 30), false);
        ASSERT_TRUE(view_->IsTracking());
        // Without this check the comparisons after Escape would also pass for a drag that did
        // nothing. The right edge is compared because both the move and the resize at the bottom
        // right corner shift it.
        ASSERT_NE(Bounds().max.x, before.max.x) << "the box follows the pointer";
        Key(Qt::Key_Escape);
        EXPECT_FALSE(view_->IsTracking());
        // Compared exactly, not within a unit: the bounds have to come back as they were saved.
        // Taken through tenths of a millimetre, 10033 would return as 10000.
        EXPECT_DOUBLE_EQ(Bounds().min.x, before.min.x);
        EXPECT_DOUBLE_EQ(Bounds().min.y, before.min.y);
        EXPECT_DOUBLE_EQ(Bounds().max.x, before.max.x);
        EXPECT_DOUBLE_EQ(Bounds().max.y, before.max.y);
        EXPECT_TRUE(GetUndoStack().IsEmpty());
        // The release that follows changes nothing more.
        Mouse(QEvent::MouseButtonRelease, c.from + QPoint(60, 30));
        EXPECT_DOUBLE_EQ(Bounds().min.x, before.min.x);
    }
}

TEST_F(PageViewEditingTest, ACancelledRubberBandDeletesTheFrameItMade) {
    std::vector<UI_PageItemBox*> removed;
    // The view calls this while the band is still being drawn, as the second box exists before any
    // release. The frame starts at 1 x 1 mm and takes its size from the band.
    view_->SetFrameMaker([this](int mode) -> UI_PageItemBox* {
        EXPECT_EQ(mode, 1);
        AddFrame(CreateTextFrameItem(), RectangleShape(0.0, 0.0, 1000.0, 1000.0), *view_);
        return view_->Boxes().back().get();
    });
    view_->SetBoxRemover([&](UI_PageItemBox* box) {
        removed.push_back(box);
        // Erasing the unique pointer deletes the box. The pointer kept in removed is afterwards
        // compared as an address and not followed.
        std::erase_if(view_->Boxes(), [box](const auto& held) { return held.get() == box; });
    });
    view_->SetViewMode(1);
    Drag(QPoint(200, 200), QPoint(260, 150), false);
    ASSERT_EQ(view_->Boxes().size(), 2u);
    UI_PageItemBox* made = view_->Boxes().back().get();
    Key(Qt::Key_Escape);
    EXPECT_EQ(removed, std::vector<UI_PageItemBox*>{made});
    EXPECT_EQ(view_->Boxes().size(), 1u);
    EXPECT_EQ(view_->GetSelectedBox(), nullptr);

    // Released, the band makes the frame of its rectangle and selects it.
    view_->SetViewMode(1);
    Drag(QPoint(200, 200), QPoint(260, 150));
    ASSERT_EQ(view_->Boxes().size(), 2u);
    made = view_->Boxes().back().get();
    EXPECT_EQ(view_->GetSelectedBox(), made);
    // The band is 60 pixels wide, which is 15.9 mm or 16 on the 1 mm grid; the tolerance leaves
    // room for one grid step.
    EXPECT_NEAR(made->ReadBounds().Rect().max.x - made->ReadBounds().Rect().min.x, 16000.0, 1000.0);
    EXPECT_TRUE(made->GetSecondItemFlag());
    EXPECT_EQ(view_->GetViewMode(), 0);
}

TEST_F(PageViewEditingTest, ShiftArrowsMoveByATenthOfTheCursorDistance) {
    view_->SetViewMode(6);
    view_->SelectBox(box_, false);
    const RealRect before = Bounds();
    // 1 mm is 10 tenths of a millimetre; with Shift one tenth.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_NEAR(Bounds().min.x - before.min.x, 100.0, 1.0);
    EXPECT_NEAR(Bounds().min.y - before.min.y, 100.0, 1.0);
    Key(Qt::Key_Left);
    // Without Shift the step is the full 1 mm: 100 to the right, then 1000 to the left, leaves
    // -900.
    EXPECT_NEAR(Bounds().min.x - before.min.x, -900.0, 1.0);
    EXPECT_TRUE(GetUndoStack().IsEmpty()) << "keys record no undo";
}

TEST_F(PageViewEditingTest, TabWrapsFromTheLastBoxToTheFirst) {
    AddFrame(CreateImageFrameItem(), RectangleShape(60000.0, 10000.0, 10000.0, 10000.0), *view_);
    UI_PageItemBox* second = view_->Boxes().back().get();
    // With nothing selected, Tab starts at the first box; after that it follows the order of
    // Boxes().
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), second);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
}

TEST(SnapTracker, ShiftLocksAMoveToTheDirectionOfItsFirstStep) {
    UI_MappingContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
    context.SetMapMode(UI_MapModeText);
    UI_SnapTracker tracker(context);
    tracker.SetRect(UT_IntRect{10, 10, 50, 30});
    tracker.Begin(UI_HitMiddle, UT_IntPoint{20, 20}, true);
    // First 6 pixels down and 2 right: vertical; later sideways motion leaves x alone.
    EXPECT_TRUE(tracker.Move(UT_IntPoint{22, 26}));
    EXPECT_EQ(tracker.Rect(), (UT_IntRect{10, 16, 50, 36}));
    // The offset is measured from the press at 20,20 and not added to the last step: 10 pixels
    // down turns the top from 10 into 20. The 40 pixels sideways are now the larger part, yet the
    // lock stays vertical.
    tracker.Move(UT_IntPoint{60, 30});
    EXPECT_EQ(tracker.Rect(), (UT_IntRect{10, 20, 50, 40}));
    EXPECT_TRUE(tracker.End());
}

TEST_F(PageViewEditingTest, UndoOfAMoveOnAnotherPageGoesBackToThatPageFirst) {
    int32_t current = 4;
    std::vector<int32_t> pagesSet;
    // The two functions are shared by the whole class and capture locals of this test by
    // reference, so they are cleared at the end, before those locals go.
    UI_BoxGeometryUndoCommand::SetPages([&] { return current; },
                                        [&](int32_t page) {
                                            pagesSet.push_back(page);
                                            current = page;
                                        });
    view_->SetPageNumber(4);
    view_->SetViewMode(6);
    const RealRect before = Bounds();
    Drag(InsideBox(), InsideBox() + QPoint(30, 0));
    // Acts as if the user had turned to page 5 after the move. The undo then has to ask for page
    // 4, the number the view had during the drag, and for no other.
    current = 5;
    UndoLastCommand();
    EXPECT_EQ(pagesSet, std::vector<int32_t>{4});
    EXPECT_NEAR(Bounds().min.x, before.min.x, 1.0);
    UI_BoxGeometryUndoCommand::SetPages(nullptr, nullptr);
}

TEST_F(PageViewEditingTest, TheZoomRectangleGoesToTheMainWindowAndTheModeReturns) {
    std::vector<UT_IntRect> zoomed;
    view_->SetZoomHandler([&](const UT_IntRect& rect, int number) {
        EXPECT_EQ(number, 0);
        zoomed.push_back(rect);
    });
    view_->SetViewMode(6);
    view_->SetViewMode(12);
    // Dragged from the lower right to the upper left, so the rectangle handed on must have its
    // edges sorted: 40,30 to 120,90.
    Drag(QPoint(120, 90), QPoint(40, 30));
    EXPECT_EQ(zoomed, std::vector<UT_IntRect>{(UT_IntRect{40, 30, 120, 90})});
    EXPECT_EQ(view_->GetViewMode(), 6);
}

TEST(SnapTracker, AGuideAtTheToleranceAttractsAnEdgeAndOneUnitFurtherDoesNot) {
    FakeViewDocument document;
    UI_ViewMapping mapping;
    // Declared before the guides that are made from them, so the models are destroyed after the
    // guides. A guide from the first round is cleared before the next model is added.
    std::deque<std::unique_ptr<GuideLine>> models;
    UI_GuideList guides;
    // In the text mapping one logical unit is one pixel, y growing downward.
    UI_MappingContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
    context.SetMapMode(UI_MapModeText);
    for (const int32_t distance : {5, 6}) {
        guides.clear();
        models.push_back(std::make_unique<VerticalGuideLine>());
        // A guide at x = 60 + distance logical units (tenths of a millimetre).
        models.back()->SetPosition((60.0 + distance) * 100.0);
        guides.push_back(std::make_unique<UI_VerticalGuide>(document, *models.back(), mapping));
        UI_SnapTracker tracker(context);
        tracker.SetTolerance(5);
        tracker.SetGuides(&guides);
        tracker.SetRect(UT_IntRect{10, 10, 50, 30});
        tracker.Begin(UI_HitRight, UT_IntPoint{50, 20}, false);
        tracker.Move(UT_IntPoint{60, 20});
        // The right edge is dragged from 50 to 60. The guide at 65 is 5 away, equal to the
        // tolerance, and pulls the edge to 65; the one at 66 is 6 away and leaves it at 60.
        EXPECT_EQ(tracker.Rect().right, distance == 5 ? 65 : 60) << distance;
    }
}

TEST_F(PageViewEditingTest, TheRightButtonSelectsTheBoxAndOpensItsMenuAtThePointer) {
    std::vector<UT_IntPoint> menus;
    // Takes the place of the real menu, whose own event loop would hold up the test. It captures a
    // local, so it is removed again before the checks.
    UI_SetBoxMenuRunner([&](const UT_IntPoint& at, uint32_t) { menus.push_back(at); });
    Mouse(QEvent::MouseButtonPress, InsideBox(), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, InsideBox(), Qt::RightButton);
    UI_SetBoxMenuRunner(nullptr);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    const QPoint screen = view_->viewport()->mapToGlobal(InsideBox());
    EXPECT_EQ(menus, std::vector<UT_IntPoint>{(UT_IntPoint{screen.x(), screen.y()})});
}

TEST_F(PageViewEditingTest, HelpNamesTheSelectedFrameUnderThePointAndThePageElsewhere) {
    AddFrame(CreateImageFrameItem(), RectangleShape(60000.0, 10000.0, 20000.0, 20000.0), *view_);
    UI_PageItemBox* image = view_->Boxes().back().get();
    const QPoint insideImage(static_cast<int>(70 * kPixelsPerMm),
                             300 - static_cast<int>(20 * kPixelsPerMm));
    const struct {
        UI_PageItemBox* selected;
        QPoint at;
        int command;
        int hit;
    } cases[] = {
        {nullptr, InsideBox(), 16, 16},   {box_, InsideBox(), 19, 19},
        {box_, insideImage, 19, 16},      {image, insideImage, 18, 18},
        {image, QPoint(390, 10), 18, 16},
    };
    // The command's context depends on the selected box alone: 19 for the text frame, 18 for the
    // image frame, 16 for none. The context at a point gives the same number if the selected box
    // lies there, otherwise 16. With the text frame selected and the point inside the image frame,
    // the answers are 19 and 16.
    for (const auto& c : cases) {
        view_->SelectBox(c.selected, false);
        EXPECT_EQ(view_->CommandHelpContext(), c.command);
        EXPECT_EQ(view_->HelpContextAt(c.at), c.hit) << c.at.x() << "," << c.at.y();
    }
}

} // namespace
