// Section-removal records: a section taken out of the book and put back with its pages at the
// numbers they had, and the vector of numbers behind them.

#include "Book/Sections/SortedItemRefs.h"
#include "Book/Sections/BundleInst.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/ListPage.h"
#include "Collections/BoundsError.h"
#include "SectionsTesting.h"

#include <gtest/gtest.h>

namespace {

using sectiontest::Place;
using sectiontest::Spelt;

class SortedItemRefsTest : public sectiontest::SectionsFixture {};

// The book as a record reaches it, counting page moves and refusing, when told, to place
// sections or to move pages.
class RefusingBook final : public BookHost {
public:
    explicit RefusingBook(BookWorkspace& book) : book_(book) {}

    void GetTitle(std::string& title) const override { book_.GetTitle(title); }
    ListPage* GetPageList() override { return book_.GetPageList(); }
    int32_t GetPageNumber(const Page& page) const override { return book_.GetPageNumber(page); }
    BundleLink* GetLeadingLink() override { return book_.GetLeadingLink(); }
    BundleLink* GetTrailingLink() override { return book_.GetTrailingLink(); }
    StyleTable* GetStyleTable() override { return book_.GetStyleTable(); }
    BundleInst* GetSections() override { return book_.GetSections(); }
    UT_TypedError RemoveSection(PageBundle& section) override {
        return book_.RemoveSection(section);
    }
    UT_TypedError InsertSection(PageBundle& section, PagePlacement placement) override {
        return refuseInsert ? BookError(BookError::SectionState)
                            : book_.InsertSection(section, placement);
    }
    UT_TypedError MovePage(PagePlacement from, PagePlacement to) override {
        ++moves;
        return refuseMoves ? BookError(BookError::NoSuchEntry) : book_.MovePage(from, to);
    }
    UT_TypedError ReplaceSection(PageBundle& replacement, PageBundle& old, ArticleList& leftovers,
                                 const ArticleFlow& drop) override {
        return book_.ReplaceSection(replacement, old, leftovers, drop);
    }
    UT_TypedError ReplaceSectionWithPublished(std::string_view name, PageBundle& old,
                                              ArticleList& leftovers,
                                              const ArticleFlow& drop) override {
        return book_.ReplaceSectionWithPublished(name, old, leftovers, drop);
    }

    bool refuseInsert = false;
    bool refuseMoves = false;
    int moves = 0;

private:
    BookWorkspace& book_;
};

// Pages of a section in the given order of page sets: "B2 B1 B3" is a section B whose second
// page set's page comes first.
void Reorder(BookWorkspace& book, int32_t from, int32_t to) {
    ASSERT_TRUE(
        book.MovePage({from, PagePlacement::AtPageNumber}, {to, PagePlacement::AtPageNumber})
            .IsOk());
}

TEST_F(SortedItemRefsTest, DetachedSectionComesBackToItsPageNumbers) {
    BookWorkspace book;
    Place(book, "A", {"s:T", "s:T", "s:T", "s:T", "s:T", "s:T"});
    PageBundle& section = Place(book, "B", {"s:T", "s:T", "s:T"});
    Place(book, "C", {"s:T"});
    EXPECT_EQ(Spelt(book), "A1 A2 A3 A4 A5 A6 B1 B2 B3 C1");

    SortedItemRefs record(book, section);
    EXPECT_EQ(record.Reattach(), BookError(BookError::SectionState));
    ASSERT_TRUE(record.Detach().IsOk());
    EXPECT_EQ(record.Detach(), BookError(BookError::SectionState));
    EXPECT_EQ(Spelt(book), "A1 A2 A3 A4 A5 A6 C1");
    EXPECT_TRUE(section.IsOwned());

    ASSERT_TRUE(record.Reattach().IsOk());
    EXPECT_FALSE(record.IsDetached());
    EXPECT_EQ(Spelt(book), "A1 A2 A3 A4 A5 A6 B1 B2 B3 C1");
    EXPECT_TRUE(book.GetSections()->Contains(section));
    EXPECT_FALSE(section.IsOwned());
}

TEST_F(SortedItemRefsTest, PagesOutOfSetOrderMoveBackSmallestNumberFirst) {
    BookWorkspace book;
    Place(book, "A", {"s:T", "s:T", "s:T", "s:T", "s:T", "s:T"});
    PageBundle& section = Place(book, "B", {"s:T", "s:T", "s:T"});
    Reorder(book, 7, 9);
    EXPECT_EQ(Spelt(book), "A1 A2 A3 A4 A5 A6 B2 B3 B1");

    SortedItemRefs record(book, section);
    ASSERT_TRUE(record.Detach().IsOk());
    ASSERT_EQ(record.PageNumbers().Count(), 3u);
    EXPECT_EQ(record.PageNumbers().At(0), 9u);
    ASSERT_TRUE(record.Reattach().IsOk());
    EXPECT_EQ(Spelt(book), "A1 A2 A3 A4 A5 A6 B2 B3 B1");
}

TEST_F(SortedItemRefsTest, PagesWithoutANumberStayAtTheEndAndFailedMovesAreReported) {
    BookWorkspace book;
    RefusingBook host(book);
    Place(book, "A", {"s:T", "s:T"});
    PageBundle& section = Place(book, "B", {"s:T", "s:T"});
    Place(book, "C", {"s:T"});
    SortedItemRefs record(host, section);
    ASSERT_TRUE(record.Detach().IsOk());
    // A page set the section gained while out has no number (and no page until the section is
    // back): one pass finds no candidate.
    SetRef& extra = *booktest::MakePage("s:T", sectiontest::NextPageId()).release();
    ASSERT_TRUE(section.AddSetRef(extra, -1).IsOk());
    EXPECT_EQ(extra.GetPage(), nullptr);
    ASSERT_TRUE(record.Reattach().IsOk());
    EXPECT_EQ(host.moves, 2);
    EXPECT_EQ(Spelt(book), "A1 A2 B1 B2 C1 B3");

    // A book that refuses the moves: the section is back, and the failure is reported.
    ASSERT_TRUE(record.Detach().IsOk());
    host.refuseMoves = true;
    EXPECT_EQ(record.Reattach(), BookError(BookError::NoSuchEntry));
    EXPECT_FALSE(record.IsDetached());
    EXPECT_EQ(Spelt(book), "A1 A2 C1 B1 B2 B3");
}

TEST_F(SortedItemRefsTest, FailedInsertionLeavesTheRecordDetachedAndTheSectionAlive) {
    BookWorkspace book;
    RefusingBook host(book);
    PageBundle& section = Place(book, "B", {"s:T"});
    {
        SortedItemRefs record(host, section);
        ASSERT_TRUE(record.Detach().IsOk());
        host.refuseInsert = true;
        EXPECT_EQ(record.Reattach(), BookError(BookError::SectionState));
        EXPECT_TRUE(record.IsDetached());
        EXPECT_EQ(section.GetSetRefCount(), 1u);
        host.refuseInsert = false;
        ASSERT_TRUE(record.Reattach().IsOk());
    }
    EXPECT_EQ(Spelt(book), "B1");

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
