// What a page passes on to the frame it shows, to its page set and to its section, what a page
// without a frame answers, and a page's section replaced by another or by a published copy.

#include "Book/Articles/ArticleEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Sections/Page.h"
#include "PageFrameTesting.h"
#include "SectionsTesting.h"
#include "WindowsUtility/WU_Dib.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using frametest::Items;
using frametest::NamedItem;
using frametest::NewGroup;
using frametest::Tree;
using sectiontest::Place;
using sectiontest::Spelt;

// Counts the copies made of it.
class CopiedItem final : public NamedItem {
public:
    static inline int copies = 0;

    using NamedItem::NamedItem;
    std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const override {
        // The count is static and not reset between tests, so a test that copied one of these
        // items would upset the check for zero copies in a test running after it in the same
        // process.
        ++copies;
        return NamedItem::NewItemCopy(context);
    }
};

class PageInterfaceTest : public sectiontest::SectionsFixture {
protected:
    // The number is 1-based and must name an existing page, since the pointer is dereferenced
    // unchecked.
    Page& PageAt(int32_t number) { return *book.GetPage(number); }

    BookWorkspace book;
};

// Items A, B and C added through the page (C in front), a group G in front of them for the
// rows that need one, and an item D that is not added.
struct Scene {
    PageItem* a;
    PageItem* b;
    PageItem* c;
    GroupItem* g;
    std::unique_ptr<NamedItem> d = std::make_unique<NamedItem>("D");
};

// Each row's `run` is called three times: on a page with a frame, whose items are then compared
// with `items`, and on two pages without one. It must therefore hand back the first error and give
// up ownership of an item only on success.
struct ItemCase {
    const char* name;
    std::function<UT_TypedError(Page&, Scene&)> run;
    const char* items; // the frame's item list afterwards, front to back
};

TEST_F(PageInterfaceTest, ItemOperationsReachTheFrameShown) {
    const ItemCase cases[] = {
        {"AddItem",
         [](Page& p, Scene& s) {
             // The frame takes D over on success alone; on a page without a frame the scene keeps
             // it and frees it.
             const UT_TypedError status = p.AddItem(*s.d);
             if (status.IsOk()) {
                 (void)s.d.release();
             }
             return status;
         },
         "D G() C B A"},
        {"RemoveItem", [](Page& p, Scene& s) { return p.RemoveItem(*s.b); }, "G() C A"},
        {"BringToFront", [](Page& p, Scene& s) { return p.BringToFront(*s.a); }, "A G() C B"},
        {"SendToBack", [](Page& p, Scene& s) { return p.SendToBack(*s.c); }, "G() B A C"},
        {"AddToGroup", [](Page& p, Scene& s) { return p.AddToGroup(*s.g, *s.b, 1); }, "C G(B) A"},
        {"RemoveFromGroup",
         [](Page& p, Scene& s) {
             // G() C B A becomes C G(B) A, then C G(B A); taking B out puts it in front of the
             // group, which gives C B G(A).
             UT_TypedError status = p.AddToGroup(*s.g, *s.b, 1);
             status = status.IsOk() ? p.AddToGroup(*s.g, *s.a, 2) : status;
             return status.IsOk() ? p.RemoveFromGroup(*s.g, *s.b) : status;
         },
         "C B G(A)"},
        {"Ungroup",
         [](Page& p, Scene& s) {
             UT_TypedError status = p.AddToGroup(*s.g, *s.b, 1);
             status = status.IsOk() ? p.AddToGroup(*s.g, *s.a, 2) : status;
             // The members come back where the group stood, in their order: C G(B A) becomes C B
             // A, and G is gone from the list.
             return status.IsOk() ? p.Ungroup(*s.g) : status;
         },
         "C B A"},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Place appends, so page 1 would still be the previous row's page, with its items, if the
        // book were not started afresh.
        book.Initialise();
        Place(book, "S", {"x:-"});
        Page& page = PageAt(1);
        Scene scene{new NamedItem("A"), new NamedItem("B"), new NamedItem("C"), &NewGroup("G")};
        // Each item is added in front, so the order A, B, C, G gives G() C B A. The cast gives the
        // braced list one element type, which the loop needs to deduce it.
        for (PageItem* item : {scene.a, scene.b, scene.c, static_cast<PageItem*>(scene.g)}) {
            ASSERT_TRUE(page.AddItem(*item).IsOk());
        }
        EXPECT_TRUE(c.run(page, scene).IsOk());
        EXPECT_EQ(Items(*page.GetPageFrame()), c.items);

        // Without a set reference, and with a page set of no frame, nothing is reached.
        NamedItem a("A"), b("B"), c2("C");
        GroupItem g;
        // Locals will do here because each operation has to fail before a frame takes an item; one
        // that succeeded would leave an object on the stack with a second owner.
        Scene loose{&a, &b, &c2, &g};
        std::unique_ptr<SetRef> noFrames = booktest::MakePage("", sectiontest::NextPageId());
        Page alone;
        Page frameless(*noFrames);
        ASSERT_EQ(frameless.GetPageFrame(), nullptr);
        for (Page* without : {&alone, &frameless}) {
            EXPECT_EQ(c.run(*without, loose), BookError(BookError::NoSuchPageFrame));
        }
    }
}

