// A page view answers at once and refines behind: a zoom first shows the last picture stretched
// to the new size and then the render at the new scale; an edit renders only the part of the
// page that looks different. Each final picture must equal what a fresh view renders whole.

#include "ui/views/UI_PageView.h"

#include "Book/Frames/FrameNode.h"
#include "Book/Items/IdNameRef.h"
#include "FakeViewDocument.h"
#include "PageTesting/PageTesting.h"
#include "Text/Text.h"
#include "Text/TextPosition.h"
#include "Utility/UT_EventPump.h"
#include "Utility/UT_JobQueue.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/DeviceMetrics.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

QSize A4At(int percent) {
    const double pixelsPerMm = 96.0 / 25.4 * percent / 100.0;
    return QSize(static_cast<int>(210 * pixelsPerMm), static_cast<int>(297 * pixelsPerMm));
}

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

// Runs `during` at the first look at waiting input inside a render, as a zoom that arrives
// while the page renders is handled from its event pump.
class ZoomDuringRender : public UT_EventPump {
public:
    explicit ZoomDuringRender(std::function<void()> during) : during_(std::move(during)) {
        previous_ = UT_InstallEventPump(this);
    }
    ~ZoomDuringRender() override { UT_InstallEventPump(previous_); }
    bool HasPendingEvent() override { return !done_; }
    std::optional<int> DispatchNext() override {
        done_ = true;
        during_();
        return std::nullopt;
    }
    void PostQuit(int) override {}

private:
    std::function<void()> during_;
    bool done_ = false;
    UT_EventPump* previous_ = nullptr;
};

class PageViewRefineTest : public ::testing::Test {
protected:
    void SetUp() override {
        application_.LoadBuiltInStrings();
        page_testing::RegisterPageKinds();
        page_testing::PageSpec spec;
        spec.text = page_testing::Words(1200);
        spec.points = 7;
        spec.columnBottom = 12.0;
        spec.textOnly = true;
        page_ = std::make_unique<page_testing::DemoPage>(spec);
    }

    // A view of the page at the zoom, sized as the main window sizes its page views, with its
    // first picture rendered.
    std::unique_ptr<UI_PageView> MakeView(int percent) {
        auto view = std::make_unique<UI_PageView>(0, document_, queue_);
        view->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view->SetZoomPercent(percent);
        view->SetToolMode(2);
        page_testing::DemoPage* page = page_.get();
        view->SetPage(
            true,
            [page] {
                auto root = std::make_unique<FrameNode>();
                (void)root->LinkNode(IdNameRef(), page->Root());
                return root;
            },
            nullptr);
        view->resize(A4At(percent));
        view->show();
        view->OnUpdate(17, nullptr);
        (void)Refresh(*view);
        return view;
    }

    // Paints, runs the render the paint posted, and answers the picture after it.
    static QImage Refresh(UI_PageView& view) {
        QApplication::processEvents();
        (void)view.grab();
        view.RunPostedRender();
        return view.grab().toImage();
    }

    // A zoom step as the main window takes it: the zoom, then the view sized to the page.
    static void Zoom(UI_PageView& view, int percent) {
        (void)view.SetZoomPercent(percent);
        view.resize(A4At(percent));
    }

    FakeApplication application_;
    FakeViewDocument document_;
    UT_JobQueue queue_;
    std::unique_ptr<page_testing::DemoPage> page_;
};

TEST_F(PageViewRefineTest, AZoomShowsTheLastPictureStretchedThenTheRenderAtTheNewScale) {
    std::unique_ptr<UI_PageView> view = MakeView(100);
    const int darkBefore = DarkPixels(view->grab().toImage());
    ASSERT_GT(darkBefore, 1000);

    Zoom(*view, 120);
    QApplication::processEvents();
    // The first picture, before any render: the old one stretched, not a blank page.
    const QImage first = view->grab().toImage();
    EXPECT_TRUE(view->RenderPosted());
    EXPECT_GT(DarkPixels(first), darkBefore);

    view->RunPostedRender();
    const QImage sharp = view->grab().toImage();
    EXPECT_NE(sharp, first) << "the render replaced the stretched picture";
    EXPECT_EQ(sharp, MakeView(120)->grab().toImage());
}

