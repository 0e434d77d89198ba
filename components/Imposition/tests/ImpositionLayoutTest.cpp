// Layouts by type: pages to sheets and slots, sheet ranges, one- and two-sided forms, printer
// marks and interior edges; settings that would divide by zero are refused.

#include "Imposition/ImpositionLayout.h"
#include "Imposition/StepRepeatLayout.h"

#include <gtest/gtest.h>

#include "ImpositionTesting.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using imposition_testing::LayoutFixture;
using imposition_testing::SheetsOf;

namespace {

class ImpositionLayoutTest : public ::testing::Test, protected LayoutFixture {
protected:
    // A 100 x 140 mm format tiles A4 in two columns and two rows.
    void UseSmallFormat() {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on.
        UT_PaperSize format(UT_PaperSize::CustomType);
        format.SetCustomSize(100000, 140000);
        ASSERT_TRUE(settings.SetSheet(format));
    }
};

// Compares each layout's whole page order with a string in which bars part the sheets and commas
// the slots.
TEST_F(ImpositionLayoutTest, PagesGoToSheetsAndSlotsByType) {
    // The expected orders cover whole sheets, so numbers past the end of the book appear: five
    // pages at two to a sheet round up to six, giving three sheets, the last with pages 5 and 8.
    const struct {
        int32_t type;
        int32_t twoSided;
        int32_t pages;
        const char* sheets;
    } rows[] = {
        {0, 0, 5, "1|2|3|4|5"},
        {6, 0, 3, "1|2|3"},
        {11, 0, 7, "1,2|3,4|5,6|7,8"},
        {11, 1, 3, "1|2|3"},
        {1, 0, 8, "1,2,3,4|5,6,7,8"},
        {1, 1, 8, "1,4|2,3|5,8|6,7"},
        {1, 1, 5, "1,4|2,3|5,8"},
        {10, 0, 6, "1,2,3,4|5,6,7,8"},
        {8, 0, 7, "1,2,3|4,5,6|7,8,9"},
        {9, 0, 6, "1,6,2|3,4,5"},
        {9, 0, 7, "1,6,2|3,4,5|7,12,8"},
        {2, 0, 8, "1,4|2,3|5,8|6,7"},
        {3, 0, 3, "1,4|2,3"},
        {4, 0, 7, "1,8|2,7|3,6|4,5"},
        {5, 0, 16, "1,16|2,15|3,14|4,13|5,12|6,11|7,10|8,9"},
    };
    for (const auto& row : rows) {
        // A layout keeps its own copy of the setup, so the value has to be in place before Make.
        setup.twoSided = row.twoSided;
        const auto layout = Make(row.type, row.pages);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(SheetsOf(*layout), row.sheets) << "type " << row.type;
    }
}

// The page follows the sheet number alone here, because the grid layout keeps the base's page
// order. On A4, 210000 / 100000 and 297000 / 140000 both truncate to 2.
TEST_F(ImpositionLayoutTest, StepRepeatShowsOnePagePerSheetInEverySlot) {
    UseSmallFormat();
    const auto layout = Make(7, 2);
    EXPECT_EQ(SheetsOf(*layout), "1,1,1,1|2,2,2,2");
    // The column and row counts are not part of the base interface, hence the cast.
    const auto* grid = dynamic_cast<const StepRepeatLayout*>(layout.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumns(), 2);
    EXPECT_EQ(grid->GetRows(), 2);
}

TEST_F(ImpositionLayoutTest, StepRepeatCountsColumnsFromTheTarget) {
    // A 200 mm wide target: 90 mm pages give two columns, 100.05 mm one, 210 mm one.
    setup.physicalPage = UT_PaperSize(UT_PaperSize::CustomType);
    setup.physicalPage.SetCustomSize(200000, 297000);
    // The quotients are 2.2, 1.999 and 0.95. Truncation makes the second 1 although it is nearly
    // 2, and the third 0, which the layout raises to 1.
    for (const auto& [width, columns] :
         std::vector<std::pair<double, int32_t>>{{90000, 2}, {100050, 1}, {210000, 1}}) {
        UT_PaperSize format(UT_PaperSize::CustomType);
        format.SetCustomSize(width, 400000);
        ASSERT_TRUE(settings.SetSheet(format));
        const auto layout = Make(7, 1);
        EXPECT_EQ(dynamic_cast<const StepRepeatLayout&>(*layout).GetColumns(), columns) << width;
    }
}

// Checks the sheets to print for a part of the book, including ranges whose last page lies on an
// earlier sheet than the first.
TEST_F(ImpositionLayoutTest, SheetRangesOfPageRanges) {
    // For three pages to a sheet, pages 4-7 give (4 - 1) / 3 + 1 = 2 and (7 - 1) / 3 + 1 = 3.
    // Two-sided two-up has one page to a sheet, so pages 3-5 stay sheets 3-5.
    const struct {
        int32_t type;
        int32_t twoSided;
        int32_t pages;
        IntRange range;
        IntRange sheets;
    } rows[] = {
        {0, 0, 8, {2, 5}, {2, 5}},
        {2, 0, 8, {1, 8}, {1, 4}},
        {2, 0, 8, {5, 8}, {3, 4}},
        {2, 0, 8, {2, 3}, {2, 2}},
        {2, 0, 8, {1, 1}, {1, 1}},
        // Page 4 lies on sheet 1, before page 2's sheet 2: both sheets print.
        {2, 0, 8, {2, 4}, {1, 2}},
        {4, 0, 7, {1, 7}, {1, 4}},
        // Pages 5-7 of an eight-page booklet lie on sheets 4, 3 and 2.
        {4, 0, 7, {5, 7}, {2, 4}},
        {9, 0, 6, {1, 6}, {1, 2}},
        {9, 0, 12, {3, 5}, {2, 2}},
        {9, 0, 12, {1, 12}, {1, 4}},
        {1, 1, 8, {1, 8}, {1, 4}},
        {1, 0, 8, {1, 8}, {1, 2}},
        {1, 0, 8, {5, 8}, {2, 2}},
        {11, 0, 7, {1, 7}, {1, 4}},
        {11, 1, 7, {3, 5}, {3, 5}},
        {8, 0, 7, {4, 7}, {2, 3}},
        {10, 0, 9, {1, 9}, {1, 3}},
    };
    for (const auto& row : rows) {
        setup.twoSided = row.twoSided;
        const auto layout = Make(row.type, row.pages);
        const IntRange sheets = layout->GetSheetRange(row.range);
        EXPECT_EQ(sheets, row.sheets)
            << "type " << row.type << " pages " << row.range.minimum << "-" << row.range.maximum
            << ": " << sheets.minimum << "-" << sheets.maximum;
    }
}

// Collects the types that answer yes and compares the whole set, so a type that wrongly offers
// two-sided printing fails as much as one that stops offering it.
TEST_F(ImpositionLayoutTest, TwoSidedIsOfferedByTheTwoUpAndQuarterFoldOnly) {
    std::set<int32_t> offering;
    for (int32_t type = 0; type <= 11; ++type) {
        if (Make(type, 4)->OffersTwoSided() != 0) {
            offering.insert(type);
        }
    }
    EXPECT_EQ(offering, (std::set<int32_t>{1, 11}));
    // The settings accept type 12, so it is Create that has to refuse it. This is the one refusal
    // that answers null instead of the plain layout.
    ASSERT_TRUE(settings.SetLayoutType(12));
    ImpositionStatus status = ImpositionStatus::Ok;
    EXPECT_EQ(ImpositionLayout::Create(settings, setup, 4, &status), nullptr);
    EXPECT_EQ(status, ImpositionStatus::UnknownType);
}

// Lists the flags that are set, in rising order. A value other than 1 is written out, so an
// outward shift would read "27=2" and could not pass for the inward "27".
std::string MarksOf(const ImpositionMarkFlags& marks) {
    std::string text;
    for (int32_t k = 1; k <= ImpositionMarkFlags::kCount; ++k) {
        if (marks.Get(k) != 0) {
            text += (text.empty() ? "" : ",") + std::to_string(k);
            if (marks.Get(k) != 1) {
                text += "=" + std::to_string(marks.Get(k));
            }
        }
    }
    return text;
}

// Checks flags for chosen slots of an eight-page book in both orientations.
TEST_F(ImpositionLayoutTest, MarksBySheetAndSlot) {
    // Two-sided two-up, sheet 2, holds page 2, which gets marks 9 and 10 with their dashed flags
    // 21 and 22. For the leaflet, sheet 2 slot 3 is page 5, the panel with the shifted edge.
    const struct {
        int32_t type;
        int32_t twoSided;
        int32_t orientation;
        int32_t sheet;
        int32_t slot;
        const char* marks;
    } rows[] = {
        {0, 0, 0, 3, 1, "1,2,3,4,5,6,7,8"},
        {6, 0, 0, 1, 1, ""},
        {11, 0, 1, 1, 1, "1,3,5,6,7,8,12,13,15,24"},
        {11, 0, 1, 1, 2, "5,6,7,8,12,24"},
        {11, 1, 0, 2, 1, "9,10,21,22"},
        {1, 0, 0, 1, 2, "5,6"},
        {1, 0, 1, 1, 2, "3,4"},
        {1, 1, 0, 1, 1, "2,3,4,6,7,8,14,18"},
        {1, 1, 0, 1, 2, "1,2,5,6"},
        {10, 0, 0, 1, 2, "2,3,4,6,7,8,14,18,28"},
        {10, 0, 0, 1, 3, "1,2,5,6,27"},
        {10, 0, 1, 1, 2, "1,3,5,6,7,8,13,15,26"},
        {8, 0, 0, 1, 1, "1,2,4,5,6,8,16,20"},
        {9, 0, 1, 2, 3, "1,3,5,6,7,8,13,15,25"},
        {9, 0, 0, 2, 3, "2,3,4,6,7,8,14,18,27"},
        {2, 0, 0, 2, 1, "1,2,5,6"},
        {2, 0, 1, 2, 2, "1,3,5,6,7,8,13,15"},
        {4, 0, 0, 1, 2, ""},
    };
    for (const auto& row : rows) {
        setup.twoSided = row.twoSided;
        ASSERT_TRUE(settings.SetOrientation(row.orientation));
        const auto layout = Make(row.type, 8);
        ImpositionMarkFlags marks;
        // A mark left over from an earlier page: PrepareMarks has to clear it, or the plain
        // layout's empty result would read "9".
        marks.Set(9);
        layout->PrepareMarks(row.sheet, row.slot, marks);
        EXPECT_EQ(MarksOf(marks), row.marks)
            << "type " << row.type << " sheet " << row.sheet << " slot " << row.slot;
    }
}

// Walks the four slots of a 2 x 2 grid, then varies the gap and the mark style on the last slot.
TEST_F(ImpositionLayoutTest, StepRepeatMarksAndInteriorEdgesFollowTheGrid) {
    UseSmallFormat();
    // The edges stand in the order lowX, highX, highY, lowY. Slot 4 is in the last row and column,
    // so it sets 8 and 7; a gap of 1000 adds 6 and 3, while mark style 1 adds 4 and 5 instead.
    const struct {
        int32_t style;
        double gap;
        int32_t slot;
        const char* marks;
        InteriorEdges edges;
    } rows[] = {
        {0, 0, 1, "1,2,4,5", {false, true, false, true}},
        {0, 0, 2, "3,4,7", {true, false, false, true}},
        {0, 0, 3, "5,6,8", {false, true, true, false}},
        {0, 0, 4, "7,8", {true, false, true, false}},
        {0, 1000, 4, "3,6,7,8", {true, false, true, false}},
        {1, 0, 4, "4,5,7,8", {true, false, true, false}},
    };
    for (const auto& row : rows) {
        setup.markStyle = row.style;
        // With the gap of 1000 the grid is still 2 x 2: 209000 / 101000 and 296000 / 141000 both
        // truncate to 2.
        settings.SetTileSpacing(row.gap, row.gap);
        const auto layout = Make(7, 1);
        ImpositionMarkFlags marks;
        layout->PrepareMarks(1, row.slot, marks);
        EXPECT_EQ(MarksOf(marks), row.marks) << "slot " << row.slot << " gap " << row.gap;
        EXPECT_EQ(layout->GetInteriorEdges(1, row.slot), row.edges) << "slot " << row.slot;
    }
    // The other layouts have no interior edges.
    EXPECT_EQ(Make(2, 8)->GetInteriorEdges(1, 2), InteriorEdges{});
}

// Each refusal must name its reason and still answer a usable layout.
TEST_F(ImpositionLayoutTest, DegenerateSettingsFallBackToOnePageAtOneToOne) {
    // Creates a layout from the settings as they stand and checks the status from both Create and
    // the layout, the one-page sheets, and a finite matrix with scale 1 on both axes.
    const auto refused = [&](ImpositionStatus expected) {
        ImpositionStatus status = ImpositionStatus::Ok;
        const auto layout = ImpositionLayout::Create(settings, setup, 4, &status);
        EXPECT_EQ(status, expected);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetStatus(), expected);
        EXPECT_EQ(SheetsOf(*layout), "1|2|3|4");
        UT_Matrix m;
        EXPECT_EQ(layout->ComputePlacement(1, 1, m), 1);
        for (int32_t r = 0; r < 2; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                EXPECT_TRUE(std::isfinite(m.Get(r, c)));
            }
        }
        EXPECT_FLOAT_EQ(m.Get(0, 0), 1.0f);
        EXPECT_FLOAT_EQ(m.Get(1, 1), 1.0f);
    };
    // A refused layout has to answer 1:1 even with this scale mode in force.
    ASSERT_TRUE(settings.SetScaleMode(ImpositionSettings::kScaleEachAxis));
    ASSERT_TRUE(settings.SetLayoutType(7));

    UT_PaperSize flat(UT_PaperSize::CustomType);
    flat.SetStoredFields(0, 0.0, 0.0, 0);
    ASSERT_TRUE(settings.SetSheet(flat));
    // The grid count does not report a page of no size, so the reason is the sheet format and not
    // the grid.
    refused(ImpositionStatus::NoSheetFormat);

    UseSmallFormat();
    // The step becomes 100000 - 100000 = 0.
    settings.SetTileSpacing(-100000, 0); // a gap that swallows the tile
    refused(ImpositionStatus::NoGridSlot);
    settings.SetTileSpacing(0, 0);
    // (210000 - 500000) / 100000 truncates to -2.
    settings.SetHorizontalPlacement(UT_LengthChoice(3, 500000)); // a negative count of tiles
    refused(ImpositionStatus::NoGridSlot);
    // Takes the offset away again, so that the next refusal comes from the number of tiles alone.
    settings.SetHorizontalPlacement(UT_LengthChoice(1, 0));
    // The step is 100 and (210000 + 99900) / 100 = 3099, which one axis may have; the product of
    // 6198 is what exceeds 4096.
    settings.SetTileSpacing(-99900, 0); // 3099 x 2 tiles across: too many to place
    refused(ImpositionStatus::NoGridSlot);

    UT_PaperSize noWidth(UT_PaperSize::CustomType);
    // A width of 0.05 is not zero, yet it has to count as none.
    noWidth.SetStoredFields(0, 0.05, 297000, 0);
    ASSERT_TRUE(settings.SetSheet(noWidth));
    settings.SetTileSpacing(0, 0);
    // Leaves the grid layout, to show that the sheet format is checked for another type too.
    ASSERT_TRUE(settings.SetLayoutType(1));
    refused(ImpositionStatus::NoSheetFormat);
}

} // namespace
