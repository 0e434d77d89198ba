// Pages: the composed frame tree with the masters of the book and the section, page numbers,
// frames of the set, the section's guides, and the stored record of every version.

#include "Book/Sections/Page.h"
#include "Book/Items/GuideLine.h"
#include "BookValueTesting.h"
#include "SectionsTesting.h"

#include <gtest/gtest.h>

namespace {

using sectiontest::NewSection;
using sectiontest::Place;
using sectiontest::Spelt;

class PageTest : public sectiontest::SectionsFixture {};

// Lists the nodes one level below the root, in child order. The tests compare addresses, so a copy
// of a frame's tree would not match.
std::vector<const FrameNode*> Children(const FrameNode& root) {
    std::vector<const FrameNode*> nodes;
    for (int32_t i = 0; i < root.GetChildList().GetCount(); ++i) {
        nodes.push_back(root.GetChildList().At(i)->GetNode());
    }
    return nodes;
}

const FrameNode* TreeOf(BundleLink& link) {
    return link.GetLinkedFrame();
}

TEST_F(PageTest, ComposedTreePutsMastersBehindAndInFront) {
    BookWorkspace book;
    PageBundle& section = Place(book, "A", {"s:T"});
    auto& page = static_cast<Page&>(*book.GetPageList()->PageAt(1));
    const FrameNode* own = &page.GetPageFrame()->GetFrameTree();

    // Without masters, or with no master sections, the page's frame alone.
    EXPECT_EQ(Children(page.BuildFrameTree(false)), std::vector<const FrameNode*>{own});
    // Composing with masters does not make them: no master page has been asked for yet, so the
    // page's own tree stands alone.
    EXPECT_EQ(Children(page.BuildFrameTree(true)), std::vector<const FrameNode*>{own});

    (void)book.GetLeadingLink()->GetPage();
    EXPECT_EQ(Children(page.BuildFrameTree(true)),
              (std::vector<const FrameNode*>{TreeOf(*book.GetLeadingLink()), own}));

    (void)book.GetTrailingLink()->GetPage();
    (void)section.GetLeadingPage();
    (void)section.GetTrailingPage();
    // Leading masters come before the page's tree and trailing ones after it, the book's ahead of
    // the section's on both sides. The call below without masters shows that none is left over
    // from this one.
    EXPECT_EQ(Children(page.BuildFrameTree(true)),
              (std::vector<const FrameNode*>{
                  TreeOf(*book.GetLeadingLink()), TreeOf(section.GetLeadingLink()), own,
                  TreeOf(*book.GetTrailingLink()), TreeOf(section.GetTrailingLink())}));
    EXPECT_EQ(Children(page.BuildFrameTree(false)), std::vector<const FrameNode*>{own});

    // A page outside a book lists its own frame alone.
    Page loose(*section.GetSetRefAt(0));
    // This page has the same set reference but no workspace: the section's own masters, made
    // above, stay out as well as the book's.
    EXPECT_EQ(Children(loose.BuildFrameTree(true)), std::vector<const FrameNode*>{own});
}

TEST_F(PageTest, DeletingTheComposedTreeLeavesTheTreesItShows) {
    BookWorkspace book;
    PageBundle& section = Place(book, "A", {"s:T"});
    (void)book.GetLeadingLink()->GetPage();
    PageFrame* master = book.GetLeadingLink()->GetBundle()->GetFrameAt(0);
    // Gives the master a child, so that a master tree emptied together with the composed one would
    // show in the count.
    ASSERT_TRUE(master->AddItem(*new TextFrameItem).IsOk());
    const int32_t masterChildren = master->GetFrameTree().GetChildList().GetCount();
    {
        auto page = std::make_unique<Page>(*section.GetSetRefAt(0));
        page->SetWorkspace(&book);
        EXPECT_EQ(page->BuildFrameTree(true).GetChildList().GetCount(), 2);
        // Two ways of taking the composed tree apart are run: its children are cleared here, and
        // the tree itself goes with the page at the end of the block. Neither may delete the
        // nodes, which belong to the frames.
        page->GetComposedTree().ClearChildren();
    }
    EXPECT_EQ(master->GetFrameTree().GetChildList().GetCount(), masterChildren);
    EXPECT_EQ(book.GetLeadingLink()->GetLinkedFrame(), &master->GetFrameTree());
    EXPECT_EQ(
        Children(static_cast<Page&>(*book.GetPageList()->PageAt(1)).BuildFrameTree(true)).size(),
        2u);
}

// A section's set reference enters the book as a new page of the page list, which knows the
// book it lists it in.
TEST_F(PageTest, TheListMakesTheNewPageOfASetReference) {
    BookWorkspace book;
    Place(book, "A", {"s:T", "s:T"});
    PageBundle section("B");
    auto* set = new PageFrameSet;
    set->AddFrame(*new PageFrame, -1);
    SetRef& ref = section.AddFrameSet(*set, -1);
    ListPage& pages = *book.GetPageList();
    // The page goes in at number 2, between A's two pages, so the page that had number 2 moves to
    // 3.
    ASSERT_TRUE(pages.InsertNewPage(ref, InsertPosition::AtPage(2)).IsOk());
    ASSERT_EQ(pages.GetCount(), 3u);
    auto& page = static_cast<Page&>(*pages.PageAt(2));
    EXPECT_EQ(page.GetSetRef(), &ref);
    EXPECT_EQ(page.GetWorkspace(), &book);
    EXPECT_EQ(page.GetPageNumber(), 2);
    // `section` is declared after `book` and so destroyed first; the page has to leave the list
    // before its set reference goes.
    ASSERT_TRUE(pages.RemovePage(&page).IsOk());
}

TEST_F(PageTest, NumbersFramesAndTheSectionsGuides) {
    BookWorkspace book;
    Place(book, "A", {"s:T"});
    PageBundle& section = Place(book, "B", {"s:T|s:T|s:I"});
    auto& page = static_cast<Page&>(*book.GetPageList()->PageAt(2));
    EXPECT_EQ(page.GetPageNumber(), 2);
    EXPECT_EQ(page.GetSection(), &section);
    EXPECT_EQ(page.GetFrameCount(), 3);
    EXPECT_EQ(page.IndexOfCurrentFrame(), 0);
    // Indexes run from 0, so 2 is the last of three frames. The refused 3 leaves the selection
    // where it was, and NextFrame steps from 2 round to 0.
    ASSERT_TRUE(page.SelectFrameAt(2).IsOk());
    EXPECT_EQ(page.IndexOfCurrentFrame(), 2);
    EXPECT_EQ(page.SelectFrameAt(3), BookError(BookError::NoSuchPageFrame));
    EXPECT_EQ(page.IndexOfCurrentFrame(), 2);
    ASSERT_TRUE(page.NextFrame().IsOk());
    EXPECT_EQ(page.IndexOfCurrentFrame(), 0);

    auto guide = std::make_unique<VerticalGuideLine>();
    guide->SetPosition(4.0);
    // A copy made before the guide is moved away: removal looks for an equal guide, not for this
    // object.
    const VerticalGuideLine key = *guide;
    ASSERT_TRUE(page.AddToSectionList(std::move(guide)).IsOk());
    EXPECT_EQ(section.GetGuides().GetCount(), 1u);
    ASSERT_TRUE(page.RemoveFromSectionList(key).IsOk());
    EXPECT_EQ(page.RemoveFromSectionList(key), BookError(BookError::NoMatch));

    // Outside a book: number 0; a set of one frame does not step.
    Page loose(*book.GetSections()->At(0)->GetSetRefAt(0));
    EXPECT_EQ(loose.GetPageNumber(), 0);
    // A page of the book asks the book, which counts one it does not list as page 1.
    std::unique_ptr<ListedPage> taken = book.GetPageList()->RemoveAt(InsertPosition::AtPage(2));
    // `taken` owns the page now, so the reference `page` stays valid while the page is out of the
    // list.
    ASSERT_EQ(taken.get(), &page);
    EXPECT_EQ(page.GetPageNumber(), 1);
    ASSERT_TRUE(book.GetPageList()->InsertPage(std::move(taken), InsertPosition::AtPage(2)).IsOk());
    EXPECT_EQ(page.GetPageNumber(), 2);
    EXPECT_EQ(loose.NextFrame(), BookError(BookError::NoSuchPageFrame));
    Page empty;
    EXPECT_EQ(empty.GetFrameCount(), 0);
    EXPECT_EQ(empty.IndexOfCurrentFrame(), -1);
    EXPECT_EQ(empty.GetSection(), nullptr);
    EXPECT_EQ(empty.AddToSectionList(nullptr), BookError(BookError::SectionState));
}

TEST_F(PageTest, StoredRecordKeepsPropertiesAndSettingsAndOlderOnesKeepDefaults) {
    auto section = NewSection("A", {"s:T"});
    SetRef& ref = *section->GetSetRefAt(0);
    Page page(ref);
    page.GetProperties().Set("label", "cover");
    ImpositionSettings settings;
    settings.SetSpareLength(12.5);
    page.SetImpositionSettings(settings);

    const std::string bytes = StoredBytes(page);
    Page back;
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    // Reading finds the live set reference again and does not make a second one, and the reference
    // then names `back`, the page just read, as its page.
    EXPECT_EQ(back.GetSetRef(), &ref);
    EXPECT_EQ(ref.GetPage(), &back);
    EXPECT_EQ(back.GetBundle(), section.get());
    ASSERT_NE(back.GetProperties().Find("label"), nullptr);
    EXPECT_EQ(*back.GetProperties().Find("label"), "cover");
    EXPECT_EQ(back.Imposition().GetSpareLength(), 12.5);
    // Storing the page again must give the same bytes, which also covers parts of the record that
    // the checks above leave out.
    EXPECT_EQ(StoredBytes(back), bytes);

    // 1.0: the set reference alone; the properties and settings keep their defaults.
    coll::MemoryBinaryStream old;
    // The record is put together by hand, because storing a page writes the properties and
    // settings as well. The version comes first, 1 and then 0, and the handle follows it.
    old.Put(int16_t{1});
    old.Put(int16_t{0});
    PersistentRef<SetRef> handle(&ref);
    ASSERT_TRUE(handle.WriteVersioned(old).IsOk());
    Page oldest;
    ASSERT_TRUE(ReadStoredBytes(old.Data(), oldest).IsOk());
    EXPECT_EQ(oldest.GetSetRef(), &ref);
    EXPECT_TRUE(oldest.GetProperties().IsEmpty());
    EXPECT_EQ(oldest.Imposition().GetSpareLength(), ImpositionSettings().GetSpareLength());
    EXPECT_TRUE(oldest.CompareFrameSets(back));
}

} // namespace
