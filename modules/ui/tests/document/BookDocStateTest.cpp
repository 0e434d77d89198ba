#include "BookDocFixture.h"

#include "ui/document/UI_WSIcon.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "PageTesting/PageTesting.h"
#include "Text/Text.h"

namespace doctest {
namespace {

class BookDocStateTest : public BookDocFixture {
protected:
    // A book of five pages: A1 A2 B1 B2 B3.
    void FivePages() { Place({{"A", 2}, {"B", 3}}); }
};

TEST_F(BookDocStateTest, TheCurrentPageIsClampedToTheBook) {
    EXPECT_EQ(doc->GetCurrentPage(), 0);
    for (const int32_t id : {101, 102, 103, 104}) {
        EXPECT_FALSE(doc->QueryCommand(id)->enabled) << id;
    }
    FivePages();
    struct Case {
        int32_t asked;
        int32_t current;
    };
    for (const Case c : {Case{0, 1}, Case{9, 5}, Case{-3, 1}, Case{3, 3}}) {
        doc->SetCurrentPage(c.asked);
        EXPECT_EQ(doc->GetCurrentPage(), c.current) << c.asked;
    }
    EXPECT_EQ(frame.positions.back(), std::make_pair(3, 5));
    // Only a change of page is a hint.
    view.hints.clear();
    doc->SetCurrentPage(3);
    EXPECT_TRUE(view.hints.empty());
    ASSERT_TRUE(doc->OnCommand(104));
    EXPECT_EQ(doc->GetCurrentPage(), 5);
    EXPECT_EQ(view.hints, std::vector<int32_t>{ui_hint::kPageChanged});
    EXPECT_FALSE(doc->QueryCommand(101)->enabled);
    EXPECT_TRUE(doc->QueryCommand(102)->enabled);
    ASSERT_TRUE(doc->OnCommand(102));
    EXPECT_EQ(doc->GetCurrentPage(), 4);
}

// The masters of the book are one page; leaving them goes back to the page of the book shown
// before, also across a switch between the two masters.
TEST_F(BookDocStateTest, PageModesRememberThePageOfTheBook) {
    FivePages();
    doc->SetCurrentPage(4);
    view.hints.clear();
    ASSERT_TRUE(doc->OnCommand(32799)); // mode 6
    EXPECT_EQ(doc->GetPageMode(), 6);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetCurrentPage(), 1);
    EXPECT_EQ(view.hints, (std::vector<int32_t>{ui_hint::kPageList, ui_hint::kPageChanged}));
    EXPECT_EQ(doc->GetPage(1), Book().GetTrailingPage());
    EXPECT_EQ(doc->QueryCommand(32799)->checked, true);
    EXPECT_EQ(doc->QueryCommand(32800)->checked, false);
    doc->SetPageMode(5);
    EXPECT_EQ(doc->GetPage(1), Book().GetLeadingPage());
    doc->SetPageMode(0);
    EXPECT_EQ(doc->GetCurrentPage(), 4);
    EXPECT_EQ(doc->GetPageCount(), 5);

