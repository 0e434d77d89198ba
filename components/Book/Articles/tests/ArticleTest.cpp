// Articles and the section's list of them: stories joining an article's style table, match
// scores, laying out the stories that wait for it, taking content over from another design's
// article, and the stored forms.

#include "Book/Articles/Article.h"
#include "ArticleTesting.h"
#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Style/Style.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks an article as the owner of its stories, and the section's list as the owner of its
// articles. Stories are added through the article's interface, and calls on the article such as
// SetParentStyleTable(), RelayoutPending(), InsertPageAfter() and RemovePage() are then checked by
// their effect on each story. Storing is tested by reading bytes back, comparing the stories and
// writing them again. The last tests build the older layout by hand, with each article and story
// in a storage of its own, and expect it to be read completely or refused.
class ArticleTest : public booktest::StoryFixture {
protected:
    // As the user interface adds a story: through the article's interface.
    static ArticleFlowEntry& AddStory(ArticleEntryInterface& article, std::string_view name) {
        auto flow = std::make_unique<ArticleFlowEntry>(name);
        // The reference is taken while flow still owns the story; after the move the article owns
        // it.
        ArticleFlowEntry& added = *flow;
        EXPECT_TRUE(article.AddFlow(std::move(flow)).IsOk());
        return added;
    }
    // The stories get names but neither text nor pages, so articles made here have no placed
    // stories.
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
    // Declared ahead of the article, so the table is still there when the article and its stories
    // are destroyed.
    StyleTable book;
    book.Styles().Insert(std::make_unique<Style>("Normal", &book, ""));
    ArticleEntry article("Article1");
    ArticleFlowEntry& early = AddStory(article, "early");
    // The article has no table yet, so there is nothing for the story to fall back on.
    EXPECT_EQ(early.FindStyle("Normal"), nullptr);

    // The table has to reach the stories already in the article as well as those added later;
    // early stands for the first case and late for the second.
    article.SetParentStyleTable(&book);
    ArticleFlowEntry& late = AddStory(article, "late");
    EXPECT_NE(early.FindStyle("Normal"), nullptr);
    EXPECT_NE(late.FindStyle("Normal"), nullptr);
    const ArticleEntryInterface& face = article;
    EXPECT_EQ(face.FindFlow("late"), &late);
    EXPECT_EQ(face.FlowCount(), 2);
    EXPECT_EQ(face.NameRef(), "Article1");
}

// A story's text is in its "Normal" style from the start unless it names styles; an empty text
// has no start to name it at.
TEST_F(ArticleTest, AStoryNamesNormalForAnUnstyledTextButNotForAnEmptyOne) {
    ArticleFlowEntry story("story");
    struct Case {
        std::u16string_view characters;
        size_t references;
    };
    // The same story is given "words" and then an empty text, so the count of 0 also shows that
    // the reference from the first text does not carry over.
    for (const Case& c : {Case{u"words", 1}, Case{u"", 0}}) {
        ASSERT_TRUE(story.SetText(std::make_unique<Text>(c.characters)).IsOk());
        // The cast is to a reference, so a list of another type throws and fails the test instead
        // of giving a null pointer.
        const auto& styles = dynamic_cast<const StyleAttributeList&>(
            *story.GetText()->GetAttributeList(StyleAttributeList::kKindId));
        EXPECT_EQ(styles.Count(), c.references);
    }
}

TEST_F(ArticleTest, MatchScoresCountTheNameAndTheNumberOfPlacedStories) {
    const auto one = MakeArticle("Article1", {"a"});
    const auto same = MakeArticle("Article1", {"b", "c"});
    const auto other = MakeArticle("Other", {});
    // Equal names give 1000 and equal numbers of placed stories give 100. The articles have one
    // and two stories, but none is placed in either, so 0 equals 0 and the sum is 1100.
    EXPECT_EQ(one->MatchScore(*same), 1100); // no story is placed in either
    // Only the placed stories agree here, again 0 and 0, which leaves the 100.
    EXPECT_EQ(one->MatchScore(*other), 100);
}

