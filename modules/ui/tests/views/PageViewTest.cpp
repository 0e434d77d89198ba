// The page view's drawing: outlines over the off-screen image in tool mode 0, and in the
// render modes the render tasks a paint queues (the quarter rule, low memory, the status codes)
// and the hints that keep a complete image.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_Guide.h"
#include "ui/document/UI_SnapTracker.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/kit/UI_MainFramePreferences.h"
#include "ui/views/UI_BoxGeometryUndoCommand.h"
#include "ui/views/UI_PageView.h"

#include "FakeViewDocument.h"
#include "PopupMenuAnswer.h"
#include "RecordingFrameBox.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItemInterface.h"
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
#include "WindowsUtility/WU_BitmapCache.h"
#include "WindowsUtility/WU_Dib.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>
#include <deque>

#include <gtest/gtest.h>

namespace {

// A render task that records the rectangle it was given and answers a set status.
struct TaskLog {
    std::vector<UT_IntRect> rects;
    std::vector<bool> invalidateWhenDone;
    UT_TypedError status = UT_TypedError::Ok();
};

class RecordingTask : public UT_BackgroundTask {
public:
    explicit RecordingTask(TaskLog& log) : log_(log) {}
    UT_TypedError Run() override { return log_.status; }

private:
    TaskLog& log_;
};

constexpr double kPixelsPerMm = 96.0 / 25.4;

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        application_.LoadBuiltInStrings();
        document_.authoring = true;
    }
    void TearDown() override {
        UT_ResetUndoHistoryForTesting();
        UI_ResetEditingPreferencesForTesting();
        ObjectRegistry::ResetAllForTest();
    }

    std::unique_ptr<UI_PageView> MakeView(int width, int height, int toolMode) {
        auto view = std::make_unique<UI_PageView>(0, document_, queue_);
        view->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view->SetZoomPercent(100);
        view->SetToolMode(toolMode);
        view->SetPage(
            true, [] { return nullptr; }, nullptr);
        view->SetTaskFactory([this](UI_PageView&, const RasterTarget& target, bool whenDone) {
            log_.rects.push_back(target.GetImageRect());
            log_.invalidateWhenDone.push_back(whenDone);
            return std::make_unique<RecordingTask>(log_);
        });
        view->resize(width, height);
        view->show();
        view->OnUpdate(17, nullptr);
        return view;
    }

    // A frame of the page joined to a story and marked as the user's to change, so the view
    // counts it as editable also outside authoring mode.
    void AddFrame(std::unique_ptr<PageItemInterface> made, const RectangleShape& shape,
                  UI_PageView& view) {
        PageItemInterface* item = made.release();
        ASSERT_TRUE(item->AdoptShape(std::make_unique<RectangleShape>(shape)));
        ASSERT_TRUE(page_.AddItem(*item).IsOk());
        std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(*item);
        auto* frame = dynamic_cast<UI_FrameBox*>(box.get());
        ASSERT_NE(frame, nullptr);
        const std::string name = "Story" + std::to_string(view.Boxes().size());
        ASSERT_TRUE(frame->JoinFlow(name));
        stories_.push_back(CreateArticleFlowEntry(name));
        page_.FindFlow(name)->SetArticleFlow(stories_.back().get());
        (void)item->SetUserModifiable(true);
        view.Boxes().push_back(std::move(box));
    }

    // Paints the view as a render would see it and runs the render it posted.
    QImage PaintAndRender(UI_PageView& view) {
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

// The bounding box of the pixels near one colour (each channel within `near`, 64 unless told,
// as line ends blend with the window colour); empty when there are none.
QRect PixelsOf(const QImage& image, QRgb colour, int near = 64) {
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) < near &&
                std::abs(qGreen(pixel) - qGreen(colour)) < near &&
                std::abs(qBlue(pixel) - qBlue(colour)) < near) {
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
    view->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*shapes_.back()));

    const QImage image = PaintAndRender(*view);
    EXPECT_TRUE(log_.rects.empty()) << "tool mode 0 renders nothing";
    // Millimetres to pixels, y measured up from the bottom of the view; shapes are given by
    // their corner, width and height.
    const auto expected = [&](double left, double bottom, double across, double up) {
        const double right = left + across;
        const double top = bottom + up;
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
    // The frames are the person's to change, so their outlines are dotted: a line may end in
    // a gap of the dots.
    constexpr int kSlack = 2;
    for (const auto& c : cases) {
        const QRect found = PixelsOf(image, c.colour);
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        ASSERT_FALSE(found.isEmpty());
        EXPECT_NEAR(found.left(), c.where.left(), kSlack);
        EXPECT_NEAR(found.right(), c.where.right(), kSlack);
        EXPECT_NEAR(found.top(), c.where.top(), kSlack);
        EXPECT_NEAR(found.bottom(), c.where.bottom(), kSlack);
    }
    // Between the corner marks of the text frame the window colour shows.
    const QRect text = cases[0].where;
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
        ASSERT_TRUE(view->QueueRender(UT_IntRect{0, 0, 100, 100}).IsOk());
        ASSERT_EQ(view->Target().GetImageRect(), UT_IntRect{});
        log_.rects.clear();
        view->Invalidate(UT_IntRect{0, 0, 40, 40});
        EXPECT_TRUE(view->QueueRender(c.clip).IsOk());
        ASSERT_EQ(log_.rects.size(), c.tasks) << c.clip.right << "x" << c.clip.bottom;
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
        log_.status = c.status;
        (void)view->grab();
        ASSERT_TRUE(view->RenderPosted()) << "the paint posts its render, never runs it";
        EXPECT_TRUE(log_.rects.empty());
        view->RunPostedRender();
        EXPECT_EQ(log_.rects.size(), 1u);
        EXPECT_EQ(view->IsMarked(), c.marked);
        EXPECT_EQ(view->Target().GetImageRect() != UT_IntRect{}, c.pendingKept);
        log_.rects.clear();
    }
}