    // Modes 1 to 4 walk the book's pages and show a master for each.
    doc->SetPageMode(4);
    EXPECT_EQ(doc->GetPageCount(), 5);
    EXPECT_EQ(doc->GetPage(1), doc->GetPage(5));
    EXPECT_EQ(doc->GetPage(2), Book().GetLeadingPage());
    doc->SetPageMode(1);
    EXPECT_EQ(doc->GetPage(2), doc->GetSectionOfPage(1)->GetLeadingPage());
    EXPECT_EQ(doc->GetPage(3), doc->GetSectionOfPage(3)->GetLeadingPage());
    doc->SetPageMode(3);
    EXPECT_EQ(doc->GetPage(5), doc->GetSectionOfPage(5)->GetTrailingPage());
    EXPECT_EQ(doc->GetPage(6), nullptr);
    EXPECT_EQ(doc->GetPage(0), nullptr);
}

TEST_F(BookDocStateTest, ModesAndFlagsTellTheViews) {
    FivePages();
    struct Case {
        int32_t command;
        int32_t hint;
        bool outline;
        bool detail;
    };
    // Detail brings the outline with it; clearing the outline takes detail away.
    const Case cases[] = {
        {32813, ui_hint::kDisplayFlags, true, true},
        {32808, ui_hint::kViewMode, false, false},
        {32808, ui_hint::kViewMode, true, false},
        {32837, ui_hint::kDisplayFlags, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        view.hints.clear();
        ASSERT_TRUE(doc->OnCommand(c.command));
        EXPECT_EQ(view.hints, std::vector<int32_t>{c.hint});
        EXPECT_EQ(doc->GetOutline(), c.outline);
        EXPECT_EQ(doc->GetDetail(), c.detail);
    }
    EXPECT_TRUE(doc->GetPrintableArea());
    EXPECT_EQ(doc->QueryCommand(32837)->checked, true);

    EXPECT_EQ(doc->QueryCommand(32843)->text, "&Two Pages");
    ASSERT_TRUE(doc->OnCommand(32843));
    EXPECT_EQ(doc->QueryCommand(32843)->text, "&One Page");

    // The previous view mode is remembered only when leaving modes 0 and 6.
    ASSERT_TRUE(doc->OnCommand(105));
    EXPECT_EQ(doc->GetViewMode(), 1);
    ASSERT_TRUE(doc->OnCommand(106));
    EXPECT_EQ(doc->GetPreviousViewMode(), 0);
    EXPECT_EQ(doc->QueryCommand(106)->checked, true);
    doc->SetViewMode(6);
    doc->SetViewMode(2);
    EXPECT_EQ(doc->GetPreviousViewMode(), 6);
    view.hints.clear();
    doc->SetToolMode(2);
    EXPECT_EQ(view.hints, std::vector<int32_t>{ui_hint::kToolMode});
    EXPECT_FALSE(doc->OnCommand(99999));
    EXPECT_FALSE(doc->QueryCommand(99999).has_value());
}

TEST_F(BookDocStateTest, MovingAPageLandsItBeforeTheTarget) {
    struct Case {
        int32_t from;
        int32_t to;
        int32_t result;
        const char* pages;
    };
    const Case cases[] = {
        {2, 5, 4, "A1 B1 B2 A2 B3"},
        {3, 4, 3, "A1 A2 B1 B2 B3"},
        {5, 1, 1, "B3 A1 A2 B1 B2"},
        {9, 1, 9, "A1 A2 B1 B2 B3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        MakeDocument({});
        FivePages();
        doc->SetModifiedFlag(false);
        EXPECT_EQ(doc->MovePage(c.from, c.to), c.result);
        EXPECT_EQ(Pages(), c.pages);
        EXPECT_EQ(doc->IsModified(), c.result != c.from);
    }
}

// Deleting the current page marks the book modified only when the book let the page go: a
// master page of the book shown in page mode 6 is none of its pages.
TEST_F(BookDocStateTest, DeletingTheCurrentPageMarksModifiedOnlyWhenDeleted) {
    FivePages();
    doc->SetCurrentPage(2);
    doc->SetModifiedFlag(false);
    app.answers = {UT_MessageAnswer::No};
    ASSERT_TRUE(doc->OnCommand(32831));
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");

    doc->SetPageMode(6);
    app.answers = {UT_MessageAnswer::Yes};
    ASSERT_TRUE(doc->OnCommand(32831));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");

    doc->SetPageMode(0);
    app.answers = {UT_MessageAnswer::Yes};
    view.hints.clear();
    ASSERT_TRUE(doc->OnCommand(32831));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Pages(), "A1 B1 B2 B3");
    EXPECT_EQ(doc->GetPageCount(), 4);
    EXPECT_EQ(view.hints.back(), ui_hint::kPageList);
}

TEST_F(BookDocStateTest, InsertingSectionsAndPagesReportsByStatusText) {
    Publish("A", 2);
    frame.sectionName = "A";
    ASSERT_TRUE(doc->OnCommand(32803));
    EXPECT_EQ(frame.offeredNames, std::vector<std::string>{"A"});
    EXPECT_EQ(Pages(), "A1 A2");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(app.panes.back().text, "Section \"A\" inserted.");

    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->InsertBundleAt("Nothing", {1, PagePlacement::AtPageNumber}));
    EXPECT_EQ(app.panes.back().text, "Section \"Nothing\" could not be inserted.");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->InsertPageAt(nullptr, {1, PagePlacement::AtPageNumber}));
    EXPECT_TRUE(app.boxes.empty());
}

// The Insert Section list reads as the person's names: an alternative layout's internal mark is
// left off, and choosing the entry inserts the section it stands for.
TEST_F(BookDocStateTest, InsertSectionOffersThePersonsNames) {
    for (const char* name : {"Cover", "_AltCover Photo Top", "_alt Back", "_Alt", "Plain"}) {
        Publish(name, 1);
    }
    frame.sectionName = "Cover Photo Top";
    ASSERT_TRUE(doc->OnCommand(32803));
    EXPECT_EQ(frame.offeredNames,
              (std::vector<std::string>{"Cover", "Cover Photo Top", "Back", "_Alt", "Plain"}));
    ASSERT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetPage(1)->GetSection()->GetBundle().GetName(), "_AltCover Photo Top");

    // Where leaving the mark off would make two entries alike, the internal name stays.
    EXPECT_EQ(UI_BookDoc::ShownSectionNames({"Plain", "_AltPlain", "_Alt Extra", "_AltExtra"}),
              (std::vector<std::string>{"Plain", "_AltPlain", "_Alt Extra", "_AltExtra"}));
}

