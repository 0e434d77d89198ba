// The browsers' client over a real book document: its busy guard and operation window, the
// page and selection calls, the refresh hints, and text changes that undo.

#include "ui/frame/UI_BrowserClient.h"

#include "ui/document/UI_ImageUndoCommand.h"
#include "ui/document/UI_TextUndoCommand.h"

#include "BookDocFixture.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "Graphic/Image.h"
#include "Shape/Shape.h"
#include "Text/Text.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_Messages.h"

#include <QWidget>

#include <functional>
#include <stdexcept>

namespace {

using doctest::BookDocFixture;

struct TestHost : UI_BrowserClientHost {
    UI_BookDoc* ActiveDocument() override {
        if (duringCall) {
            duringCall();
        }
        return document;
    }
    QWidget* ActiveWindow() override { return window; }

    UI_BookDoc* document = nullptr;
    QWidget* window = nullptr;
    std::function<void()> duringCall;
};

class BrowserClientTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        host.document = doc.get();
    }
    TestHost host;
    UI_BrowserClient client{host};
};

TEST_F(BrowserClientTest, NestedCallsKeepTheFirstWindowUntilTheOutermostEnds) {
    QWidget first;
    QWidget second;
    host.window = &first;
    std::vector<std::pair<int32_t, QWidget*>> seen;
    bool nested = false;
    host.duringCall = [&] {
        seen.emplace_back(client.Depth(), client.GetOperationWindow());
        if (!std::exchange(nested, true)) {
            // A dialog of the first call lets another pane call in, from another window.
            host.window = &second;
            client.ItemsChanged();
        }
    };
    client.GoToPage(1);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, QWidget*>>{{1, &first}, {2, &first}}));
    EXPECT_FALSE(client.IsBusy());
    EXPECT_EQ(client.GetOperationWindow(), nullptr);

    // A call that ends by an exception still leaves the guard.
    host.duringCall = [] { throw std::runtime_error("dialog failed"); };
    EXPECT_THROW(client.PagesChanged(), std::runtime_error);
    EXPECT_EQ(client.Depth(), 0);
    host.duringCall = [&] { EXPECT_TRUE(client.IsBusy()); };
    client.SetModified();
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(BrowserClientTest, SelectItemOnPageOnlyWithinTheBook) {
    Place({{"A", 2}});
    Page* page = doc->GetPage(2);
    auto* shape = new ShapeItem(std::make_unique<RectangleShape>(0.0, 0.0, 1000.0, 1000.0));
    ASSERT_TRUE(page->AddItem(*shape).IsOk());
    view.hints.clear();
    for (int32_t outside : {0, 3, 1}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(client.SelectItemOnPage(shape, outside, true));
        EXPECT_FALSE(client.HasPageEntry(shape, outside));
    }
    EXPECT_EQ(doc->GetSelectedItem(), nullptr);
    EXPECT_TRUE(view.hints.empty());

    EXPECT_TRUE(client.HasPageEntry(shape, 2));
    EXPECT_TRUE(client.SelectItemOnPage(shape, 2, false));
    EXPECT_EQ(doc->GetSelectedItem(), shape);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(client.SelectItemOnPage(shape, 2, true));
    EXPECT_EQ(view.hints, (std::vector<int32_t>{ui_hint::kViewMode}));
    EXPECT_EQ(client.GetCurrentItem(), shape);
    EXPECT_TRUE(client.UpdateItemInBook(shape));
    EXPECT_EQ(view.hints.back(), ui_hint::kBoxChanged);
    client.ClearSelection();
    EXPECT_EQ(client.GetCurrentItem(), nullptr);
}