TEST_F(PageViewTest, SelectionHintAfterACompletePaintOnlyRedrawsTheOverlays) {
    std::unique_ptr<UI_PageView> view = MakeView(80, 80, 1);
    (void)PaintAndRender(*view);
    ASSERT_EQ(log_.rects.size(), 1u);
    (void)view->grab();
    ASSERT_TRUE(view->OverlaysDrawn());

    view->OnUpdate(4, nullptr);
    (void)PaintAndRender(*view);
    EXPECT_EQ(log_.rects.size(), 1u) << "hint 4 renders nothing";

    // While the view is marked, the same hint keeps the mark; hint 5 marks it.
    view->OnUpdate(5, nullptr);
    view->OnUpdate(4, nullptr);
    EXPECT_TRUE(view->IsMarked());
    (void)PaintAndRender(*view);
    EXPECT_EQ(log_.rects.size(), 2u);
}

// A box whose content changed (new text applied to its frame) is rendered again where it
// stands, whichever way the box is named: given, or the selected one.
TEST_F(PageViewTest, AChangedBoxIsRenderedAgainOverItsRectangle) {
    const int height = 200;
    std::unique_ptr<UI_PageView> view = MakeView(200, height, 1);
    AddFrame(CreateTextFrameItem(), RectangleShape(10000.0, 10000.0, 40000.0, 20000.0), *view);
    UI_PageItemBox* box = view->Boxes().back().get();
    (void)PaintAndRender(*view);
    ASSERT_EQ(log_.rects.size(), 1u);
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "box given" : "selected box");
        log_.rects.clear();
        view->SetSelectedBox(given ? nullptr : box);
        view->OnUpdate(3, given ? box : nullptr);
        EXPECT_TRUE(view->IsMarked());
        (void)PaintAndRender(*view);
        ASSERT_EQ(log_.rects.size(), 1u) << "the change is rendered";
        const UT_IntRect r = log_.rects.back();
        // 10 to 50 mm across, 10 to 30 mm up from the bottom, with a pixel for the border.
        EXPECT_NEAR(r.left, 10 * kPixelsPerMm, 1);
        EXPECT_NEAR(r.right, 50 * kPixelsPerMm + 1, 1);
        EXPECT_NEAR(r.top, height - 30 * kPixelsPerMm, 1);
        EXPECT_NEAR(r.bottom, height - 10 * kPixelsPerMm + 1, 1);
    }
}

TEST_F(PageViewTest, ToolModeChangeRebuildsTheImageAndAViewWithoutPageIsPlain) {
    std::unique_ptr<UI_PageView> view = MakeView(60, 60, 0);
    ASSERT_FALSE(view->Offscreen().isNull());
    view->SetToolMode(1);
    view->OnUpdate(17, nullptr);
    EXPECT_TRUE(view->Offscreen().isNull());
    ASSERT_NE(view->Cache(), nullptr);

    view->SetPage(false, nullptr, nullptr);
    EXPECT_FALSE(view->isEnabled());
    const QImage image = PaintAndRender(*view);
    EXPECT_FALSE(view->RenderPosted());
    EXPECT_TRUE(log_.rects.empty());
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
    for (const auto& c : cases) {
        EXPECT_EQ(UI_RoundToGrid(c.grid, c.value), c.rounded) << c.grid << " " << c.value;
    }
}

// Mouse and keys as the user gives them, sent to the view's viewport.
class PageViewEditingTest : public PageViewTest {
protected:
    void SetUp() override {
        PageViewTest::SetUp();
        document_.authoring = false;
        view_ = MakeView(400, 300, 0);
        AddFrame(CreateTextFrameItem(), RectangleShape(10000.0, 10000.0, 40000.0, 20000.0), *view_);
        box_ = view_->Boxes().front().get();
    }

    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(point), view_->viewport()->mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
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
    view_->SetViewMode(6);
    const RealRect before = Bounds();
    const QPoint from = InsideBox();
    Drag(from, from + QPoint(40, -20));
    // 40 pixels right and 20 up: 10.58 and 5.29 mm, the edges rounded to the 1 mm grid.
    const RealRect after = Bounds();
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
    // Inside the bottom-right handle, which lies within the box's corner.
    const QPoint bottomRight(static_cast<int>(50.033 * kPixelsPerMm) - 2,
                             300 - static_cast<int>(10.047 * kPixelsPerMm) - 2);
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
        ASSERT_NE(Bounds().max.x, before.max.x) << "the box follows the pointer";
        Key(Qt::Key_Escape);
        EXPECT_FALSE(view_->IsTracking());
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
    view_->SetFrameMaker([this](int mode) -> UI_PageItemBox* {
        EXPECT_EQ(mode, 1);
        AddFrame(CreateTextFrameItem(), RectangleShape(0.0, 0.0, 1000.0, 1000.0), *view_);
        return view_->Boxes().back().get();
    });
    view_->SetBoxRemover([&](UI_PageItemBox* box) {
        removed.push_back(box);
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
    EXPECT_NEAR(Bounds().min.x - before.min.x, -900.0, 1.0);
    EXPECT_TRUE(GetUndoStack().IsEmpty()) << "keys record no undo";
}

TEST_F(PageViewEditingTest, TabWrapsFromTheLastBoxToTheFirst) {
    AddFrame(CreateImageFrameItem(), RectangleShape(60000.0, 10000.0, 10000.0, 10000.0), *view_);
    UI_PageItemBox* second = view_->Boxes().back().get();
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), second);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
}

