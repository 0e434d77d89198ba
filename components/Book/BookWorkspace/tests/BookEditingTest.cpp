/*
 * Tests how the book's pages and sections are inserted, deleted, replaced, removed for undo and
 * restored, and how stories, master trees and named texts follow. Tests place small sections
 * through the fixture, act on the book, and mostly compare its page order as text: Spelt gives the
 * section name and the page's number within that section, so "A1 B1 B2" is a one-page A followed
 * by a two-page B. PlaceStory supplies the sections whose text has to survive an operation, and
 * the named text tests build on the same fixture.
 */
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"
#include "Book/BookWorkspace/PageRemovalRecord.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Frames/FrameNodeListEntry.h"
#include "Book/Sets/ArticleFlowLocation.h"
#include "BookWorkspaceTesting.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

namespace {

using booktest::AtPage;
using booktest::kEnd;
using booktest::Spelt;

class BookEditingTest : public booktest::BookFixture {
protected:
    // A section whose story "Main"/"story" runs through each of its pages.
    PageBundle& PlaceStory(std::string_view name, size_t pages) {
        // Released because the book takes the section over at InsertBundle below.
        PageBundle& section = *sectiontest::NewSection(name, {}).release();
        for (size_t i = 0; i < pages; ++i) {
            SetRef& ref = *booktest::MakePage("story:T", sectiontest::NextPageId()).release();
            EXPECT_TRUE(section.AddSetRef(ref, -1).IsOk());
        }
        auto article = std::make_unique<ArticleEntry>("Main");
        auto flow = std::make_unique<ArticleFlowEntry>("story");
        // The pairs refer to the section's set references, so these have to be in place first.
        // Adding at -1 keeps the pairs in page order, which the undo test relies on when it looks
        // at pair 1.
        for (size_t i = 0; i < pages; ++i) {
            EXPECT_TRUE(flow->AddFlowPair(*section.GetSetRefAt(i), "story", -1).IsOk());
        }
        EXPECT_TRUE(flow->SetText(std::make_unique<Text>(u"words")).IsOk());
        EXPECT_TRUE(article->AddFlow(std::move(flow)).IsOk());
        EXPECT_TRUE(section.AddArticle(std::move(article)).IsOk());
        EXPECT_TRUE(book->InsertBundle(section, kEnd).IsOk());
        return section;
    }