// Updating a frame runs the frame box's own update: its story is laid out again under status
// texts 10021 and 10018, the views hear hint 7 for the frame, and, when the book's pages changed
// meanwhile (a story that takes pages as its text grows), hint 6 after the page count is read
// again, so the status pane and the page tabs show the new count at once. A page that does not
// hold the frame updates nothing; UpdateItemInBook finds the page that does.
TEST_F(BrowserClientTest, UpdatingAFrameRunsItsBoxsUpdateAndRecountsThePages) {
    Place({{"A", 2}});
    PageFrame& pageFrame = *doc->GetPage(2)->GetPageFrame();
    ASSERT_TRUE(pageFrame.AddFlow(CreatePageFlowEntry("story")).IsOk());
    PageItemInterface* text = CreateTextFrameItem().release();
    ASSERT_TRUE(pageFrame.AddFrameToFlowByName(*text, "story", -1).IsOk());
    const std::unique_ptr<ArticleFlowEntry> story = CreateArticleFlowEntry("story");
    pageFrame.FindFlow("story")->SetArticleFlow(story.get());
    PersistentObject* item = text->GetFrameItem();

    // Pages come in behind the document's back, as a growing story adds them.
    auto* more = new PageBundle("More");
    auto* set = new PageFrameSet;
    set->AddFrame(*new PageFrame, -1);
    more->AddFrameSet(*set, -1);
    ASSERT_TRUE(Book().InsertBundle(*more, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
    ASSERT_EQ(doc->GetPageCount(), 2);
    view.hints.clear();
    view.objects.clear();
    app.panes.clear();

    EXPECT_FALSE(client.UpdateItemOnPage(item, 1));
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(client.UpdateItemOnPage(item, 2));
    EXPECT_EQ(view.hints, (std::vector<int32_t>{ui_hint::kTextLaidOut, ui_hint::kPageList}));
    EXPECT_EQ(view.objects.front(), text);
    EXPECT_EQ(doc->GetPageCount(), 3);
    EXPECT_EQ(frame.positions.back().second, 3);
    std::vector<std::string> statuses;
    for (const FakeApplication::PaneText& pane : app.panes) {
        statuses.push_back(pane.text);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"Laying out the text...", "Ready"}));

    view.hints.clear();
    EXPECT_TRUE(client.UpdateItemInBook(item));
    EXPECT_EQ(view.hints, (std::vector<int32_t>{ui_hint::kTextLaidOut}));
    EXPECT_FALSE(client.UpdateItemInBook(nullptr));
    pageFrame.FindFlow("story")->SetArticleFlow(nullptr);
}

// Modify Style is offered only for a selected item the person may change whose box has pages
// for a named style: a text frame's, not a shape's.
TEST_F(BrowserClientTest, StylesMayBeModifiedWhereTheSelectedBoxOffersPages) {
    Place({{"A", 1}});
    Page* page = doc->GetPage(1);
    PageFrame& pageFrame = *page->GetPageFrame();
    ASSERT_TRUE(pageFrame.AddFlow(CreatePageFlowEntry("story")).IsOk());
    PageItemInterface* text = CreateTextFrameItem().release();
    ASSERT_TRUE(pageFrame.AddFrameToFlowByName(*text, "story", -1).IsOk());
    auto* shape = new ShapeItem(std::make_unique<RectangleShape>(0.0, 0.0, 1000.0, 1000.0));
    ASSERT_TRUE(page->AddItem(*shape).IsOk());
    EXPECT_FALSE(client.CanModifyStyle());
    for (PageItemInterface* item : {text, static_cast<PageItemInterface*>(shape)}) {
        (void)item->SetUserModifiable(true);
    }

    doc->SelectItem(text, page);
    EXPECT_TRUE(client.CanModifyStyle());
    doc->SelectItem(shape, page);
    EXPECT_FALSE(client.CanModifyStyle());
    doc->SelectItem(text, page);
    (void)text->SetUserModifiable(false);
    EXPECT_FALSE(client.CanModifyStyle());
}

TEST_F(BrowserClientTest, PagesShownAndRefreshHints) {
    Place({{"A", 3}});
    client.GoToPage(2);
    EXPECT_EQ(client.GetCurrentPage(), 2);
    EXPECT_TRUE(client.IsPageShown(2));
    EXPECT_FALSE(client.IsPageShown(3));
    ASSERT_TRUE(doc->OnCommand(32843)); // two pages side by side
    EXPECT_TRUE(client.IsPageShown(3));
    EXPECT_FALSE(client.IsPageShown(1));

    view.hints.clear();
    client.ItemsChanged();
    client.PagesChanged();
    client.BookStructureChanged();
    EXPECT_EQ(view.hints, (std::vector<int32_t>{ui_hint::kPageContent, ui_hint::kPageChanged,
                                                ui_hint::kPageItems}));
}

// A book of one section "A" whose one page shows the story "story" of article "Main" through a
// text frame, and the section "B" published to lay onto it.
class BrowserClientStoryTest : public BrowserClientTest {
protected:
    void SetUp() override {
        BrowserClientTest::SetUp();
        MakeBook();
    }
    void TearDown() override {
        ClearUndoHistory();
        BrowserClientTest::TearDown();
    }

    void MakeBook() {
        frameItem = PlaceStory(u"old");
        Publish("B", 2);
        ASSERT_NE(Story(), nullptr);
    }
    ArticleFlowEntry* Story() { return PlacedStory(); }
    std::u16string StoryText() { return Story()->GetText()->ToString(); }