// Beside other controls of its window, Tab still steps through the page's boxes: it does not
// take the focus on to the next control.
TEST_F(PageViewEditingTest, TabStaysWithThePageBesideOtherControls) {
    QWidget window;
    QLineEdit field(&window);
    view_->setParent(&window);
    window.show();
    view_->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    view_->setParent(nullptr);
}

// A group of two frames beside the fixture's frame: outside authoring the members always stand
// in the group's place, in authoring only while the group is open. A click picks a member, Tab
// steps frame, first member, second member, and the undo of a member's resize finds it.
TEST_F(PageViewEditingTest, AGroupsMembersAreClickedTabbedToAndUndone) {
    // Members 60 to 75 and 80 to 95 mm across, 10 to 30 mm up.
    PageItemInterface* group = CreateGroupItem().release();
    std::vector<PageItemInterface*> members;
    for (const double x : {60000.0, 80000.0}) {
        PageItemInterface* member = CreateTextFrameItem().release();
        ASSERT_TRUE(
            member->AdoptShape(std::make_unique<RectangleShape>(x, 10000.0, 15000.0, 20000.0)));
        ASSERT_TRUE(group->AddMember(*member, static_cast<int32_t>(members.size()) + 1).IsOk());
        const std::string name = "Member" + std::to_string(members.size());
        PageFlowEntryInterface* flow = document_.GetPageFlow(page_, name);
        ASSERT_TRUE(flow->AddItem(*member->GetPageItem(), -1).IsOk());
        stories_.push_back(CreateArticleFlowEntry(name));
        page_.FindFlow(name)->SetArticleFlow(stories_.back().get());
        (void)member->SetUserModifiable(true);
        members.push_back(member);
    }
    ASSERT_TRUE(page_.AddItem(*group).IsOk());
    view_->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*group));
    const auto at = [](double xMm, double yMm) {
        return QPoint(static_cast<int>(xMm * kPixelsPerMm),
                      300 - static_cast<int>(yMm * kPixelsPerMm));
    };
    const auto selected = [this] {
        UI_PageItemBox* box = view_->GetSelectedBox();
        return box != nullptr ? &box->Item() : nullptr;
    };
    const struct {
        bool authoring;
        bool open;
        bool membersStandIn;
    } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.authoring ? "authoring" : "normal") + (c.open ? ", open" : ""));
        document_.authoring = c.authoring;
        (void)group->SetGroupFlag(c.open ? 1 : 0);
        view_->SelectBox(nullptr, true);

        Mouse(QEvent::MouseButtonPress, at(85, 20));
        Mouse(QEvent::MouseButtonRelease, at(85, 20));
        EXPECT_EQ(selected(), c.membersStandIn ? members[1] : group);

        view_->SelectBox(nullptr, true);
        std::vector<PageItemInterface*> tabbed;
        for (int i = 0; i < 4; ++i) {
            Key(Qt::Key_Tab);
            tabbed.push_back(selected());
        }
        const std::vector<PageItemInterface*> order =
            c.membersStandIn
                ? std::vector<PageItemInterface*>{&box_->Item(), members[0], members[1],
                                                  &box_->Item()}
                : std::vector<PageItemInterface*>{&box_->Item(), group, &box_->Item(), group};
        EXPECT_EQ(tabbed, order);
    }

    // A member's resize, outside authoring (where it is recorded), undone.
    document_.authoring = false;
    view_->SelectBox(nullptr, true);
    Mouse(QEvent::MouseButtonPress, at(70, 20));
    Mouse(QEvent::MouseButtonRelease, at(70, 20));
    ASSERT_EQ(selected(), members[0]);
    view_->SetViewMode(6);
    const auto right = [&members] {
        RectangleShape bounds;
        members[0]->GetBounds(bounds);
        return bounds.Rect().max.x;
    };
    const double before = right();
    // Inside the bottom-right handle.
    const QPoint handle = at(75, 10) - QPoint(2, 2);
    Drag(handle, handle + QPoint(30, 0));
    ASSERT_GT(right(), before + 5000.0);
    ASSERT_EQ(GetUndoStack().Count(), 1);
    UndoLastCommand();
    EXPECT_NEAR(right(), before, 1.0);
    EXPECT_EQ(GetRedoStack().Count(), 1) << "the undo found the member and recorded the redo";
}

