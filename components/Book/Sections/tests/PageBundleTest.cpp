// Sections: their page sets and pages, titles, guides, articles, copies and stored records of
// every version.

#include "Book/Sections/PageBundle.h"
#include "BasicTesting/TempFolder.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/GuideLine.h"
#include "BookValueTesting.h"
#include "FileStorage/StructuredStorage.h"
#include "SectionsTesting.h"
#include "Text/Text.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Makes a guide that no section holds, so a test can also pass it to RemoveGuide as a pattern to
// match.
template <class Guide>
std::unique_ptr<GuideLine> NewGuide(double position) {
    auto guide = std::make_unique<Guide>();
    guide->SetPosition(position);
    return guide;
}

using sectiontest::NewSection;
using sectiontest::Place;
using sectiontest::SectionsFixture;
using sectiontest::Spelt;

class PageBundleTest : public SectionsFixture {};

TEST_F(PageBundleTest, LooksUpPageSetsAndTitles) {
    PageBundle empty("Empty");
    EXPECT_EQ(empty.GetFrameAt(0), nullptr);
    EXPECT_EQ(empty.GetSetRefAt(0), nullptr);

    // Each string makes one page set. A bar inside a string, used further down, puts a second
    // frame into the same set.
    auto section = NewSection("Body", {"story:T", "story:T"});
    EXPECT_EQ(section->GetSetRefCount(), 2u);
    EXPECT_EQ(section->GetFrameAt(1), section->GetSetRefAt(1)->GetCurrentFrame());
    EXPECT_EQ(section->GetFrameAt(2), nullptr);
    EXPECT_EQ(section->IndexOfSetRef(section->GetSetRefAt(1)), 1);

    std::string title;
    // The answer says whether the section has a title of its own. Without one the string still
    // receives the section's name, so the caller has something to show either way.
    EXPECT_FALSE(section->GetTitle(title));
    EXPECT_EQ(title, "Body");
    EXPECT_TRUE(section->SetTitle("Chapter One"));
    EXPECT_TRUE(section->GetTitle(title));
    EXPECT_EQ(title, "Chapter One");
    EXPECT_FALSE(section->SetTitle(""));
    EXPECT_FALSE(section->GetTitle(title));
    EXPECT_EQ(title, "Body");
}

TEST_F(PageBundleTest, AddSetRefInsertsAtPositionAndPublishesItsPage) {
    struct Case {
        int32_t position;
        const char* expected;
    };
    // Positions -1, 2 and 9 all append to a section of two sets; 0 goes in front. The page lands
    // last in the book each time, so with position 0 the new set becomes Body1 while its page
    // follows those of Body2 and Body3.
    for (const Case& c : {Case{-1, "Body1 Body2 Body3"}, Case{2, "Body1 Body2 Body3"},
                          Case{9, "Body1 Body2 Body3"}, Case{0, "Body2 Body3 Body1"}}) {
        BookWorkspace book;
        PageBundle& section = Place(book, "Body", {"s:T", "s:T"});
        SetRef& added = *booktest::MakePage("s:T", sectiontest::NextPageId()).release();
        ASSERT_TRUE(section.AddSetRef(added, c.position).IsOk());
        // The page goes where its own placement says (the end); the set at the position.
        const int32_t index = c.position == 0 ? 0 : 2;
        EXPECT_EQ(section.IndexOfSetRef(&added), index) << c.position;
        EXPECT_EQ(Spelt(book), c.expected) << c.position;
        // Adding the set also gave it a page in the book, the third after the two already placed,
        // whatever the set's index.
        ASSERT_NE(added.GetPage(), nullptr);
        EXPECT_EQ(added.GetPage()->GetPageNumber(), 3);
    }
}

