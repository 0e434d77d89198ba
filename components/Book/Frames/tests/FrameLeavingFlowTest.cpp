// A frame taken out of its page frame leaves its story: the story's styles no longer reach
// through the frame's own table, as nothing would unchain it once the frame is out.

#include "Book/BookError.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Items/tests/FrameTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class FrameLeavingFlowTest : public booktest::PageItemFixture {};

// The page's flow "story" of the article flow.
class StoryFlow final : public PageFlowEntry {
public:
    explicit StoryFlow(ArticleFlowEntry* article) : PageFlowEntry("story") {
        SetArticleFlow(article);
    }
};

TEST_F(FrameLeavingFlowTest, RemovingAFrameUnchainsItsOwnStylesFromTheStory) {
    booktest::ArticleFlowStandIn article;
    PageFrame page;
    ASSERT_TRUE(page.AddFlow(std::make_unique<StoryFlow>(&article)).IsOk());
    auto* frame = new TextFrameItem;
    (void)booktest::OwnStyle(*frame, "Own");
    ASSERT_TRUE(page.AddFrameToFlowByName(*frame, "story", -1).IsOk());
    ASSERT_TRUE(frame->BeginRender().IsOk());
    ASSERT_EQ(article.relinked, (std::vector<StyleTable*>{frame->GetStyleTable()}));

    ASSERT_TRUE(page.RemoveItem(*frame).IsOk());
    ASSERT_EQ(article.relinked.size(), 2u);
    EXPECT_EQ(article.relinked.back(), nullptr);
}

// Asked of a page frame that does not hold it, removal changes nothing: the frame stays in the
// flow of the page that does.
TEST_F(FrameLeavingFlowTest, RemovingAFrameThroughAnotherPageKeepsItInItsFlow) {
    booktest::ArticleFlowStandIn article;
    PageFrame page;
    PageFrame other;
    ASSERT_TRUE(page.AddFlow(std::make_unique<StoryFlow>(&article)).IsOk());
    auto* frame = new TextFrameItem;
    ASSERT_TRUE(page.AddFrameToFlowByName(*frame, "story", -1).IsOk());

    EXPECT_EQ(other.RemoveItem(*frame), BookError(BookError::NotInList));
    EXPECT_EQ(frame->GetPageFlow(), page.FindFlow("story"));
    EXPECT_TRUE(page.HasFilledFlow("story"));
    EXPECT_EQ(page.GetItemCount(), 1u);
}

} // namespace