// A shape marked as the person's (check box 1039 of the frame information bar) is still no box
// for the person outside authoring mode: a click, a drag in the edit view, Tab and the cursor
// keys pass it by. An author's click picks it.
TEST_F(PageViewEditingTest, AMarkedShapeIsNeitherPickedNorMovedOutsideAuthoring) {
    // 60 to 80 mm across, 10 to 30 mm up: beside the frame.
    shapes_.push_back(std::make_unique<ShapeItem>(
        std::make_unique<RectangleShape>(60000.0, 10000.0, 20000.0, 20000.0)));
    (void)shapes_.back()->SetUserModifiable(true);
    view_->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*shapes_.back()));
    UI_PageItemBox* shape = view_->Boxes().back().get();
    const QPoint onShape(static_cast<int>(70 * kPixelsPerMm),
                         300 - static_cast<int>(20 * kPixelsPerMm));
    const RealRect before = shape->ReadBounds().Rect();
    const auto unmoved = [&] {
        const RealRect now = shape->ReadBounds().Rect();
        return now.min.x == before.min.x && now.min.y == before.min.y;
    };

    Mouse(QEvent::MouseButtonPress, onShape);
    Mouse(QEvent::MouseButtonRelease, onShape);
    EXPECT_EQ(view_->GetSelectedBox(), nullptr);
    view_->SetViewMode(6);
    Drag(onShape, onShape + QPoint(40, -20));
    EXPECT_EQ(view_->GetSelectedBox(), nullptr);
    EXPECT_TRUE(unmoved());
    // Tab steps through the boxes a click could pick: the frame, again and again.
    for (int press = 0; press < 2; ++press) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(view_->GetSelectedBox(), box_);
    }
    // Made current some other way, the keys still leave it where it stands.
    view_->SetViewMode(6);
    view_->SelectBox(shape, true);
    Key(Qt::Key_Right);
    Key(Qt::Key_Up);
    EXPECT_TRUE(unmoved());

    document_.authoring = true;
    view_->SetViewMode(0);
    Mouse(QEvent::MouseButtonPress, onShape);
    Mouse(QEvent::MouseButtonRelease, onShape);
    EXPECT_EQ(view_->GetSelectedBox(), shape);
}

// A frame tool armed on the page lets go when the page's items change or one is deleted, as it
// does when another page or book comes: the view returns to the mode it was in. Hints that leave
// the items as they are keep it.
TEST_F(PageViewEditingTest, AnArmedFrameToolLetsGoWhenThePageOrItsItemsChange) {
    const struct {
        int32_t hint;
        int mode;
    } cases[] = {{2, 6}, {8, 6}, {9, 6}, {19, 6}, {20, 6}, {4, 1}, {5, 1}, {16, 1}};
    for (const auto& c : cases) {
        view_->SetViewMode(6);
        view_->SetViewMode(1);
        view_->OnUpdate(c.hint, nullptr);
        EXPECT_EQ(view_->GetViewMode(), c.mode) << "hint " << c.hint;
    }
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
    tracker.Move(UT_IntPoint{60, 30});
    EXPECT_EQ(tracker.Rect(), (UT_IntRect{10, 20, 50, 40}));
    EXPECT_TRUE(tracker.End());
}

TEST_F(PageViewEditingTest, TheZoomRectangleGoesToTheMainWindowAndTheModeReturns) {
    std::vector<UT_IntRect> zoomed;
    view_->SetZoomHandler([&](const UT_IntRect& rect, int number) {
        EXPECT_EQ(number, 0);
        zoomed.push_back(rect);
    });
    view_->SetViewMode(6);
    view_->SetViewMode(12);
    UI_GetEditingPreferences().snapToGrid = false;
    Drag(QPoint(120, 90), QPoint(40, 30));
    EXPECT_EQ(zoomed, std::vector<UT_IntRect>{(UT_IntRect{40, 30, 120, 90})});
    EXPECT_EQ(view_->GetViewMode(), 6);

    // On the 1 mm grid each corner lies on a whole millimetre; a release outside the view
    // stays at its edge, give or take the half millimetre of the grid.
    UI_GetEditingPreferences().snapToGrid = true;
    view_->SetViewMode(12);
    Drag(QPoint(120, 90), QPoint(500, 400));
    ASSERT_EQ(zoomed.size(), 2u);
    const UT_IntRect snapped = zoomed.back();
    EXPECT_NEAR(snapped.right, 399, 2);
    EXPECT_NEAR(snapped.bottom, 299, 2);
    for (const int32_t pixel : {snapped.left, 300 - snapped.top}) {
        const double mm = pixel / kPixelsPerMm;
        EXPECT_LE(std::abs(mm - std::round(mm)) * kPixelsPerMm, 0.75) << pixel;
    }
    EXPECT_NE(snapped.left, 120) << "31.75 mm goes to 32 mm";
}

TEST(SnapTracker, AGuideAtTheToleranceAttractsAnEdgeAndOneUnitFurtherDoesNot) {
    FakeViewDocument document;
    UI_ViewMapping mapping;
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
        EXPECT_EQ(tracker.Rect().right, distance == 5 ? 65 : 60) << distance;
    }
}

TEST_F(PageViewEditingTest, TheRightButtonSelectsTheBoxAndOpensItsMenuAtThePointer) {
    // The main window runs the boxes' menus; the menu is looked at from its own event loop.
    UI_MainFrame frame(UI_MainFrame::Options{});
    PopupMenuAnswer answer;
    QPoint shownAt;
    QTimer::singleShot(0, [&shownAt] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            shownAt = menu->pos();
        }
    });
    answer.Next();
    Mouse(QEvent::MouseButtonPress, InsideBox(), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, InsideBox(), Qt::RightButton);
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    EXPECT_EQ(answer.Menus(), std::vector<std::string>{"menu192"});
    EXPECT_EQ(shownAt, view_->viewport()->mapToGlobal(InsideBox()));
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
    for (const auto& c : cases) {
        view_->SelectBox(c.selected, false);
        EXPECT_EQ(view_->CommandHelpContext(), c.command);
        EXPECT_EQ(view_->HelpContextAt(c.at), c.hit) << c.at.x() << "," << c.at.y();
    }
}

