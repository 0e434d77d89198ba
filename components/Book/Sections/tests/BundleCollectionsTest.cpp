// The collections of sections: walks with the visitor, names, publishing, placing and removing
// sections with their pages, and the id tables they are stored as.

#include "BasicTesting/TempFolder.h"
#include "Book/Sections/BundlePublish.h"
#include "Book/Sections/BundleVisitor.h"
#include "FileStorage/StructuredStorage.h"
#include "SectionsTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sectiontest::NewSection;
using sectiontest::Place;
using sectiontest::Spelt;

class BundleCollectionsTest : public sectiontest::SectionsFixture {};

// Joins the section names with spaces in collection order, so one string checks both content and
// order.
std::string Names(const Bundle& sections) {
    std::string out;
    for (size_t i = 0; i < sections.GetCount(); ++i) {
        out += (out.empty() ? "" : " ") + sections.At(i)->GetName();
    }
    return out;
}

// Answers the given values in turn, counting its visits.
class ScriptedVisitor : public BundleVisitor {
public:
    explicit ScriptedVisitor(std::vector<int32_t> answers) : answers_(std::move(answers)) {}
    // The at() call throws when there are more visits than scripted answers, so a walk that goes
    // too far fails the test.
    int32_t VisitBundle(PageBundle&) override { return answers_.at(visits++); }
    size_t visits = 0;

private:
    std::vector<int32_t> answers_;
};

TEST_F(BundleCollectionsTest, ApplyToAllStopsAtTheFirstZero) {
    BundlePublish published(nullptr);
    ScriptedVisitor none({});
    // An empty collection answers 1, the same as a walk that no visitor stopped.
    EXPECT_EQ(published.ApplyToAll(none), 1);
    EXPECT_EQ(none.visits, 0u);

    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(published.Add(*NewSection(name, {}).release()).IsOk());
    }
    ScriptedVisitor stops({1, 0, 1});
    EXPECT_EQ(published.ApplyToAll(stops), 0);
    // The second answer is 0, so section C is not visited and the last scripted answer stays
    // unused.
    EXPECT_EQ(stops.visits, 2u);
}

TEST_F(BundleCollectionsTest, NamesFindDetachAndDeleteTheFirstExactMatch) {
    BundlePublish published(nullptr);
    PageBundle& first = *NewSection("A", {}).release();
    PageBundle& second = *NewSection("A", {}).release();
    ASSERT_TRUE(published.Add(first).IsOk());
    ASSERT_TRUE(published.Add(second).IsOk());
    EXPECT_EQ(published.FindByName("A"), &first);
    // The match is case-sensitive, and a name that is not found is an error for DeleteByName but
    // null for FindByName.
    EXPECT_EQ(published.FindByName("a"), nullptr);
    EXPECT_EQ(published.DeleteByName("a"), BookError(BookError::SectionState));

    // Detaching hands the section back to the caller, so the unique_ptr must free it. It also
    // keeps first alive for the checks below.
    std::unique_ptr<PageBundle> detached(published.DetachByName("A"));
    EXPECT_EQ(detached.get(), &first);
    EXPECT_FALSE(published.Contains(first));
    EXPECT_EQ(published.Detach(first), BookError(BookError::SectionState));
    // Only the first match left with DetachByName, so the second section named A is still there to
    // delete.
    ASSERT_TRUE(published.DeleteByName("A").IsOk());
    EXPECT_EQ(published.GetCount(), 0u);
}

TEST_F(BundleCollectionsTest, PublishingReplacesTheNamesakeAndNeverItself) {
    BundlePublish published(nullptr);
    for (const char* name : {"A", "B"}) {
        ASSERT_TRUE(published.Publish(*NewSection(name, {"s:T"}).release()).IsOk());
    }
    PageBundle& newer = *NewSection("A", {"s:T", "s:T"}).release();
    ASSERT_TRUE(published.Publish(newer).IsOk());
    // The old A is dropped and the new one goes in at the end, which turns A B into B A.
    EXPECT_EQ(Names(published), "B A");
    EXPECT_EQ(published.FindByName("A"), &newer);

    // Publishing the section that is there already leaves it there, alive.
    ASSERT_TRUE(published.Publish(newer).IsOk());
    EXPECT_EQ(Names(published), "B A");
    EXPECT_EQ(newer.GetSetRefCount(), 2u);

    // The test keeps its own section here, since PublishCopy stores a copy. The copy replaces the
    // earlier B and goes to the end, so B A becomes A B.
    auto kept = NewSection("B", {"s:T"});
    ASSERT_TRUE(published.PublishCopy(*kept).IsOk());
    EXPECT_EQ(Names(published), "A B");
    EXPECT_NE(published.FindByName("B"), kept.get());
    EXPECT_EQ(published.FindByName("B")->GetSetRefCount(), 1u);
}

