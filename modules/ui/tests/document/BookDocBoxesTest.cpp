// The book document's box and guide lists: a page of nested groups made into a view's list, the
// selection kept sound through deletions and insertions, and the guide lines the preferences
// show.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_MainFramePreferences.h"
#include "ui/kit/UI_ViewMapping.h"

#include "BookDocFixture.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Tables/OrderedList.h"
#include "BookInterface/BookFactories.h"
#include "Shape/Shape.h"

namespace {

using namespace doctest;

class BookDocBoxesTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        UI_ResetEditingPreferencesForTesting();
        Place({{"A", 2}});
        page_ = doc->GetPage(1);
        ASSERT_NE(page_, nullptr);
        frame_ = page_->GetPageFrame();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override {
        list_.DeleteAll();
        UI_ResetEditingPreferencesForTesting();
        BookDocFixture::TearDown();
    }

    static PageItemInterface* Shape(const std::string& name, double x) {
        auto* shape =
            new ShapeItem(std::make_unique<RectangleShape>(x * 1000.0, x * 1000.0, 1000.0, 1000.0));
        shape->SetName(name);
        return shape;
    }
    static PageItemInterface* Group(const std::string& name) {
        PageItemInterface* group = CreateGroupItem().release();
        group->SetName(name);
        return group;
    }
    // S1, G1 {S2, G2 {S3}}, S4 on page 1.
    void BuildPage() {
        PageItemInterface* g1 = Group("G1");
        PageItemInterface* g2 = Group("G2");
        ASSERT_TRUE(g2->AddMember(*Shape("S3", 3), 1).IsOk());
        ASSERT_TRUE(g1->AddMember(*Shape("S2", 2), 1).IsOk());
        ASSERT_TRUE(g1->AddMember(*g2, 2).IsOk());
        // The frame puts each new item in front: added back to front.
        for (PageItemInterface* item : {Shape("S4", 4), g1, Shape("S1", 1)}) {
            ASSERT_TRUE(frame_->AddItem(*item).IsOk());
        }
    }
    std::string Names(const UI_BoxList& list, int32_t mode) const {
        std::string names;
        UI_BoxIterator walk(list, mode);
        while (UI_PageItemBox* box = walk.Next()) {
            names += (names.empty() ? "" : " ") + box->Item().GetName();
        }
        return names;
    }
    UI_PageItemBox* BoxNamed(const std::string& name) const {
        UI_BoxIterator walk(list_, UI_BoxFilterGroupsAfter);
        while (UI_PageItemBox* box = walk.Next()) {
            if (box->Item().GetName() == name) {
                return box;
            }
        }
        return nullptr;
    }

    Page* page_ = nullptr;
    PageFrame* frame_ = nullptr;
    UI_BoxList list_;
};

TEST_F(BookDocBoxesTest, APageOfNestedGroupsBecomesTheViewsList) {
    BuildPage();
    doc->RebuildBoxes(&list_, page_);
    EXPECT_EQ(Names(list_, UI_BoxFilterTopLevel), "S1 G1 S4");
    EXPECT_EQ(Names(list_, UI_BoxFilterAllGroups), "S1 S2 S3 S4");
    // A member two groups down is found on its page, and on no other.
    EXPECT_EQ(doc->FindPageOfItem(&BoxNamed("S3")->Item()), page_);
    EXPECT_FALSE(doc->PageHoldsItem(doc->GetPage(2), &BoxNamed("S3")->Item()));
    EXPECT_EQ(Names(list_, UI_BoxFilterGroupsAfter), "S1 S2 S3 G2 G1 S4");
    EXPECT_EQ(doc->BoxFilterMode(), UI_BoxFilterAllGroups);

    // Through the view side: view 0 shows page 1, view 1 page 2 (empty), the page after the
    // book's last none at all.
    UI_ViewMapping mapping;
    UI_ViewDocument& views = doc->ViewDocument();
    UI_BoxList second;
    std::optional<UI_ViewPage> shown = views.LoadPage(0, &second, nullptr, mapping);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->page, page_);
    EXPECT_NE(shown->combinations, nullptr);
    EXPECT_EQ(Names(second, UI_BoxFilterTopLevel), "S1 G1 S4");
    shown = views.LoadPage(1, &second, nullptr, mapping);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->page, doc->GetPage(2));
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(views.LoadPage(2, &second, nullptr, mapping)->page, nullptr);

    // A rebuild without a page empties the list.
    doc->RebuildBoxes(&list_, nullptr);
    EXPECT_TRUE(list_.IsEmpty());
}

