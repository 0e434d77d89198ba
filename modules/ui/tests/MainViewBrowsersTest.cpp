// The main view's five browsers over the sample designs: when each can be shown, its frame made
// once and refilled when shown again, the messages of a browser with nothing to show, and the
// click that ends the selection.

#include "ui/UI_MainView.h"
#include "ui/UI_MainViewBrowserSet.h"

#include "BookDocFixture.h"

#include "BrowserTesting/SampleContentTest.h"

#include "Book/Items/ListPageItems.h"
#include "Book/Sections/Page.h"
#include "Utility/UT_Settings.h"
#include "bw/BrowserFrame.h"
#include "te/TextBrowser.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

using Which = UI_MainViewBrowsers::Browser;

constexpr const char* kGarden = "designs/garden-newsletter.qmk";

class MainViewBrowsersTest : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        RegisterBookKinds();
        UT_ResetUndoHistoryForTesting();
        app.LoadBuiltInStrings();
    }
    void TearDown() override {
        browsers.reset();
        view.reset();
        doc.reset();
        UT_ResetUndoHistoryForTesting();
        SampleContentTest::TearDown();
    }

    // The document with its main view and browsers; the design opened when one is named.
    void Open(const char* design, bool authoring = false) {
        browsers.reset();
        view.reset();
        doc = std::make_unique<UI_BookDoc>(UI_DocumentModes{.authoring = authoring}, &printers);
        ASSERT_TRUE(doc->OnNewDocument());
        view = std::make_unique<UI_MainView>(*doc, nullptr);
        browsers =
            std::make_unique<UI_MainViewBrowserSet>(*doc, view->Client(), *view, settings, &db);
        view->SetBrowsers(browsers.get());
        if (design != nullptr) {
            ASSERT_TRUE(doc->OnOpenDocument(CollectionFile(design)));
        }
        QCoreApplication::sendPostedEvents(view.get());
        app.boxes.clear();
    }

    std::vector<bool> Available() {
        std::vector<bool> available;
        for (const Which which :
             {Which::kText, Which::kImage, Which::kLayout, Which::kColour, Which::kSection}) {
            available.push_back(browsers->IsAvailable(which));
        }
        return available;
    }

    doctest::NoPrinters printers;
    UT_Settings settings;
    std::unique_ptr<UI_BookDoc> doc;
    std::unique_ptr<UI_MainView> view;
    std::unique_ptr<UI_MainViewBrowserSet> browsers;
};

TEST_P(MainViewBrowsersTest, AvailabilityFollowsTheBookAndTheMode) {
    // Text, image, layout, colour, section.
    Open(nullptr);
    EXPECT_EQ(Available(), std::vector<bool>(5, false)) << "an empty book offers nothing";

    Open(kGarden);
    const std::vector<bool> reading = Available();
    EXPECT_TRUE(reading[0]);
    EXPECT_TRUE(reading[4]) << "a book from a file lists its design's page sets";

    Open(kGarden, true);
    EXPECT_EQ(Available(), (std::vector<bool>{true, false, false, false, false}))
        << "authors get the text browser only";
}

TEST_P(MainViewBrowsersTest, ABrowserWithNothingToShowSaysSoAndMakesNoFrame) {
    Open(nullptr);
    struct Case {
        Which browser;
        std::string message;
    };
    for (const Case& c : {Case{Which::kText, "This book has no text frame."},
                          Case{Which::kImage, "There are no images that fit the selected frame."},
                          Case{Which::kLayout, "The book has no pages."}}) {
        app.boxes.clear();
        EXPECT_FALSE(browsers->Show(c.browser));
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].text, c.message);
        EXPECT_EQ(browsers->FrameWindow(c.browser), nullptr);
    }

    // In authoring mode only the text browser is shown, and the others say nothing.
    Open(kGarden, true);
    for (const Which browser : {Which::kImage, Which::kLayout, Which::kColour, Which::kSection}) {
        EXPECT_FALSE(browsers->Show(browser));
        EXPECT_EQ(browsers->FrameWindow(browser), nullptr);
    }
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(browsers->Show(Which::kText));
    EXPECT_TRUE(browsers->FrameWindow(Which::kText)->isVisible());
}

