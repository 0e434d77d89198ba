// A page view over the book document: its page and boxes loaded on the hints that change them,
// its selection found again in the new boxes, and nothing kept of a book that was emptied.

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/views/UI_PageView.h"

#include "BookDocFixture.h"
#include "RecordingFrameBox.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "Shape/Shape.h"
#include "Text/Text.h"
#include "Utility/UT_JobQueue.h"
#include "WindowsUtility/DeviceMetrics.h"

namespace {

using namespace doctest;

class PageViewDocumentTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        Place({{"A", 2}});
        for (const auto& [name, x] : {std::pair{"Back", 4.0}, std::pair{"Front", 1.0}}) {
            auto* shape = new ShapeItem(
                std::make_unique<RectangleShape>(x * 1000.0, x * 1000.0, 1000.0, 1000.0));
            shape->SetName(name);
            ASSERT_TRUE(doc->GetPage(1)->GetPageFrame()->AddItem(*shape).IsOk());
        }
    }

    std::unique_ptr<UI_PageView> MakeView(int number) {
        auto view = std::make_unique<UI_PageView>(number, doc->ViewDocument(), queue_);
        view->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view->SetZoomPercent(50);
        view->resize(200, 280);
        view->show();
        return view;
    }
    static std::string Names(const UI_BoxList& list) {
        std::string names;
        for (const auto& box : list) {
            names += (names.empty() ? "" : " ") + box->Item().GetName();
        }
        return names;
    }

    // A text frame drawn on the view's page outside authoring mode, as the frame tool makes it.
    UI_FrameBox* DrawFrame(UI_PageView& view) {
        auto* frame = dynamic_cast<UI_FrameBox*>(
            doc->NewFrameBox(doc->GetPage(1)->GetPageFrame(), &view.BoxList(), false));
        return frame != nullptr && frame->AttachToNewFlow() ? frame : nullptr;
    }

    UT_JobQueue queue_;
};

TEST_F(PageViewDocumentTest, HintsLoadThePageAndTheSelectionFollowsIntoTheNewBoxes) {
    std::unique_ptr<UI_PageView> first = MakeView(0);
    std::unique_ptr<UI_PageView> second = MakeView(1);
    // Each view loaded its page at its first size.
    EXPECT_TRUE(first->HasPage());
    first->OnUpdate(ui_hint::kPageChanged, nullptr);
    second->OnUpdate(ui_hint::kPageChanged, nullptr);
    EXPECT_TRUE(first->HasPage());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(Names(first->BoxList()), "Front Back");
    EXPECT_TRUE(second->HasPage()); // page 2, without items
    EXPECT_TRUE(second->BoxList().IsEmpty());

    // A click's selection reaches the document; after the front box is deleted the view finds
    // the selected item's new box (the old one is freed: painting with it would fault).
    UI_PageItemBox* back = first->BoxList().Boxes().back().get();
    first->SelectBox(back, false);
    EXPECT_EQ(doc->GetSelectedItem(), &back->Item());
    PageItemInterface* selected = &back->Item();
    doc->DeleteBox(doc->GetPage(1)->GetPageFrame(), &first->BoxList(),
                   first->BoxList().Boxes().front().get());
    first->OnUpdate(ui_hint::kItemDeleted, nullptr);
    ASSERT_NE(first->GetSelectedBox(), nullptr);
    EXPECT_EQ(&first->GetSelectedBox()->Item(), selected);
    (void)first->grab();

    // Hint 6 loads nothing while the view's page stays; the page after the last shows nothing.
    const UI_PageItemBox* kept = first->BoxList().Boxes().front().get();
    first->OnUpdate(ui_hint::kPageList, nullptr);
    EXPECT_EQ(first->BoxList().Boxes().front().get(), kept);
    doc->SetCurrentPage(2);
    first->OnUpdate(ui_hint::kPageList, nullptr);
    second->OnUpdate(ui_hint::kPageList, nullptr);
    EXPECT_TRUE(first->BoxList().IsEmpty());
    EXPECT_FALSE(second->HasPage());
    EXPECT_FALSE(second->isEnabled());

    // An emptied book leaves the views nothing of it.
    doc->SetCurrentPage(1);
    first->OnUpdate(ui_hint::kPageChanged, nullptr);
    ASSERT_FALSE(first->BoxList().IsEmpty());
    ASSERT_TRUE(doc->OnNewDocument());
    first->OnUpdate(ui_hint::kCleared, nullptr);
    EXPECT_FALSE(first->HasPage());
    EXPECT_TRUE(first->BoxList().IsEmpty());
    EXPECT_EQ(first->GetSelectedBox(), nullptr);
    (void)first->grab();
}