// Stories with text and no frames: each layout leaves its text over.
TEST_F(ArticleTest, LayingOutGoesOnPastAStoryWhoseTextIsLeftOver) {
    ArticleEntry article("Article1");
    ArticleFlowEntry& waiting = AddStory(article, "waiting");
    ArticleFlowEntry& idle = AddStory(article, "idle");
    ASSERT_TRUE(waiting.Content().SetText(std::make_unique<Text>(u"words")).IsOk());
    ASSERT_TRUE(idle.Content().SetText(std::make_unique<Text>(u"words")).IsOk());
    // Only this story is marked, so RelayoutPending() has to leave the other one alone.
    waiting.SetLayoutPending(1);

    EXPECT_EQ(article.RelayoutPending(), BookError(BookError::Overset));
    // The mark is cleared although text was left over; a story without enough room does not stay
    // pending for good.
    EXPECT_EQ(waiting.GetLayoutPending(), 0);
    EXPECT_TRUE(waiting.LastLayout().overflow);
    EXPECT_FALSE(idle.LastLayout().overflow); // not laid out

    // RelayoutAll() does not look at the mark: idle was never pending and is laid out now.
    EXPECT_EQ(article.RelayoutAll(), BookError(BookError::Overset));
    EXPECT_TRUE(idle.LastLayout().overflow);
}

TEST_F(ArticleTest, TakingOverContentMovesTextOnlyBetweenStoriesThatWantIt) {
    // Stories that are not placed never match: nothing moves, and the other article loses the
    // stories named to drop.
    ArticleEntry mine("Article1");
    // Both stories called "story" ask for takeover, so the missing placement is what keeps them
    // from matching.
    AddStory(mine, "story").SetTakeOverContent(1);
    ArticleEntry theirs("Article1");
    ArticleFlowEntry& source = AddStory(theirs, "story");
    source.SetTakeOverContent(1);
    ASSERT_TRUE(source.SetText(std::make_unique<Text>(u"words")).IsOk());
    AddStory(theirs, "dropped");
    ArticleFlow drop;
    // The entries in drop serve as names only: this one is a separate object from the story it
    // removes from the other article.
    drop.Add(std::make_unique<ArticleFlowEntry>("dropped"));

    // Finding no match is no failure: the call succeeds and the text stays with its source.
    EXPECT_TRUE(mine.TakeOverContentFrom(theirs, drop).IsOk());
    EXPECT_FALSE(mine.FindFlow("story")->HasText());
    EXPECT_TRUE(source.HasText());
    EXPECT_EQ(theirs.FindFlow("dropped"), nullptr);
    // The story is already gone, so dropping it by the same list a second time reports the missing
    // name.
    EXPECT_EQ(theirs.RemoveFlowsOf(drop), BookError(BookError::NoSuchName));
}

TEST_F(ArticleTest, PagesJoinAndLeaveEveryStoryOfTheArticle) {
    const auto first = booktest::MakePage("story:T side:I", 1);
    const auto added = booktest::MakePage("story:T side:I", 2);
    ArticleEntry article("Article1");
    ArticleFlowEntry& story = AddStory(article, "story");
    ArticleFlowEntry& side = AddStory(article, "side");
    // This story gets no pair on the first page, so a page inserted after that one must not reach
    // it.
    ArticleFlowEntry& elsewhere = AddStory(article, "elsewhere");
    ASSERT_TRUE(story.AddFlowPair(*first, "story", -1).IsOk());
    ASSERT_TRUE(side.AddFlowPair(*first, "side", -1).IsOk());

    // Each story with a pair on the first page gets one on the added page directly behind it, and
    // the new pair keeps the name of the flow, as "side" shows.
    ASSERT_TRUE(article.InsertPageAfter(*first, *added).IsOk());
    ASSERT_EQ(story.Pairs().Count(), 2u);
    EXPECT_EQ(story.Pairs().At(1)->GetSetRef(), added.get());
    EXPECT_EQ(side.Pairs().At(1)->GetName(), "side");
    EXPECT_EQ(elsewhere.Pairs().Count(), 0u);

    std::vector<std::unique_ptr<FlowLinkRecord>> records;
    ASSERT_TRUE(article.RemovePage(*first, &records).IsOk());
    // One record for story and one for side; elsewhere had no pair on the page and leaves none.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->articleName, "Article1");
    // With the first page gone, the pair on the added page moves up to index 0.
    EXPECT_EQ(story.Pairs().At(0)->GetSetRef(), added.get());
    // The records are optional: without a place to put them the page is removed all the same.
    ASSERT_TRUE(article.RemovePage(*added).IsOk());
    EXPECT_EQ(side.Pairs().Count(), 0u);
}

