// A story's chain of pages: pairs added without duplicates, inserted by position, removed by
// page, pruned, compared, walked, copied and stored; and what the chain tells the story.

#include "Book/Articles/ListFlowPairs.h"
#include "ArticleTesting.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using booktest::MakePage;

// Exercises the ordered chain of page and flow name pairs that a story runs through. Two
// registered pages are built from one-line descriptions, and pairs are added either to the chain
// of the story "Main" or to free-standing lists made without a story. Describe turns a chain into
// a string such as "1:story 2:other", so one comparison covers pages, names and order. Pairs point
// at pages they do not own, so pages have to outlive the chains that name them.
class ListFlowPairsTest : public booktest::StoryFixture {
protected:
    void SetUp() override {
        // The base goes first because it registers the page item kinds before frames are built and
        // filled.
        StoryFixture::SetUp();
        pageA_ = MakePage("story:T side:I", 1);
        pageB_ = MakePage("story:- other:T", 2);
    }
    void TearDown() override {
        // The story goes before the pages its pairs point at, and all three before the base tears
        // down; left to the destructors, they would outlive that step.
        story_.reset();
        pageA_.reset();
        pageB_.reset();
        StoryFixture::TearDown();
    }

    // The pairs as "page:name" with the page's id, in list order.
    static std::string Describe(const ListFlowPairs& pairs) {
        std::string text;
        for (const auto& pair : pairs) {
            text += text.empty() ? "" : " ";
            // A pair without a page is shown as "-", so a null page can be described too.
            text += (pair->GetSetRef() != nullptr ? std::to_string(pair->GetSetRef()->GetId())
                                                  : std::string("-")) +
                    ":" + pair->GetName();
        }
        return text;
    }
    void Add(SetRef& page, const char* name, int32_t position = -1) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // and its later checks may fail as well.
        ASSERT_TRUE(pairs().Add(std::make_unique<FlowPair>(&page, name), position).IsOk());
    }
    ListFlowPairs& pairs() { return story_->Pairs(); }

    std::unique_ptr<SetRef> pageA_;
    std::unique_ptr<SetRef> pageB_;
    std::unique_ptr<ArticleFlowEntry> story_ = std::make_unique<ArticleFlowEntry>("Main");
};

// Four adds leave three pairs: the second "story" on page 1 is dropped, while "Story" differs by
// case and the same name on page 2 differs by page.
TEST_F(ListFlowPairsTest, AddDropsDuplicatesAndKeepsCaseVariants) {
    Add(*pageA_, "story");
    Add(*pageA_, "story");
    Add(*pageA_, "Story");
    Add(*pageB_, "story");
    EXPECT_EQ(Describe(pairs()), "1:story 1:Story 2:story");
    // The page flow a pair reaches now runs the story; one the page does not show is untouched.
    EXPECT_EQ(pageA_->GetCurrentFrame()->FindFlow("story")->GetArticleFlow(), story_.get());
    EXPECT_EQ(pageA_->GetCurrentFrame()->FindFlow("side")->GetArticleFlow(), nullptr);
    EXPECT_TRUE(pairs().Contains(FlowPair(pageA_.get(), "Story")));
    EXPECT_FALSE(pairs().Contains(FlowPair(pageA_.get(), "STORY")));
    EXPECT_EQ(pairs().LastSetRef(), pageB_.get());
    // Adding null succeeds and does nothing, so the count stays at three.
    ASSERT_TRUE(pairs().Add(nullptr, 1).IsOk());
    EXPECT_EQ(pairs().Count(), 3u);
}

// Position 2 puts the new pair before the second one: "a b" becomes "a new b". Position 3, one
// past the end, gives the same result as -1, 0 or 9, which append.
TEST_F(ListFlowPairsTest, InsertAtCountsFromOneAndAppendsOutsideTheList) {
    struct Case {
        int32_t position;
        const char* expected;
    };
    const Case cases[] = {
        {1, "1:new 1:a 1:b"},  {2, "1:a 1:new 1:b"}, {3, "1:a 1:b 1:new"},
        {-1, "1:a 1:b 1:new"}, {0, "1:a 1:b 1:new"}, {9, "1:a 1:b 1:new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ListFlowPairs list(nullptr);
        list.InsertAt(std::make_unique<FlowPair>(pageA_.get(), "a"), -1);
        list.InsertAt(std::make_unique<FlowPair>(pageA_.get(), "b"), -1);
        list.InsertAt(std::make_unique<FlowPair>(pageA_.get(), "new"), c.position);
        EXPECT_EQ(Describe(list), c.expected);
    }
}

TEST_F(ListFlowPairsTest, RemovalBySetRefTakesTheFirstPairOfThePage) {
    Add(*pageA_, "one");
    Add(*pageB_, "two");
    Add(*pageA_, "three");
    Add(*pageB_, "four");
    std::string name = "untouched";
    int32_t index = 7;
    // The index reported counts from zero, unlike the positions of InsertAt: "two" is the second
    // pair and gives 1. The later pair "four" of the same page stays.
    ASSERT_TRUE(pairs().RemoveBySetRef(*pageB_, name, index).IsOk());
    EXPECT_EQ(name, "two");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Describe(pairs()), "1:one 1:three 2:four");

    const auto absent = MakePage("story:T", 3);
    name = "untouched";
    // On failure the name is left alone but the index is set to -1, so callers cannot rely on both
    // outputs being untouched.
    EXPECT_EQ(pairs().RemoveBySetRef(*absent, name, index), BookError(BookError::NoSuchEntry));
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(index, -1);
    EXPECT_EQ(pairs().Count(), 3u);
}