// What the views draw by comes from the document: its selection (which the views edit in place
// of their own), the printable area only while its flag is on, and the detail flag.
TEST_F(PageViewDocumentTest, TheViewsDrawByTheDocumentsSelectionAndFlags) {
    UI_ViewDocument& views = doc->ViewDocument();
    EXPECT_EQ(views.GetBoxSelection(), &doc->Selection());
    EXPECT_FALSE(views.GetPrintableArea());
    EXPECT_FALSE(views.ShowsDetail());
    ASSERT_TRUE(doc->OnCommand(32837)); // printable area
    EXPECT_FALSE(views.GetPrintableArea()) << "no default printer: nothing to outline";
    EXPECT_FALSE(views.IsPresentation());
}

// The printer's margins count from the top of the sheet; the views draw in the page's own
// coordinates, whose y runs up from the bottom edge: a wider top margin lowers the area's top.
TEST_F(PageViewDocumentTest, ThePrintableAreaStandsOnThePageTheRightWayUp) {
    struct A4Printer : WU_PrinterQuery {
        UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia& media) override {
            media = {"iso_a4_210x297mm", 21000, 29700, 500, 500, 600, 400, 600};
            return UT_TypedError::Ok();
        }
    } printer;
    UI_BookDoc printed({}, &printer);
    printed.SetFrame(&frame);
    ASSERT_TRUE(printed.OnNewDocument());
    ASSERT_TRUE(printed.OnCommand(32837));
    const std::optional<RealRect> area = printed.ViewDocument().GetPrintableArea();
    ASSERT_TRUE(area);
    const double height = printed.GetSheetHeight();
    EXPECT_NEAR(area->max.y, height - 6000, 100); // 6 mm below the top edge
    EXPECT_NEAR(area->min.y, height - 293000, 100);
    EXPECT_NEAR(area->min.x, 5000, 100);
}

// A frame a person draws outside authoring mode gets a story of its own: it can hold what they
// put in it and stays theirs to pick and edit. A flow with no story left the frame
// empty for good and out of reach of the mouse.
TEST_F(PageViewDocumentTest, AFrameThePersonDrawsHasAStoryOfItsOwn) {
    std::unique_ptr<UI_PageView> view = MakeView(0);
    UI_FrameBox* frame = DrawFrame(*view);
    ASSERT_NE(frame, nullptr);
    auto* framed = dynamic_cast<FrameItemInterface*>(&frame->Item());
    ASSERT_NE(framed, nullptr);
    ArticleFlowEntryInterface* story = framed->GetArticleFlow();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->NameRef(), frame->GetFlowName());
    EXPECT_TRUE(frame->Item().IsUserModifiable());
    EXPECT_TRUE(frame->IsEditable());
    EXPECT_TRUE(story->SetText(std::make_unique<Text>(u"Mine")).IsOk());
    EXPECT_TRUE(story->HasText());
}

// Frames drawn over one another: a click picks the one on top, the one drawn last, also once
// the page's boxes are made again from its items. A design's frames open to the person lie
// under the frames the person draws, which could otherwise never be picked.
TEST_F(PageViewDocumentTest, AClickPicksTheFrameOnTop) {
    std::unique_ptr<UI_PageView> view = MakeView(0);
    UI_FrameBox* under = DrawFrame(*view);
    ASSERT_NE(under, nullptr);
    ASSERT_TRUE(under->SetBounds(RectangleShape(10000.0, 10000.0, 60000.0, 60000.0)));
    UI_FrameBox* over = DrawFrame(*view);
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(over->SetBounds(RectangleShape(30000.0, 30000.0, 60000.0, 60000.0)));
    PageItemInterface* const lower = &under->Item();
    PageItemInterface* const upper = &over->Item();
    const auto centreOf = [&view](PageItemInterface* item, double dx, double dy) {
        const UT_IntRect area =
            view->DeviceRectOf(*UI_FindBoxOfItem(view->BoxList(), item, UI_BoxFilterAllGroups));
        return QPoint(static_cast<int>(area.left + (area.right - area.left) * dx),
                      static_cast<int>(area.top + (area.bottom - area.top) * dy));
    };
    const auto click = [&view](QPoint at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(
                type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            QApplication::sendEvent(view->viewport(), &event);
        }
        return view->GetSelectedBox() != nullptr ? &view->GetSelectedBox()->Item() : nullptr;
    };
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt);
        if (rebuilt) {
            view->OnUpdate(ui_hint::kPageChanged, nullptr);
        }
        EXPECT_EQ(click(centreOf(upper, 0.5, 0.5)), upper);
        // Where only the lower frame lies (its corner away from the upper one), it is picked.
        EXPECT_EQ(click(centreOf(lower, 0.1, 0.9)), lower);
    }
}

