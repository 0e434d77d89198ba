// The main view's refresh messages: a burst of document updates refills each browser once,
// a busy text browser is left alone, and a browser is not refilled by its own change; a click on
// the view ends the selection.

#include "ui/frame/UI_MainView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"

#include "BookDocFixture.h"

#include "Book/Frames/PageFrame.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Sections/Page.h"
#include "Shape/Shape.h"
#include "Utility/UT_Settings.h"

#include <QApplication>
#include <QMouseEvent>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using doctest::BookDocFixture;

// Browsers that count their refreshes ("image select", "text", "layout", ...).
struct CountingBrowsers : UI_MainViewBrowsers {
    int32_t RefreshImage(bool select, bool) override {
        return Count(select ? "image select" : "image");
    }
    int32_t RefreshText(bool select, bool) override {
        return Count(select ? "text select" : "text");
    }
    int32_t RefreshLayout() override { return Count("layout"); }
    int32_t RefreshColour() override { return Count("colour"); }
    int32_t RefreshSection() override { return Count("section"); }
    bool IsTextBrowserBusy() override { return textBusy; }
    bool IsTextBrowserClean() override { return textClean; }
    QWidget* FrameWindow(Browser browser) override { return frames[browser]; }
    void RefreshStyleInspector() override { ++inspectorRefreshes; }

    int32_t Count(const std::string& name) {
        ++refreshes[name];
        return 1;
    }

    std::map<std::string, int> refreshes;
    std::map<Browser, QWidget*> frames;
    int inspectorRefreshes = 0;
    bool textBusy = false;
    bool textClean = true;
};

class MainViewTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        view_ = std::make_unique<UI_MainView>(*doc, &browsers);
    }
    void TearDown() override {
        view_.reset();
        BookDocFixture::TearDown();
    }
    std::map<std::string, int> Deliver() {
        QCoreApplication::sendPostedEvents(view_.get());
        return std::exchange(browsers.refreshes, {});
    }
    CountingBrowsers browsers;
    std::unique_ptr<UI_MainView> view_;
};

using Counts = std::map<std::string, int>;

TEST_F(MainViewTest, ABurstOfUpdatesRefreshesEachBrowserOnce) {
    for (int i = 0; i < 10; ++i) {
        doc->UpdateAllViews(nullptr, ui_hint::kViewMode);
    }
    EXPECT_TRUE(view_->IsPending(UI_MainView::kImageUpdate, 1));
    EXPECT_EQ(Deliver(), (Counts{{"image select", 1}, {"text select", 1}}));
    EXPECT_FALSE(view_->IsPending(UI_MainView::kImageUpdate, 1));
    // Handled: the next update posts again.
    doc->UpdateAllViews(nullptr, ui_hint::kViewMode);
    EXPECT_EQ(Deliver(), (Counts{{"image select", 1}, {"text select", 1}}));

    // A new book refreshes all five, each once (the layout browser only for a book with
    // pages).
    Place({{"A", 1}});
    (void)Deliver();
    for (int i = 0; i < 3; ++i) {
        doc->UpdateAllViews(nullptr, ui_hint::kPageList);
    }
    EXPECT_EQ(Deliver(),
              (Counts{{"image", 1}, {"text", 1}, {"layout", 1}, {"colour", 1}, {"section", 1}}));
}

TEST_F(MainViewTest, ABusyTextBrowserGetsNoMessageAndKeepsItsFlagClear) {
    browsers.textBusy = true;
    doc->UpdateAllViews(nullptr, ui_hint::kViewMode);
    EXPECT_FALSE(view_->IsPending(UI_MainView::kTextUpdate, 1));
    browsers.textBusy = false;
    doc->UpdateAllViews(nullptr, ui_hint::kViewMode);
    EXPECT_EQ(Deliver(), (Counts{{"image select", 1}, {"text select", 1}}));
}

TEST_F(MainViewTest, TheActingBrowserIsNotRefilledByItsOwnChange) {
    QWidget imageFrame;
    browsers.frames[UI_MainViewBrowsers::kImage] = &imageFrame;
    imageFrame.show();
    QApplication::setActiveWindow(&imageFrame);
    if (QApplication::activeWindow() != &imageFrame) {
        GTEST_SKIP() << "this platform makes no window active";
    }
    // A call of the image browser through the client is under way.
    view_->Client().EnterModal();
    doc->UpdateAllViews(nullptr, ui_hint::kItemDeleted);
    view_->Client().LeaveModal();
    EXPECT_EQ(Deliver(), (Counts{{"text", 1}}));
    doc->UpdateAllViews(nullptr, ui_hint::kItemDeleted);
    EXPECT_EQ(Deliver(), (Counts{{"image", 1}, {"text", 1}}));
}