TEST_F(PageBundleTest, DuplicatedPageSetLandsRightAfterWithStoriesThroughIt) {
    BookWorkspace book;
    PageBundle& section = Place(book, "Body", {"story:T", "story:T"});
    auto article = std::make_unique<ArticleEntry>("Main");
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    ASSERT_TRUE(flow->AddFlowPair(*section.GetSetRefAt(0), "story", -1).IsOk());
    ASSERT_TRUE(flow->AddFlowPair(*section.GetSetRefAt(1), "story", -1).IsOk());
    // The reference is taken before the move. Moving the unique_ptr leaves the entry at its
    // address, so the story can still be inspected once the article owns it.
    ArticleFlowEntry& story = *flow;
    ASSERT_TRUE(article->AddFlow(std::move(flow)).IsOk());
    ASSERT_TRUE(section.AddArticle(std::move(article)).IsOk());

    // The copy takes index 1 and page 2, and the old second set moves to index 2. The story
    // follows: its pairs grow from two to three, with the copy's pair in the middle to match the
    // page order.
    ASSERT_TRUE(section.DuplicateSetRef(*section.GetSetRefAt(0)).IsOk());
    EXPECT_EQ(section.GetSetRefCount(), 3u);
    EXPECT_EQ(Spelt(book), "Body1 Body2 Body3");
    EXPECT_EQ(section.GetSetRefAt(1)->GetPlacement(),
              (PagePlacement{2, PagePlacement::AtPageNumber}));
    ASSERT_EQ(story.Pairs().Count(), 3u);
    EXPECT_EQ(story.Pairs().At(1)->GetSetRef(), section.GetSetRefAt(1));

    // Without a page the copy is placed with the code left to the page list.
    auto loose = NewSection("Loose", {"s:T"});
    ASSERT_TRUE(loose->DuplicateSetRef(*loose->GetSetRefAt(0)).IsOk());
    EXPECT_EQ(loose->GetSetRefAt(1)->GetPlacement(),
              (PagePlacement{PagePlacement::kNoPage, PageBundle::kDuplicateWithoutPage}));
}

TEST_F(PageBundleTest, FindSetRefPageAnswersThePageNumber) {
    BookWorkspace book;
    // Section A takes page 1, so section B holds pages 2 and 3 and its index 1 answers page 3. The
    // number counts through the book, not through the section.
    Place(book, "A", {"s:T"});
    PageBundle& section = Place(book, "B", {"s:T", "s:T"});
    PagePlacement position;
    ASSERT_TRUE(section.FindSetRefPage(1, position).IsOk());
    EXPECT_EQ(position, (PagePlacement{3, PagePlacement::AtPageNumber}));
    // Index 2 is past B's two sets. The same error answers a valid index when the section has no
    // book, as with Loose below.
    EXPECT_EQ(section.FindSetRefPage(2, position), BookError(BookError::NoSuchPageFrame));
    auto loose = NewSection("Loose", {"s:T"});
    EXPECT_EQ(loose->FindSetRefPage(0, position), BookError(BookError::NoSuchPageFrame));
}

