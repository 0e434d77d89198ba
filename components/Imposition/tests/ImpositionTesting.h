#pragma once

#include "Book/Items/ImpositionSettings.h"
#include "Imposition/ImpositionLayout.h"
#include "Utility/UT_PaperSetup.h"

#include <memory>
#include <string>

namespace imposition_testing {

// An A4 sheet format printed on A4 paper, whole sheet, 1:1, placed at the start.
struct LayoutFixture {
    ImpositionSettings settings{UT_PaperSize(1)};
    UT_PaperSetup setup;

    LayoutFixture() {
        setup.physicalPage = UT_PaperSize(1);
        setup.printableArea = UT_PaperSize(1);
        settings.SetHorizontalPlacement(UT_LengthChoice(1, 0.0));
        settings.SetVerticalPlacement(UT_LengthChoice(1, 0.0));
    }

    std::unique_ptr<ImpositionLayout> Make(int32_t type, int32_t pageCount) {
        EXPECT_TRUE(settings.SetLayoutType(type));
        ImpositionStatus status = ImpositionStatus::Ok;
        auto layout = ImpositionLayout::Create(settings, setup, pageCount, &status);
        EXPECT_EQ(status, ImpositionStatus::Ok);
        return layout;
    }
};

// "p,p|p,p|...": the pages of each slot, sheet by sheet, over the sheet range of all pages.
inline std::string SheetsOf(const ImpositionLayout& layout) {
    const IntRange sheets = layout.GetSheetRange(IntRange(1, layout.GetPageCount()));
    std::string text;
    for (int32_t s = sheets.minimum; s <= sheets.maximum; ++s) {
        text += s == sheets.minimum ? "" : "|";
        for (int32_t k = 1; k <= layout.SlotsOnSheet(s); ++k) {
            text += (k == 1 ? "" : ",") + std::to_string(layout.PageAt(s, k));
        }
    }
    return text;
}

} // namespace imposition_testing