// A page loaded again while the mouse drags a box (a browser turning the page meanwhile) makes the
// boxes anew: the drag ends there, as Escape ends it, instead of moving a box that went.
TEST_F(PageViewDocumentTest, APageLoadedDuringADragEndsTheDrag) {
    std::unique_ptr<UI_PageView> view = MakeView(0);
    UI_PageItemBox* made = DrawFrame(*view);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->SetBounds(RectangleShape(20000.0, 20000.0, 60000.0, 60000.0)));
    PageItemInterface& item = made->Item();
    const auto bounds = [&item] {
        double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
        item.GetBoundsXYWH(x, y, width, height);
        return std::array<double, 4>{x, y, width, height};
    };
    const std::array<double, 4> before = bounds();
    view->SetViewMode(6);
    const UT_IntRect area = view->DeviceRectOf(*made);
    const QPoint from((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    const auto mouse = [&view](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, from + QPoint(10, 10));
    ASSERT_TRUE(view->IsTracking());
    view->OnUpdate(ui_hint::kPageChanged, nullptr);
    EXPECT_FALSE(view->IsTracking());
    mouse(QEvent::MouseMove, from + QPoint(20, 20));
    mouse(QEvent::MouseButtonRelease, from + QPoint(20, 20));
    EXPECT_EQ(bounds(), before);
}

// Pages that come or go (a section's insert undone, say) can give the view another page while a
// frame is edited in place: the edit ends before the frame's box goes with the old boxes.
TEST_F(PageViewDocumentTest, AnotherPageLoadedEndsTheEditInPlace) {
    std::unique_ptr<UI_PageView> view = MakeView(0);
    UI_FrameBox* made = DrawFrame(*view);
    ASSERT_NE(made, nullptr);
    auto* item = dynamic_cast<TextFrameItemInterface*>(&made->Item());
    ASSERT_NE(item, nullptr);
    FrameCommandLog log;
    for (auto& box : view->Boxes()) {
        if (box.get() == made) {
            box = std::make_unique<RecordingCommandFrameBox>(*item, doc->ViewDocument(), log);
            view->SelectBox(box.get(), false);
        }
    }
    ASSERT_EQ(view->RunBoxCommand(0), 1);
    ASSERT_TRUE(view->IsEditing());

    doc->SetCurrentPage(2);
    view->OnUpdate(ui_hint::kPageList, nullptr);
    EXPECT_EQ(log.ended, 1);
    EXPECT_FALSE(view->IsEditing());
}

// The document's repaint-suppression word holds the views' invalidations back, except for the
// refresh of the current page, which clears it while its hint goes out and then puts it back.
TEST_F(PageViewDocumentTest, RepaintSuppressionGivesWayToTheRefreshOfTheCurrentPage) {
    struct Done : UT_BackgroundTask {
        UT_TypedError Run() override { return UT_TypedError::Ok(); }
    };
    std::unique_ptr<UI_PageView> view = MakeView(0);
    view->SetTaskFactory(
        [](UI_PageView&, const RasterTarget&, bool) { return std::make_unique<Done>(); });
    view->SetToolMode(1);
    view->OnUpdate(ui_hint::kToolMode, nullptr);
    ASSERT_TRUE(view->QueueRender(UT_IntRect{0, 0, 200, 280}).IsOk());
    ASSERT_EQ(view->Target().GetImageRect(), UT_IntRect{});
    // The main window hands the document's hints on to its page views.
    struct Forward : UI_DocumentView {
        explicit Forward(UI_PageView& to) : view(to) {}
        void OnUpdate(UI_DocumentView*, int32_t hint, const void*) override {
            view.OnUpdate(hint, nullptr);
        }
        UI_PageView& view;
    } forward(*view);
    doc->AddView(&forward);

    doc->SetRepaintSuppression(1);
    doc->UpdateAllViews(nullptr, ui_hint::kPageContent);
    EXPECT_EQ(view->Target().GetImageRect(), UT_IntRect{});
    doc->RefreshCurrentPage();
    EXPECT_NE(view->Target().GetImageRect(), UT_IntRect{});
    EXPECT_EQ(doc->GetRepaintSuppression(), 1);
    doc->RemoveView(&forward);
}

} // namespace