TEST_F(PageInterfaceTest, FrameMembersAreTheFrameShownOrNone) {
    Place(book, "S", {"x:-|y:-"});
    Page& page = PageAt(1);
    PageFrame* frame = page.GetPageFrame();
    ASSERT_NE(frame, nullptr);
    // Addresses are compared: the page must hand out the frame's own objects, not copies.
    EXPECT_EQ(page.GetItems(), &frame->GetItems());
    EXPECT_EQ(page.GetFlows(), &frame->GetFlows());
    EXPECT_EQ(page.GetHitList(), &frame->GetHitList());
    EXPECT_EQ(page.GetThumbnail(), &frame->GetThumbnail());

    ThumbnailImage picture;
    picture.SetPicture(WU_Dib(3, 2, 8));
    page.SetThumbnail(picture);
    EXPECT_TRUE(frame->GetThumbnail().HasPicture());
    ASSERT_TRUE(page.AddFlow(std::make_unique<PageFlowEntry>("extra")).IsOk());
    EXPECT_NE(frame->FindFlow("extra"), nullptr);

    // The tree made again from the item list, which alone was reordered.
    NamedItem& a = *new NamedItem("A");
    for (PageItem* item :
         {static_cast<PageItem*>(&a), static_cast<PageItem*>(new NamedItem("B"))}) {
        ASSERT_TRUE(page.AddItem(*item).IsOk());
    }
    int32_t oldIndex = 0;
    // Items reads front to back, the tree back to front. B was added in front of A, so the list
    // was B A and the tree A B. The move makes the list A B, while the tree keeps its old order
    // until RebuildFrameTree turns it to B A.
    ASSERT_TRUE(frame->MoveItemToIndex(a, 0, oldIndex).IsOk());
    EXPECT_EQ(Tree(*frame), "A B");
    page.RebuildFrameTree();
    EXPECT_EQ(Tree(*frame), "B A");

    // Frames join the page set and are shown; a copy is the page's own.
    auto* added = new PageFrame;
    // The page set started with the two frames x and y, so the count goes to 3 here and to 4 with
    // the copy.
    ASSERT_TRUE(page.AddFrame(*added, 1).IsOk());
    EXPECT_EQ(page.GetPageFrame(), added);
    EXPECT_EQ(page.GetFrameCount(), 3);
    ASSERT_TRUE(page.AddFrameCopy(*frame, -1).IsOk());
    EXPECT_EQ(page.GetFrameCount(), 4);
    EXPECT_NE(page.GetPageFrame(), frame);
    EXPECT_EQ(Items(*page.GetPageFrame()), "A B");

    Page alone;
    EXPECT_EQ(alone.GetPageFrame(), nullptr);
    EXPECT_EQ(alone.GetItems(), nullptr);
    EXPECT_EQ(alone.GetFlows(), nullptr);
    EXPECT_EQ(alone.GetHitList(), nullptr);
    EXPECT_EQ(alone.GetThumbnail(), nullptr);
    EXPECT_EQ(alone.GetSectionList(), nullptr);
    // These three calls return no status; what is tested is that they come back from a page
    // without a frame.
    alone.SetThumbnail(picture);
    alone.RebuildFrameTree();
    alone.RemoveCurrentFrame();
    EXPECT_EQ(alone.AddFlow(std::make_unique<PageFlowEntry>("extra")),
              BookError(BookError::NoSuchPageFrame));
    // A page with no set to take the copy copies nothing.
    PageFrame kept;
    // The counting item shows whether a copy was made before the page looked for a set; a check of
    // the returned error alone would miss that.
    ASSERT_TRUE(kept.AddItem(*new CopiedItem("K")).IsOk());
    SetRef noSet;
    Page setless(noSet);
    for (Page* without : {&alone, &setless}) {
        EXPECT_EQ(without->AddFrameCopy(kept, 1), BookError(BookError::NoSuchPageFrame));
    }
    EXPECT_EQ(CopiedItem::copies, 0);
    EXPECT_EQ(alone.SelectFrameAt(0), BookError(BookError::NoSuchPageFrame));
    ArticleFlowEntry story("s");
    EXPECT_EQ(alone.AddToArticleFlow(story, "x"), BookError(BookError::NoSuchPageFrame));
}

