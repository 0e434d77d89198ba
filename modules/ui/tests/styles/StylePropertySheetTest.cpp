/*
 * Checks UI_StylePropertySheet by adding pages, loading a style, clicking its buttons and reading
 * back what happened. Half of the tests use pages that write to a shared log: a store appends the
 * page's number and a validation its negative, so one vector shows which pages were asked and in
 * what order. The others use real line, border, placement and direction pages, where typed text
 * and clicks drive the checks and the Apply Now button. The fixture registers the style kinds and
 * loads the strings before a sheet is made, and it holds the log and the settings to which the
 * sheets keep pointers.
 */
#include "Style/Style.h"
#include "Style/StyleRegistration.h"
#include "Utility/UT_Settings.h"
#include "UtilityTesting/FakeApplication.h"
#include "ui/styles/UI_FrameBorderPropertyPage.h"
#include "ui/styles/UI_ImagePositionPropertyPage.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_PropertyPage.h"
#include "ui/styles/UI_StylePropertySheet.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A page that records what the sheet asks of it and stores its number under attribute 1292.
class RecordingPage : public UI_PropertyPage {
public:
    RecordingPage(int number, std::vector<int>* log)
        : UI_PropertyPage(900, 0, "Page " + std::to_string(number)), number_(number), log_(log) {}

    void LoadFromStyle(const Style* style) override {
        HoldCopyOf(style);
        SetLoaded(true);
    }
    void StoreToStyle(Style& style) override {
        log_->push_back(number_);
        // Pages share this attribute, so after several stores it holds the number of the page
        // stored last.
        style.SetShort(1292, static_cast<int16_t>(number_));
    }
    void Reset() override {}
    bool Validate() override {
        // Numbers start at 1 in MakeSheet because 0 has no distinct negative and could not tell a
        // validation from a store.
        log_->push_back(-number_);
        return valid;
    }
    void Refresh() override {}

    // Sets the flag directly, so a test can mark a page as changed without building controls or
    // sending input.
    void SetChanged(bool changed) { changed_ = changed; }
    bool valid = true;

protected:
    void BuildControls() override {}
    void DoDataExchange(UI_DataExchange&) override {}

private:
    int number_;
    std::vector<int>* log_;
};

class TestSheet : public UI_StylePropertySheet {
public:
    using UI_StylePropertySheet::UI_StylePropertySheet;
    void SetDefaults(Style& style) override { style.SetShort(1292, 7); }
};

class StylePropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        application.LoadBuiltInStrings();
    }

    // A sheet of `count` recording pages that remembers its corner in `settings`.
    std::unique_ptr<TestSheet> MakeSheet(int count, int firstPage = 0,
                                         UI_StylePropertySheet::ApplyTarget target = nullptr) {
        auto sheet = std::make_unique<TestSheet>(5076, std::move(target), nullptr, firstPage);
        sheet->SetPositionSettings(&settings);
        for (int i = 0; i < count; ++i) {
            auto* page = new RecordingPage(i + 1, &log);
            EXPECT_TRUE(sheet->AddStylePage(page));
            // These pointers do not own the pages, and they pile up over several calls: a test
            // that makes a second sheet must clear the vector first if it wants to index the new
            // pages from 0.
            pages.push_back(page);
        }
        return sheet;
    }

    FakeApplication application;
    // Starts from empty text, so no corner is remembered until a sheet closes or a test writes
    // one. Sheets are locals of the tests and go before this member does.
    UT_Settings settings = UT_Settings::FromText("");
    std::vector<int> log;
    std::vector<RecordingPage*> pages;
};

TEST_F(StylePropertySheetTest, HoldsThirtyPagesAndRefusesAThirtyFirstOrANullPage) {
    auto sheet = MakeSheet(UI_StylePropertySheet::kMaxPages);
    RecordingPage extra(31, &log);
    EXPECT_FALSE(sheet->AddStylePage(&extra));
    EXPECT_FALSE(sheet->AddStylePage(nullptr));
    EXPECT_EQ(sheet->PageCount(), 30);
    EXPECT_EQ(sheet->Tabs()->count(), 30);
    // A refused page gets no parent and so stays with the caller, here on the stack.
    EXPECT_EQ(extra.parent(), nullptr);
}

