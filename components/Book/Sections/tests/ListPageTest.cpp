// The book's page list over a small page double: capacities, insertion positions, placeholder
// slots, removal by page, number and section, matching by frame set, and the "ListPage" stream.

#include "Book/Sections/ListPage.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookError.h"
#include "BookValueTesting.h"
#include "FileStorage/StructuredStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Numbers of the test pages destroyed so far. The set keeps a number once, so its size counts
// deletions only while the pages have distinct numbers.
std::set<int>& DeletedPages() {
    static std::set<int> deleted;
    return deleted;
}

// Made-up addresses used purely as identities to compare. No object stands behind them, so nothing
// may read through them.
BookHost* const kOwner = reinterpret_cast<BookHost*>(0x1000);
PageBundle* const kBundleA = reinterpret_cast<PageBundle*>(0x2000);
PageBundle* const kBundleB = reinterpret_cast<PageBundle*>(0x3000);

// A page known by a number, in a section, showing frame set `frames` (pages showing the same set
// match); stored as its number.
class TestPage : public ListedPage {
public:
    explicit TestPage(int id = 0, PageBundle* bundle = nullptr, int frames = 0)
        : id_(id), bundle_(bundle), frames_(frames) {}
    ~TestPage() override { DeletedPages().insert(id_); }

    void SetWorkspace(BookHost* workspace) override { workspace_ = workspace; }
    PageBundle* GetBundle() const override { return bundle_; }
    // The cast is unchecked, so the other page must be a TestPage too.
    bool CompareFrameSets(const ListedPage& other) const override {
        return frames_ == static_cast<const TestPage&>(other).frames_;
    }
    // The stream state is checked after the number is taken, so a record cut short fails here. The
    // section and frame set are not stored: a page read back keeps the null bundle and frame set 0
    // of a default page.
    UT_TypedError Read(coll::BinaryInStream& in) override {
        in.Get(id_);
        return in.Good() ? UT_TypedError::Ok() : BookError(BookError::NoSuchEntry);
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        out.Put(id_);
        return UT_TypedError::Ok();
    }

    int Id() const { return id_; }
    BookHost* Workspace() const { return workspace_; }

private:
    int32_t id_;
    PageBundle* bundle_;
    int frames_;
    BookHost* workspace_ = nullptr;
};

std::unique_ptr<ListedPage> Page(int id, PageBundle* bundle = nullptr, int frames = 0) {
    return std::make_unique<TestPage>(id, bundle, frames);
}

class ListPageTest : public ::testing::Test {
protected:
    // The set is static and outlives each test, and pages may still be destroyed while an earlier
    // fixture is torn down, so every test starts by emptying it.
    ListPageTest() { DeletedPages().clear(); }

    // "1 2 _ 4": each page's number, "_" for a placeholder slot.
    std::string Spelt(const ListPage& pages) const {
        std::string out;
        // Page numbers run from 1 to GetCount(), placeholders included. The placeholder check
        // comes first because the cast to TestPage holds only for real pages.
        for (uint32_t n = 1; n <= pages.GetCount(); ++n) {
            const ListedPage* page = pages.PageAt(n);
            out += (out.empty() ? "" : " ") +
                   (ListPage::IsPlaceholder(page)
                        ? std::string("_")
                        : std::to_string(static_cast<const TestPage*>(page)->Id()));
        }
        return out;
    }
    // Appends to whatever is already listed, so a caller wanting exactly three pages starts from
    // an empty list. The check is EXPECT since ASSERT cannot be used in a function returning a
    // value.
    ListPage& Three() {
        for (int id = 1; id <= 3; ++id) {
            EXPECT_TRUE(list.InsertPage(Page(id), InsertPosition::AtEnd()).IsOk());
        }
        return list;
    }

    ListPage list{kOwner, [] { return std::make_unique<TestPage>(); }};
};

} // namespace

TEST_F(ListPageTest, CapacityGrowsBy64PastTheCountAndClearLeaves64) {
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetCapacity(), 10u);
    // Ten pages, each put in front of the others, still fit the starting capacity. The eleventh
    // finds a count of 10 and makes it 10 + 64 = 74.
    for (int id = 1; id <= 10; ++id) {
        ASSERT_TRUE(list.InsertPage(Page(id), InsertPosition::AtPage(1)).IsOk());
    }
    EXPECT_EQ(list.GetCapacity(), 10u);
    ASSERT_TRUE(list.InsertPage(Page(11), InsertPosition::AtEnd()).IsOk());
    EXPECT_EQ(list.GetCapacity(), 74u);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetCapacity(), 64u);
    EXPECT_EQ(DeletedPages().size(), 11u);
}