class PageInsertSectionTest : public PageInterfaceTest {
protected:
    // A book "A1 B1 B2 C1" whose section B has the articles Main and Other.
    void SetUp() override {
        PageInterfaceTest::SetUp();
        Place(book, "A", {"s:T"});
        old = &Place(book, "B", {"s:T", "s:T"});
        Place(book, "C", {"s:T"});
        // The replacement sections have an article Main too, so Other is the one without a
        // counterpart and ends in `leftovers`.
        for (const char* name : {"Main", "Other"}) {
            ASSERT_TRUE(old->AddArticle(std::make_unique<ArticleEntry>(name)).IsOk());
        }
    }

    static std::unique_ptr<PageBundle> NewWithMain(std::string_view name, size_t pages) {
        auto section = sectiontest::NewSection(name, {});
        for (size_t i = 0; i < pages; ++i) {
            SetRef& ref = *booktest::MakePage("s:T", sectiontest::NextPageId()).release();
            EXPECT_TRUE(section->AddSetRef(ref, -1).IsOk());
        }
        EXPECT_TRUE(section->AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
        return section;
    }

    static std::vector<std::string> Names(const BookHost::ArticleList& articles) {
        std::vector<std::string> names;
        for (const auto& article : articles) {
            names.push_back(article->NameRef());
        }
        return names;
    }

    PageBundle* old = nullptr;
    BookHost::ArticleList leftovers;
    const ArticleFlow none;
};

TEST_F(PageInsertSectionTest, TheSectionTakesThePagesSectionsPlace) {
    auto replacement = NewWithMain("R", 3);
    // Taken now because `replacement` is empty after the release, which waits until the book has
    // accepted the section.
    PageBundle& placed = *replacement;
    // The page goes with its section: it is not touched afterwards.
    ASSERT_TRUE(PageAt(3).InsertSection(*replacement, leftovers, none).IsOk());
    (void)replacement.release();
    // Page 3 was B2, yet the whole section goes: a page stands for its section, and three pages
    // now stand where two stood.
    EXPECT_EQ(Spelt(book), "A1 R1 R2 R3 C1");
    EXPECT_EQ(PageAt(2).GetBundle(), &placed);
    EXPECT_EQ(Names(leftovers), std::vector<std::string>{"Other"});

    // The page's own section stays as it was.
    ASSERT_TRUE(PageAt(2).InsertSection(placed, leftovers, none).IsOk());
    EXPECT_EQ(Spelt(book), "A1 R1 R2 R3 C1");
}

TEST_F(PageInsertSectionTest, ByNameTakesACopyOfThePublishedSection) {
    auto published = NewWithMain("P", 1);
    ASSERT_TRUE(book.Publish(*published.release()).IsOk());
    const PageBundle* original = book.GetPublishedBundles().FindByName("P");

    // An unknown name has to fail before section B is taken out, so both the pages and `leftovers`
    // are checked.
    EXPECT_EQ(PageAt(2).InsertSectionByName("None", leftovers, none),
              BookError(BookError::SectionState));
    EXPECT_EQ(Spelt(book), "A1 B1 B2 C1");
    EXPECT_TRUE(leftovers.empty());

    ASSERT_TRUE(PageAt(2).InsertSectionByName("P", leftovers, none).IsOk());
    EXPECT_EQ(Spelt(book), "A1 P1 C1");
    EXPECT_NE(PageAt(2).GetBundle(), original);
    EXPECT_EQ(book.GetPublishedBundles().FindByName("P"), original);
    EXPECT_EQ(Names(leftovers), std::vector<std::string>{"Other"});
}

TEST_F(PageInsertSectionTest, APageOfNoSectionOrOutsideABookHasNothingToReplace) {
    auto replacement = NewWithMain("R", 1);
    auto loose = NewWithMain("L", 1);
    Page alone;
    // This page has a section, but one that is not placed in the book. `loose` is declared first,
    // so it outlives the page.
    Page outside(*loose->GetSetRefAt(0));
    for (Page* page : {&alone, &outside}) {
        EXPECT_EQ(page->InsertSection(*replacement, leftovers, none),
                  BookError(BookError::SectionState));
        EXPECT_EQ(page->InsertSectionByName("B", leftovers, none),
                  BookError(BookError::SectionState));
    }
    EXPECT_EQ(Spelt(book), "A1 B1 B2 C1");
}

} // namespace