TEST_F(StylePropertySheetTest, StoresOnlyChangedPagesAndKeepsTheStyleAsItCameIn) {
    auto sheet = MakeSheet(3);
    Style style;
    sheet->LoadPages(&style);
    EXPECT_FALSE(sheet->AnyPageChanged());
    EXPECT_TRUE(pages[0]->IsLoaded());

    pages[1]->SetChanged(true);
    pages[2]->SetChanged(true);
    EXPECT_TRUE(sheet->AnyPageChanged());
    // Altered after loading, so the copy kept by the sheet shows when it was taken: 99 means at
    // the store, not at LoadPages.
    style.SetShort(1292, 99);
    sheet->StorePages(style);
    // Page 1 was not marked and is missing from the log. Page 2 writes 2, then page 3 overwrites
    // it, which leaves 3 in the style.
    EXPECT_EQ(log, (std::vector<int>{2, 3}));
    int16_t stored = 0;
    ASSERT_TRUE(style.GetShort(1292, stored));
    EXPECT_EQ(stored, 3);
    ASSERT_NE(sheet->PreviousStyle(), nullptr);
    ASSERT_TRUE(sheet->PreviousStyle()->GetShort(1292, stored));
    EXPECT_EQ(stored, 99);

    // A second store keeps the copy of the second call only.
    sheet->StorePages(style);
    ASSERT_TRUE(sheet->PreviousStyle()->GetShort(1292, stored));
    // The first store left 3 in the style, so the copy taken on entry to the second call holds 3
    // and the earlier 99 is gone.
    EXPECT_EQ(stored, 3);
}

TEST_F(StylePropertySheetTest, ValidatesInOrderUpToTheFirstRefusal) {
    auto sheet = MakeSheet(3);
    pages[1]->valid = false;
    EXPECT_FALSE(sheet->ValidatePages());
    // Page 1 passes, page 2 refuses and page 3 is never asked, so there is no -3.
    EXPECT_EQ(log, (std::vector<int>{-1, -2}));
    // With no page to refuse, validation succeeds.
    EXPECT_TRUE(MakeSheet(0)->ValidatePages());
}

TEST_F(StylePropertySheetTest, OpensOnTheFirstPageOfItsKindAndShowingAPageOffersApplyNow) {
    // Each pair is the requested first page and the page expected to show. With three pages the
    // valid indexes are 0 to 2, so 5 and -1 both fall back to 0.
    for (const auto& [first, shown] : {std::pair{0, 0}, {2, 2}, {5, 0}, {-1, 0}}) {
        // Without this, indexes 0 to 2 would still reach the pages of the first round's sheet,
        // which is already destroyed.
        pages.clear();
        auto sheet = MakeSheet(3, first);
        sheet->show();
        EXPECT_EQ(sheet->GetActiveIndex(), shown) << first;
        // Only the page on show has a window; the others have none until they are activated.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pages[static_cast<size_t>(i)]->HasWindow(), i == shown) << first << " " << i;
        // No page was changed here, so showing the page is enough to enable the button.
        EXPECT_TRUE(sheet->Button(UI_StylePropertySheet::kApplyNowId)->isEnabled());
        sheet->reject();
    }
}