// The share of pixels whose grey differs by more than a little between two pictures of a size.
double DifferingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 1.0;
    }
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 32 ? 1 : 0;
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST_F(PageViewRefineTest, ZoomsBeforeTheRenderStretchTheLastPictureAndTheRenderEqualsAFreshOne) {
    std::unique_ptr<UI_PageView> view = MakeView(100);
    const QImage rendered = view->grab().toImage();
    // Two steps come before the event loop runs the render the first one posted: each first
    // picture is the one last rendered, stretched to the new size (not the stretched picture
    // stretched again), and no render, nor the new cache it needs, stands before it.
    for (const int percent : {120, 80}) {
        SCOPED_TRACE(percent);
        Zoom(*view, percent);
        const QImage first = view->grab().toImage();
        EXPECT_TRUE(view->RenderPosted());
        EXPECT_TRUE(view->CacheDeferred());
        EXPECT_EQ(view->Cache(), nullptr);
        const QImage stretched =
            rendered.scaled(A4At(percent), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_LT(DifferingShare(first, stretched), 0.03);
    }
    view->RunPostedRender();
    EXPECT_FALSE(view->CacheDeferred());
    EXPECT_EQ(view->grab().toImage(), MakeView(80)->grab().toImage());
}

// Zooming in and back out again and again: each render after a step goes into the cache of its
// size kept from before, not into fresh memory, and shows what a fresh view renders.
TEST_F(PageViewRefineTest, ZoomStepsBackAndForthRenderIntoTheCachesKeptForTheirSizes) {
    std::unique_ptr<UI_PageView> view = MakeView(100);
    const WU_BitmapCache* atActualSize = view->Cache();
    ASSERT_NE(atActualSize, nullptr);
    Zoom(*view, 120);
    (void)Refresh(*view);
    const WU_BitmapCache* zoomedIn = view->Cache();
    ASSERT_NE(zoomedIn, nullptr);
    const QImage freshAt100 = MakeView(100)->grab().toImage();
    const QImage freshAt120 = MakeView(120)->grab().toImage();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Zoom(*view, 100);
        EXPECT_EQ(Refresh(*view), freshAt100);
        EXPECT_EQ(view->Cache(), atActualSize);
        Zoom(*view, 120);
        EXPECT_EQ(Refresh(*view), freshAt120);
        EXPECT_EQ(view->Cache(), zoomedIn);
    }
}

// A zoom step's paint stretches only the part of the page it shows, as the whole stretch shows
// it; the rest is stretched before the render begins, so that a step while the page renders
// stretches a whole picture, as in a view painted whole.
TEST_F(PageViewRefineTest, AStepsPaintStretchesItsPartAndTheRestComesBeforeTheRender) {
    std::unique_ptr<UI_PageView> view = MakeView(100);
    std::unique_ptr<UI_PageView> paintedWhole = MakeView(100);
    Zoom(*view, 120);
    Zoom(*paintedWhole, 120);
    const QRect part(200, 300, 150, 100);
    EXPECT_EQ(view->grab(part).toImage(), paintedWhole->grab().toImage().copy(part));
    for (UI_PageView* each : {view.get(), paintedWhole.get()}) {
        ZoomDuringRender pump([each] { Zoom(*each, 80); });
        each->RunPostedRender();
    }
    EXPECT_EQ(view->grab().toImage(), paintedWhole->grab().toImage());
}

TEST_F(PageViewRefineTest, AZoomWhileThePageRendersStopsThatRenderAndTheNewOneFinishes) {
    std::unique_ptr<UI_PageView> view = MakeView(100);
    Zoom(*view, 120);
    QApplication::processEvents();
    {
        ZoomDuringRender pump([&view] {
            Zoom(*view, 80);
            QApplication::processEvents();
        });
        view->RunPostedRender();
    }
    EXPECT_EQ(Refresh(*view), MakeView(80)->grab().toImage());
}

TEST_F(PageViewRefineTest, AnEditRendersOnlyWhatLooksDifferentAndEqualsAWholeRender) {
    std::unique_ptr<UI_PageView> view = MakeView(100);
    const QSize size = A4At(100);
    struct Edit {
        const char* name;
        std::function<void(Text&)> change;
        // Whether the change shows at all.
        bool shows;
    };
    const std::vector<Edit> edits{
        {"a letter in the middle of a paragraph",
         [](Text& text) { (void)text.PositionAt(text.Length() / 2).InsertString(u"x"); }, true},
        {"the letter taken out again",
         [](Text& text) { (void)text.PositionAt(text.Length() / 2).Delete(1); }, true},
        {"nothing that shows", [](Text&) {}, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.change(page_->GetText());
        (void)page_->Story().Relayout();
        // The story's two columns are told, as a re-layout tells its frames.
        view->InvalidateRelaidOut(UT_IntRect{0, 0, size.width() / 2, size.height()});
        view->InvalidateRelaidOut(UT_IntRect{size.width() / 2, 0, size.width(), size.height()});
        view->Mark();
        const QImage edited = Refresh(*view);

        const std::optional<UT_IntRect>& rendered = view->Marks().NarrowedTo();
        ASSERT_TRUE(rendered.has_value());
        const int64_t area = int64_t{rendered->right - rendered->left} *
                             std::max(rendered->bottom - rendered->top, 0);
        if (edit.shows) {
            EXPECT_GT(area, 0);
            EXPECT_LT(area, int64_t{size.width()} * size.height() / 2);
        } else {
            EXPECT_EQ(area, 0);
        }
        EXPECT_EQ(edited, MakeView(100)->grab().toImage());
    }
}

} // namespace
