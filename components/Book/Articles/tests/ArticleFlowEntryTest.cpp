// The story: its style table with the book's table behind it and a frame's table in front,
// equality and matching, copies, and moving content from one story into another.

#include "Book/Articles/ArticleFlowEntry.h"
#include "ArticleTesting.h"
#include "Book/Articles/ArticleFlowFrameIterator.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Items/CloneContext.h"
#include "Graphic/Image.h"
#include "Style/LocalStyleTable.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class ArticleFlowEntryTest : public booktest::StoryFixture {
protected:
    // Returns the style as the table holds it, so that tests can tell styles of the same name
    // apart by address.
    static Style& AddStyle(StyleTable& table, std::string_view name) {
        return *table.Styles().Insert(std::make_unique<Style>(name, nullptr, ""));
    }
};

TEST_F(ArticleFlowEntryTest, StylesComeFromTheFrameThenTheStoryThenTheBook) {
    StyleTable book;
    const Style& bookBody = AddStyle(book, "Body");
    const Style& bookHead = AddStyle(book, "Head");
    ArticleFlowEntry story("Main", &book);
    ASSERT_TRUE(story.AddStyle(std::make_unique<Style>("Head", nullptr, "")).IsOk());
    const Style* storyHead = story.FindStyle("Head");
    ASSERT_NE(storyHead, nullptr);
    // Both tables have a "Head", so only the differing address shows that the story's own style
    // hides the book's.
    EXPECT_NE(storyHead, &bookHead);
    EXPECT_EQ(story.FindStyle("Body"), &bookBody);
    EXPECT_EQ(story.FindStyle("None"), nullptr);

    // A frame's own table is searched first while it is linked in; a second frame's table takes
    // the first one's place, and null only lets go.
    LocalStyleTable first;
    LocalStyleTable second;
    // The first table has only "Body" and the second only "Head". After the switch "Body" must
    // fall back to the book, which proves the first table is out, while "Head" now comes from the
    // second.
    const Style& firstBody = AddStyle(first, "Body");
    const Style& secondHead = AddStyle(second, "Head");
    ASSERT_TRUE(story.RelinkStyleListener(&first).IsOk());
    EXPECT_EQ(story.FindStyle("Body"), &firstBody);
    ASSERT_TRUE(story.RelinkStyleListener(&second).IsOk());
    EXPECT_EQ(story.FindStyle("Body"), &bookBody);
    EXPECT_EQ(story.FindStyle("Head"), &secondHead);
    ASSERT_TRUE(story.RelinkStyleListener(nullptr).IsOk());
    EXPECT_EQ(story.FindStyle("Head"), storyHead);
    // A table that was let go must not keep a link into the story's chain.
    EXPECT_EQ(second.NextTable(), nullptr);

    // Another book table replaces the first behind the story's own styles.
    StyleTable other;
    const Style& otherBody = AddStyle(other, "Body");
    // The new table has no "Head", so finding the story's own one afterwards shows that only the
    // table behind it was exchanged.
    ASSERT_TRUE(story.LinkStyleTable(&other).IsOk());
    EXPECT_EQ(story.FindStyle("Body"), &otherBody);
    EXPECT_EQ(story.FindStyle("Head"), storyHead);

    // The handle counts the table.
    const int32_t count = story.StyleTablePointer()->RefCount();
    {
        // The inner block ends the handle's life before the last check, so the count is seen to
        // rise by one and fall back. It is compared with the count taken before, not with a fixed
        // number, since others may hold the table too.
        const VirtualRef<StyleTable> handle = story.GetStyleTable();
        EXPECT_EQ(handle.Get(), story.StyleTablePointer());
        EXPECT_EQ(story.StyleTablePointer()->RefCount(), count + 1);
    }
    EXPECT_EQ(story.StyleTablePointer()->RefCount(), count);
}

