// The stories of an article by name: the name order, replacing and removing, renamed stories
// found by their new names, working sets that own nothing, and the stored list.

#include "Book/Articles/ArticleFlow.h"
#include "ArticleTesting.h"
#include "Book/Articles/ArticleFlowIterator.h"
#include "Book/BookError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the collection that owns an article's stories and finds them by name. Stories enter
// through Add(), which takes ownership and hands back a story it displaces, and they leave through
// Remove(), which can hand over the removed one. The tests keep plain references or pointers to
// stories after giving them away, and compare these with what Find() and Remove() return to tell
// one story from another of the same name. Working sets are checked against the collection they
// were made from, which has to keep its stories.
class ArticleFlowTest : public booktest::StoryFixture {
protected:
    static ArticleFlowEntry& Add(ArticleFlow& flows, std::string_view name) {
        auto flow = std::make_unique<ArticleFlowEntry>(name);
        // Taken before the move, which leaves flow null; the story itself stays where it is on the
        // heap.
        ArticleFlowEntry& added = *flow;
        // Null means that nothing was replaced, so this helper only suits names that are not in
        // the collection yet.
        EXPECT_EQ(flows.Add(std::move(flow)), nullptr);
        return added;
    }
    static std::vector<std::string> Names(const ArticleFlow& flows) {
        std::vector<std::string> names;
        for (ArticleFlowIterator it(flows); it.Current() != nullptr; it.Next()) {
            names.push_back(it.Current()->NameRef());
        }
        return names;
    }
};

TEST_F(ArticleFlowTest, StoriesGoInNameOrderCaseSensitiveAndAreStoredInIt) {
    ArticleFlow flows;
    // The names are added out of order, and "story" and "Story" differ only in case, so all five
    // are kept.
    for (const char* name : {"story", "Story", "Side", "Main", "Story2"}) {
        Add(flows, name);
    }
    const std::vector<std::string> order = Names(flows);
    EXPECT_EQ(flows.Count(), 5u);
    EXPECT_EQ(flows.Find("Story")->NameRef(), "Story");
    EXPECT_EQ(flows.Find("STORY"), nullptr);

    const std::string stored = booktest::StoredBytes(flows);
    coll::MemoryBinaryStream in(stored);
    ArticleFlow read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(Names(read), order);
    EXPECT_TRUE(read.IsEqualTo(flows));
    // Writing the copy again has to give the same bytes, which also covers stored details that
    // IsEqualTo() might not compare.
    EXPECT_EQ(booktest::StoredBytes(read), stored);
}

TEST_F(ArticleFlowTest, AStoryOfAnEqualNameReplacesTheOldOneWhichGoesBackToTheCaller) {
    ArticleFlow flows;
    ArticleFlowEntry& first = Add(flows, "story");
    Add(flows, "other");
    // Built by hand, since Add() of the fixture expects that no story is replaced.
    auto second = std::make_unique<ArticleFlowEntry>("story");
    ArticleFlowEntry* added = second.get();

    std::unique_ptr<ArticleFlowEntry> replaced = flows.Add(std::move(second));
    // The old story is still alive in the returned pointer, so first remains a usable reference.
    EXPECT_EQ(replaced.get(), &first);
    EXPECT_EQ(flows.Count(), 2u);
    EXPECT_EQ(flows.Find("story"), added);
}

TEST_F(ArticleFlowTest, ARenamedStoryIsFoundByItsNewName) {
    ArticleFlow flows;
    ArticleFlowEntry& story = Add(flows, "story");
    ArticleFlowEntry& other = Add(flows, "other");
    // Next to "other", the new names sort after it, before it and after it again, so the story has
    // to be found wherever its name now belongs.
    for (const char* name : {"renamed", "a", "story2"}) {
        SCOPED_TRACE(name);
        // A copy is needed, because after SetName() the story only gives its new name.
        const std::string old = story.NameRef();
        ASSERT_TRUE(story.SetName(name).IsOk());
        EXPECT_EQ(flows.Find(name), &story);
        EXPECT_EQ(flows.Find(old), nullptr);
    }
    // A name another story holds stays with that story.
    ASSERT_TRUE(story.SetName("other").IsOk());
    EXPECT_EQ(flows.Find("other"), &other);
    std::unique_ptr<ArticleFlowEntry> removed;
    // Two stories now have the name "other". Passing the story itself removes that very one, and
    // the other stays findable.
    ASSERT_TRUE(flows.Remove(story, &removed).IsOk());
    EXPECT_EQ(removed.get(), &story);
    EXPECT_EQ(flows.Find("other"), &other);
}

TEST_F(ArticleFlowTest, RemovingAnAbsentNameFailsAndChangesNothing) {
    ArticleFlow flows;
    Add(flows, "story");
    const ArticleFlowEntry absent("missing");

    EXPECT_EQ(flows.Remove(absent), BookError(BookError::NoSuchName));
    EXPECT_EQ(flows.Count(), 1u);
    // By name: an equally named story of another collection removes this one's.
    const ArticleFlowEntry namesake("story");
    ASSERT_TRUE(flows.Remove(namesake).IsOk());
    EXPECT_EQ(flows.Count(), 0u);
}

TEST_F(ArticleFlowTest, AWorkingSetOwnsNothingAndMatchesOnlyStoriesThatTakeOverContent) {
    ArticleFlow flows;
    Add(flows, "story");
    Add(flows, "other");
    std::unique_ptr<ArticleFlow> set = ArticleFlow::WorkingSet(flows);
    EXPECT_TRUE(set->IsWorkingSet());
    // The set points to the same story objects as the collection and makes no copies.
    EXPECT_EQ(set->Find("story"), flows.Find("story"));

    const ArticleFlowEntry wanted("story");
    // The set does hold a "story", but SetTakeOverContent() was called on neither side, so the
    // equal name alone gives no match.
    EXPECT_EQ(set->BestMatchFor(wanted), nullptr);
    ASSERT_TRUE(set->Remove(*flows.Find("story")).IsOk());
    // The set goes first, so that a story deleted by it or by its Remove() would be missing from
    // the checks on flows.
    set.reset();
    EXPECT_EQ(flows.Count(), 2u);
    EXPECT_EQ(flows.Find("story")->NameRef(), "story");
}

TEST_F(ArticleFlowTest, UnplacedStoriesAreRemovedAndDeleted) {
    ArticleFlow flows;
    Add(flows, "story");
    Add(flows, "other");
    // Neither story was given a flow pair, so both count as unplaced and the collection ends up
    // empty.
    flows.RemoveUnplaced();
    EXPECT_EQ(flows.Count(), 0u);
}

} // namespace