TEST_F(ListPageTest, InsertionPositions) {
    struct Case {
        const char* name;
        InsertPosition position;
        ListPage::PastEnd pastEnd;
        const char* result;
    };
    using PastEnd = ListPage::PastEnd;
    // Page 9 goes into 1 2 3. A page number counts from 1 and names the place the new page takes:
    // 3 puts it before the old third page, 4 appends, and 6 leaves places 4 and 5 to placeholders
    // unless LandAtEnd closes the gap. The End kind ignores its value 5. A value of -1 means the
    // end for the Relative kind but the front for Number, and an unlisted kind or a page below 1
    // also lands in front.
    const Case cases[] = {
        {"end kind", {5, InsertPosition::End}, PastEnd::FillWithPlaceholders, "1 2 3 9"},
        {"kind 1 with -1",
         {-1, InsertPosition::Relative},
         PastEnd::FillWithPlaceholders,
         "1 2 3 9"},
        {"page 1", {1, InsertPosition::PageNumber}, PastEnd::FillWithPlaceholders, "9 1 2 3"},
        {"page 3", {3, InsertPosition::PageNumber}, PastEnd::FillWithPlaceholders, "1 2 9 3"},
        {"count + 1", {4, InsertPosition::PageNumber}, PastEnd::FillWithPlaceholders, "1 2 3 9"},
        {"past the end",
         {6, InsertPosition::PageNumber},
         PastEnd::FillWithPlaceholders,
         "1 2 3 _ _ 9"},
        {"restored past the end", {6, InsertPosition::PageNumber}, PastEnd::LandAtEnd, "1 2 3 9"},
        {"restored within", {2, InsertPosition::PageNumber}, PastEnd::LandAtEnd, "1 9 2 3"},
        {"kind 0 with -1", {-1, InsertPosition::Number}, PastEnd::FillWithPlaceholders, "9 1 2 3"},
        {"kind 1 with 5", {5, InsertPosition::Relative}, PastEnd::FillWithPlaceholders, "9 1 2 3"},
        {"kind 4", {2, 4}, PastEnd::FillWithPlaceholders, "9 1 2 3"},
        {"page 0", {0, InsertPosition::PageNumber}, PastEnd::FillWithPlaceholders, "9 1 2 3"},
        {"page -7", {-7, InsertPosition::PageNumber}, PastEnd::FillWithPlaceholders, "9 1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list and Three() appends, so it is emptied first.
        list.Clear();
        ASSERT_TRUE(Three().InsertPage(Page(9), c.position, c.pastEnd).IsOk());
        EXPECT_EQ(Spelt(list), c.result);
        InsertPosition found;
        ASSERT_TRUE(list.FindPage(list.PageAt(list.GetCount()), found).IsOk());
        EXPECT_EQ(static_cast<const TestPage*>(list.PageAt(1))->Workspace(), kOwner);
    }
}

TEST_F(ListPageTest, FindingAndTakingOutPagesByPointerAndNumber) {
    Three();
    ListedPage* third = list.PageAt(3);
    InsertPosition position = InsertPosition::AtEnd();
    ASSERT_TRUE(list.FindPage(third, position).IsOk());
    EXPECT_EQ(position.value, 3);
    EXPECT_EQ(position.kind, InsertPosition::PageNumber);

    // The stranger shows frame set 0, as the listed pages do. It must still be rejected, because
    // FindPage and RemovePage go by identity and not by frame set.
    const TestPage stranger(7);
    position = InsertPosition::AtEnd();
    EXPECT_EQ(list.FindPage(&stranger, position), BookError(BookError::NoSuchEntry));
    EXPECT_EQ(list.RemovePage(&stranger), BookError(BookError::NoSuchEntry));
    EXPECT_EQ(position.kind, InsertPosition::End);

    EXPECT_EQ(list.RemoveAt(InsertPosition::AtPage(0)), nullptr);
    EXPECT_EQ(list.RemoveAt(InsertPosition::AtPage(4)), nullptr);
    // Ownership passes to the caller, so no deletion is recorded. The third page moves up to
    // number 2, but its pointer stays good for RemovePage, which deletes the page.
    std::unique_ptr<ListedPage> second = list.RemoveAt(InsertPosition::AtPage(2));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(DeletedPages().empty());
    ASSERT_TRUE(list.RemovePage(third).IsOk());
    EXPECT_EQ(DeletedPages(), std::set<int>{3});
    EXPECT_EQ(Spelt(list), "1");
}

TEST_F(ListPageTest, PlaceholdersAreNeverFoundTakenOutDeletedOrStored) {
    ASSERT_TRUE(Three().InsertPage(Page(6), InsertPosition::AtPage(6)).IsOk());
    ASSERT_TRUE(list.InsertPage(Page(8, kBundleA), InsertPosition::AtPage(8)).IsOk());
    EXPECT_EQ(Spelt(list), "1 2 3 _ _ 6 _ 8");
    ListedPage* placeholder = list.PageAt(4);
    ASSERT_TRUE(ListPage::IsPlaceholder(placeholder));
    // Gaps share one placeholder object, so its pointer cannot tell which slot is meant.
    EXPECT_EQ(placeholder, list.PageAt(7));
    EXPECT_EQ(placeholder->GetBundle(), nullptr);

    InsertPosition position;
    EXPECT_EQ(list.FindPage(placeholder, position), BookError(BookError::NoSuchEntry));
    EXPECT_EQ(list.RemovePage(placeholder), BookError(BookError::NoSuchEntry));
    EXPECT_EQ(list.RemoveAt(InsertPosition::AtPage(5)), nullptr);
    EXPECT_EQ(list.IndexOf(*placeholder), -1);
    // Only page 8 belongs to this section. Placeholders answer a null bundle and stay, so the one
    // in slot 7 is now last in the list.
    ASSERT_TRUE(list.RemovePagesOfBundle(kBundleA).IsOk());
    EXPECT_EQ(Spelt(list), "1 2 3 _ _ 6 _");

    // Only the real pages are stored; read back they follow one another.
    EXPECT_EQ(list.Count(), 4u);
    const std::string bytes = StoredBytes(list);
    // The record holds a version, the number of real pages, then a version and number for each
    // page. Gaps leave no trace, so page 6 comes back as the fourth page.
    EXPECT_EQ(bytes, RecordBytes()
                         .Version(0, 0)
                         .Put(uint32_t{4})
                         .Version(0, 0)
                         .Put(int32_t{1})
                         .Version(0, 0)
                         .Put(int32_t{2})
                         .Version(0, 0)
                         .Put(int32_t{3})
                         .Version(0, 0)
                         .Put(int32_t{6})
                         .Data());
    ListPage back(kOwner, [] { return std::make_unique<TestPage>(); });
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(Spelt(back), "1 2 3 6");

    // Page 8 was recorded when its section's pages were removed; emptying the set leaves just what
    // Clear() deletes.
    DeletedPages().clear();
    list.Clear();
    EXPECT_EQ(DeletedPages(), (std::set<int>{1, 2, 3, 6}));
    // The shared placeholder is not deleted with the list's pages, so a pointer to it outlives
    // Clear().
    EXPECT_TRUE(ListPage::IsPlaceholder(placeholder));
    EXPECT_EQ(placeholder->GetBundle(), nullptr);
}

TEST_F(ListPageTest, RemovingTheSectionsPagesKeepsTheOthersInOrder) {
    for (int id = 1; id <= 5; ++id) {
        ASSERT_TRUE(
            list.InsertPage(Page(id, id % 2 == 0 ? kBundleA : kBundleB), InsertPosition::AtEnd())
                .IsOk());
    }
    ASSERT_TRUE(list.RemovePagesOfBundle(kBundleA).IsOk());
    EXPECT_EQ(Spelt(list), "1 3 5");
    EXPECT_EQ(DeletedPages(), (std::set<int>{2, 4}));
}

TEST_F(ListPageTest, GenericOperationsMatchPagesByFrameSet) {
    for (int id = 1; id <= 4; ++id) {
        list.Append(Page(id, nullptr, id % 2));
    }
    const TestPage odd(0, nullptr, 1);
    // Unlike page numbers, this index counts from 0. The probe's own number plays no part: odd
    // matches pages 1 and 3 by frame set 1.
    EXPECT_EQ(list.IndexOf(odd), 0);
    EXPECT_EQ(list.CountOf(odd), 2u);
    std::unique_ptr<ListedPage> first = list.Remove(odd);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<TestPage&>(*first).Id(), 1);
    const TestPage even(0, nullptr, 0);
    // Both matches come back in list order, pages 2 and 4, and the caller owns them.
    const auto evens = list.RemoveAll(even);
    ASSERT_EQ(evens.size(), 2u);
    EXPECT_EQ(static_cast<TestPage&>(*evens[1]).Id(), 4);
    EXPECT_EQ(Spelt(list), "3");
    EXPECT_TRUE(list.RemoveAll(even).empty());
    // Reports success yet adds no page: the count stays at 1.
    EXPECT_TRUE(list.AppendCopy(odd).IsOk());
    EXPECT_EQ(list.GetCount(), 1u);
    // The removed pages are still held by first and evens, so none has been destroyed yet.
    EXPECT_TRUE(DeletedPages().empty());
}