// The text browser reaches a story through the first frame of its chain, which brings the
// story's layout up to date when one waits.
TEST_F(ArticleFlowEntryTest, TheFirstFrameOfTheChainUpdatesItsLinkToTheStory) {
    const auto first = booktest::MakePage("story:T", 1);
    const auto second = booktest::MakePage("story:T", 2);
    ArticleFlowEntry story("story");
    ASSERT_TRUE(story.AddFlowPair(*first, "story", -1).IsOk());
    ASSERT_TRUE(story.AddFlowPair(*second, "story", -1).IsOk());
    story.AdoptPageFlows();

    // The iterator starts before the first frame, so one Advance is needed before CurrentFrame is
    // asked.
    std::unique_ptr<ArticleFlowFrameIterator> frames = story.NewChainIterator();
    ASSERT_TRUE(frames->Advance());
    FrameItem* frame = frames->CurrentFrame();
    ASSERT_NE(frame, nullptr);
    // The chain must begin with the frame behind the first segment of the first pair, not merely
    // with some frame of the story.
    EXPECT_EQ(frame, story.ResolvePair(0)->SegmentAt(0)->GetFrameInterface());
    // The chain has two frames here, so the second step succeeds and the third reports the end.
    EXPECT_TRUE(frames->Advance());
    EXPECT_FALSE(frames->Advance());

    // The flag is set by hand and the call goes to the frame, so a flag back at 0 shows that the
    // frame reached its story.
    story.SetLayoutPending(1);
    EXPECT_TRUE(frame->UpdateFlowLink().IsOk());
    EXPECT_EQ(story.GetLayoutPending(), 0);

    // A frame that belongs to no chain has no story to update, and that still counts as success.
    TextFrameItem alone;
    EXPECT_TRUE(alone.UpdateFlowLink().IsOk());
}

TEST_F(ArticleFlowEntryTest, AddingAStyleReplacesOneOfTheSameNameAndMakesATableWhenNeeded) {
    ArticleFlowEntry story;
    // A story built without a table must answer null here, not fail; the first AddStyle below then
    // makes the table.
    EXPECT_EQ(story.FindStyle("Body"), nullptr);
    ASSERT_TRUE(story.AddStyle(std::make_unique<Style>("Body", nullptr, "a")).IsOk());
    ASSERT_TRUE(story.AddStyle(std::make_unique<Style>("Body", nullptr, "b")).IsOk());
    ASSERT_NE(story.StyleTablePointer(), nullptr);
    // Two styles named "Body" were added, so a count of 1 shows that the second did not go in
    // beside the first.
    EXPECT_EQ(story.StyleTablePointer()->Styles().Count(), 1u);
}

