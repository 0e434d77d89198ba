#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/BookWorkspace/DefaultStyles.h"
#include "Book/Items/GuideLine.h"
#include "Book/Sections/Page.h"
#include "BookWorkspaceTesting.h"
#include "Style/Style.h"

#include <gtest/gtest.h>

namespace {

class BookWorkspaceTest : public booktest::BookFixture {};

TEST_F(BookWorkspaceTest, ANewBookHasNoPagesAndTheTwoDefaultStyles) {
    EXPECT_EQ(book->GetPageCount(), 0u);
    EXPECT_EQ(book->GetPage(1), nullptr);
    EXPECT_EQ(book->GetCurrentPage(), 1);
    EXPECT_EQ(book->GetPageAt({-1, PagePlacement::AtEnd}), nullptr);
    EXPECT_EQ(book->GetWorkspaceItems().GetName(), "Bk_WorkSpace");
    EXPECT_EQ(CurrentPalette(), &book->GetPalette());

    StyleTable& table = book->EnsuredStyleTable();
    EXPECT_EQ(table.Styles().Count(), 2u);
    const Style* normal = table.FindOwnStyle("Normal");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(table.FindOwnStyle("Image"), nullptr);
    // Held by "Normal" itself, not answered from the defaults.
    std::string face;
    double size = 0;
    EXPECT_TRUE(normal->GetString(256, face));
    EXPECT_TRUE(normal->GetMeasure(262, size));
    EXPECT_EQ(face, "Times New Roman");
    EXPECT_DOUBLE_EQ(size, 3528.06);
}

TEST_F(BookWorkspaceTest, PageNumbersOutsideTheBookAnswerNoPage) {
    Place("A", {"s:T", "s:T", "s:T"});
    EXPECT_EQ(book->GetPage(0), nullptr);
    EXPECT_EQ(book->GetPage(-1), nullptr);
    EXPECT_EQ(book->GetPage(-4294967295LL), nullptr);
    EXPECT_EQ(book->GetPage(4), nullptr);
    EXPECT_NE(book->GetPage(3), nullptr);
    EXPECT_EQ(book->GetPageAt({-1, PagePlacement::AtEnd}), book->GetPage(3));
    EXPECT_EQ(book->GetPageAt({2, PagePlacement::AtPageNumber}), book->GetPage(2));
}

TEST_F(BookWorkspaceTest, TheCurrentPageIsAPageOfTheBook) {
    Place("A", {"s:T", "s:T", "s:T"});
    EXPECT_EQ(book->SetCurrentPage(2), 1);
    EXPECT_EQ(book->SetCurrentPage(0), 2);
    EXPECT_EQ(book->SetCurrentPage(4), 2);
    EXPECT_EQ(book->GetCurrentPage(), 2);
}

TEST_F(BookWorkspaceTest, InitialiseLeavesNothingOfTheBookBefore) {
    Place("A", {"s:T", "s:T"});
    ASSERT_TRUE(book->PublishCopy(*book->GetSections()->At(0)).IsOk());
    book->SetTitle("Old");
    ASSERT_TRUE(book->SetExtraText("notes").IsOk());
    book->GetExtraProperties()["key"] = "value";
    ASSERT_TRUE(book->AddGuide(std::make_unique<VerticalGuideLine>()).IsOk());
    ASSERT_TRUE(book->AddStyle(std::make_unique<Style>("Extra", nullptr, "")).IsOk());
    (void)book->SetCurrentPage(2);
    ImpositionSettings settings;
    ASSERT_TRUE(settings.SetLayoutType(3));
    ASSERT_TRUE(book->SetImpositionSettings(settings).IsOk());
    const StyleTable* before = &book->EnsuredStyleTable();

    book->Initialise();

    EXPECT_EQ(book->GetPageCount(), 0u);
    EXPECT_EQ(book->GetSections()->GetCount(), 0u);
    EXPECT_EQ(book->GetPublishedBundles().GetCount(), 0u);
    EXPECT_EQ(book->GetGuides().GetCount(), 0u);
    EXPECT_TRUE(book->GetExtraProperties().empty());
    std::string text = "x";
    book->GetTitle(text);
    EXPECT_EQ(text, "");
    ASSERT_TRUE(book->GetExtraText(text).IsOk());
    EXPECT_EQ(text, "");
    EXPECT_EQ(book->GetCurrentPage(), 1);
    EXPECT_NE(&book->EnsuredStyleTable(), before);
    EXPECT_EQ(book->EnsuredStyleTable().Styles().Count(), 2u);
    EXPECT_EQ(book->FindStyle("Extra"), nullptr);
    // The print layout is the book document's setting and stays.
    book->GetImpositionSettings(settings);
    EXPECT_EQ(settings.GetLayoutType(), 3);
}

} // namespace