TEST_F(ListPageTest, SavedAsTheListPageStreamAndReadBack) {
    test_support::TempFolder tree;
    StructuredStorage root(FileName(tree.Path() + "/book.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(root.IsOk());
    Three();
    ASSERT_TRUE(list.WriteToStorage(root, false).IsOk());
    std::unique_ptr<BinaryStorageStream> stream;
    ASSERT_TRUE(root.OpenStream("ListPage", stream, StorageModeRead).IsOk());
    ListPage back(kOwner, [] { return std::make_unique<TestPage>(); });
    ASSERT_TRUE(back.ReadVersioned(*stream).IsOk());
    EXPECT_EQ(Spelt(back), "1 2 3");
    // The stored bytes do not include the workspace; the list sets it on the pages it reads.
    EXPECT_EQ(static_cast<const TestPage*>(back.PageAt(2))->Workspace(), kOwner);

    // A page that fails to read stops the list; those before it stay.
    std::string bytes = StoredBytes(list);
    // Two bytes short, the record holds only half of page 3's four-byte number, so that page's
    // Read fails after pages 1 and 2 are in.
    bytes.resize(bytes.size() - 2);
    ListPage partial(kOwner, [] { return std::make_unique<TestPage>(); });
    EXPECT_FALSE(ReadStoredBytes(bytes, partial).IsOk());
    EXPECT_EQ(Spelt(partial), "1 2");
}
