// The text browser's walk over a book: the flow update before a frame's text is read reaches
// the story through the edited frame's first frame in its chain.

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BookTextStepper.h"

#include "SampleDesignBook.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/FrameItem.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(BookTextStepper, TheFlowUpdateGoesThroughTheEditedFramesStory) {
    FakeApplication app;
    app.LoadBuiltInStrings();
    SampleDesignBook sample("qm-text-stepper");
    UI_BookDoc document;
    ASSERT_TRUE(sample.Open(document));
    BookWorkspace& book = *document.GetWorkspace();
    UI_BookTextStepper stepper(book, 1, nullptr, false);
    auto* edited = dynamic_cast<FrameItem*>(stepper.CurrentFrame());
    ASSERT_NE(edited, nullptr);
    ArticleFlowEntry* story = AsArticleFlowEntry(edited->GetArticleFlow());
    ASSERT_NE(story, nullptr);

    // A story whose layout waits is laid out before its text is read.
    story->SetLayoutPending(1);
    stepper.UpdateFlow();
    EXPECT_EQ(story->GetLayoutPending(), 0);

    // Once no frame on the page shows the story there is no frame being edited, and nothing is
    // laid out.
    Page* page = dynamic_cast<Page*>(book.GetPageList()->PageAt(stepper.PageIndex()));
    ASSERT_NE(page, nullptr);
    while (FrameItem* frame = UI_BookTextStepper::FindTextFrame(book, stepper.PageIndex(), story)) {
        ASSERT_TRUE(page->GetPageFrame()->RemoveItem(*frame).IsOk());
    }
    story->SetLayoutPending(1);
    stepper.UpdateFlow();
    EXPECT_EQ(story->GetLayoutPending(), 1);
}

} // namespace
