// The story's stored record: the current form read back whole, every older form, the pairs
// pruned below 1.3, the text carried by records before 1.0, damaged records; and the chain
// editing that pages leaving and joining a section do.

#include "ArticleTesting.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using booktest::MakePage;
using booktest::RecordBytes;

class ArticleFlowEntryStoreTest : public booktest::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        page_ = MakePage("story:T side:I", 1);
        other_ = MakePage("story:T", 2);
    }
    void TearDown() override {
        page_.reset();
        other_.reset();
        StoryFixture::TearDown();
    }

    static UT_TypedError ReadInto(ArticleFlowEntry& story, const std::string& bytes) {
        coll::MemoryBinaryStream in(bytes);
        return story.ReadVersioned(in);
    }
    // A list record of pairs, each (page, flow name).
    static std::string PairList(std::initializer_list<std::pair<SetRef*, const char*>> pairs) {
        RecordBytes list;
        list.Put(int16_t{0}).Put(int16_t{0}).Put(static_cast<uint32_t>(pairs.size()));
        for (const auto& [page, name] : pairs) {
            FlowPair pair(page, name);
            list.Raw(booktest::StoredBytes(pair));
        }
        return list.Data();
    }
    static std::string NoTable() {
        VirtualInlineRef<StyleTable> none;
        return booktest::StoredBytes(none);
    }
    static std::string Content(std::u16string_view text) {
        FlowText content;
        if (!text.empty()) {
            EXPECT_TRUE(content.SetText(std::make_unique<Text>(text)).IsOk());
        }
        return booktest::StoredBytes(content);
    }
    // The head of a story record of the version: name, no table, the pairs, the content.
    std::string Head(int16_t major, int16_t minor, const std::string& pairs,
                     const std::string& content) const {
        return RecordBytes()
            .Put(major)
            .Put(minor)
            .Text("Main")
            .Raw(NoTable())
            .Raw(pairs)
            .Raw(content)
            .Data();
    }

    std::unique_ptr<SetRef> page_;
    std::unique_ptr<SetRef> other_;
};

TEST_F(ArticleFlowEntryStoreTest, RoundTripAtCurrentVersion) {
    // The book's table is stored elsewhere; the story's record names it.
    StyleTable book;
    book.SetFileNameAndId(FileName("/books/stories.qmk"), 50);
    const Style& body = *book.Styles().Insert(std::make_unique<Style>("Body", nullptr, ""));
    ArticleFlowEntry story("Main", &book);
    ASSERT_TRUE(story.AddStyle(std::make_unique<Style>("Head", nullptr, "")).IsOk());
    ASSERT_TRUE(story.AddFlowPair(*page_, "story", -1).IsOk());
    ASSERT_TRUE(story.AddFlowPair(*other_, "story", -1).IsOk());
    // Into the holder only: a text the story prepares names its "Normal" style, and a text with
    // a style reference reads back with its marker counter one higher, so its bytes differ.
    ASSERT_TRUE(story.Content().SetText(std::make_unique<Text>(u"words")).IsOk());
    story.Content().SetLabel("Lead");
    (void)story.SetAutoAddPages(1);
    (void)story.SetTakeOverContent(1);
    (void)story.SetFramewise(1);
    ASSERT_TRUE(story.SetTag("tag").IsOk());
    const std::string stored = booktest::StoredBytes(story);

    ArticleFlowEntry back;
    ASSERT_TRUE(ReadInto(back, stored).IsOk());
    EXPECT_TRUE(back.IsEqualTo(story));
    std::string tag;
    ASSERT_TRUE(back.GetTag(tag).IsOk());
    EXPECT_EQ(tag, "tag");
    ASSERT_TRUE(back.HasText());
    EXPECT_EQ(back.GetText()->ToString(), u"words");
    EXPECT_NE(back.FindStyle("Head"), nullptr);
    EXPECT_EQ(back.FindStyle("Body"), &body);
    ASSERT_EQ(back.Pairs().Count(), 2u);
    EXPECT_EQ(back.Pairs().At(0)->GetSetRef(), page_.get());
    // The page flows the pairs reach run the story read back.
    EXPECT_EQ(page_->GetCurrentFrame()->FindFlow("story")->GetArticleFlow(), &back);
    EXPECT_TRUE(back.IsPlaced());
    EXPECT_EQ(booktest::StoredBytes(back), stored);
}

