// The main window with the program's event pump: input that comes while a page renders is
// handled between the render's bands, and what may not run inside a render waits for it to stop.

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/frame/UI_ProgramEventPump.h"
#include "ui/views/UI_PageView.h"

#include "BookDocFixture.h"

#include "Book/Items/ShapeItem.h"
#include "Shape/Shape.h"
#include "Utility/UT_JobQueue.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_BitmapCache.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Gives the book one empty page and shows it rendered by the engine in the window's first view,
// at a zoom that takes the page several bands.
void ShowOnePage(UI_BookDoc& document, UI_MainFrame& frame) {
    RegisterBookKinds();
    auto* section = new PageBundle("Pages");
    auto* set = new PageFrameSet;
    set->AddFrame(*new PageFrame, -1);
    section->AddFrameSet(*set, -1);
    ASSERT_TRUE(document.GetWorkspace()->Publish(*section).IsOk());
    ASSERT_TRUE(document.InsertBundleAt("Pages", {PagePlacement::kNoPage, PagePlacement::AtEnd}));
    document.SetCurrentPage(1);
    document.SetToolMode(2);
    frame.SetZoom(150);
}

// Renders of a window's first page view, watched through its queue.
class RenderProbe {
public:
    RenderProbe(UT_JobQueue& queue, UI_PageView& view) : queue_(queue), view_(view) {}

    // Runs the event loop until no render runs, waits or is posted.
    void Settle() {
        for (int turn = 0; turn < 200; ++turn) {
            QApplication::processEvents();
            if (!queue_.IsBusy() && queue_.HasPendingJobs() == 0 && !view_.RenderPosted() &&
                !view_.IsMarked()) {
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "the view kept rendering";
    }

    // Has the page rendered again with `during` dispatched while the render runs: posted after
    // the render the paint posted, it waits for the render's first band. Answers whether it
    // came while the queue was busy.
    bool RenderWith(std::function<void()> during) {
        bool busy = false;
        view_.OnUpdate(5, nullptr);
        view_.viewport()->repaint();
        EXPECT_TRUE(view_.RenderPosted());
        QMetaObject::invokeMethod(
            &view_,
            [&busy, this, during = std::move(during)] {
                busy = queue_.IsBusy();
                during();
            },
            Qt::QueuedConnection);
        Settle();
        return busy;
    }

private:
    UT_JobQueue& queue_;
    UI_PageView& view_;
};

class RenderEventPumpTest : public testing::Test {
protected:
    void SetUp() override {
        app_.LoadBuiltInStrings();
        document_ = std::make_unique<UI_BookDoc>(UI_DocumentModes{}, &printers_);
        UI_MainFrame::Options options;
        options.screenRows = 1024;
        options.settings = &settings_;
        options.renderQueue = &queue_;
        frame_ = std::make_unique<UI_MainFrame>(options);
        frame_->resize(1000, 760);
        frame_->ActivateFrame();
        frame_->SetDocument(document_.get());
        ShowOnePage(*document_, *frame_);
        probe_.emplace(queue_, View());
        probe_->Settle();
    }
    void TearDown() override {
        frame_.reset();
        document_.reset();
    }

    UI_PageView& View() { return *frame_->PageView(0); }

    FakeApplication app_;
    UT_Settings settings_;
    doctest::NoPrinters printers_;
    // Installed by the code the program starts with, as long as the test runs.
    UI_ProgramEventPump pump_;
    UT_JobQueue queue_;
    std::unique_ptr<UI_BookDoc> document_;
    std::unique_ptr<UI_MainFrame> frame_;
    std::optional<RenderProbe> probe_;
};

TEST_F(RenderEventPumpTest, AZoomKeyDuringARenderIsHandledAtOnceAndTheNewZoomRenders) {
    int zoomAfterKey = 0;
    EXPECT_TRUE(probe_->RenderWith([&] {
        QTest::keyClick(frame_.get(), Qt::Key_Plus, Qt::ControlModifier);
        zoomAfterKey = frame_->ZoomPercent();
    })) << "the key waited for the render's end";
    EXPECT_GT(zoomAfterKey, 150);
    EXPECT_EQ(frame_->ZoomPercent(), zoomAfterKey);
    // The render the key stopped gave way to the new zoom's, which covered the whole view.
    EXPECT_EQ(View().Target().GetImageRect(), (UT_IntRect{}));
    ASSERT_NE(View().Cache(), nullptr);
    EXPECT_EQ(View().Cache()->GetRect(),
              (UT_IntRect{0, 0, View().viewport()->width() + 1, View().viewport()->height() + 1}));
}

TEST_F(RenderEventPumpTest, ACommandDuringARenderRunsAfterItAndThePageIsRenderedWhole) {
    const QImage before = View().grab().toImage();
    // A rectangle near the page's foot, in the render's last bands.
    auto* shape = new ShapeItem(std::make_unique<RectangleShape>(10000, 20000, 150000, 60000));
    ASSERT_TRUE(document_->GetPage(1)->GetPageFrame()->AddItem(*shape).IsOk());
    uint32_t unitDuringRender = 0;
    EXPECT_TRUE(probe_->RenderWith([&] {
        frame_->RunCommand(ui_command::kUnitPoints);
        unitDuringRender = frame_->InformationUnit().kind;
    }));
    EXPECT_EQ(unitDuringRender, uint32_t{MeasureUnit::Millimetre})
        << "the command ran inside the render";
    EXPECT_EQ(frame_->InformationUnit().kind, uint32_t{MeasureUnit::Point});
    // The render the command stopped at its first band was rendered again, to the page's foot.
    EXPECT_NE(View().grab().toImage(), before);
}

// The commands that wait for rendering grey while a render is queued or runs, without any other
// refresh, and come back when it ends.
TEST_F(RenderEventPumpTest, CommandsThatWaitForRenderingGreyWhileARenderRuns) {
    // The tool bar's text and picture frame tools, and context help.
    const std::vector<uint32_t> waiting = {105, 106, ui_command::kContextHelp};
    const auto enabled = [&] {
        std::vector<bool> states;
        for (const uint32_t id : waiting) {
            states.push_back(frame_->Action(id)->isEnabled());
        }
        return states;
    };
    frame_->UpdateCommandUI();
    ASSERT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    std::vector<bool> during;
    bool unitEnabledDuring = false;
    EXPECT_TRUE(probe_->RenderWith([&] {
        during = enabled();
        unitEnabledDuring = frame_->Action(ui_command::kUnitPoints)->isEnabled();
    }));
    EXPECT_EQ(during, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(unitEnabledDuring) << "a command that runs after the render stays enabled";
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
}

TEST_F(RenderEventPumpTest, ClosingTheWindowDuringARenderStopsItAndClosesAfterwards) {
    document_->SetModifiedFlag(false);
    EXPECT_TRUE(probe_->RenderWith([&] { frame_->close(); }));
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(frame_->LayoutSaves(), 1);
}

} // namespace