TEST_F(ArticleTest, AnArticleIsStoredWithItsStories) {
    const auto article = MakeArticle("Article1", {"a", "b"});
    const std::string stored = booktest::StoredBytes(*article);
    coll::MemoryBinaryStream in(stored);
    ArticleEntry read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(read.NameRef(), "Article1");
    EXPECT_TRUE(read.Flows().IsEqualTo(article->Flows()));
    // Storing the article that was read gives the same bytes, so nothing is lost or added on the
    // way through.
    EXPECT_EQ(booktest::StoredBytes(read), stored);
}

TEST_F(ArticleTest, TheListRemovesByEqualStoriesAndMatchesOnAWorkingList) {
    Article list;
    list.Add(MakeArticle("Article1", {"a"}));
    list.Add(MakeArticle("Article2", {"b"}));
    // The name "Article1" is in the list, but its story is "a" and not "z". Removal compares the
    // stories, so nothing matches.
    EXPECT_EQ(list.Remove(*MakeArticle("Article1", {"z"})), BookError(BookError::NoSuchArticle));

    std::unique_ptr<Article> working = Article::WorkingList(list);
    // The stories differ, b against q and r, so the equal name is what singles out "Article2".
    ArticleEntry* match = working->BestMatchFor(*MakeArticle("Article2", {"q", "r"}));
    EXPECT_EQ(match, list.At(1));
    // The match has been taken out of the working list, so a later search cannot return the same
    // article twice. The real list still has both.
    EXPECT_EQ(working->Count(), 1u);
    working.reset();
    EXPECT_EQ(list.Count(), 2u);

    std::unique_ptr<ArticleEntry> removed;
    // The reverse of the failed removal above: the name differs, but the equal story "b" is enough
    // to find "Article2".
    ASSERT_TRUE(list.Remove(*MakeArticle("Other", {"b"}), &removed).IsOk());
    EXPECT_EQ(removed->NameRef(), "Article2");

    CloneContext context;
    const Article copy(list, context);
    ASSERT_EQ(copy.Count(), 1u);
    // The copy holds an article object of its own with equal stories, not a pointer to the one in
    // the list.
    EXPECT_NE(copy.At(0), list.At(0));
    EXPECT_TRUE(copy.At(0)->Flows().IsEqualTo(list.At(0)->Flows()));
    const std::string stored = booktest::StoredBytes(list);
    coll::MemoryBinaryStream in(stored);
    Article read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(booktest::StoredBytes(read), stored);
}