// Fields a version lacks keep their constructed value; below 1.3 pairs repeated later in the
// list go.
TEST_F(ArticleFlowEntryStoreTest, OlderVersionsReadTheFieldsTheyHave) {
    struct Case {
        int16_t minor;
        std::string tail;
        int32_t autoAdd;
        int32_t takeOver;
        int32_t framewise;
        const char* tag;
    };
    const Case cases[] = {
        {0, "", 0, 0, 0, ""},
        {1, RecordBytes().Put(int32_t{1}).Data(), 1, 0, 0, ""},
        {2, RecordBytes().Put(int32_t{1}).Put(int32_t{1}).Data(), 1, 1, 0, ""},
        {3, RecordBytes().Put(int32_t{0}).Put(int32_t{1}).Data(), 0, 1, 0, ""},
        {4, RecordBytes().Put(int32_t{1}).Put(int32_t{0}).Put(int32_t{1}).Text("t").Data(), 1, 0, 1,
         "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        const std::string pairs = PairList({{page_.get(), "story"}, {other_.get(), "story"}});
        ArticleFlowEntry story;
        ASSERT_TRUE(ReadInto(story, Head(1, c.minor, pairs, Content(u"text")) + c.tail).IsOk());
        EXPECT_EQ(story.NameRef(), "Main");
        EXPECT_EQ(story.GetAutoAddPages(), c.autoAdd);
        EXPECT_EQ(story.GetTakeOverContent(), c.takeOver);
        EXPECT_EQ(story.GetFramewise(), c.framewise);
        std::string tag;
        ASSERT_TRUE(story.GetTag(tag).IsOk());
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(story.Pairs().Count(), 2u);
        ASSERT_TRUE(story.HasText());
    }
}

TEST_F(ArticleFlowEntryStoreTest, EqualPairsOfAnOldRecordLeaveOne) {
    const std::string pairs =
        PairList({{page_.get(), "story"}, {other_.get(), "story"}, {page_.get(), "story"}});
    const std::string tail = RecordBytes().Put(int32_t{0}).Put(int32_t{0}).Data();
    ArticleFlowEntry story;
    ASSERT_TRUE(ReadInto(story, Head(1, 2, pairs, Content(u"")) + tail).IsOk());
    ASSERT_EQ(story.Pairs().Count(), 2u);
    EXPECT_EQ(story.Pairs().At(0)->GetSetRef(), page_.get());
    EXPECT_EQ(story.Pairs().At(1)->GetSetRef(), other_.get());
}

// Before 1.0 the content carries no text: a flag and the text follow it in the story's record.
// A story read for a book being cleared takes a fresh copy of that text, without the markers the
// stored text kept.
TEST_F(ArticleFlowEntryStoreTest, RecordsBeforeOneKeepTheirTextOrAFreshCopy) {
    Text original(u"old words");
    const TextPosition held = original.PositionAt(4);
    const std::string textRecord = booktest::StoredBytes(original);
    FlowText oldContent;
    oldContent.SetVersion(0, 9);
    const std::string content = RecordBytes()
                                    .Put(int16_t{0})
                                    .Put(int16_t{9})
                                    .Text("L")
                                    .Raw(RecordBytes().Text("").Text("").Text("").Data())
                                    .Data();
    struct Case {
        const char* name;
        StoredTextUse use;
        std::string after;
        bool hasText;
        bool markers;
    };
    const Case cases[] = {
        {"no text", StoredTextUse::Keep, RecordBytes().Put(int32_t{0}).Data(), false, false},
        {"text kept", StoredTextUse::Keep, RecordBytes().Put(int32_t{1}).Raw(textRecord).Data(),
         true, true},
        {"fresh copy", StoredTextUse::FreshCopy,
         RecordBytes().Put(int32_t{1}).Raw(textRecord).Data(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleFlowEntry story;
        story.SetStoredTextUse(c.use);
        ASSERT_TRUE(ReadInto(story, Head(0, 5, PairList({}), content) + c.after).IsOk());
        EXPECT_EQ(story.Content().GetLabel(), "L");
        ASSERT_EQ(story.HasText(), c.hasText);
        if (c.hasText) {
            EXPECT_EQ(story.GetText()->ToString(), u"old words");
            // The story's "Normal" style reference takes one marker.
            EXPECT_EQ(story.GetText()->SerialCounter() > 1, c.markers);
        }
    }
    EXPECT_NE(original.SerialCounter(), 0u);
    (void)held;
}

// Each part is read with its own status: the first that fails ends the read, and no later part
// is read.
TEST_F(ArticleFlowEntryStoreTest, DamagedRecordsStopAtTheFirstFailingPart) {
    const std::string pairs = PairList({{page_.get(), "story"}});
    const std::string tail =
        RecordBytes().Put(int32_t{1}).Put(int32_t{1}).Put(int32_t{1}).Text("t").Data();
    const std::string whole = Head(1, 4, pairs, Content(u"text")) + tail;
    const size_t afterName = 4 + 4 + 4;
    const size_t afterTable = afterName + NoTable().size();
    const size_t afterPairs = afterTable + pairs.size();
    const size_t afterContent = afterPairs + Content(u"text").size();
    struct Case {
        const char* name;
        std::string bytes;
        bool pairsRead;
        bool textRead;
    };
    const Case cases[] = {
        {"in the name", whole.substr(0, afterName - 1), false, false},
        {"in the table", whole.substr(0, afterTable - 2), false, false},
        {"an unknown table kind",
         whole.substr(0, afterName) +
             RecordBytes().Put(int16_t{1}).Put(int16_t{1}).Put(int32_t{0}).Data() +
             [] {
                 coll::MemoryBinaryStream name;
                 WriteFileName(name, FileName("/books/x.qmk"));
                 return name.Data();
             }() +
             RecordBytes().Put(int32_t{4}).Put(int32_t{99}).Data() + whole.substr(afterTable),
         false, false},
        {"in the pairs", whole.substr(0, afterPairs - 2), false, false},
        {"in the content", whole.substr(0, afterContent - 2), true, false},
        {"in the switches", whole.substr(0, whole.size() - 3), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleFlowEntry story;
        EXPECT_FALSE(ReadInto(story, c.bytes).IsOk());
        EXPECT_EQ(story.Pairs().Count() != 0, c.pairsRead);
        EXPECT_EQ(story.HasText(), c.textRead);
    }
}

TEST_F(ArticleFlowEntryStoreTest, PagesJoinAfterTheirNeighbourAndLeaveWithARecord) {
    const auto added = MakePage("story:T", 3);
    ArticleFlowEntry story("Main");
    for (auto [page, name] : {std::pair{other_.get(), "a"}, std::pair{page_.get(), "b"},
                              std::pair{other_.get(), "c"}, std::pair{page_.get(), "d"}}) {
        ASSERT_TRUE(story.AddFlowPair(*page, name, -1).IsOk());
    }
    ASSERT_TRUE(story.InsertPairAfterPage(*page_, *added).IsOk());
    ASSERT_EQ(story.Pairs().Count(), 5u);
    EXPECT_EQ(story.Pairs().At(2)->GetSetRef(), added.get());
    EXPECT_EQ(story.Pairs().At(2)->GetName(), "b");
    const auto stranger = MakePage("story:T", 4);
    ASSERT_TRUE(story.InsertPairAfterPage(*stranger, *added).IsOk());
    EXPECT_EQ(story.Pairs().Count(), 5u);

    std::unique_ptr<FlowLinkRecord> record;
    ASSERT_TRUE(story.RemovePairOfPage(*page_, record).IsOk());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pageFlowName, "b");
    EXPECT_EQ(record->position, 1);
    EXPECT_EQ(record->articleFlowName, "Main");
    EXPECT_EQ(record->articleName, "");
    record.reset();
    ASSERT_TRUE(story.RemovePairOfPage(*stranger, record).IsOk());
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(story.Pairs().Count(), 4u);
}

// Both placed and of the same name; a story whose only page has an empty flow is not placed.
TEST_F(ArticleFlowEntryStoreTest, MatchScoreWantsBothPlacedWithTheSameName) {
    const auto empty = MakePage("story:-", 5);
    ArticleFlowEntry placed("Main");
    ArticleFlowEntry samePlaced("Main");
    ArticleFlowEntry unplaced("Main");
    ArticleFlowEntry otherName("Side");
    ASSERT_TRUE(placed.AddFlowPair(*page_, "story", -1).IsOk());
    ASSERT_TRUE(samePlaced.AddFlowPair(*other_, "story", -1).IsOk());
    ASSERT_TRUE(unplaced.AddFlowPair(*empty, "story", -1).IsOk());
    ASSERT_TRUE(otherName.AddFlowPair(*page_, "side", -1).IsOk());
    EXPECT_EQ(placed.MatchScore(samePlaced), 1000);
    EXPECT_EQ(placed.MatchScore(unplaced), 0);
    EXPECT_EQ(unplaced.MatchScore(placed), 0);
    EXPECT_EQ(placed.MatchScore(otherName), 0);
}

// A page flow never points at a story that is gone, nor at one whose chain the page left.
TEST_F(ArticleFlowEntryStoreTest, PageFlowsLetGoOfStoriesTheyNoLongerRun) {
    const auto twoFrames = MakePage("story:T|story:T", 6);
    PageFlowEntry* flow = page_->GetCurrentFrame()->FindFlow("story");
    PageFlowEntry* shown = twoFrames->GetCurrentFrame()->FindFlow("story");
    {
        ArticleFlowEntry story("Main");
        ASSERT_TRUE(story.AddFlowPair(*page_, "story", -1).IsOk());
        ASSERT_TRUE(story.AddFlowPair(*twoFrames, "story", -1).IsOk());
        // The page shows its other frame: both frames' flows have run the story.
        ASSERT_TRUE(twoFrames->NextFrame());
        ASSERT_TRUE(story.AddFlowPair(*twoFrames, "story", -1).IsOk());
        PageFlowEntry* other = twoFrames->GetCurrentFrame()->FindFlow("story");
        EXPECT_EQ(flow->GetArticleFlow(), &story);
        EXPECT_EQ(shown->GetArticleFlow(), &story);
        EXPECT_EQ(other->GetArticleFlow(), &story);

        std::unique_ptr<FlowLinkRecord> record;
        ASSERT_TRUE(story.RemovePairOfPage(*page_, record).IsOk());
        EXPECT_EQ(flow->GetArticleFlow(), nullptr);
    }
    EXPECT_EQ(shown->GetArticleFlow(), nullptr);
    EXPECT_EQ(twoFrames->GetCurrentFrame()->FindFlow("story")->GetArticleFlow(), nullptr);
}

} // namespace