// Of a b a c a b, the last c, a and b stand at indexes 3, 4 and 5, which gives "c a b". The result
// tells whether anything was removed, so a second run answers false.
TEST_F(ListFlowPairsTest, RemoveDuplicatesKeepsTheLastOfEachGroup) {
    ListFlowPairs list(nullptr);
    for (const char* name : {"a", "b", "a", "c", "a", "b"}) {
        // Append lets duplicates in where Add drops them, which is what makes this list possible.
        ASSERT_TRUE(list.Append(std::make_unique<FlowPair>(pageA_.get(), name)).IsOk());
    }
    EXPECT_TRUE(list.RemoveDuplicates());
    EXPECT_EQ(Describe(list), "1:c 1:a 1:b");
    EXPECT_FALSE(list.RemoveDuplicates());
}

// Placed means a frame of the page's set has the named flow with frames in it, whichever frame
// the page shows; the first-frame kinds look only at flows of the frame shown.
TEST_F(ListFlowPairsTest, PlacementAndFirstFrameKinds) {
    struct Case {
        const char* page;
        const char* flow;
        bool placed;
        bool text;
        bool image;
    };
    // In "story:-|story:T" the second frame makes the story placed, but the frame shown is the
    // first, whose flow is empty, so neither kind is reported. "Story" does not find the flow
    // "story", as names match by case.
    const Case cases[] = {
        {"story:T", "story", true, true, false},          {"story:I", "story", true, false, true},
        {"story:-", "story", false, false, false},        {"story:T", "Story", false, false, false},
        {"story:-|story:T", "story", true, false, false}, {"other:T", "story", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.flow);
        const auto page = MakePage(c.page, 5);
        ArticleFlowEntry story("Main");
        ASSERT_TRUE(story.AddFlowPair(*page, c.flow, -1).IsOk());
        EXPECT_EQ(story.IsPlaced(), c.placed);
        EXPECT_EQ(story.RunsThroughTextFrames(), c.text);
        EXPECT_EQ(story.RunsThroughImageFrames(), c.image);
    }
}

// Page 2 has no flow "side" and page 1 none called "missing", so of the four pairs the filtered
// walk visits the first and the third.
TEST_F(ListFlowPairsTest, IteratorSkipsPairsWithoutAPageFlowInThatMode) {
    Add(*pageA_, "story");
    Add(*pageB_, "side");
    Add(*pageB_, "other");
    Add(*pageA_, "missing");
    std::string all;
    std::string withFlow;
    // An iterator starts before the first pair, so Next has to be called before Current.
    for (FlowPairIterator it(pairs(), FlowPairIterator::Mode::AllPairs); it.Next();) {
        all += it.Current()->GetName() + " ";
    }
    FlowPairIterator it(pairs(), FlowPairIterator::Mode::WithPageFlow);
    while (it.Next()) {
        withFlow += it.Current()->GetName() + " ";
    }
    EXPECT_EQ(all, "story side other missing ");
    EXPECT_EQ(withFlow, "story other ");
    EXPECT_EQ(it.Current(), nullptr);
    // The last pair has no page flow: back before the first.
    EXPECT_FALSE(it.SeekLast());
    EXPECT_EQ(it.Current(), nullptr);
    // The failed SeekLast has reset the walk, so Next starts over at the first matching pair and
    // does not stay at the end.
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Current()->GetName(), "story");
    std::string name;
    int32_t index = 0;
    // Two removals take "story" and then "missing", leaving "side" and "other" of page 2. The last
    // pair now has a page flow, so SeekLast can succeed.
    ASSERT_TRUE(pairs().RemoveBySetRef(*pageA_, name, index).IsOk());
    ASSERT_TRUE(pairs().RemoveBySetRef(*pageA_, name, index).IsOk());
    FlowPairIterator last(pairs(), FlowPairIterator::Mode::WithPageFlow);
    ASSERT_TRUE(last.SeekLast());
    EXPECT_EQ(last.Current()->GetName(), "other");
    FlowPairIterator all2(pairs(), FlowPairIterator::Mode::AllPairs);
    // In this mode SeekLast answers false even though the same list's last pair was just reached
    // in the other mode.
    EXPECT_FALSE(all2.SeekLast());
}