// Device points inside frames of the editing fixture's page (millimetres, y up from the
// bottom of the 300-pixel view).
QPoint PagePoint(double xMm, double yMm) {
    return QPoint(static_cast<int>(xMm * kPixelsPerMm), 300 - static_cast<int>(yMm * kPixelsPerMm));
}

TEST_F(PageViewEditingTest, CtrlClicksInAuthoringGatherBoxesOfOneOwner) {
    document_.authoring = true;
    AddFrame(CreateImageFrameItem(), RectangleShape(60000.0, 10000.0, 10000.0, 10000.0), *view_);
    UI_PageItemBox* second = view_->Boxes().back().get();
    // A shape outside the page frame: another owner.
    shapes_.push_back(std::make_unique<ShapeItem>(
        std::make_unique<RectangleShape>(80000.0, 10000.0, 10000.0, 10000.0)));
    view_->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*shapes_.back()));
    UI_PageItemBox* stranger = view_->Boxes().back().get();
    const UI_BoxSelection& selection = view_->Selection();
    const auto click = [&](QPoint at, Qt::KeyboardModifiers modifiers) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
    };

    click(InsideBox(), {});
    ASSERT_EQ(view_->GetSelectedBox(), box_);
    click(PagePoint(65, 15), Qt::ControlModifier);
    // The single selection joins first; the box is no longer singly selected.
    EXPECT_EQ(selection.SelectionList().Count(), 2u);
    EXPECT_TRUE(selection.IsInSelection(*box_));
    EXPECT_TRUE(selection.IsInSelection(*second));
    EXPECT_EQ(view_->GetSelectedBox(), nullptr);
    EXPECT_EQ(document_.hints.back(), (std::pair<int32_t, UI_PageItemBox*>{4, nullptr}));
    EXPECT_EQ(view_->TrackerStyle(*second), UI_TrackerSolidLine | UI_TrackerDottedLine);

    click(PagePoint(65, 15), Qt::ControlModifier);
    EXPECT_FALSE(selection.IsInSelection(*second)) << "a second Ctrl click takes it out";
    click(PagePoint(85, 15), Qt::ControlModifier);
    EXPECT_EQ(selection.SelectionList().Count(), 1u) << "another owner starts the list anew";
    EXPECT_TRUE(selection.IsInSelection(*stranger));

    // With Alt as well the click selects the one box.
    click(InsideBox(), Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(selection.SelectionList().IsEmpty());
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    // Outside authoring Ctrl does not gather either.
    document_.authoring = false;
    click(PagePoint(65, 15), Qt::ControlModifier);
    EXPECT_TRUE(selection.SelectionList().IsEmpty());
    EXPECT_EQ(view_->GetSelectedBox(), second);
}

TEST_F(PageViewEditingTest, TrackersShowHandlesOnlyForTheUnlockedSelectionInMoveMode) {
    shapes_.push_back(std::make_unique<ShapeItem>(
        std::make_unique<RectangleShape>(60000.0, 10000.0, 10000.0, 10000.0)));
    view_->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*shapes_.back()));
    UI_PageItemBox* shape = view_->Boxes().back().get();
    const int line = UI_TrackerSolidLine;
    const int dotted = UI_TrackerDottedLine;
    const struct {
        int mode;
        UI_PageItemBox* selected;
        bool locked;
        UI_PageItemBox* asked;
        int style;
    } cases[] = {
        {0, box_, false, box_, line | dotted | UI_TrackerHatchedBorder},
        {6, box_, false, box_, line | dotted | UI_TrackerResizeInside},
        {6, box_, true, box_, line | dotted},
        {6, shape, false, box_, line},
        {6, shape, false, shape, dotted | UI_TrackerResizeInside},
    };
    // A pixel inside the top-left handle's square, off the dotted edge.
    const QPoint inHandle = PagePoint(10, 30) + QPoint(3, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " locked " << c.locked);
        document_.authoring = true; // every box editable
        view_->SetViewMode(c.mode);
        view_->SelectBox(c.selected, true);
        (void)box_->Item().SetLocked(c.locked);
        EXPECT_EQ(view_->TrackerStyle(*c.asked), c.style);
        if (c.asked == box_ && c.selected == box_) {
            const QImage image = view_->grab().toImage();
            const bool handle = (c.style & UI_TrackerResizeInside) != 0;
            EXPECT_EQ(image.pixel(inHandle) == qRgb(0, 0, 0), handle);
        }
    }
}

TEST_F(PageViewEditingTest, ADoubleClickRunsTheFramesCommandByModifierAndEditsInPlace) {
    FrameCommandLog log;
    auto* item = dynamic_cast<TextFrameItemInterface*>(&box_->Item());
    ASSERT_NE(item, nullptr);
    view_->Boxes().front() = std::make_unique<RecordingCommandFrameBox>(*item, document_, log);
    box_ = view_->Boxes().front().get();
    const auto doubleClick = [&](Qt::KeyboardModifiers modifiers) {
        Mouse(QEvent::MouseButtonPress, InsideBox(), Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, InsideBox(), Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonDblClick, InsideBox(), Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, InsideBox(), Qt::LeftButton, modifiers);
    };

    doubleClick({});
    EXPECT_EQ(log.codes, std::vector<int32_t>{0});
    EXPECT_TRUE(view_->IsEditing());
    EXPECT_EQ(document_.actions, (std::vector<int32_t>{box_->SelectTip(), box_->DoubleClickTip()}));
    // While the frame edits, clicks leave the selection alone and a double click runs nothing.
    Mouse(QEvent::MouseButtonPress, QPoint(390, 10));
    EXPECT_EQ(view_->GetSelectedBox(), box_);
    doubleClick({});
    EXPECT_EQ(log.codes.size(), 1u);
    // A selection change ends the edit.
    view_->OnUpdate(4, nullptr);
    EXPECT_EQ(log.ended, 1);
    EXPECT_FALSE(view_->IsEditing());

    log.answer = 0;
    doubleClick(Qt::ControlModifier);
    doubleClick(Qt::ShiftModifier);
    EXPECT_EQ(log.codes, (std::vector<int32_t>{0, -2, -5}));
    EXPECT_FALSE(view_->IsEditing()) << "an unhandled command edits nothing";
    view_->SelectBox(nullptr, false);
    EXPECT_EQ(view_->RunBoxCommand(0), 0) << "no frame selected";
}