TEST_F(BundleCollectionsTest, PlacedSectionsBringAndTakeTheirPages) {
    BookWorkspace book;
    PageBundle& a = Place(book, "A", {"s:T", "s:T"});
    Place(book, "B", {"s:T"});
    PageBundle& c = *NewSection("C", {"s:T", "s:T"}).release();
    // The new pages start at page number 2, between the two pages of A. Spelt gives the section's
    // name and the page's number within it, so A2 moves from page 2 to page 4.
    ASSERT_TRUE(book.GetSections()->AddAt(c, {2, PagePlacement::AtPageNumber}).IsOk());
    EXPECT_EQ(Spelt(book), "A1 C1 C2 A2 B1");
    EXPECT_EQ(c.GetPageList(), book.GetPageList());
    EXPECT_EQ(c.GetWorkspace(), &book);
    // PageAt counts from 1: page 1 is A1, while index 1 counted from 0 would be C1.
    EXPECT_EQ(book.GetPageList()->PageAt(1)->GetBundle(), &a);

    ASSERT_TRUE(book.GetSections()->DeleteByName("C").IsOk());
    EXPECT_EQ(Spelt(book), "A1 A2 B1");
    EXPECT_EQ(Names(*book.GetSections()), "A B");

    // A section that is not placed: nothing changes.
    auto loose = NewSection("Loose", {"s:T"});
    EXPECT_EQ(book.GetSections()->Remove(*loose), BookError(BookError::SectionState));
    EXPECT_EQ(Spelt(book), "A1 A2 B1");

    ASSERT_TRUE(book.GetSections()->Remove(a).IsOk());
    EXPECT_EQ(Spelt(book), "B1");
    // Remove takes the section and its pages out of the book but leaves the section alive, unlike
    // DeleteByName, so the test takes it over here.
    std::unique_ptr<PageBundle> removed(&a);
    EXPECT_EQ(removed->GetSetRefCount(), 2u);
    EXPECT_EQ(removed->GetPageList(), nullptr);

    // Add links a section read back without touching pages.
    PageBundle& read = *NewSection("R", {"s:T"}).release();
    // The section joins the collection and gets the book's page list, but its own page is not
    // inserted, so the book still shows only B1.
    ASSERT_TRUE(book.GetSections()->Add(read).IsOk());
    EXPECT_EQ(Spelt(book), "B1");
    EXPECT_EQ(read.GetPageList(), book.GetPageList());
}

TEST_F(BundleCollectionsTest, StoredAsAnIdStreamAndAChildStoragePerSection) {
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    {
        StructuredStorage root(file, StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        {
            BookWorkspace book;
            PageBundle& first = Place(book, "A", {"s:T"});
            PageBundle& second = Place(book, "B", {"s:T", "s:T"});
            // Ids 3 and 7 differ from the positions 0 and 1, so the checks below can tell that the
            // stored names and numbers come from the ids.
            first.SetFileNameAndId(root.GetFileName(), 3);
            second.SetFileNameAndId(root.GetFileName(), 7);
            ASSERT_TRUE(book.GetSections()->WriteToStorage(root, false).IsOk());
        }
        std::unique_ptr<BinaryStorageStream> ids;
        ASSERT_TRUE(root.OpenStream("BundleInstIds", ids, StorageModeRead).IsOk());
        uint32_t count = 0;
        int32_t a = 0;
        int32_t b = 0;
        // The stream holds the count first, then the ids in collection order.
        ids->Get(count);
        ids->Get(a);
        ids->Get(b);
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(a, 3);
        EXPECT_EQ(b, 7);
        ids.reset();
        for (const char* member : {"BundleInst3", "BundleInst7"}) {
            std::unique_ptr<Storage> child;
            EXPECT_TRUE(root.OpenStorage(member, child, StorageModeRead).IsOk()) << member;
        }
        ASSERT_TRUE(root.Commit().IsOk());
    }
    // The first storage was committed and closed with its block, so this one reads what reached
    // the file.
    StructuredStorage root(file, StorageModeRead);
    ASSERT_TRUE(root.IsOk());
    BookWorkspace book;
    ASSERT_TRUE(book.GetSections()->ReadFromStorage(root).IsOk());
    EXPECT_EQ(Names(*book.GetSections()), "A B");
    EXPECT_EQ(book.GetSections()->At(1)->GetId(), 7);
    EXPECT_EQ(book.GetSections()->At(1)->GetSetRefCount(), 2u);
    EXPECT_EQ(book.GetSections()->At(1)->GetPageList(), book.GetPageList());
    // Reading restores the sections and links them to the page list, but adds no pages to it.
    EXPECT_EQ(book.GetPageList()->GetCount(), 0u);
}

} // namespace