// Older sections kept each article, and older articles each story, in a storage of its own: the
// ids in "<type>Ids", the element in "<type><id>".
TEST_F(ArticleTest, ArticlesAndStoriesKeptInStoragesOfTheirOwnAreRead) {
    test_support::TempFolder tree;
    StructuredStorage section(FileName(tree.Path() + "/old.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(section.IsOk());
    // Writes an id list as the old form has it: the number of ids as an unsigned 32-bit value,
    // then each id as a signed one.
    const auto writeIds = [](Storage& storage, std::string_view name,
                             std::initializer_list<int32_t> ids) {
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(storage.OpenStream(name, stream, StorageModeCreateWrite).IsOk());
        stream->Put(static_cast<uint32_t>(ids.size()));
        for (int32_t id : ids) {
            stream->Put(id);
        }
    };
    writeIds(section, "ArticleIds", {7});
    std::unique_ptr<Storage> article;
    // The name is the type followed by the id from the list, so 7 leads to "Article7".
    ASSERT_TRUE(section.OpenStorage("Article7", article, StorageModeCreateReadWrite).IsOk());
    {
        std::unique_ptr<BinaryStorageStream> data;
        ASSERT_TRUE(article->OpenStream("Data", data, StorageModeCreateWrite).IsOk());
        // Version 1.0, from before 1.1, followed by the name only; this is what sends the reader
        // to the storage for the stories.
        data->Put(int16_t{1}).Put(int16_t{0});
        WriteString(*data, "Main");
    }
    writeIds(*article, "ArticleFlowIds", {3, 5});
    // Supplies the stories to be written one by one, and later serves as the expected result for
    // the list that was read.
    const auto stories = MakeArticle("Main", {"first", "second"});
    for (auto [id, name] : {std::pair{3, "first"}, std::pair{5, "second"}}) {
        ArticleFlowEntry* story = stories->FindFlow(name);
        ASSERT_TRUE(
            story->SaveToStorage(*article, "ArticleFlow" + std::to_string(id), false).IsOk());
        // Saving ties the story to the storage it was written to; this lets go of it before that
        // storage is closed.
        story->ReleaseStorage();
    }
    // The article's storage is closed here, so that the list opens "Article7" from the section by
    // itself.
    article.reset();

    Article list;
    ASSERT_TRUE(list.ReadFromStorage(section).IsOk());
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0)->NameRef(), "Main");
    // The article keeps the id it was stored under, registered under the section's storage.
    EXPECT_EQ(list.At(0)->GetId(), 7);
    EXPECT_EQ(ObjectRegistry::Of<ArticleEntry>().Find(section.GetFileName(), 7), list.At(0));
    EXPECT_TRUE(list.At(0)->Flows().IsEqualTo(stories->Flows()));
    const ArticleFlowEntry* second = list.At(0)->FindFlow("second");
    ASSERT_NE(second, nullptr);
    // Stories keep their stored ids too: "second" was written as "ArticleFlow5".
    EXPECT_EQ(second->GetId(), 5);

    // Written again, the article holds its stories in its record.
    const std::string stored = booktest::StoredBytes(list);
    coll::MemoryBinaryStream in(stored);
    Article back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    ASSERT_EQ(back.Count(), 1u);
    // The stream has no storages beside it, so equal stories here can only have come from the
    // record itself.
    EXPECT_TRUE(back.At(0)->Flows().IsEqualTo(stories->Flows()));
}

// An article before 1.1 has its stories in its own storage: one met in a stream, or in a storage
// that lacks them, is refused instead of coming back without stories.
TEST_F(ArticleTest, AnOldArticleWithoutItsStoragesStoriesIsRefused) {
    coll::MemoryBinaryStream record;
    // Two 16-bit values and a count of one article; the article that follows is of version 1.0 and
    // ends after its name.
    record.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{1});
    record.Put(int16_t{1}).Put(int16_t{0});
    WriteString(record, "Main");
    Article list;
    EXPECT_EQ(list.ReadVersioned(record),
              PersistentStorageError(PersistentStorageError::NoElement));
    // The article that failed to load is not left behind in the list.
    EXPECT_EQ(list.Count(), 0u);

    test_support::TempFolder tree;
    StructuredStorage storage(FileName(tree.Path() + "/bare.qmk"), StorageModeCreateReadWrite);
    {
        std::unique_ptr<BinaryStorageStream> data;
        ASSERT_TRUE(storage.OpenStream("Data", data, StorageModeCreateWrite).IsOk());
        // The same old article data as in the stream, this time in a storage that has no
        // "ArticleFlowIds" next to it.
        data->Put(int16_t{1}).Put(int16_t{0});
        WriteString(*data, "Main");
    }
    ArticleEntry bare;
    EXPECT_FALSE(bare.ReadFromStorage(storage).IsOk());
}

} // namespace