TEST_F(PageViewEditingTest, AltDragsACopyOutInAuthoringAndAMoveTakesTheBoxOffThePage) {
    document_.authoring = true;
    std::vector<UI_PageItemBox*> removed;
    view_->SetBoxRemover([&](UI_PageItemBox* box) { removed.push_back(box); });
    bool moved = false;
    int drags = 0;
    view_->SetBoxDragger([&](UI_PageItemBox& copy) {
        ++drags;
        EXPECT_NE(&copy.Item(), &box_->Item()) << "the drag carries a copy";
        EXPECT_NEAR(copy.ReadBounds().Rect().min.x, Bounds().min.x, 1.0);
        return moved;
    });
    const RealRect before = Bounds();
    const auto altDrag = [&] {
        view_->SetViewMode(6);
        Mouse(QEvent::MouseButtonPress, InsideBox(), Qt::LeftButton, Qt::AltModifier);
        Mouse(QEvent::MouseMove, InsideBox() + QPoint(10, 0), Qt::LeftButton, Qt::AltModifier);
        Mouse(QEvent::MouseButtonRelease, InsideBox() + QPoint(10, 0), Qt::LeftButton,
              Qt::AltModifier);
    };

    (void)box_->Item().SetLocked(true);
    altDrag();
    EXPECT_EQ(drags, 0) << "a locked item stays";
    (void)box_->Item().SetLocked(false);
    altDrag();
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(removed.empty()) << "a copied drop leaves the box";
    EXPECT_DOUBLE_EQ(Bounds().min.x, before.min.x) << "the box itself did not move";
    EXPECT_TRUE(GetUndoStack().IsEmpty());
    moved = true;
    altDrag();
    EXPECT_EQ(removed, std::vector<UI_PageItemBox*>{box_});
    EXPECT_EQ(view_->GetSelectedBox(), nullptr);
}

