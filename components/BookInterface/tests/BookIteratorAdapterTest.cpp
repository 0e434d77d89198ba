/*
 * Tests the walkers over the book's collections: the adapters with Next, Current and Reset, the
 * bucket walker, and the walkers of guides and items. Two helper templates drive an adapter, one
 * through Next and Current, the other through NextItem, and join the names with spaces so that a
 * whole walk compares as one string. The NameOf overloads let the same templates serve sections,
 * articles and stories. A walk leaves its adapter at the end, so a test calls Reset before walking
 * it again.
 */
#include "Book/Articles/ArticleEntry.h"
#include "Book/Items/GuideLine.h"
#include "BookInterface/BookIteratorAdapterD.h"
#include "BookInterface/BookIteratorAdapters.h"
#include "BookInterface/BookSlistIterator.h"
#include "BookInterface/ItemCursorHolder.h"
#include "BookWorkspaceTesting.h"
#include "Collections/BucketTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string NameOf(PageBundleInterface& section) {
    return section.GetName();
}
std::string NameOf(ArticleEntry& article) {
    return article.NameRef();
}
std::string NameOf(ArticleFlowEntry& story) {
    return story.NameRef();
}

// The elements' names as Next and Current give them, then checks that the end stays the end.
template <class Element>
std::string Walked(BookIteratorAdapter<Element>& adapter) {
    // Null here shows that the adapter stands before the first element, not on it.
    EXPECT_EQ(adapter.Current(), nullptr);
    std::string names;
    while (adapter.Next()) {
        // The space goes in front of every name but the first, so A and B give "A B" with nothing
        // to trim.
        names += (names.empty() ? "" : " ") + NameOf(*adapter.Current());
    }
    EXPECT_EQ(adapter.Current(), nullptr);
    // One more Next must stay false and not wrap round to the first element; NextItem then finds
    // Current still null.
    EXPECT_FALSE(adapter.Next());
    EXPECT_EQ(adapter.NextItem(), nullptr);
    return names;
}

// The same walk through NextItem.
template <class Element>
std::string WalkedByItem(BookIteratorAdapter<Element>& adapter) {
    std::string names;
    // NextItem drops the answer of Next and returns Current, so it is the null Current at the end
    // that stops this loop.
    while (Element* element = adapter.NextItem()) {
        EXPECT_EQ(adapter.Current(), element);
        names += (names.empty() ? "" : " ") + NameOf(*element);
    }
    return names;
}

class BookIteratorAdapterTest : public booktest::BookFixture {
protected:
    ArticleEntry& AddArticle(PageBundle& section, std::string_view name) {
        auto article = std::make_unique<ArticleEntry>(name);
        // Taken before the pointer is moved from; it names the object the section then owns.
        ArticleEntry& added = *article;
        EXPECT_TRUE(section.AddArticle(std::move(article)).IsOk());
        return added;
    }
};

TEST_F(BookIteratorAdapterTest, AdaptersOverAnEmptyBookOrSectionWalkNothing) {
    const std::unique_ptr<BookWorkspace> emptyBook = CreateBookWorkspace();
    PageBundle emptySection("E");
    ArticleEntry article("one");
    BookIteratorAdapterA published(*emptyBook);
    BookIteratorAdapterB placed(*emptyBook);
    BookIteratorAdapterC articles(emptySection);
    ArticleFlowIteratorHandle stories(article);
    // The second round shows that Reset also works on an adapter that had nothing to walk.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Walked(published), "");
        EXPECT_EQ(Walked(placed), "");
        EXPECT_EQ(Walked(articles), "");
        EXPECT_EQ(Walked(stories), "");
        published.Reset();
        placed.Reset();
        articles.Reset();
        stories.Reset();
    }
}

TEST_F(BookIteratorAdapterTest, SectionsAreWalkedInListOrderAndAgainAfterReset) {
    Place("A", {"s:T", "s:T"});
    Place("B", {"s:T"});
    // The section A, kept as the source of the published copy and as the element expected first
    // after the last Reset.
    PageBundle& first = *book->GetSections()->At(0);
    // Placed in front, listed last.
    ASSERT_TRUE(
        book->InsertBundle(*sectiontest::NewSection("C", {"s:T"}).release(), booktest::AtPage(1))
            .IsOk());
    // Y is published before the copy of A, so the published list reads "Y A" while the placed one
    // keeps its three sections.
    ASSERT_TRUE(book->Publish(*sectiontest::NewSection("Y", {"s:T"}).release()).IsOk());
    ASSERT_TRUE(book->PublishCopy(first).IsOk());

    BookIteratorAdapterB placed(*book);
    BookIteratorAdapterA published(*book);
    EXPECT_EQ(Walked(placed), "A B C");
    EXPECT_EQ(Walked(published), "Y A");
    placed.Reset();
    published.Reset();
    EXPECT_EQ(WalkedByItem(placed), "A B C");
    EXPECT_EQ(WalkedByItem(published), "Y A");
    placed.Reset();
    ASSERT_TRUE(placed.Next());
    EXPECT_EQ(placed.Current(), static_cast<PageBundleInterface*>(&first));
}