TEST_F(ListFlowPairsTest, EqualityWantsEqualPagesAndExactNamesInOrder) {
    // Has another id than page 1 but the same description, so equality must come from the contents
    // of the page's set and not from the SetRef's address or id.
    const auto twinA = MakePage("story:T side:I", 9);
    const auto other = MakePage("story:T", 10);
    struct Case {
        const char* name;
        SetRef* page;
        const char* flow;
        bool equal;
    };
    const Case cases[] = {
        {"same page", pageA_.get(), "story", true},
        {"page with an equal set", twinA.get(), "story", true},
        {"page with another set", other.get(), "story", false},
        {"name in another case", pageA_.get(), "Story", false},
        {"no page", nullptr, "story", false},
    };
    ListFlowPairs list(nullptr);
    ASSERT_TRUE(list.Append(std::make_unique<FlowPair>(pageA_.get(), "story")).IsOk());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFlowPairs changed(nullptr);
        ASSERT_TRUE(changed.Append(std::make_unique<FlowPair>(c.page, c.flow)).IsOk());
        EXPECT_EQ(list.Equals(changed), c.equal);
        // Compared in both directions, since a null page on one side must give the same answer as
        // on the other.
        EXPECT_EQ(changed.Equals(list), c.equal);
    }
    ListFlowPairs longer(nullptr);
    ASSERT_TRUE(longer.Append(std::make_unique<FlowPair>(pageA_.get(), "story")).IsOk());
    ASSERT_TRUE(longer.Append(std::make_unique<FlowPair>(pageA_.get(), "story")).IsOk());
    // The longer list begins with the same pair, so a comparison that stopped at the shorter
    // length would wrongly call them equal.
    EXPECT_FALSE(list.Equals(longer));
}

TEST_F(ListFlowPairsTest, CopiesFollowCopiedPagesAndKeepOthers) {
    Add(*pageA_, "story");
    Add(*pageB_, "other");
    std::unique_ptr<SetRef> copiedB;
    std::unique_ptr<ListFlowPairs> copy;
    {
        CloneContext context;
        // The pairs are copied before page 2 is, within the same context, so the link to the
        // copied page can be made only afterwards. Page 1 is not copied, and its pair keeps
        // pointing at the original.
        copy = std::make_unique<ListFlowPairs>(nullptr, pairs(), context);
        copiedB = std::make_unique<SetRef>(*pageB_, context);
    }
    // Checked after the context has ended, when the copied pairs must have their final pages.
    ASSERT_EQ(copy->Count(), 2u);
    EXPECT_EQ(copy->At(0)->GetSetRef(), pageA_.get());
    EXPECT_EQ(copy->At(1)->GetSetRef(), copiedB.get());
    EXPECT_TRUE(copy->Equals(pairs()));
    // Drops the copied list while copiedB, which its second pair points at, still exists.
    copy.reset();
}

TEST_F(ListFlowPairsTest, StoredListReadsBackAndDropsPairsOfUnknownPages) {
    Add(*pageA_, "story");
    Add(*pageB_, "other");
    const std::string stored = booktest::StoredBytes(pairs());
    ListFlowPairs back(story_.get());
    {
        coll::MemoryBinaryStream in(stored);
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    }
    // The pages come back as the same ids because both are still registered under their file and
    // id, by which the stored pairs find them.
    EXPECT_EQ(Describe(back), "1:story 2:other");
    EXPECT_EQ(booktest::StoredBytes(back), stored);

    // A page that is registered nowhere cannot be found: its pair goes, the next one stays.
    const auto unknown = MakePage("story:T", 3);
    ListFlowPairs withUnknown(nullptr);
    ASSERT_TRUE(withUnknown.Append(std::make_unique<FlowPair>(unknown.get(), "lost")).IsOk());
    ASSERT_TRUE(withUnknown.Append(std::make_unique<FlowPair>(pageA_.get(), "kept")).IsOk());
    const std::string stored2 = booktest::StoredBytes(withUnknown);
    // Unregistered only after storing, since a page must be registered for its pair to be stored.
    unknown->Unregister(unknown->GetFileName());
    ListFlowPairs read(nullptr);
    coll::MemoryBinaryStream in(stored2);
    // The missing page is not an error. Its pair must still be read to its end, or "kept" would be
    // read from the wrong place.
    EXPECT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(Describe(read), "1:kept");
}

} // namespace