TEST_F(BookDocBoxesTest, AnItemOfNoBoxKindEndsTheRebuild) {
    // A basic frame makes no box: the boxes of the items in front of it stay, none after it.
    ASSERT_TRUE(frame_->AddItem(*Shape("Behind", 5)).IsOk());
    ASSERT_TRUE(frame_->AddItem(*new BasicFrameItem).IsOk());
    BuildPage();
    doc->RebuildBoxes(&list_, page_);
    EXPECT_EQ(Names(list_, UI_BoxFilterTopLevel), "S1 G1 S4");
}

// Deleting a member leaves its group with one member, which dissolves it: the group goes from
// the model too, and nothing of the document may still point to either.
TEST_F(BookDocBoxesTest, DeletingABoxLeavesNoSelectionPointingAtWhatWent) {
    BuildPage();
    doc->RebuildBoxes(&list_, page_);
    doc->ToggleInSelection(BoxNamed("S1"));
    // A group box joins the multiple selection as one box when walked at the top level.
    UI_BoxIterator top(list_, UI_BoxFilterTopLevel);
    (void)top.Next();
    doc->ToggleInSelection(top.Next()); // G1
    ASSERT_EQ(doc->Selection().SelectionList().Count(), 2u);
    doc->SetEditedBox(BoxNamed("S2"));
    doc->SetTipItem(&BoxNamed("S2")->Item());
    view.hints.clear();

    doc->DeleteBox(frame_, &list_, BoxNamed("S2"));
    EXPECT_EQ(view.hints, (std::vector<int32_t>{ui_hint::kItemToBeDeleted, ui_hint::kItemDeleted}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedItem(), nullptr);
    EXPECT_EQ(doc->GetTipItem(), nullptr);
    // G1 went with S2; its copy in the selection went with it. Reading every entry's name
    // would touch freed memory otherwise.
    EXPECT_EQ(Names(doc->Selection().SelectionList(), UI_BoxFilterTopLevel), "S1");
    doc->RebuildBoxes(&list_, page_);
    EXPECT_EQ(Names(list_, UI_BoxFilterGroupsAfter), "S1 S3 G2 S4");

    // The single selection forgets its item the same way; a box no list holds changes nothing.
    doc->SelectBox(BoxNamed("S4"));
    EXPECT_EQ(doc->GetSelectedPage(), page_);
    std::unique_ptr<UI_PageItemBox> stray = doc->CreateBoxFor(*Shape("Loose", 9));
    view.hints.clear();
    doc->DeleteBox(frame_, &list_, stray.get());
    EXPECT_TRUE(view.hints.empty());
    delete &stray->Item();
    doc->DeleteBox(frame_, &list_, BoxNamed("S4"));
    EXPECT_EQ(doc->GetSelectedItem(), nullptr);
    EXPECT_EQ(doc->GetSelectedPage(), nullptr);
    EXPECT_EQ(Names(list_, UI_BoxFilterTopLevel), "S1 G2");
}

TEST_F(BookDocBoxesTest, AnInsertedBoxGoesToTheHeadAndItsItemToTheFrame) {
    BuildPage();
    doc->RebuildBoxes(&list_, page_);
    doc->SetModifiedFlag(false);
    std::unique_ptr<UI_PageItemBox> copy = BoxNamed("S4")->Duplicate();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->OwnsItem());
    PageItemInterface* item = &copy->Item();

    // Without a frame nothing changes and the caller keeps the box.
    EXPECT_FALSE(doc->InsertBoxItem(nullptr, &list_, copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(doc->InsertBoxItem(frame_, &list_, copy));
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(&list_.Boxes().front()->Item(), item);
    EXPECT_FALSE(list_.Boxes().front()->OwnsItem());
    EXPECT_TRUE(doc->PageHoldsItem(page_, item));
    EXPECT_TRUE(doc->IsModified());
    // The frame owns the item now: emptying the list leaves it on the page.
    list_.DeleteAll();
    EXPECT_TRUE(doc->PageHoldsItem(page_, item));

    // A frame drawn by the user: a new item on the frame and its box at the list's head.
    EXPECT_EQ(doc->NewFrameBox(nullptr, &list_, false), nullptr);
    UI_PageItemBox* drawn = doc->NewFrameBox(frame_, &list_, true);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(list_.Boxes().front().get(), drawn);
    EXPECT_TRUE(drawn->Item().IsImageFrame());
    EXPECT_TRUE(doc->PageHoldsItem(page_, &drawn->Item()));
}

// A frame copied onto another page (a drop or a paste) takes its flow and story names along:
// on a page of the same section its flow there runs on the same story; on a page whose flow of
// that name runs another story it keeps that one; in a section without the story a story of
// that name is made there. Each copy is put onto its page as the page view puts it.
TEST_F(BookDocBoxesTest, AFramePutOntoAnotherPageJoinsItsStoryByName) {
    Place({{"B", 1}});
    PageBundle& sectionA = *doc->GetSectionOfPage(1);
    auto article = std::make_unique<ArticleEntry>("Main");
    auto owned = std::make_unique<ArticleFlowEntry>("story");
    ArticleFlowEntry& story = *owned;
    ASSERT_TRUE(article->AddFlow(std::move(owned)).IsOk());
    ASSERT_TRUE(sectionA.AddArticle(std::move(article)).IsOk());
    ASSERT_TRUE(frame_->AddFlow(CreatePageFlowEntry("story")).IsOk());
    PageItemInterface* text = CreateTextFrameItem().release();
    ASSERT_TRUE(frame_->AddFrameToFlowByName(*text, "story", -1).IsOk());
    ASSERT_TRUE(page_->AddToArticleFlow(story, "story").IsOk());
    story.AdoptPageFlows();
    const std::unique_ptr<UI_PageItemBox> box = doc->CreateBoxFor(*text);
    ASSERT_TRUE(box->RememberFlow());

    // Puts a copy onto page n; the flow of that name in its frame.
    const auto copyOnto = [&](int32_t n) {
        std::unique_ptr<UI_PageItemBox> copy = box->Duplicate();
        UI_PageItemBox* placed = copy.get();
        PageFrame* frame = doc->GetPage(n)->GetPageFrame();
        EXPECT_TRUE(doc->InsertBoxItem(frame, &list_, copy));
        EXPECT_TRUE(placed->RestoreFlow());
        EXPECT_EQ(placed->GetFlowName(), "story");
        return frame->FindFlow("story");
    };
    PageFlowEntry* second = copyOnto(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetArticleFlow(), &story);
    EXPECT_EQ(story.Pairs().Count(), 2u);

    list_.DeleteAll();
    PageFlowEntry* onB = copyOnto(3);
    ASSERT_NE(onB, nullptr);
    ArticleFlowEntryInterface* made = onB->GetArticleFlow();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &story);
    EXPECT_EQ(made->NameRef(), "story");
    EXPECT_EQ(doc->GetSectionOfPage(3)->GetArticles().Count(), 1u);

    // Page 2's flow runs the story already: another copy joins it and adds no pair.
    list_.DeleteAll();
    EXPECT_EQ(copyOnto(2), second);
    EXPECT_EQ(story.Pairs().Count(), 2u);
    list_.DeleteAll();
}

TEST_F(BookDocBoxesTest, GuideLinesFollowTheGuidePreferences) {
    auto add = [](OrderedList& list, std::unique_ptr<GuideLine> guide, double position) {
        guide->SetPosition(position);
        ASSERT_TRUE(list.Append(std::move(guide)).IsOk());
    };
    add(Book().GetGuides(), std::make_unique<HorizontalGuideLine>(), 1020.0); // 10.2
    add(Book().GetGuides(), std::make_unique<VerticalGuideLine>(), 1050.0);   // 10.5
    auto* section = dynamic_cast<PageBundle*>(page_->GetSection());
    ASSERT_NE(section, nullptr);
    add(section->GetGuides(), std::make_unique<HorizontalGuideLine>(), 1050.0);

    UI_ViewMapping mapping; // tenths of a millimetre
    struct Row {
        bool snap, document, sectionGuides;
        std::vector<std::pair<int32_t, int32_t>> lines; // (x, y) of each line
    };
    const Row rows[] = {
        {true, true, true, {{-1, 10}, {11, -1}, {-1, 11}}},
        {true, false, true, {{-1, 11}}},
        {true, true, false, {{-1, 10}, {11, -1}}},
        {false, true, true, {}},
    };
    UI_EditingPreferences& prefs = UI_GetEditingPreferences();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.snap << row.document << row.sectionGuides);
        prefs.snapToGuides = row.snap;
        prefs.showDocumentGuides = row.document;
        prefs.showSectionGuides = row.sectionGuides;
        UI_GuideList guides;
        guides.push_back(nullptr); // what was there goes
        doc->RebuildGuides(&guides, page_, mapping);
        std::vector<std::pair<int32_t, int32_t>> lines;
        for (const auto& guide : guides) {
            lines.emplace_back(guide->GetX(), guide->GetY());
        }
        EXPECT_EQ(lines, row.lines);
    }

    // A guide of no kind gets no line, and stops the book's guides there.
    GuideLine plain;
    EXPECT_EQ(doc->CreateGuide(plain, mapping), nullptr);
    prefs = UI_EditingPreferences{};
    UI_GuideList guides;
    doc->RebuildGuides(&guides, page_, mapping);
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_TRUE(doc->RemoveGuide(guides[0].get(), page_));
    EXPECT_TRUE(doc->RemoveGuide(guides[2].get(), page_)); // the section's
    EXPECT_FALSE(doc->RemoveGuide(nullptr, page_));
    EXPECT_EQ(Book().GetGuides().Count(), 1u);
    EXPECT_EQ(section->GetGuides().Count(), 0u);
}

} // namespace