TEST_F(BookIteratorAdapterTest, ASectionsArticlesAndAnArticlesStoriesAreWalkedInTheirOrder) {
    PageBundle& section = Place("A", {"s:T"});
    ArticleEntry& one = AddArticle(section, "one");
    AddArticle(section, "two");
    for (const char* name : {"alpha", "beta", "gamma", "delta"}) {
        ASSERT_TRUE(one.AddFlow(std::make_unique<ArticleFlowEntry>(name)).IsOk());
    }

    BookIteratorAdapterC articles(section);
    EXPECT_EQ(Walked(articles), "one two");
    articles.Reset();
    EXPECT_EQ(articles.NextItem(), &one);

    // The stories come in the article's table order, which the names' hashes decide.
    std::string tableOrder;
    for (ArticleFlowEntry* story : one.Flows().Flows()) {
        tableOrder += (tableOrder.empty() ? "" : " ") + story->NameRef();
    }
    // Guards the test itself: if the table order matched the order of adding, the walk could not
    // show which of the two it follows.
    ASSERT_NE(tableOrder, "alpha beta gamma delta");
    ArticleFlowIteratorHandle stories(one);
    EXPECT_EQ(Walked(stories), tableOrder);
    stories.Reset();
    EXPECT_EQ(WalkedByItem(stories), tableOrder);
}

TEST(BookIteratorAdapterDTest, WalksBucketByBucketOverEmptyBuckets) {
    struct Identity {
        // The key is its own hash, so among four buckets key 9 lands in 9 mod 4 = 1, next to key
        // 1, and key 6 in bucket 2.
        uint32_t operator()(int key) const { return static_cast<uint32_t>(key); }
    };
    using Table = coll::BucketTable<int, char, Identity>;
    Table table(4);
    BookIteratorAdapterD<Table> none(table);
    // The constructor has already stepped over all four empty buckets, so the walk is at its end
    // before the first Next.
    EXPECT_EQ(none.BucketNumber(), 4u);
    EXPECT_EQ(none.Next(), nullptr);

    // Buckets: 0 empty, 1 holds 1 and 9, 2 holds 6, 3 holds 3.
    for (auto [key, value] : {std::pair{6, 'c'}, {1, 'a'}, {3, 'd'}, {9, 'b'}}) {
        table.Insert(key, value);
    }
    BookIteratorAdapterD<Table> walk(table);
    // Bucket 0 is empty, so construction alone moves the walk on to bucket 1.
    EXPECT_EQ(walk.BucketNumber(), 1u);
    std::string values;
    while (const Table::Entry* entry = walk.Next()) {
        values += entry->second;
    }
    // The keys come as 1, 9, 6, 3: key 1 was inserted before key 9, and the list of bucket 1 keeps
    // that order.
    EXPECT_EQ(values, "abcd");
    // The last entry leaves the walk in bucket 3; it is the Next that answers null that moves it
    // on to 4.
    EXPECT_EQ(walk.BucketNumber(), 4u);
    EXPECT_EQ(walk.Next(), nullptr);
}

TEST_F(BookIteratorAdapterTest, TheBooksEmptyDefinitionsWalkNothing) {
    const auto& table = book->GetDefinitions().GetTable();
    BookIteratorAdapterD walk(table);
    EXPECT_EQ(walk.BucketNumber(), table.BucketCount());
    EXPECT_EQ(walk.Next(), nullptr);
}

TEST_F(BookIteratorAdapterTest, GuidesAndItemsAreWalkedInListOrder) {
    EXPECT_EQ(BookSlistIterator(book->GetGuides()).Next(), nullptr);
    ASSERT_TRUE(book->AddGuide(std::make_unique<VerticalGuideLine>()).IsOk());
    ASSERT_TRUE(book->AddGuide(std::make_unique<HorizontalGuideLine>()).IsOk());
    BookSlistIterator guides(book->GetGuides());
    EXPECT_EQ(guides.Next(), book->GetGuides().ElementAt(0));
    EXPECT_EQ(guides.Next(), book->GetGuides().ElementAt(1));
    EXPECT_EQ(guides.Next(), nullptr);

    PageFrame frame;
    ASSERT_TRUE(frame.AddItem(*new booktest::BoxItem).IsOk());
    ASSERT_TRUE(frame.AddItem(*new booktest::BoxItem).IsOk());
    const ListPageItems& items = frame.GetItems();
    ItemCursorHolder cursor(items);
    EXPECT_EQ(cursor.GetItemInterface(), static_cast<PageItemInterface*>(items.ItemAt(0)));
    EXPECT_EQ(cursor.GetItemInterface(), static_cast<PageItemInterface*>(items.ItemAt(1)));
    EXPECT_EQ(cursor.GetItemInterface(), nullptr);
    ItemCursorHolder freed(items);
    // Freed before any step, while the frame still has two items, so the null below can come only
    // from the missing cursor.
    freed.FreeCursor();
    EXPECT_EQ(freed.GetItemInterface(), nullptr);
}

} // namespace