    // Reads the first article, so it suits sections made by PlaceStory and copies of them,
    // published ones included.
    static ArticleFlowEntry& Story(const PageBundle& section) {
        return *section.GetArticles().At(0)->FindFlow("story");
    }
};

TEST_F(BookEditingTest, SectionsInsertedPastTheEndGoToTheFront) {
    Place("A", {"s:T", "s:T", "s:T"});
    struct Case {
        int32_t page;
        const char* expected;
    };
    // With three pages, 4 is the end plus one and appends, while 5 and -1 fall outside and go to
    // the front. Page 2 puts B before the old A2.
    for (const Case& c : {Case{5, "B1 A1 A2 A3"}, Case{4, "A1 A2 A3 B1"}, Case{-1, "B1 A1 A2 A3"},
                          Case{2, "A1 B1 A2 A3"}}) {
        PageBundle& section = *sectiontest::NewSection("B", {"s:T"}).release();
        ASSERT_TRUE(book->InsertBundle(section, AtPage(c.page)).IsOk());
        EXPECT_EQ(Spelt(*book), c.expected) << c.page;
        // Deleting B again gives the next case the same three pages to start from.
        ASSERT_TRUE(book->DeleteSection(section).IsOk());
    }
}

TEST_F(BookEditingTest, EmptySectionsAndCopiesComeIn) {
    Place("A", {"s:T"});
    Page* made = nullptr;
    ASSERT_TRUE(book->CreateEmptyBundle(kEnd, &made).IsOk());
    EXPECT_EQ(Spelt(*book), "A1 EmptyBundle1");
    EXPECT_EQ(made, book->GetPage(2));
    ASSERT_NE(made->GetPageFrame(), nullptr);

    // Section A is placed but not yet published, and a placed section does not count as a
    // published one.
    EXPECT_EQ(book->InsertPublishedCopy("A", kEnd), BookError(BookError::SectionState));
    ASSERT_TRUE(book->PublishCopy(*book->GetSections()->At(0)).IsOk());
    ASSERT_TRUE(book->InsertPublishedCopy("A", AtPage(1)).IsOk());
    EXPECT_EQ(Spelt(*book), "A1 A1 EmptyBundle1");
    // Three separate objects now carry the name A: the inserted copy, the section placed first and
    // the published one. Comparing pointers shows that none was reused.
    EXPECT_NE(book->GetPage(1)->GetBundle(), book->GetPage(2)->GetBundle());
    EXPECT_NE(book->GetPage(1)->GetBundle(), book->GetPublishedBundles().At(0));

    // Two placed sections are called A, and one call deletes just one of them.
    ASSERT_TRUE(book->DeleteSectionByName("A").IsOk());
    EXPECT_EQ(Spelt(*book), "A1 EmptyBundle1");
    EXPECT_EQ(book->DeletePublishedBundle("None"), BookError(BookError::SectionState));
    ASSERT_TRUE(book->DeletePublishedBundle("A").IsOk());
}

TEST_F(BookEditingTest, DeletingAPageTakesItsPageSetOrItsOnePageSection) {
    Place("A", {"s:T"});
    PageBundle& b = Place("B", {"s:T", "s:T", "s:T"});
    // Page 3 of A1 B1 B2 B3 is B2. The page after it moves up and is spelt B2 from then on, so the
    // text shows two pages of B and the count confirms it.
    ASSERT_TRUE(book->DeletePage(*book->GetPage(3)).IsOk());
    EXPECT_EQ(Spelt(*book), "A1 B1 B2");
    EXPECT_EQ(b.GetSetRefCount(), 2u);
    // Page 1 is the only page of A, so the section has to go as well, leaving B as the single
    // section.
    ASSERT_TRUE(book->DeletePage(*book->GetPage(1)).IsOk());
    EXPECT_EQ(Spelt(*book), "B1 B2");
    EXPECT_EQ(book->GetSections()->GetCount(), 1u);
}

TEST_F(BookEditingTest, APageRemovedForUndoComesBackWhereItWas) {
    Place("A", {"s:T"});
    PageBundle& body = PlaceStory("B", 3);
    Place("C", {"s:T"});
    // The book has five pages, A1 B1 B2 B3 C1, so 0 and 6 are the nearest numbers outside it.
    EXPECT_EQ(book->RemovePageForUndo(0), nullptr);
    EXPECT_EQ(book->RemovePageForUndo(6), nullptr);

    // A page of a larger section: its page set and its part of the story go, and come back.
    SetRef* middle = body.GetSetRefAt(1);
    // Page 3 is B2, whose set reference has index 1 in its section.
    std::unique_ptr<PageRemovalRecord> record = book->RemovePageForUndo(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, PageRemovalRecord::SetRefRemoved);
    EXPECT_EQ(record->setRefIndex, 1);
    EXPECT_EQ(Spelt(*book), "A1 B1 B2 C1");
    // One story pair per page: three before, two while the page is out.
    EXPECT_EQ(Story(body).Pairs().Count(), 2u);
    ASSERT_TRUE(book->RestorePage(*record).IsOk());
    EXPECT_TRUE(record->restored);
    EXPECT_EQ(Spelt(*book), "A1 B1 B2 B3 C1");
    // The same object has to return, not an equal one, since the record kept the set reference
    // alive in between.
    EXPECT_EQ(body.GetSetRefAt(1), middle);
    ASSERT_EQ(Story(body).Pairs().Count(), 3u);
    // The pair is back between its neighbours, so the story runs through the pages in the old
    // order.
    EXPECT_EQ(Story(body).Pairs().At(1)->GetSetRef(), middle);

    // The only page of its section: the section goes, and returns as the last section with
    // its page at its old number.
    record = book->RemovePageForUndo(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, PageRemovalRecord::SectionRemoved);
    EXPECT_EQ(Spelt(*book), "B1 B2 B3 C1");
    ASSERT_TRUE(book->RestorePage(*record).IsOk());
    EXPECT_EQ(Spelt(*book), "A1 B1 B2 B3 C1");
    // Page order and section order differ here: the page is number 1 again, but the section was
    // inserted at the end, after B and C.
    EXPECT_EQ(book->GetSections()->At(2)->GetName(), "A");

    // A record dropped unrestored takes its section with it.
    record = book->RemovePageForUndo(5);
    ASSERT_NE(record, nullptr);
    // Page 5 was C1, the only page of C, so this runs the destructor's deletion of a whole
    // section.
    record.reset();
    EXPECT_EQ(Spelt(*book), "A1 B1 B2 B3");
}

TEST_F(BookEditingTest, RestoringIntoASectionThatLeftFails) {
    PageBundle& body = PlaceStory("B", 2);
    // B has two pages, so only its set reference leaves and the record points at a section the
    // book still owns.
    std::unique_ptr<PageRemovalRecord> record = book->RemovePageForUndo(2);
    ASSERT_NE(record, nullptr);
    PageBundle* detached = book->DetachSectionByName("B");
    ASSERT_EQ(detached, &body);
    EXPECT_EQ(book->RestorePage(*record), BookError(BookError::SectionState));
    // Detaching took the last page along, and the failed restore must not bring one back.
    EXPECT_EQ(book->GetPageCount(), 0u);
    // The test took the section by detaching it and has to delete it. The record, still alive
    // here, is of kind SetRefRemoved and does not delete it a second time.
    Bundle::DeleteSection(detached);
}

TEST_F(BookEditingTest, AReplacementTakesTheSectionsPlaceAndItsStory) {
    Place("A", {"s:T"});
    PageBundle& old = PlaceStory("B", 2);
    Place("C", {"s:T"});
    auto replacement = sectiontest::NewSection("R", {"story:T", "story:T", "story:T"});
    // The article has the name of the one in the old section, so the story finds a place to go and
    // leftovers stays empty.
    ASSERT_TRUE(replacement->AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
    PageBundle::ArticleList leftovers;
    const ArticleFlow none;
    PageBundle& placed = *replacement.release();
    ASSERT_TRUE(book->ReplaceSection(placed, old, leftovers, none).IsOk());
    // Three pages stand where two were, and C1 moves from page 4 to page 5.
    EXPECT_EQ(Spelt(*book), "A1 R1 R2 R3 C1");
    EXPECT_EQ(book->GetSections()->FindByName("B"), nullptr);
    EXPECT_TRUE(leftovers.empty());

    // A section that is not in the book is not replaced.
    auto loose = sectiontest::NewSection("Loose", {"s:T"});
    // The answer is Ok although nothing is replaced: the old section is not in the book, so the
    // copy made from it is not placed either.
    EXPECT_TRUE(book->ReplaceSectionWithCopy(*loose, *loose, leftovers, none).IsOk());
    EXPECT_EQ(book->ReplaceSectionWithPublished("None", placed, leftovers, none),
              BookError(BookError::SectionState));
    EXPECT_EQ(Spelt(*book), "A1 R1 R2 R3 C1");
}

TEST_F(BookEditingTest, AReplacementTheBookHoldsAlreadyChangesNothing) {
    PageBundle& first = PlaceStory("A", 1);
    PageBundle& second = PlaceStory("B", 2);
    ASSERT_TRUE(book->PublishCopy(first).IsOk());
    PageBundle& published = *book->GetPublishedBundles().FindByName("A");
    PageBundle::ArticleList leftovers;
    const ArticleFlow none;
    // The section itself, which replacing would delete before placing it.
    EXPECT_TRUE(book->ReplaceSection(second, second, leftovers, none).IsOk());
    // Placed or published elsewhere, it would be held twice.
    EXPECT_EQ(book->ReplaceSection(first, second, leftovers, none),
              BookError(BookError::SectionState));
    EXPECT_EQ(book->ReplaceSection(published, second, leftovers, none),
              BookError(BookError::SectionState));
    // The masters of the book and of a section are their links'.
    ASSERT_NE(book->GetLeadingLink()->GetPage(), nullptr);
    ASSERT_NE(first.GetTrailingLink().GetPage(), nullptr);
    // The asserts above make sure that both links have a page before their bundles are
    // dereferenced here.
    for (PageBundle* master :
         {book->GetLeadingLink()->GetBundle(), first.GetTrailingLink().GetBundle()}) {
        EXPECT_EQ(book->ReplaceSection(*master, second, leftovers, none),
                  BookError(BookError::SectionState));
        // The masters are in neither list of sections, so the refusal comes from their inline
        // holder.
        EXPECT_FALSE(book->GetSections()->Contains(*master));
    }
    // After all the refusals the pages and the story of B have to be as they were.
    EXPECT_EQ(Spelt(*book), "A1 B1 B2");
    EXPECT_EQ(Story(second).GetText()->ToString(), u"words");

    // Its published copy takes the place and the story, named by a page of the section.
    ASSERT_TRUE(book->ReplaceSectionWithPublished("A", second, leftovers, none).IsOk());
    // The second A1 is the copy of the published one-page section, standing where the two pages of
    // B were.
    EXPECT_EQ(Spelt(*book), "A1 A1");
    EXPECT_NE(book->GetSections()->At(1), &published);
    EXPECT_TRUE(leftovers.empty());
}

// The undo commands of the user interface find a story again by its section, article and flow
// names, through the book's placed sections (a published copy is no place of the book).
TEST_F(BookEditingTest, AStoryIsFoundByItsNamesAndItsNamesByTheStory) {
    PageBundle& first = PlaceStory("A", 1);
    PageBundle& second = PlaceStory("B", 2);
    ASSERT_TRUE(book->PublishCopy(second).IsOk());
    const PageBundle& published = *book->GetPublishedBundles().FindByName("B");

    ArticleFlowNames names;
    ASSERT_TRUE(FindArticleFlowLocation(*book, Story(second), names));
    EXPECT_EQ(names.section, "B");
    EXPECT_EQ(names.article, "Main");
    EXPECT_EQ(names.flow, "story");
    // The published copy has the same three names as the placed story, so only the search by
    // object can tell them apart.
    EXPECT_FALSE(FindArticleFlowLocation(*book, Story(published), names));

    ArticleFlowDirectory::Section* section = nullptr;
    ArticleFlowDirectory::Article* article = nullptr;
    ArticleFlowEntry* flow = nullptr;
    ASSERT_TRUE(FindArticleFlowByNames(*book, {"A", "Main", "story"}, section, article, flow));
    EXPECT_EQ(section, static_cast<ArticleFlowDirectory::Section*>(&first));
    EXPECT_EQ(article, first.GetArticles().At(0));
    EXPECT_EQ(flow, &Story(first));
    // Differs from the stored flow name in one capital letter: names match by exact case.
    EXPECT_FALSE(FindArticleFlowByNames(*book, {"A", "Main", "Story"}, section, article, flow));
}

TEST_F(BookEditingTest, APageTreeListsTheMastersAroundTheFrame) {
    PageBundle& section = Place("A", {"s:T"});
    PageFrame* frame = book->GetPage(1)->GetPageFrame();
    const FrameNode* own = &frame->GetFrameTree();
    // Gathers the child nodes as pointers, so the comparisons below check identity and order, not
    // equal content.
    const auto children = [](const FrameNode& root) {
        std::vector<const FrameNode*> nodes;
        for (int32_t i = 0; i < root.GetChildList().GetCount(); ++i) {
            nodes.push_back(root.GetChildList().At(i)->GetNode());
        }
        return nodes;
    };
    // Masters without sections contribute nothing.
    EXPECT_EQ(children(*book->BuildPageTree(&section, frame, true)),
              std::vector<const FrameNode*>{own});
    (void)book->GetLeadingPage();
    (void)book->GetTrailingPage();
    (void)section.GetLeadingPage();
    const FrameNode* bookLeading = book->GetLeadingLink()->GetLinkedFrame();
    const FrameNode* bookTrailing = book->GetTrailingLink()->GetLinkedFrame();
    const FrameNode* sectionLeading = section.GetLeadingLink().GetLinkedFrame();
    // The section's trailing master was not asked for above and has no frame to link, so four
    // children are listed and not five.
    EXPECT_EQ(children(*book->BuildPageTree(&section, frame, true)),
              (std::vector<const FrameNode*>{bookLeading, sectionLeading, own, bookTrailing}));
    EXPECT_EQ(children(*book->BuildPageTree(&section, frame, false)),
              std::vector<const FrameNode*>{own});
    // Without a section and a frame, only the book's own masters remain.
    EXPECT_EQ(children(*book->BuildPageTree(nullptr, nullptr, true)),
              (std::vector<const FrameNode*>{bookLeading, bookTrailing}));
}

} // namespace

namespace {

class NamedTextTest : public BookEditingTest {
protected:
    Text& StoryText(PageBundle& section) { return *Story(section).GetText(); }
    // The end position belongs to the range: 0 to 0 covers the "w" of "words", and 2 to 4 covers
    // "rds".
    static void Name(Text& text, const std::string& name, int32_t start, int32_t end) {
        text.AddNamedItem(name, TextRange(text.PositionAt(start), text.PositionAt(end)));
    }
};

TEST_F(NamedTextTest, ChangingOrRemovingANameReachesTheStoriesUsingIt) {
    Text& first = StoryText(PlaceStory("A", 1));
    Text& second = StoryText(PlaceStory("B", 2));
    Name(first, "who", 0, 1);
    Name(second, "who", 2, 4);
    Name(second, "when", 0, 0);

    // A new name only joins the table.
    book->SetNamedText("who", "Anna");
    EXPECT_EQ(book->GetNamedTexts().at("who"), "Anna");
    // The range was tied before the name had a value. Setting the first value is no change, so the
    // range stays.
    EXPECT_EQ(first.NamedItemCount(), 1u);

    // A new value releases the ranges of that name and keeps their characters.
    book->SetNamedText("who", "Bea");
    EXPECT_EQ(book->GetNamedTexts().at("who"), "Bea");
    EXPECT_EQ(first.NamedItemCount(), 0u);
    // Only "who" was released; the range of "when" is the one left.
    EXPECT_EQ(second.NamedItemCount(), 1u);
    EXPECT_EQ(second.ToString(), u"words");

    // Removing deletes the ranges with their characters; an absent name changes nothing.
    book->RemoveNamedText("absent");
    // This is the first value of "when", so its range is kept and there is something for the
    // removal to delete.
    book->SetNamedText("when", "now");
    book->RemoveNamedText("when");
    EXPECT_EQ(book->GetNamedTexts().count("when"), 0u);
    // The range covered the first character, so "words" loses its "w".
    EXPECT_EQ(second.ToString(), u"ords");
    EXPECT_EQ(second.NamedItemCount(), 0u);
}

} // namespace