TEST_F(MainViewTest, AuthoringLeavesLayoutColourAndSectionAlone) {
    view_.reset();
    MakeDocument({.authoring = true});
    view_ = std::make_unique<UI_MainView>(*doc, &browsers);
    doc->UpdateAllViews(nullptr, ui_hint::kBookOpened);
    EXPECT_EQ(Deliver(), (Counts{{"image", 1}, {"text", 1}}));
}

TEST_F(MainViewTest, TheTextBrowserIsCleanWhenHiddenOrUnchanged) {
    QWidget textFrame;
    browsers.textClean = false;
    EXPECT_TRUE(view_->IsTextBrowserClean());
    browsers.frames[UI_MainViewBrowsers::kText] = &textFrame;
    EXPECT_TRUE(view_->IsTextBrowserClean());
    textFrame.show();
    EXPECT_FALSE(view_->IsTextBrowserClean());
    EXPECT_FALSE(view_->Client().ConfirmTextBrowserChanges());

    UT_Settings settings;
    textFrame.setGeometry(10, 20, 300, 200);
    view_->SaveBrowserLayout(settings);
    UT_IntRect rect;
    EXPECT_TRUE(settings.ReadRect("Window Layout", "Text Browser :", rect));
    EXPECT_FALSE(settings.ReadRect("Window Layout", "Image Browser :", rect));
}

// A click on the view, or one beside the page that the page area leaves untaken, ends the
// selected item, an author's Ctrl selection and the edited item; the views hear hint 16 and the
// style inspector is refreshed. With nothing selected a click changes nothing.
TEST_F(MainViewTest, AClickBesideThePageEndsEverySelection) {
    Place({{"A", 1}});
    PageFrame& page = *doc->GetPage(1)->GetPageFrame();
    std::vector<std::unique_ptr<UI_PageItemBox>> boxes;
    for (const double x : {10000.0, 40000.0}) {
        auto* shape = new ShapeItem(std::make_unique<RectangleShape>(x, 10000.0, 20000.0, 20000.0));
        ASSERT_TRUE(page.AddItem(*shape).IsOk());
        boxes.push_back(doc->CreateBoxFor(*shape));
    }
    // The main window's central area: the view beneath, the page area above it.
    QWidget central;
    central.resize(400, 300);
    UI_MainView beneath(*doc, &browsers, &central);
    QWidget pageArea(&central);
    pageArea.setGeometry(0, 0, 200, 300);
    const auto click = [](QWidget& target) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(&target, &press);
    };
    const struct {
        const char* what;
        std::function<void()> select;
        QWidget* target;
    } cases[] = {
        {"single", [&] { doc->SelectBox(boxes[0].get()); }, view_.get()},
        {"ctrl and edited",
         [&] {
             doc->ToggleInSelection(boxes[0].get());
             doc->ToggleInSelection(boxes[1].get());
             doc->SetEditedBox(boxes[1].get());
         },
         view_.get()},
        {"edited alone", [&] { doc->SetEditedBox(boxes[0].get()); }, view_.get()},
        {"ctrl, beside the page",
         [&] {
             doc->ToggleInSelection(boxes[0].get());
             doc->ToggleInSelection(boxes[1].get());
         },
         &pageArea},
        {"single, on the view beneath", [&] { doc->SelectBox(boxes[1].get()); }, &beneath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        view.hints.clear();
        browsers.inspectorRefreshes = 0;
        click(*c.target);
        EXPECT_EQ(doc->GetSelectedItem(), nullptr);
        EXPECT_TRUE(doc->Selection().SelectionList().IsEmpty());
        EXPECT_EQ(doc->GetEditedItem(), nullptr);
        EXPECT_EQ(view.hints, std::vector<int32_t>{16});
        EXPECT_EQ(browsers.inspectorRefreshes, 1);
    }
    view.hints.clear();
    click(pageArea);
    EXPECT_TRUE(view.hints.empty()) << "nothing selected, nothing to tell";
}

} // namespace