// Runs the event loop until the condition holds or three seconds have passed.
bool WaitInPageView(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

TEST_F(PageViewEditingTest, HoverHighlightsTheBoxAndARestTellsTheOtherViews) {
    view_->SetOutlines(false);
    const auto blueShown = [&] {
        return !PixelsOf(view_->grab().toImage(), qRgb(0, 0, 255)).isEmpty();
    };
    ASSERT_FALSE(blueShown());

    Mouse(QEvent::MouseMove, InsideBox(), Qt::NoButton);
    EXPECT_TRUE(view_->Selection().IsEditedBox(box_));
    EXPECT_TRUE(blueShown()) << "the box under the pointer shows its outline";
    EXPECT_EQ(view_->HoverTimerId(), 222);
    document_.hints.clear();
    ASSERT_TRUE(WaitInPageView([&] { return view_->HoverTimerId() == 0; }));
    EXPECT_EQ(document_.hints, (std::vector<std::pair<int32_t, UI_PageItemBox*>>{{12, box_}}));

    Mouse(QEvent::MouseMove, QPoint(390, 10), Qt::NoButton);
    EXPECT_EQ(view_->Selection().EditedItem(), nullptr);
    EXPECT_FALSE(blueShown());
    // No highlight in presentation mode, nor in authoring mode, where hover is off.
    document_.presentation = true;
    Mouse(QEvent::MouseMove, InsideBox(), Qt::NoButton);
    EXPECT_FALSE(blueShown());
    document_.presentation = false;
    document_.authoring = true;
    Mouse(QEvent::MouseMove, QPoint(390, 10), Qt::NoButton);
    EXPECT_EQ(view_->Selection().EditedItem(), &box_->Item());
}

TEST_F(PageViewTest, ThePrintableAreaIsADottedOutlineOnePixelOutsideAcross) {
    const int height = 300;
    std::unique_ptr<UI_PageView> view = MakeView(300, height, 0);
    EXPECT_TRUE(PixelsOf(PaintAndRender(*view), qRgb(0, 0, 0)).isEmpty());
    document_.printableArea = RealRect(20000.0, 10000.0, 60000.0, 50000.0);
    view->OnUpdate(16, nullptr);
    const QRect found = PixelsOf(PaintAndRender(*view), qRgb(0, 0, 0));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_NEAR(found.left(), static_cast<int>(20 * kPixelsPerMm) - 1, 1);
    EXPECT_NEAR(found.right(), static_cast<int>(60 * kPixelsPerMm) + 1, 1);
    EXPECT_NEAR(found.top(), height - static_cast<int>(50 * kPixelsPerMm) + 1, 1);
    EXPECT_NEAR(found.bottom(), height - static_cast<int>(10 * kPixelsPerMm) - 1, 1);
}

TEST_F(PageViewTest, TheDetailFlagLabelsFramesWithTheirFlows) {
    std::unique_ptr<UI_PageView> view = MakeView(300, 300, 0);
    AddFrame(CreateTextFrameItem(), RectangleShape(10000.0, 30000.0, 40000.0, 20000.0), *view);
    const QRgb labelGrey = qRgb(200, 200, 200);
    // The label's grey exactly: the window colour lies near it.
    EXPECT_TRUE(PixelsOf(PaintAndRender(*view), labelGrey, 1).isEmpty());
    document_.detail = true;
    view->OnUpdate(16, nullptr);
    const QRect label = PixelsOf(PaintAndRender(*view), labelGrey, 1);
    ASSERT_FALSE(label.isEmpty());
    // At the frame's left edge, in the line above its bottom edge.
    EXPECT_NEAR(label.left(), static_cast<int>(10 * kPixelsPerMm), 1);
    EXPECT_LE(label.bottom(), 300 - static_cast<int>(30 * kPixelsPerMm));
    EXPECT_GE(label.height(), 8);
}

TEST_F(PageViewTest, WhileAFrameScrollsAPaintOnlyCopies) {
    std::unique_ptr<UI_PageView> view = MakeView(80, 80, 1);
    (void)PaintAndRender(*view);
    view->OnUpdate(5, nullptr);
    document_.SetScrolling(1);
    (void)view->grab();
    EXPECT_FALSE(view->RenderPosted());
    EXPECT_TRUE(view->IsMarked()) << "the render waits for the scroll to end";
    document_.SetScrolling(0);
    (void)view->grab();
    EXPECT_TRUE(view->RenderPosted());
}

// The view stands as in the main window: in a widget as large as the grid of pages, which the
// page area's viewport (the outer widget) clips.
TEST_F(PageViewTest, InLowMemoryTheCacheFollowsTheVisiblePartAndRendersItInOneTask) {
    document_.lowMemory = true;
    QWidget parent;
    parent.resize(100, 100);
    QWidget grid(&parent);
    grid.resize(200, 100);
    std::unique_ptr<UI_PageView> view = MakeView(200, 100, 1);
    view->setParent(&grid);
    view->move(0, 0);
    grid.move(-50, 0);
    parent.show();
    view->show();
    view->OnUpdate(17, nullptr);
    ASSERT_NE(view->Cache(), nullptr);
    EXPECT_EQ(view->Cache()->GetBitsPerPixel(), 8);
    EXPECT_EQ(view->Cache()->GetRect(), (UT_IntRect{50, 0, 150, 100}));
    (void)PaintAndRender(*view);
    ASSERT_FALSE(view->IsMarked());

    // The page area scrolled: another part shows, the cache moves there and renders it.
    grid.move(-20, 0);
    log_.rects.clear();
    (void)view->grab();
    EXPECT_EQ(view->Cache()->GetRect(), (UT_IntRect{20, 0, 120, 100}));
    view->RunPostedRender();
    EXPECT_EQ(log_.rects.size(), 1u);
    view->setParent(nullptr);
}

// While the document's repaint-suppression word is set, asking the view to invalidate leaves
// its picture and what it has still to render as they are; the hints that mark the view still
// mark it, so the next paint finds nothing pending and renders nothing.
TEST_F(PageViewTest, RepaintSuppressionLeavesThePendingRenderAlone) {
    std::unique_ptr<UI_PageView> view = MakeView(100, 100, 1);
    (void)PaintAndRender(*view);
    ASSERT_EQ(view->Target().GetImageRect(), UT_IntRect{});
    document_.repaintSuppressed = true;
    view->Invalidate(UT_IntRect{0, 0, 40, 40});
    view->Invalidate(std::nullopt);
    view->OnUpdate(5, nullptr);
    EXPECT_EQ(view->Target().GetImageRect(), UT_IntRect{});
    log_.rects.clear();
    (void)PaintAndRender(*view);
    EXPECT_TRUE(log_.rects.empty());

    document_.repaintSuppressed = false;
    view->Invalidate(UT_IntRect{0, 0, 40, 40});
    EXPECT_EQ(view->Target().GetImageRect(), (UT_IntRect{0, 0, 40, 40}));
}

TEST_F(PageViewTest, DrawingTheOutlineImageShowsItsStatusTexts) {
    std::unique_ptr<UI_PageView> view = MakeView(60, 60, 0);
    application_.panes.clear();
    (void)PaintAndRender(*view);
    std::vector<std::string> texts;
    for (const FakeApplication::PaneText& pane : application_.panes) {
        texts.push_back(pane.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{*FormatResourceString(10022),
                                               *FormatResourceString(10018)}));
}

TEST_F(PageViewEditingTest, CommandHelpAndThePointersShapeFollowTheSelectionAndTheMode) {
    view_->SelectBox(box_, false);
    EXPECT_TRUE(view_->ShowCommandHelp(0));
    EXPECT_TRUE(view_->ShowCommandHelp(77));
    ASSERT_EQ(application_.helpRequests.size(), 2u);
    EXPECT_EQ(application_.helpRequests[0].context, 19u) << "the text frame's topic";
    EXPECT_EQ(application_.helpRequests[1].context, 77u);

    const QPoint topLeftHandle = PagePoint(10, 30) + QPoint(3, 3);
    const struct {
        int mode;
        bool locked;
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {6, false, topLeftHandle, Qt::SizeFDiagCursor}, {6, false, InsideBox(), Qt::SizeAllCursor},
        {6, false, QPoint(390, 10), Qt::ArrowCursor},   {6, true, topLeftHandle, Qt::ArrowCursor},
        {1, false, InsideBox(), Qt::CrossCursor},       {0, false, InsideBox(), Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        view_->SetViewMode(c.mode);
        (void)box_->Item().SetLocked(c.locked);
        Mouse(QEvent::MouseMove, c.at, Qt::NoButton);
        EXPECT_EQ(view_->viewport()->cursor().shape(), c.shape) << c.mode << " " << c.locked;
    }
}

TEST_F(PageViewTest, RenderedBandsReachTheScreenRightWayUpInTheirColours) {
    // The cache's own 32-bit rows, 24-bit ones, and the 8-bit ones of low memory; the first
    // band may come before the first paint.
    for (const int depth : {32, 24, 8}) {
        SCOPED_TRACE(depth);
        std::unique_ptr<UI_PageView> view = MakeView(40, 40, 1);
        WU_Dib band(10, 2, depth);
        const auto row = [](uint8_t r, uint8_t g, uint8_t b) {
            std::vector<uint8_t> pixels;
            for (int i = 0; i < 10; ++i) {
                pixels.insert(pixels.end(), {r, g, b, 0});
            }
            return pixels;
        };
        band.SetRow(0, 0, row(255, 0, 0), 10);
        band.SetRow(0, 1, row(0, 0, 255), 10);
        band.DrawAt(*view->GetDC(), UT_IntPoint{5, 7}, UT_IntRect{0, 0, 10, 2});
        const QImage image = view->grab().toImage();
        EXPECT_EQ(image.pixel(5, 7), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(14, 8), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(4, 7), qRgb(255, 255, 255)) << "a new cache shows white";
        EXPECT_EQ(image.pixel(15, 8), qRgb(255, 255, 255));
    }
}

TEST_F(PageViewEditingTest, AFrameDrawnInAuthoringStaysOutOfFlowsAndLeavesMoveModeOn) {
    document_.authoring = true;
    PageItemInterface* made = nullptr;
    view_->SetFrameMaker([&](int mode) -> UI_PageItemBox* {
        EXPECT_EQ(mode, 3);
        auto item = CreateImageFrameItem();
        made = item.get();
        if (!item->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 1000.0, 1000.0)) ||
            !page_.AddItem(*item.release()).IsOk()) {
            return nullptr;
        }
        view_->Boxes().push_back(UI_BoxMaker(document_).MakeBox(*made));
        return view_->Boxes().back().get();
    });
    view_->SetViewMode(3);
    document_.hints.clear();
    Drag(QPoint(200, 200), QPoint(260, 150));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(view_->GetSelectedBox(), view_->Boxes().back().get());
    EXPECT_EQ(view_->GetViewMode(), 6);
    EXPECT_FALSE(view_->GetSelectedBox()->GetSecondItemFlag());
    EXPECT_EQ(document_.hints.back(), (std::pair<int32_t, UI_PageItemBox*>{7, nullptr}))
        << "a frame in no flow is not laid out; the other views are told";
}