// A page takes on a published section in place of its own; an unknown one changes nothing.
TEST_F(BookDocStateTest, APageTakesOnAPublishedSection) {
    Place({{"A", 2}, {"B", 1}});
    Publish("C", 2);
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->CopyPageTo("Nothing", 3));
    EXPECT_EQ(app.panes.back().text, "The layout \"Nothing\" could not be applied.");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->CopyPageTo("C", 3));
    EXPECT_EQ(Pages(), "A1 A2 C1 C2");
    EXPECT_EQ(doc->GetPageCount(), 4);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view.hints.back(), ui_hint::kWorkspaceItems);
    EXPECT_EQ(app.panes.back().text, "Layout \"C\" applied.");
}

// Laid onto a page, a section that has no place for the page's stories leaves them to the
// workspace: an icon for the text and one for the picture, the newest first, and the person is
// told how many. A story with neither goes nowhere, as there is nothing of it to keep.
TEST_F(BookDocStateTest, WhatALaidSectionHasNoPlaceForBecomesWorkspaceIcons) {
    Place({{"A", 1}});
    PageBundle& section = *doc->GetPage(1)->GetBundle();
    auto article = std::make_unique<ArticleEntry>("Main");
    for (const char* name : {"Story", "Photo", "Empty"}) {
        auto story = std::make_unique<ArticleFlowEntry>(name);
        ASSERT_TRUE(story->AddFlowPair(*section.GetSetRefAt(0), name, -1).IsOk());
        ASSERT_TRUE(article->AddFlow(std::move(story)).IsOk());
    }
    ASSERT_TRUE(section.AddArticle(std::move(article)).IsOk());
    ArticleEntry& added = *section.GetArticles().At(0);
    page_testing::WritePicture(PathOf("cover.bmp"), 8, 8);
    ASSERT_TRUE(
        added.FindFlow("Story")->SetText(std::make_unique<Text>(u"The cover's words")).IsOk());
    ASSERT_TRUE(added.FindFlow("Photo")->SetImageFile(FileName(PathOf("cover.bmp"))).IsOk());
    Publish("C", 2);
    UI_WSIconList icons;
    icons.push_back(std::make_unique<UI_WSTextIcon>());
    doc->SetIconList(&icons);

    ASSERT_TRUE(doc->CopyPageTo("C", 1));
    EXPECT_EQ(Pages(), "C1 C2");
    ASSERT_EQ(icons.size(), 3u);
    auto at = icons.begin();
    const auto* picture = dynamic_cast<const UI_WSImageIcon*>(at->get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImage()->EffectiveFileName(), PathOf("cover.bmp"));
    const auto* text = dynamic_cast<const UI_WSTextIcon*>((++at)->get());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetText(), nullptr);
    EXPECT_EQ(text->GetText()->ToString(), u"The cover's words");
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes.back().text,
              "Items that did not fit on the page were put on the workspace: 2.");
    doc->SetIconList(nullptr);
}

// The page command shows the next frame of the current page's set; with one frame it is off.
TEST_F(BookDocStateTest, ThePageCommandStepsThroughTheFramesOfThePage) {
    Place({{"A", 1}});
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->QueryCommand(32802)->enabled);
    Page& page = *doc->GetPage(1);
    ASSERT_TRUE(page.AddFrame(*new PageFrame, 2).IsOk());
    ASSERT_TRUE(page.SelectFrameAt(0).IsOk());
    EXPECT_TRUE(doc->QueryCommand(32802)->enabled);
    view.hints.clear();
    ASSERT_TRUE(doc->OnCommand(32802));
    EXPECT_EQ(page.IndexOfCurrentFrame(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view.hints, std::vector<int32_t>{ui_hint::kPageItems});
}

TEST_F(BookDocStateTest, TheDefaultPrinterGivesThePaperAndItsPrintableArea) {
    WU_PrinterMedia a4;
    a4.name = "iso_a4_210x297mm";
    a4.width = 21000;
    a4.length = 29700;
    a4.left = a4.right = 500;
    a4.top = 600;
    a4.bottom = 400;
    a4.pixelsPerInch = 600;
    const UI_PrinterRects rects = PrinterRectsFromMedia(a4);
    // The paper in whole millimetres, the printable area inside the margins.
    EXPECT_EQ(rects.paper, RealRect(0, 0, 210000, 297000));
    EXPECT_NEAR(rects.printable.min.x, 5000, 100);
    EXPECT_NEAR(rects.printable.min.y, 6000, 100);
    EXPECT_NEAR(rects.printable.max.x, 205000, 100);
    EXPECT_NEAR(rects.printable.max.y, 293000, 100);
    // No default printer: both empty, and the document works.
    EXPECT_TRUE(doc->GetPrinterRects().paper.IsEmpty());
    EXPECT_TRUE(doc->GetPrinterRects().printable.IsEmpty());
}

} // namespace
} // namespace doctest