// Equality looks at the name (exactly), the content's label, the pairs and the three switches;
// the content itself and the tag do not count.
TEST_F(ArticleFlowEntryTest, EqualityComparesNamesLabelsAndSwitchesOnly) {
    struct Case {
        const char* change;
        std::function<void(ArticleFlowEntry&)> apply;
        bool equal;
    };
    const Case cases[] = {
        {"nothing", [](ArticleFlowEntry&) {}, true},
        {"the name's case", [](ArticleFlowEntry& s) { (void)s.SetName("main"); }, false},
        {"the label", [](ArticleFlowEntry& s) { s.Content().SetLabel("x"); }, false},
        {"auto-add pages", [](ArticleFlowEntry& s) { (void)s.SetAutoAddPages(1); }, false},
        {"take-over", [](ArticleFlowEntry& s) { (void)s.SetTakeOverContent(1); }, false},
        {"framewise", [](ArticleFlowEntry& s) { (void)s.SetFramewise(1); }, false},
        {"the tag", [](ArticleFlowEntry& s) { (void)s.SetTag("t"); }, true},
        {"the text", [](ArticleFlowEntry& s) { (void)s.SetText(std::make_unique<Text>(u"new")); },
         true},
        {"the pending flag", [](ArticleFlowEntry& s) { s.SetLayoutPending(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Both stories are built anew for each case, so that changes do not add up and a failure
        // points to the one change named in the trace.
        ArticleFlowEntry story("Main");
        ArticleFlowEntry changed("Main");
        c.apply(changed);
        EXPECT_EQ(story.IsEqualTo(changed), c.equal);
        // Asked the other way round as well, because the comparison must not depend on which story
        // is the changed one.
        EXPECT_EQ(changed.IsEqualTo(story), c.equal);
    }
}

TEST_F(ArticleFlowEntryTest, SettersAnswerTheValueBeforeAndRenamingKeepsTheTag) {
    ArticleFlowEntry story("Main");
    // The switch starts at 0, so the first call answers 0 and the second answers the 1 that the
    // first one stored.
    EXPECT_EQ(story.SetAutoAddPages(1), 0);
    EXPECT_EQ(story.SetAutoAddPages(0), 1);
    EXPECT_EQ(story.SetTakeOverContent(1), 0);
    EXPECT_EQ(story.SetFramewise(1), 0);
    EXPECT_EQ(story.GetFramewise(), 1);
    // The tag has to be set before the renaming, or the check at the end would not show that it
    // survives.
    ASSERT_TRUE(story.SetTag("tag").IsOk());
    ASSERT_TRUE(story.SetName("Side").IsOk());
    std::string name;
    std::string tag;
    ASSERT_TRUE(story.GetName(name).IsOk());
    ASSERT_TRUE(story.GetTag(tag).IsOk());
    EXPECT_EQ(name, "Side");
    EXPECT_EQ(story.NameRef(), "Side");
    EXPECT_EQ(tag, "tag");
}

TEST_F(ArticleFlowEntryTest, CopyTakesContentSwitchesAndItsOwnTable) {
    StyleTable book;
    AddStyle(book, "Body");
    ArticleFlowEntry story("Main", &book);
    ASSERT_TRUE(story.AddStyle(std::make_unique<Style>("Head", nullptr, "")).IsOk());
    ASSERT_TRUE(story.SetText(std::make_unique<Text>(u"words")).IsOk());
    ASSERT_TRUE(story.SetImage(std::make_unique<Image>(FileName("/pictures/a.png"))).IsOk());
    story.Content().SetLabel("Lead");
    (void)story.SetAutoAddPages(1);
    (void)story.SetFramewise(1);
    ASSERT_TRUE(story.SetTag("t").IsOk());
    // Set on the source just before copying, so that the 0 found in the copy below shows that a
    // waiting layout is not carried over.
    story.SetLayoutPending(1);

    std::unique_ptr<ArticleFlowEntry> copy;
    {
        // The context lives only in this block, so every later check runs on a copy that has to
        // stand without it.
        CloneContext context;
        copy = std::make_unique<ArticleFlowEntry>(story, context);
        // The copy enters itself in the context under the identity of its source, which is how
        // later lookups find it. The cast gives both sides one pointer type, since the address of
        // a base can differ from that of the whole object.
        EXPECT_EQ(context.Find(UT_Resolvable::IdOf(&story)), static_cast<SharedCount*>(copy.get()));
    }
    // Equality leaves out the tag, the text and the image, which is why these are checked one by
    // one below.
    EXPECT_TRUE(copy->IsEqualTo(story));
    std::string tag;
    ASSERT_TRUE(copy->GetTag(tag).IsOk());
    EXPECT_EQ(tag, "t");
    EXPECT_EQ(copy->GetLayoutPending(), 0);
    ASSERT_TRUE(copy->HasText());
    EXPECT_NE(copy->GetText(), story.GetText());
    EXPECT_EQ(copy->GetText()->ToString(), u"words");
    ASSERT_TRUE(copy->HasImage());
    EXPECT_NE(copy->GetImage(), story.GetImage());
    // The held table is copied, with the book's table still behind it.
    ASSERT_NE(copy->StyleTablePointer(), nullptr);
    EXPECT_NE(copy->StyleTablePointer(), story.StyleTablePointer());
    EXPECT_NE(copy->FindStyle("Head"), nullptr);
    // A different "Head" but the very same "Body" shows where the copying stops: the story's own
    // table is duplicated, the book's is shared.
    EXPECT_NE(copy->FindStyle("Head"), story.FindStyle("Head"));
    EXPECT_EQ(copy->FindStyle("Body"), book.FindOwnStyle("Body"));
    // Deleting the copy first would expose a table owned by both stories, as the source must still
    // find its style afterwards.
    copy.reset();
    EXPECT_NE(story.FindStyle("Head"), nullptr);
}

TEST_F(ArticleFlowEntryTest, TakingOverMovesTextThenImage) {
    ArticleFlowEntry story("Main");
    ArticleFlowEntry other("Main");
    ASSERT_TRUE(other.SetText(std::make_unique<Text>(u"theirs")).IsOk());
    ASSERT_TRUE(other.SetImage(std::make_unique<Image>(FileName("/pictures/b.png"))).IsOk());
    // The addresses are kept from before the move, to show that the same objects change hands and
    // no copies are made.
    Text* text = other.GetText();
    Image* image = other.GetImage();
    ASSERT_TRUE(story.TakeOverContentFrom(other).IsOk());
    EXPECT_EQ(story.GetText(), text);
    EXPECT_EQ(story.GetImage(), image);
    EXPECT_FALSE(other.HasContent());

    FileName name;
    // GetImageFileName leaves the image in place, while TakeImageFileName gives the same name and
    // removes the image from the story.
    story.GetImageFileName(name);
    EXPECT_EQ(name.FullPath(), "/pictures/b.png");
    story.TakeImageFileName(name);
    EXPECT_EQ(name.FullPath(), "/pictures/b.png");
    EXPECT_FALSE(story.HasImage());
    // The name still holds the path from the call before, so this also shows that a story without
    // an image overwrites it with an empty name.
    story.TakeImageFileName(name);
    EXPECT_TRUE(name.IsEmpty());
}

} // namespace