TEST_F(PageViewEditingTest, TheFrameInformationFollowsTheBoxAsItMoves) {
    view_->SetViewMode(6);
    view_->SelectBox(box_, false);
    (void)view_->grab();
    ASSERT_FALSE(document_.frameInformation.empty());
    EXPECT_EQ(document_.frameInformation.back(),
              (std::pair<char, const UI_PageItemBox*>{'U', box_}))
        << "the selected box drawn with its tracker";
    document_.frameInformation.clear();
    Key(Qt::Key_Right);
    EXPECT_EQ(document_.frameInformation,
              (std::vector<std::pair<char, const UI_PageItemBox*>>{{'S', box_}}));
    document_.frameInformation.clear();
    view_->SetViewMode(6);
    Drag(InsideBox(), InsideBox() + QPoint(20, 0), false);
    EXPECT_FALSE(document_.frameInformation.empty()) << "the box moving under the pointer";
    Key(Qt::Key_Escape);
}

TEST(SnapTracker, HandlesLieInsideTheCornersAndASmallRectangleKeepsOnlyItsCorners) {
    UI_MappingContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
    context.SetMapMode(UI_MapModeText);
    UI_SnapTracker tracker(context);
    const struct {
        UT_IntRect rect;
        UT_IntPoint at;
        int hit;
    } cases[] = {
        {{10, 10, 50, 50}, {10, 10}, UI_HitTopLeft},
        {{10, 10, 50, 50}, {50, 50}, UI_HitBottomRight},
        {{10, 10, 50, 50}, {9, 10}, UI_HitNothing}, // outside the corner
        {{10, 10, 50, 50}, {30, 10}, UI_HitTop},
        {{10, 10, 50, 50}, {50, 30}, UI_HitRight},
        {{10, 10, 50, 50}, {30, 30}, UI_HitMiddle},
        // 15 pixels across: no room for the top and bottom handles, still for the left's.
        {{10, 10, 25, 50}, {17, 10}, UI_HitMiddle},
        {{10, 10, 25, 50}, {10, 30}, UI_HitLeft},
        {{10, 10, 25, 50}, {24, 49}, UI_HitBottomRight},
    };
    for (const auto& c : cases) {
        tracker.SetRect(c.rect);
        EXPECT_EQ(tracker.HitTest(c.at), c.hit) << c.rect.right << " " << c.at.x << "," << c.at.y;
    }
}

} // namespace