    TextFrameItem* frameItem = nullptr;
};

// A browser's change is undone by the story's section, article and flow names, on the page
// that was current, and redone the same way; an image as well as a text.
TEST_F(BrowserClientStoryTest, ChangesUndoByTheStorysNamesOnTheirPage) {
    UT_TypedError status(99);
    EXPECT_TRUE(client.ApplyText(status, frameItem, "new").IsOk());
    EXPECT_TRUE(status.IsOk());
    EXPECT_EQ(StoryText(), u"new");
    ASSERT_TRUE(CanUndo());
    EXPECT_EQ(GetUndoMenuText(), "Change Text");
    const auto* command = dynamic_cast<const UI_TextUndoCommand*>(GetUndoStack().Top());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Page(), 1);
    EXPECT_EQ(command->Names().section, "A");
    EXPECT_EQ(command->Names().article, "Main");
    EXPECT_EQ(command->Names().flow, "story");
    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"old");
    RedoLastCommand();
    EXPECT_EQ(StoryText(), u"new");
    ClearUndoHistory();

    // Nothing to change: a failure, and nothing recorded.
    EXPECT_FALSE(client.ApplyText(status, nullptr, "x").IsOk());
    EXPECT_FALSE(status.IsOk());
    EXPECT_FALSE(CanUndo());

    // An image: the client owns it whatever it answers (a refused one is freed, not leaked).
    EXPECT_FALSE(client.ApplyImage(status, nullptr, new Image()).IsOk());
    auto* image = new Image();
    EXPECT_TRUE(client.ApplyImage(status, frameItem, image).IsOk());
    EXPECT_EQ(Story()->GetImage(), image);
    EXPECT_EQ(GetUndoMenuText(), "Change Image");
    EXPECT_NE(dynamic_cast<const UI_ImageUndoCommand*>(GetUndoStack().Top()), nullptr);
    UndoLastCommand();
    EXPECT_EQ(Story()->GetImage(), nullptr);
    ClearUndoHistory();

    // The views end their edits (the image editor's among them) while the story still holds
    // the image it is about to free.
    struct EditEnder : UI_DocumentView {
        void OnUpdate(UI_DocumentView*, int32_t hint, const void*) override {
            if (hint == ui_hint::kViewMode) {
                held.push_back(story->GetImage());
            }
        }
        ArticleFlowEntry* story = nullptr;
        std::vector<const Image*> held;
    } ender;
    ender.story = Story();
    doc->AddView(&ender);
    auto* first = new Image();
    EXPECT_TRUE(client.ApplyImage(status, frameItem, first).IsOk());
    EXPECT_TRUE(client.ApplyImage(status, frameItem, new Image()).IsOk());
    EXPECT_EQ(ender.held, (std::vector<const Image*>{nullptr, first}));
    doc->RemoveView(&ender);
}

TEST_F(BrowserClientStoryTest, AuthoringRecordsNoUndo) {
    MakeDocument({.authoring = true});
    host.document = doc.get();
    MakeBook();
    EXPECT_TRUE(client.ApplyStyledText(frameItem, std::make_unique<Text>(u"later")).IsOk());
    EXPECT_EQ(StoryText(), u"later");
    EXPECT_FALSE(CanUndo());
}

// The story a browser changed goes with its section when the section's one page is deleted or
// another section is laid onto that page: Undo afterwards finds no story and leaves the book
// as it is.
TEST_F(BrowserClientStoryTest, AnUndoAfterTheStoryWentLeavesTheBookAlone) {
    struct Case {
        const char* change;
        std::function<void()> run;
        const char* pages;
    };
    const std::vector<Case> cases = {
        {"page deleted",
         [this] {
             app.answers = {UT_MessageAnswer::Yes};
             ASSERT_TRUE(doc->OnCommand(32831));
         },
         ""},
        {"section laid on", [this] { ASSERT_TRUE(doc->CopyPageTo("B", 1)); }, "B1 B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ClearUndoHistory();
        MakeDocument({});
        host.document = doc.get();
        MakeBook();
        UT_TypedError status;
        ASSERT_TRUE(client.ApplyText(status, frameItem, "new").IsOk());
        ASSERT_TRUE(client.ApplyImage(status, frameItem, new Image()).IsOk());
        c.run();
        ASSERT_EQ(Story(), nullptr);
        while (CanUndo()) {
            UndoLastCommand();
        }
        EXPECT_EQ(Pages(), c.pages);
    }
}

} // namespace