// Line width "abc" on a shown page: OK and Apply Now leave the sheet open on that page with the
// message, apply nothing, and the page stores nothing stale.
TEST_F(StylePropertySheetTest, AShownPageThatFailsItsChecksKeepsTheSheetOpenAndStoresNothing) {
    int applied = 0;
    TestSheet sheet(
        5076, [&applied](UI_StylePropertySheet&) { ++applied; }, nullptr, 1);
    sheet.SetPositionSettings(nullptr);
    auto* border = new UI_FrameBorderPropertyPage;
    auto* line = new UI_LinePropertyPage;
    ASSERT_TRUE(sheet.AddStylePage(border));
    ASSERT_TRUE(sheet.AddStylePage(line));
    sheet.LoadPages(nullptr);
    sheet.show();
    static_cast<QLineEdit*>(line->Control(UI_LinePropertyPage::kWidthId))->setText("abc");
    // Moves off the failing page, so the sheet has to come back to index 1 by itself when the
    // check refuses.
    sheet.SetActivePage(0);

    sheet.Button(UI_StylePropertySheet::kApplyNowId)->click();
    EXPECT_EQ(applied, 0);
    sheet.Button(UI_StylePropertySheet::kOkId)->click();
    EXPECT_TRUE(sheet.isVisible());
    // 0 is also the value of QDialog::Rejected and of a dialog that has not finished, so the
    // visibility check above is what proves the sheet is still open.
    EXPECT_EQ(sheet.result(), 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // One message for each refused click, Apply Now and then OK.
    ASSERT_EQ(application.boxes.size(), 2U);
    EXPECT_EQ(application.boxes[0].text, "Enter a number.");

    Style style;
    // Called directly, past the sheet's validation: with "abc" in the field the page must write no
    // attribute at all.
    line->StoreToStyle(style);
    EXPECT_EQ(style.Attributes().Count(), 0U);

    static_cast<QLineEdit*>(line->Control(UI_LinePropertyPage::kWidthId))->setText("1.5");
    sheet.Button(UI_StylePropertySheet::kApplyNowId)->click();
    EXPECT_EQ(applied, 1);
    sheet.Button(UI_StylePropertySheet::kOkId)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // Still the two earlier messages: the valid width raised no new one.
    EXPECT_EQ(application.boxes.size(), 2U);
}

// After Apply Now, each change a person makes on a page offers Apply Now again: the placement
// chosen back and forth, a line width typed.
TEST_F(StylePropertySheetTest, EveryChangeAfterApplyNowOffersItAgain) {
    int applied = 0;
    TestSheet sheet(
        5076, [&applied](UI_StylePropertySheet&) { ++applied; }, nullptr, 0);
    sheet.SetPositionSettings(nullptr);
    auto* line = new UI_LinePropertyPage;
    auto* position = new UI_ImagePositionPropertyPage;
    auto* border = new UI_FrameBorderPropertyPage;
    auto* direction = new UI_TextDirectionPropertyPage;
    ASSERT_TRUE(sheet.AddStylePage(line));
    ASSERT_TRUE(sheet.AddStylePage(position));
    ASSERT_TRUE(sheet.AddStylePage(border));
    ASSERT_TRUE(sheet.AddStylePage(direction));
    sheet.LoadPages(nullptr);
    sheet.show();
    // Pages get their window when shown, so each one is visited before its controls are fetched
    // below. The sheet opens on page 0 and ends on page 1.
    sheet.SetActivePage(3);
    sheet.SetActivePage(2);
    sheet.SetActivePage(1);
    QPushButton* applyNow = sheet.Button(UI_StylePropertySheet::kApplyNowId);
    QButtonGroup* down = position->RadioGroup(UI_ImagePositionPropertyPage::kVerticalId);
    auto* width = static_cast<QLineEdit*>(line->Control(UI_LinePropertyPage::kWidthId));
    // The entries run in order and depend on it: clicking button 0 is a change only because the
    // entry before it chose button 1. The lambdas capture locals by reference, so they must run
    // within this test.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"centre", [&] { down->button(1)->click(); }},
        {"the first placement again", [&] { down->button(0)->click(); }},
        {"a width typed",
         [&] {
             width->selectAll();
             // Key events make QLineEdit emit textEdited, as a person's typing does; setText would
             // emit only textChanged.
             QTest::keyClicks(width, "2");
         }},
        {"a border switched",
         [&] {
             static_cast<QCheckBox*>(border->Control(UI_FrameBorderPropertyPage::kBorderOnId))
                 ->click();
         }},
        {"a border size typed",
         [&] {
             QTest::keyClicks(
                 static_cast<QLineEdit*>(border->Control(UI_FrameBorderPropertyPage::kSizeId)),
                 "1");
         }},
        {"a direction number typed",
         [&] {
             QTest::keyClicks(static_cast<QLineEdit*>(
                                  direction->Control(UI_TextDirectionPropertyPage::kFirstNumberId)),
                              "1");
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A click on a disabled button does nothing, so this relies on the button being enabled,
        // at first by the pages shown and later by the change of the previous round.
        applyNow->click();
        EXPECT_FALSE(applyNow->isEnabled());
        change();
        EXPECT_TRUE(applyNow->isEnabled());
    }
    // Six changes with one apply before each; the last change is left unapplied and the sheet is
    // then cancelled.
    EXPECT_EQ(applied, 6);
    sheet.reject();
}

TEST_F(StylePropertySheetTest, RemembersItsCornerAndCentresWithoutOne) {
    {
        auto sheet = MakeSheet(1);
        sheet->show();
        const QRect screen = sheet->screen()->availableGeometry();
        // Two pixels of slack cover the rounding of halves. Only the horizontal centre is
        // compared.
        EXPECT_NEAR(sheet->geometry().center().x(), screen.center().x(), 2);
        sheet->move(300, 200);
        // Cancelling saves the corner too, so remembering it does not depend on OK.
        sheet->reject();
    }
    UT_IntPoint corner;
    ASSERT_TRUE(settings.ReadPoint("Window Layout", "Property Sheet Pos", corner));
    EXPECT_EQ(corner, (UT_IntPoint{300, 200}));

    // A corner off the screen is used as it is.
    ASSERT_TRUE(settings.WritePoint("Window Layout", "Property Sheet Pos", {5000, 4000}));
    // A new sheet on the same settings, which now hold the corner written above instead of 300,
    // 200.
    auto sheet = MakeSheet(1);
    sheet->show();
    EXPECT_EQ(sheet->pos(), QPoint(5000, 4000));
    sheet->reject();
}

} // namespace
