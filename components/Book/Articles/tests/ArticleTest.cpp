// Articles and the section's list of them: stories joining an article's style table, match
// scores, laying out the stories that wait for it, taking content over from another design's
// article, and the stored forms.

#include "Book/Articles/Article.h"
#include "ArticleTesting.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "Style/Style.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ArticleTest : public booktest::StoryFixture {
protected:
    static ArticleFlowEntry& AddStory(ArticleEntry& article, std::string_view name) {
        auto flow = std::make_unique<ArticleFlowEntry>(name);
        ArticleFlowEntry& added = *flow;
        EXPECT_TRUE(article.AddFlow(std::move(flow)).IsOk());
        return added;
    }
    static std::unique_ptr<ArticleEntry> MakeArticle(std::string_view name,
                                                     std::initializer_list<const char*> stories) {
        auto article = std::make_unique<ArticleEntry>(name);
        for (const char* story : stories) {
            AddStory(*article, story);
        }
        return article;
    }
};

TEST_F(ArticleTest, StoriesFallBackOnTheArticlesTableWhenTheyJoinAndWhenItComes) {
    StyleTable book;
    book.Styles().Insert(std::make_unique<Style>("Normal", &book, ""));
    ArticleEntry article("Article1");
    ArticleFlowEntry& early = AddStory(article, "early");
    EXPECT_EQ(early.FindStyle("Normal"), nullptr);

    article.SetParentStyleTable(&book);
    ArticleFlowEntry& late = AddStory(article, "late");
    EXPECT_NE(early.FindStyle("Normal"), nullptr);
    EXPECT_NE(late.FindStyle("Normal"), nullptr);
}

// A story's text is in its "Normal" style from the start unless it names styles; an empty text
// has no start to name it at.
TEST_F(ArticleTest, AStoryNamesNormalForAnUnstyledTextButNotForAnEmptyOne) {
    ArticleFlowEntry story("story");
    struct Case {
        std::u16string_view characters;
        size_t references;
    };
    for (const Case& c : {Case{u"words", 1}, Case{u"", 0}}) {
        ASSERT_TRUE(story.SetText(std::make_unique<Text>(c.characters)).IsOk());
        const auto& styles = dynamic_cast<const StyleAttributeList&>(
            *story.GetText()->GetAttributeList(StyleAttributeList::kKindId));
        EXPECT_EQ(styles.Count(), c.references);
    }
}

TEST_F(ArticleTest, MatchScoresCountTheNameAndTheNumberOfPlacedStories) {
    const auto one = MakeArticle("Article1", {"a"});
    const auto same = MakeArticle("Article1", {"b", "c"});
    const auto other = MakeArticle("Other", {});
    EXPECT_EQ(one->MatchScore(*same), 1100); // no story is placed in either
    EXPECT_EQ(one->MatchScore(*other), 100);
}

// Stories with text and no frames: each layout leaves its text over.
TEST_F(ArticleTest, LayingOutGoesOnPastAStoryWhoseTextIsLeftOver) {
    ArticleEntry article("Article1");
    ArticleFlowEntry& waiting = AddStory(article, "waiting");
    ArticleFlowEntry& idle = AddStory(article, "idle");
    ASSERT_TRUE(waiting.Content().SetText(std::make_unique<Text>(u"words")).IsOk());
    ASSERT_TRUE(idle.Content().SetText(std::make_unique<Text>(u"words")).IsOk());
    waiting.SetLayoutPending(1);

    EXPECT_EQ(article.RelayoutPending(), BookError(BookError::Overset));
    EXPECT_EQ(waiting.GetLayoutPending(), 0);
    EXPECT_TRUE(waiting.LastLayout().overflow);
    EXPECT_FALSE(idle.LastLayout().overflow); // not laid out

    EXPECT_EQ(article.RelayoutAll(), BookError(BookError::Overset));
    EXPECT_TRUE(idle.LastLayout().overflow);
}