TEST_F(PageBundleTest, RemovedPageSetLeavesTheStoriesWithRecords) {
    auto section = NewSection("Body", {"story:T", "story:T"});
    auto article = std::make_unique<ArticleEntry>("Main");
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    ASSERT_TRUE(flow->AddFlowPair(*section->GetSetRefAt(0), "story", -1).IsOk());
    ASSERT_TRUE(flow->AddFlowPair(*section->GetSetRefAt(1), "story", -1).IsOk());
    ASSERT_TRUE(article->AddFlow(std::move(flow)).IsOk());
    ASSERT_TRUE(section->AddArticle(std::move(article)).IsOk());

    // Receives one record for the story link that ran through the removed set, carrying the
    // article and story names.
    std::vector<std::unique_ptr<FlowLinkRecord>> removed;
    ASSERT_TRUE(section->RemoveSetRef(*section->GetSetRefAt(1), &removed).IsOk());
    EXPECT_EQ(section->GetSetRefCount(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->articleName, "Main");
    EXPECT_EQ(removed[0]->pageFlowName, "story");
}

TEST_F(PageBundleTest, MergingArticlesTakesMatchesAndHandsBackTheRest) {
    auto mine = NewSection("Mine", {});
    auto theirs = NewSection("Theirs", {});
    ASSERT_TRUE(mine->AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
    ASSERT_TRUE(theirs->AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
    ASSERT_TRUE(theirs->AddArticle(std::make_unique<ArticleEntry>("Sidebar")).IsOk());

    PageBundle::ArticleList leftovers;
    // The articles' stories are equal (none): the one handed back is the one that matched none.
    ASSERT_TRUE(mine->MergeArticlesFrom(*theirs, leftovers, ArticleFlow()).IsOk());
    // Main is in both sections, so theirs keeps it. Sidebar has no match and leaves theirs for the
    // leftovers, which now own it.
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0]->NameRef(), "Sidebar");
    ASSERT_EQ(theirs->GetArticles().Count(), 1u);
    EXPECT_EQ(theirs->GetArticles().At(0)->NameRef(), "Main");
    EXPECT_EQ(mine->GetArticles().Count(), 1u);
}

// A story of the section's article "Main" (made when missing) through its first page, taking
// content over, with the given text.
ArticleFlowEntry& AddStory(PageBundle& section, std::string_view name, std::u16string_view text) {
    // The section needs at least one page set, as the story runs through index 0. An existing
    // first article is used whatever its name.
    if (section.GetArticles().Count() == 0) {
        EXPECT_TRUE(section.AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
    }
    auto flow = std::make_unique<ArticleFlowEntry>(name);
    EXPECT_TRUE(flow->AddFlowPair(*section.GetSetRefAt(0), name, -1).IsOk());
    (void)flow->SetTakeOverContent(1);
    EXPECT_TRUE(flow->SetText(std::make_unique<Text>(text)).IsOk());
    ArticleFlowEntry& story = *flow;
    EXPECT_TRUE(section.GetArticles().At(0)->AddFlow(std::move(flow)).IsOk());
    return story;
}

TEST_F(PageBundleTest, MergedArticlesLoseTheStoriesNamedForDropping) {
    struct Case {
        const char* drop;
        UT_TypedError status;
        std::vector<std::string> stillTheirs; // the matched article's stories afterwards
        size_t leftovers;
    };
    // Theirs starts with two articles: Main, holding body and note, and Sidebar. Dropping note
    // leaves Main with body alone, and Sidebar is handed back as the one leftover.
    const Case cases[] = {
        {"", UT_TypedError::Ok(), {"body", "note"}, 1},
        {"note", UT_TypedError::Ok(), {"body"}, 1},
        // A named story the matched article lacks stops the merge: nothing is handed back.
        {"absent", BookError(BookError::NoSuchName), {"body", "note"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        auto mine = NewSection("Mine", {"body:T"});
        auto theirs = NewSection("Theirs", {"body:T note:T"});
        ArticleFlowEntry& body = AddStory(*mine, "body", u"new");
        AddStory(*theirs, "body", u"kept words");
        AddStory(*theirs, "note", u"aside");
        ASSERT_TRUE(theirs->AddArticle(std::make_unique<ArticleEntry>("Sidebar")).IsOk());
        // Taken before the merge. Main matches and stays in theirs, so the reference is still good
        // when its stories are listed afterwards.
        ArticleEntry& matched = *theirs->GetArticles().At(0);

        ArticleFlow drop;
        if (*c.drop != 0) {
            (void)drop.Add(std::make_unique<ArticleFlowEntry>(c.drop));
        }
        PageBundle::ArticleList leftovers;
        EXPECT_EQ(mine->MergeArticlesFrom(*theirs, leftovers, drop), c.status);
        // The matching story's text moves over whether or not anything is dropped.
        EXPECT_EQ(body.GetText()->ToString(), u"kept words");
        std::vector<std::string> names;
        for (const ArticleFlowEntry* flow : matched.Flows().Flows()) {
            names.push_back(flow->NameRef());
        }
        // Sorted so that the comparison does not depend on the order in which the stories are
        // kept.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.stillTheirs);
        EXPECT_EQ(leftovers.size(), c.leftovers);
        // Articles move and are not copied: two minus one leftover leaves 1, and the stopped merge
        // leaves both.
        EXPECT_EQ(theirs->GetArticles().Count(), 2u - c.leftovers);
    }
}

TEST_F(PageBundleTest, GuidesAreAddedRemovedAndNotCopied) {
    auto section = NewSection("Body", {"s:T"});
    ASSERT_TRUE(section->AddGuide(NewGuide<VerticalGuideLine>(10.0)).IsOk());
    // The guide passed in was never added, so a match goes by what a guide holds and not by its
    // address. Position 20 finds nothing and leaves the guide at 10 in place; the call with 10 at
    // the end removes it.
    EXPECT_EQ(section->RemoveGuide(*NewGuide<VerticalGuideLine>(20.0)),
              BookError(BookError::NoMatch));
    EXPECT_EQ(section->GetGuides().GetCount(), 1u);

    (void)section->SetTitle("T");
    section->SetDescription("D");
    CloneContext context;
    // The copy gets the name, title and description but its own page sets and frames, so the two
    // sections share neither. Guides stay behind, and the copy belongs to no page list.
    PageBundle copy(*section, context);
    EXPECT_EQ(copy.GetName(), "Body");
    EXPECT_EQ(copy.GetTitleText(), "T");
    EXPECT_EQ(copy.GetDescriptionText(), "D");
    EXPECT_EQ(copy.GetGuides().GetCount(), 0u);
    ASSERT_EQ(copy.GetSetRefCount(), 1u);
    EXPECT_NE(copy.GetSetRefAt(0), section->GetSetRefAt(0));
    EXPECT_NE(copy.GetFrameAt(0), section->GetFrameAt(0));
    EXPECT_EQ(copy.GetPageList(), nullptr);

    ASSERT_TRUE(section->RemoveGuide(*NewGuide<VerticalGuideLine>(10.0)).IsOk());
    EXPECT_EQ(section->GetGuides().GetCount(), 0u);
}

// The bytes of a section record of an older version: the members up to the thumbnail.
std::string OldRecord(PageBundle& source, int16_t minor, int16_t major = 2) {
    coll::MemoryBinaryStream out;
    // The version leads the record as two 16-bit numbers, major before minor. The parameters run
    // the other way round so that major can default to 2.
    out.Put(major);
    out.Put(minor);
    WriteString(out, source.GetName());
    EXPECT_TRUE(source.GetTrailingLink().WriteVersioned(out).IsOk());
    EXPECT_TRUE(source.GetLeadingLink().WriteVersioned(out).IsOk());
    // Each condition gives the versions whose records hold the member, and the writes follow the
    // order of the record. Version 1.1 ends after the links and 2.0 after the thumbnail; 2.1 adds
    // page sets and articles, and 2.2 adds guides.
    if (major > 1 || minor >= 2) {
        EXPECT_TRUE(source.GetThumbnail().WriteVersioned(out).IsOk());
    }
    if (major == 2 && minor >= 1) {
        EXPECT_TRUE(source.GetSetRefs().WriteVersioned(out).IsOk());
        EXPECT_TRUE(source.GetArticles().WriteVersioned(out).IsOk());
    }
    if (major == 2 && minor >= 2) {
        EXPECT_TRUE(source.GetGuides().WriteVersioned(out).IsOk());
    }
    return out.Data();
}

TEST_F(PageBundleTest, StoredRecordReadsBackAndOlderRecordsKeepDefaults) {
    auto section = NewSection("Body", {"s:T", "s:T|s:I"});
    ASSERT_TRUE(section->AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
    ASSERT_TRUE(section->AddGuide(NewGuide<HorizontalGuideLine>(5.0)).IsOk());
    section->SetTitle("Title");
    section->SetDescription("About");
    (void)section->GetLeadingPage();

    // Only the leading page has been asked for above, so the record carries a bundle in the
    // leading link and none in the trailing one.
    const std::string bytes = StoredBytes(*section);
    PageBundle back;
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(back.GetName(), "Body");
    EXPECT_EQ(back.GetSetRefCount(), 2u);
    EXPECT_EQ(back.GetSetRefAt(1)->GetFrameSet()->GetCount(), 2u);
    EXPECT_EQ(back.GetArticles().Count(), 1u);
    EXPECT_EQ(back.GetGuides().GetCount(), 1u);
    EXPECT_EQ(back.GetTitleText(), "Title");
    EXPECT_EQ(back.GetDescriptionText(), "About");
    ASSERT_NE(back.GetLeadingLink().GetBundle(), nullptr);
    EXPECT_EQ(back.GetLeadingLink().GetBundle()->GetName(), "BackForeBundle");
    EXPECT_EQ(back.GetTrailingLink().GetBundle(), nullptr);
    // Storing the section read back must give the same bytes, which also covers stored members
    // that the checks above do not name.
    EXPECT_EQ(StoredBytes(back), bytes);

    // 2.2 has no title or description; 1.1 nothing after the links.
    PageBundle older;
    ASSERT_TRUE(ReadStoredBytes(OldRecord(*section, 2), older).IsOk());
    EXPECT_EQ(older.GetSetRefCount(), 2u);
    EXPECT_EQ(older.GetGuides().GetCount(), 1u);
    EXPECT_TRUE(older.GetTitleText().empty());
    EXPECT_TRUE(older.GetDescriptionText().empty());
    PageBundle oldest;
    // The arguments are minor, then major. Members absent from the record keep the values of a new
    // section, hence no sets and no picture.
    ASSERT_TRUE(ReadStoredBytes(OldRecord(*section, 1, 1), oldest).IsOk());
    EXPECT_EQ(oldest.GetName(), "Body");
    EXPECT_EQ(oldest.GetSetRefCount(), 0u);
    EXPECT_FALSE(oldest.GetThumbnail().HasPicture());
}

TEST_F(PageBundleTest, RecordBeforeTwoOneTakesPageSetsAndArticlesFromChildStorages) {
    auto section = NewSection("Body", {"s:T", "s:T"});
    ASSERT_TRUE(section->AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
    test_support::TempFolder tree;
    StructuredStorage root(FileName(tree.Path() + "/book.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(root.IsOk());
    // Sets and articles go into storage under root, beside the record, where the child step looks
    // for them.
    ASSERT_TRUE(section->GetSetRefs().WriteToStorage(root, false).IsOk());
    ASSERT_TRUE(section->GetArticles().WriteToStorage(root, false).IsOk());

    PageBundle back;
    // A 2.0 record stops at the thumbnail, so the section has no sets until ReadChildren runs. The
    // record must be read first, because its version decides whether the child step reads
    // anything.
    ASSERT_TRUE(ReadStoredBytes(OldRecord(*section, 0), back).IsOk());
    EXPECT_EQ(back.GetSetRefCount(), 0u);
    ASSERT_TRUE(back.ReadChildren(root).IsOk());
    EXPECT_EQ(back.GetSetRefCount(), 2u);
    EXPECT_EQ(back.GetArticles().Count(), 1u);
    // Sets read in the child step must point to the list of the section that read them.
    EXPECT_EQ(back.GetSetRefAt(0)->GetList(), &back.GetSetRefs());

    // From 2.1 on the child step reads nothing.
    PageBundle current;
    ASSERT_TRUE(ReadStoredBytes(StoredBytes(*section), current).IsOk());
    ASSERT_TRUE(current.ReadChildren(root).IsOk());
    // The storage still holds two sets, but the record has already brought its own, so the count
    // must stay at 2.
    EXPECT_EQ(current.GetSetRefCount(), 2u);
}

} // namespace