TEST_P(MainViewBrowsersTest, AFrameIsPlacedOnceAndRefilledWhenShownAgain) {
    Open(kGarden);
    ASSERT_TRUE(settings.WriteRect("Window Layout", "Text Browser :", {40, 50, 540, 450}));
    ASSERT_TRUE(browsers->Show(Which::kText));
    QWidget* window = browsers->FrameWindow(Which::kText);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 50));
    TextBrowser* texts = browsers->Texts();
    ASSERT_NE(texts, nullptr);
    EXPECT_GT(texts->Stepper().ItemCount(), 0);
    TextFrameStepper* first = &texts->Stepper();
    EXPECT_NE(first->CurrentFrame(), nullptr) << "the walk names a frame of the page";

    // Closed by the user and moved meanwhile: shown again where it was, with a new walk over
    // the book as it is now.
    browsers->Frame(Which::kText)->Close();
    EXPECT_FALSE(window->isVisible());
    window->move(120, 130);
    ASSERT_TRUE(browsers->Show(Which::kText));
    EXPECT_EQ(browsers->FrameWindow(Which::kText), window);
    EXPECT_EQ(window->pos(), QPoint(120, 130));
    EXPECT_NE(&browsers->Texts()->Stepper(), first);
    EXPECT_TRUE(window->isVisible());

    // The frames disabled together, as while a modal window runs.
    browsers->EnableFrames(false);
    EXPECT_FALSE(browsers->Frame(Which::kText)->ControlsEnabled());
    browsers->EnableFrames(true);
    EXPECT_TRUE(browsers->Frame(Which::kText)->ControlsEnabled());

    // The layout the main window saves when it closes.
    UT_Settings saved;
    view->SaveBrowserLayout(saved);
    UT_IntRect rect;
    EXPECT_TRUE(saved.ReadRect("Window Layout", "Text Browser :", rect));
    EXPECT_FALSE(saved.ReadRect("Window Layout", "Layout Browser :", rect));
}

TEST_P(MainViewBrowsersTest, TheTextBrowserFollowsTheBookThroughItsRefreshes) {
    Open(kGarden);
    ASSERT_TRUE(browsers->Show(Which::kText));
    TextFrameStepper* before = &browsers->Texts()->Stepper();
    for (int i = 0; i < 10; ++i) {
        doc->UpdateAllViews(nullptr, ui_hint::kTextLaidOut);
    }
    EXPECT_TRUE(view->IsPending(UI_MainView::kTextUpdate));
    QCoreApplication::sendPostedEvents(view.get());
    EXPECT_FALSE(view->IsPending(UI_MainView::kTextUpdate));
    EXPECT_NE(&browsers->Texts()->Stepper(), before) << "refilled from the book";

    // A hidden frame is left alone until it is shown again.
    browsers->Frame(Which::kText)->Close();
    EXPECT_EQ(view->UpdateTextBrowser(0, 1), 0);
}

TEST_P(MainViewBrowsersTest, AClickBesideThePageEndsTheSelection) {
    Open(kGarden);
    Page* page = doc->GetPage(1);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->GetItems()->Count(), 0u);
    doc->SelectItem(page->GetItems()->ItemAt(0), page);
    doctest::RecordingView hints;
    doc->AddView(&hints);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(doc->GetSelectedItem(), nullptr);
    EXPECT_EQ(hints.hints, std::vector<int32_t>{ui_hint::kDisplayFlags});
    // Nothing selected: nothing to tell.
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(hints.hints.size(), 1u);
    doc->RemoveView(&hints);
}

QM_ODBC_BACK_ENDS(MainViewBrowsersTest);

} // namespace