TEST_F(ArticleTest, TakingOverContentMovesTextOnlyBetweenStoriesThatWantIt) {
    // Stories that are not placed never match: nothing moves, and the other article loses the
    // stories named to drop.
    ArticleEntry mine("Article1");
    AddStory(mine, "story").SetTakeOverContent(1);
    ArticleEntry theirs("Article1");
    ArticleFlowEntry& source = AddStory(theirs, "story");
    source.SetTakeOverContent(1);
    ASSERT_TRUE(source.SetText(std::make_unique<Text>(u"words")).IsOk());
    AddStory(theirs, "dropped");
    ArticleFlow drop;
    drop.Add(std::make_unique<ArticleFlowEntry>("dropped"));

    EXPECT_TRUE(mine.TakeOverContentFrom(theirs, drop).IsOk());
    EXPECT_FALSE(mine.FindFlow("story")->HasText());
    EXPECT_TRUE(source.HasText());
    EXPECT_EQ(theirs.FindFlow("dropped"), nullptr);
    EXPECT_EQ(theirs.RemoveFlowsOf(drop), BookError(BookError::NoSuchName));
}

TEST_F(ArticleTest, PagesJoinAndLeaveEveryStoryOfTheArticle) {
    const auto first = booktest::MakePage("story:T side:I", 1);
    const auto added = booktest::MakePage("story:T side:I", 2);
    ArticleEntry article("Article1");
    ArticleFlowEntry& story = AddStory(article, "story");
    ArticleFlowEntry& side = AddStory(article, "side");
    ArticleFlowEntry& elsewhere = AddStory(article, "elsewhere");
    ASSERT_TRUE(story.AddFlowPair(*first, "story", -1).IsOk());
    ASSERT_TRUE(side.AddFlowPair(*first, "side", -1).IsOk());

    ASSERT_TRUE(article.InsertPageAfter(*first, *added).IsOk());
    ASSERT_EQ(story.Pairs().Count(), 2u);
    EXPECT_EQ(story.Pairs().At(1)->GetSetRef(), added.get());
    EXPECT_EQ(side.Pairs().At(1)->GetName(), "side");
    EXPECT_EQ(elsewhere.Pairs().Count(), 0u);

    std::vector<std::unique_ptr<FlowLinkRecord>> records;
    ASSERT_TRUE(article.RemovePage(*first, &records).IsOk());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->articleName, "Article1");
    EXPECT_EQ(story.Pairs().At(0)->GetSetRef(), added.get());
    ASSERT_TRUE(article.RemovePage(*added).IsOk());
    EXPECT_EQ(side.Pairs().Count(), 0u);
}

TEST_F(ArticleTest, AnArticleIsStoredWithItsStories) {
    const auto article = MakeArticle("Article1", {"a", "b"});
    const std::string stored = booktest::Stored(*article);
    coll::MemoryBinaryStream in(stored);
    ArticleEntry read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(read.NameRef(), "Article1");
    EXPECT_TRUE(read.Flows().IsEqualTo(article->Flows()));
    EXPECT_EQ(booktest::Stored(read), stored);
}

TEST_F(ArticleTest, TheListRemovesByEqualStoriesAndMatchesOnAWorkingList) {
    Article list;
    list.Add(MakeArticle("Article1", {"a"}));
    list.Add(MakeArticle("Article2", {"b"}));
    EXPECT_EQ(list.Remove(*MakeArticle("Article1", {"z"})), BookError(BookError::NoSuchArticle));

    std::unique_ptr<Article> working = Article::WorkingList(list);
    ArticleEntry* match = working->BestMatchFor(*MakeArticle("Article2", {"q", "r"}));
    EXPECT_EQ(match, list.At(1));
    EXPECT_EQ(working->Count(), 1u);
    working.reset();
    EXPECT_EQ(list.Count(), 2u);

    std::unique_ptr<ArticleEntry> removed;
    ASSERT_TRUE(list.Remove(*MakeArticle("Other", {"b"}), &removed).IsOk());
    EXPECT_EQ(removed->NameRef(), "Article2");

    CloneContext context;
    const Article copy(list, context);
    ASSERT_EQ(copy.Count(), 1u);
    EXPECT_NE(copy.At(0), list.At(0));
    EXPECT_TRUE(copy.At(0)->Flows().IsEqualTo(list.At(0)->Flows()));
    const std::string stored = booktest::Stored(list);
    coll::MemoryBinaryStream in(stored);
    Article read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(booktest::Stored(read), stored);
}

} // namespace
