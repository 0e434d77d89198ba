// A page view's renders over the book document: a book made outside authoring mode (frames the
// person drew, an RTF story, a picture) rendered when a design author opens it, and no render
// that waits in the queue ever walks the page of a book that was emptied or replaced.

#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/views/UI_PageView.h"

#include "BookDocFixture.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "FileStorage/FileName.h"
#include "Font/FontCache.h"
#include "PageTesting/PageTesting.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Utility/UT_BackgroundTask.h"
#include "Utility/UT_JobQueue.h"
#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/WU_BitmapCache.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace doctest;

// Runs `during` as if it were another view's render pumping events.
class PageViewOtherRender : public UT_BackgroundTask {
public:
    explicit PageViewOtherRender(std::function<void()> during)
        : UT_BackgroundTask(nullptr), during_(std::move(during)) {}
    UT_TypedError Run() override {
        during_();
        return UT_TypedError::Ok();
    }
    std::string GetName() const override { return "other render"; }

private:
    std::function<void()> during_;
};

// Runs `during` whenever a message box is shown, as a box's own event loop lets other events of
// the program run; installed for its life.
class PageViewBoxEvents : public FakeApplication {
public:
    explicit PageViewBoxEvents(std::function<void()> during) : during_(std::move(during)) {
        LoadBuiltInStrings();
    }
    UT_MessageAnswer ShowMessageBox(UT_MessageKind kind, std::string_view text) override {
        during_();
        return FakeApplication::ShowMessageBox(kind, text);
    }

private:
    std::function<void()> during_;
};

class PageViewRenderTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        book_ = PathOf("garden.qmk");
        MakeNormalModeBook();
        MakeDocument({.authoring = true});
    }

    std::unique_ptr<UI_PageView> MakeView() {
        auto view = std::make_unique<UI_PageView>(0, doc->ViewDocument(), queue_);
        view->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view->SetZoomPercent(50);
        view->resize(200, 280);
        view->show();
        // Rendered by engine script, as the program's screen is.
        view->SetToolMode(1);
        view->OnUpdate(17, nullptr);
        return view;
    }

    // The book a person makes outside authoring mode: a text frame they drew holding an RTF
    // file's story in a style of the book, and an image frame they drew holding a picture,
    // saved.
    void MakeNormalModeBook() {
        Place({{"A", 1}});
        std::unique_ptr<UI_PageView> view = MakeView();
        view->OnUpdate(ui_hint::kBookOpened, nullptr);
        const std::string rtf = PathOf("plants.rtf");
        std::ofstream(rtf) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\pard Seedlings and "
                              "cuttings.\\par\\pard{\\b Bring a basket.}}";
        const std::string picture = PathOf("garden.bmp");
        page_testing::WritePicture(picture, 64, 48);
        for (const bool image : {false, true}) {
            auto* frame = dynamic_cast<UI_FrameBox*>(
                doc->NewFrameBox(doc->GetPage(1)->GetPageFrame(), &view->BoxList(), image));
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(frame->AttachToNewFlow());
            ASSERT_TRUE(frame->SetBounds(image ? RectangleShape(20000, 90000, 60000, 120000)
                                               : RectangleShape(20000, 20000, 90000, 80000)));
            ArticleFlowEntryInterface* story =
                dynamic_cast<FrameItemInterface&>(frame->Item()).GetArticleFlow();
            ASSERT_NE(story, nullptr);
            if (image) {
                ASSERT_TRUE(story->SetImageFile(FileName(picture)).IsOk());
            } else {
                std::unique_ptr<Text> text = TextFromFile(rtf);
                ASSERT_NE(text, nullptr);
                StyleTable& styles = Book().EnsuredStyleTable();
                Style& plants =
                    *styles.Styles().Insert(std::make_unique<Style>("Plants", &styles, ""));
                plants.SetString(style_attr::FontFace, "Liberation Serif");
                dynamic_cast<StyleAttributeList&>(
                    *text->GetAttributeList(StyleAttributeList::kKindId))
                    .AddReference(text->PositionAt(0), "Plants");
                ASSERT_TRUE(story->SetText(std::move(text)).IsOk());
            }
        }
        // Saved over a file that is there, so that no chooser is asked.
        std::ofstream(book_).close();
        ASSERT_TRUE(doc->DoSave(book_));
    }

    std::string book_;
    UT_JobQueue queue_;
};

TEST_F(PageViewRenderTest, ABookMadeOutsideAuthoringModeRendersInIt) {
    ASSERT_TRUE(doc->OnOpenDocument(book_));
    std::unique_ptr<UI_PageView> view = MakeView();
    view->OnUpdate(ui_hint::kBookOpened, nullptr);
    ASSERT_TRUE(view->HasPage());
    EXPECT_TRUE(view->QueueRender(UT_IntRect{0, 0, 200, 280}).IsOk());
    ASSERT_NE(view->Cache(), nullptr);
}

// A render queued while another view's render runs waits in the queue; the book is emptied and
// another read before it may run (a menu command dispatched by that render's event pump). It
// must not walk the page that went with the old book, nor render it.
TEST_F(PageViewRenderTest, ARenderWaitingWhileTheBookIsReplacedDrawsNothingOfTheOldBook) {
    ASSERT_TRUE(doc->OnOpenDocument(book_));
    std::unique_ptr<UI_PageView> view = MakeView();
    view->OnUpdate(ui_hint::kBookOpened, nullptr);
    int waiting = -1;
    queue_.Add(std::make_unique<PageViewOtherRender>([&] {
        EXPECT_EQ(view->QueueRender(UT_IntRect{0, 0, 200, 280}),
                  UT_UtilityError(UT_UtilityError::Busy));
        EXPECT_EQ(queue_.HasPendingJobs(), 1);
        // The program tells every view before the book is emptied, and once it is read.
        view->OnUpdate(ui_hint::kAboutToClear, nullptr);
        ASSERT_TRUE(doc->OnOpenDocument(book_));
        waiting = queue_.HasPendingJobs();
    }));
    (void)queue_.RunAll();
    EXPECT_EQ(waiting, 0) << "the render waited through the book's emptying";

    // The book read again renders.
    view->OnUpdate(ui_hint::kBookOpened, nullptr);
    EXPECT_TRUE(view->HasPage());
    EXPECT_TRUE(view->QueueRender(UT_IntRect{0, 0, 200, 280}).IsOk());
}

// A face the story names that this machine lacks is first asked for by the render: the face
// standing in for it is told in the status line, never in a box, whose own event loop would let
// the page tab strip draw the page while the render walks it.
TEST_F(PageViewRenderTest, AFaceMissingWhenThePageRendersIsToldWithoutABox) {
    ASSERT_TRUE(doc->OnOpenDocument(book_));
    Style* plants = Book().EnsuredStyleTable().FindOwnStyle("Plants");
    ASSERT_NE(plants, nullptr);
    plants->SetString(style_attr::FontFace, "Quillmark Missing Face");
    std::unique_ptr<UI_PageView> view = MakeView();
    view->OnUpdate(ui_hint::kBookOpened, nullptr);
    PageViewBoxEvents boxes([] {});
    EXPECT_TRUE(view->QueueRender(UT_IntRect{0, 0, 200, 280}).IsOk());
    EXPECT_TRUE(boxes.boxes.empty());
    const std::vector<FontSubstitute>& told = FontCache::Shared().Substitutes();
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const FontSubstitute& one) {
        return one.requested == "Quillmark Missing Face" && !one.used.empty();
    }));
}

} // namespace
