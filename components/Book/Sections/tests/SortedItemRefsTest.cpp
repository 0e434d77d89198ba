// Section-removal records: a section taken out of the book and put back with its pages at the
// numbers they had, and the vector of numbers behind them.

#include "Book/Sections/SortedItemRefs.h"
#include "Collections/BoundsError.h"
#include "SectionsTesting.h"

#include <gtest/gtest.h>

namespace {

using sectiontest::TestBook;

class SortedItemRefsTest : public sectiontest::SectionsFixture {};

// Pages of a section in the given order of page sets: "B2 B1 B3" is a section B whose second
// page set's page comes first.
void Reorder(TestBook& book, int32_t from, int32_t to) {
    ASSERT_TRUE(
        book.MovePage({from, PagePlacement::AtPageNumber}, {to, PagePlacement::AtPageNumber})
            .IsOk());
}

TEST_F(SortedItemRefsTest, DetachedSectionComesBackToItsPageNumbers) {
    TestBook book;
    book.Place("A", {"s:T", "s:T", "s:T", "s:T", "s:T", "s:T"});
    PageBundle& section = book.Place("B", {"s:T", "s:T", "s:T"});
    book.Place("C", {"s:T"});
    EXPECT_EQ(book.Spelt(), "A1 A2 A3 A4 A5 A6 B1 B2 B3 C1");

    SortedItemRefs record(book, section);
    EXPECT_EQ(record.Reattach(), BookError(BookError::SectionState));
    ASSERT_TRUE(record.Detach().IsOk());
    EXPECT_EQ(record.Detach(), BookError(BookError::SectionState));
    EXPECT_EQ(book.Spelt(), "A1 A2 A3 A4 A5 A6 C1");
    EXPECT_TRUE(section.IsOwned());

    ASSERT_TRUE(record.Reattach().IsOk());
    EXPECT_FALSE(record.IsDetached());
    EXPECT_EQ(book.Spelt(), "A1 A2 A3 A4 A5 A6 B1 B2 B3 C1");
    EXPECT_TRUE(book.sections.Contains(section));
    EXPECT_FALSE(section.IsOwned());
}

TEST_F(SortedItemRefsTest, PagesOutOfSetOrderMoveBackSmallestNumberFirst) {
    TestBook book;
    book.Place("A", {"s:T", "s:T", "s:T", "s:T", "s:T", "s:T"});
    PageBundle& section = book.Place("B", {"s:T", "s:T", "s:T"});
    Reorder(book, 7, 9);
    EXPECT_EQ(book.Spelt(), "A1 A2 A3 A4 A5 A6 B2 B3 B1");

    SortedItemRefs record(book, section);
    ASSERT_TRUE(record.Detach().IsOk());
    ASSERT_EQ(record.PageNumbers().Count(), 3u);
    EXPECT_EQ(record.PageNumbers().At(0), 9u);
    ASSERT_TRUE(record.Reattach().IsOk());
    EXPECT_EQ(book.Spelt(), "A1 A2 A3 A4 A5 A6 B2 B3 B1");
}

TEST_F(SortedItemRefsTest, PagesWithoutANumberStayAtTheEndAndFailedMovesAreReported) {
    TestBook book;
    book.Place("A", {"s:T", "s:T"});
    PageBundle& section = book.Place("B", {"s:T", "s:T"});
    book.Place("C", {"s:T"});
    SortedItemRefs record(book, section);
    ASSERT_TRUE(record.Detach().IsOk());
    // A page set the section gained while out has no number (and no page until the section is
    // back): one pass finds no candidate.
    SetRef& extra = *booktest::MakePage("s:T", sectiontest::NextPageId()).release();
    ASSERT_TRUE(section.AddSetRef(extra, -1).IsOk());
    EXPECT_EQ(extra.GetPage(), nullptr);
    const int movesBefore = book.moves;
    ASSERT_TRUE(record.Reattach().IsOk());
    EXPECT_EQ(book.moves - movesBefore, 2);
    EXPECT_EQ(book.Spelt(), "A1 A2 B1 B2 C1 B3");

    // A book that refuses the moves: the section is back, and the failure is reported.
    ASSERT_TRUE(record.Detach().IsOk());
    book.failMoves = true;
    EXPECT_EQ(record.Reattach(), BookError(BookError::NoSuchEntry));
    EXPECT_FALSE(record.IsDetached());
    EXPECT_EQ(book.Spelt(), "A1 A2 C1 B1 B2 B3");
}

TEST_F(SortedItemRefsTest, FailedInsertionLeavesTheRecordDetachedAndTheSectionAlive) {
    TestBook book;
    PageBundle& section = book.Place("B", {"s:T"});
    {
        SortedItemRefs record(book, section);
        ASSERT_TRUE(record.Detach().IsOk());
        book.failInsert = true;
        EXPECT_EQ(record.Reattach(), BookError(BookError::SectionState));
        EXPECT_TRUE(record.IsDetached());
        EXPECT_EQ(section.GetSetRefCount(), 1u);
        book.failInsert = false;
        ASSERT_TRUE(record.Reattach().IsOk());
    }
    EXPECT_EQ(book.Spelt(), "B1");

    // A record dropped while its section is out deletes the section (the sanitizer sees a leak
    // otherwise).
    SortedItemRefs record(book, section);
    ASSERT_TRUE(record.Detach().IsOk());
}

TEST(GrowableIntVectorTest, GrowsRemovesAndClearsFreedSlots) {
    GrowableIntVector values(2);
    for (uint32_t v : {5u, 7u, 5u, 9u, 5u}) {
        values.Append(v);
    }
    EXPECT_EQ(values.Capacity(), 2u + 64u);
    EXPECT_EQ(values.IndexOf(9), 3);
    EXPECT_EQ(values.IndexOf(4), -1);
    EXPECT_EQ(values.CountOf(5), 3u);
    EXPECT_TRUE(values.Remove(7));
    EXPECT_FALSE(values.Remove(7));
    EXPECT_EQ(values.RemoveAll(5), 3u);
    ASSERT_EQ(values.Count(), 1u);
    EXPECT_EQ(values.At(0), 9u);
    EXPECT_THROW((void)values.At(1), coll::BoundsError);

    values.Resize(1);
    EXPECT_EQ(values.Capacity(), 1u);
    EXPECT_EQ(values.At(0), 9u);
    values.Reset();
    EXPECT_EQ(values.Count(), 0u);
    EXPECT_EQ(values.Capacity(), 64u);
}

} // namespace
