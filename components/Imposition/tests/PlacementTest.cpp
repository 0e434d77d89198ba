// The page-to-sheet matrices: scaling, fitting into the printable area, rotation, mirroring,
// turned sheets, layout steps and the alignment on a 10-micrometre grid.

#include "Imposition/ImpositionLayout.h"

#include <gtest/gtest.h>

#include "ImpositionTesting.h"

#include <array>
#include <functional>

using imposition_testing::LayoutFixture;

namespace {

// a, b, tx / c, d, ty: row 0 then row 1 of the matrix.
using Rows = std::array<double, 6>;

Rows RowsOf(const UT_Matrix& m) {
    return {m.Get(0, 0), m.Get(0, 1), m.Get(0, 2), m.Get(1, 0), m.Get(1, 1), m.Get(1, 2)};
}

// The tolerance absorbs floating-point error in values such as 20.0 / 21, yet stays far below the
// 0.01 step that the rounding case checks.
void ExpectRows(const UT_Matrix& m, const Rows& expected, const char* name) {
    const Rows got = RowsOf(m);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-5) << name << " element " << i;
    }
}

// Sizes go in as micrometres and matrix shifts come out in millimetres, so a tile 100000 wide
// moves its neighbour by 100.
UT_PaperSize Custom(double width, double height) {
    UT_PaperSize paper(UT_PaperSize::CustomType);
    paper.SetCustomSize(width, height);
    return paper;
}

TEST(PlacementTest, FitInPanelShrinksAboutThePanelsMiddle) {
    UT_Matrix m;
    m.SetIdentity();
    ImpositionLayout::FitInPanel(1.0, 0.5, 1, m);
    ExpectRows(m, {1, 0, 0, 0, 1, 0}, "fit 1");
    // The panel is 0.5 wide and 1 high. Halving frees 0.25 by 0.5, and half of that on each side
    // gives the shifts 0.125 and 0.25. The matrix can be reused because factor 1 left it the
    // identity.
    ImpositionLayout::FitInPanel(0.5, 0.5, 1, m);
    ExpectRows(m, {0.5, 0, 0.125, 0, 0.5, 0.25}, "fit 0.5");
}

TEST(PlacementTest, MatricesBySettings) {
    const struct {
        const char* name;
        std::function<void(LayoutFixture&)> set;
        int32_t type;
        int32_t sheet;
        int32_t slot;
        Rows rows;
    } cases[] = {
        {"one to one", [](LayoutFixture&) {}, 0, 1, 1, {1, 0, 0, 0, 1, 0}},
        {"fit inside",
         [](LayoutFixture& f) {
             // The factors are 200 / 100 = 2 and 300 / 100 = 3. The smaller goes to both axes
             // here, while the stretch case below keeps one for each axis.
             f.setup.physicalPage = Custom(200000, 300000);
             ASSERT_TRUE(f.settings.SetSheet(Custom(100000, 100000)));
             ASSERT_TRUE(f.settings.SetScaleMode(ImpositionSettings::kScaleBySmaller));
         },
         0,
         1,
         1,
         {2, 0, 0, 0, 2, 0}},
        {"stretch",
         [](LayoutFixture& f) {
             f.setup.physicalPage = Custom(200000, 300000);
             ASSERT_TRUE(f.settings.SetSheet(Custom(100000, 100000)));
             ASSERT_TRUE(f.settings.SetScaleMode(ImpositionSettings::kScaleEachAxis));
         },
         0,
         1,
         1,
         {2, 0, 0, 0, 3, 0}},
        {"offsets round half away from zero",
         [](LayoutFixture& f) {
             // 12345 is 12.345 mm, or 1234.5 grid steps. The half step goes outwards to 1235,
             // giving 12.35, and the negative offset likewise gives -12.35.
             f.settings.SetHorizontalPlacement(UT_LengthChoice(3, 12345));
             f.settings.SetVerticalPlacement(UT_LengthChoice(3, -12345));
         },
         0,
         1,
         1,
         {1, 0, 12.35, 0, 1, -12.35}},
        {"auto-rotated landscape format",
         [](LayoutFixture& f) { ASSERT_TRUE(f.settings.SetSheet(UT_PaperSize(1, 1))); },
         0,
         1,
         1,
         {0, 1, 0, -1, 0, 297}},
        {"mirrored",
         [](LayoutFixture& f) {
             // x becomes 210 - x: without the shift by the A4 width the flipped page would lie
             // left of the sheet.
             ASSERT_TRUE(f.settings.SetMirrorMode(ImpositionSettings::kMirrorPages));
         },
         0,
         1,
         1,
         {-1, 0, 210, 0, 1, 0}},
        {"shrunk into the printable area",
         [](LayoutFixture& f) {
             ASSERT_TRUE(f.settings.SetAreaMode(ImpositionSettings::kPrintableArea));
             // The factors are 200 / 210 = 20 / 21 and 287 / 297, and the smaller wins. Shrinking
             // about the middle leaves 210 / 42 = 5 and 297 / 42 at the near edges, and the print
             // offset adds 5 to each, hence 10 and 5 + 297 / 42.
             f.setup.printableArea = Custom(200000, 287000);
             f.setup.printOffsetX = 5000;
             f.setup.printOffsetY = 5000;
             f.settings.SetReserveMargins(1);
             f.settings.SetMargins(0, 0);
         },
         0,
         1,
         1,
         {20.0 / 21, 0, 10, 0, 20.0 / 21, 5 + 297.0 / 42}},
        {"odd sheet turned",
         [](LayoutFixture& f) {
             ASSERT_TRUE(f.settings.SetOrientation(1));
             ASSERT_TRUE(f.settings.SetTurnOddSheets(1));
         },
         2,
         1,
         1,
         {-1, 0, 210, 0, -1, 297}},
        {"even sheet not turned",
         [](LayoutFixture& f) {
             // Same settings and slot as the case above, only the sheet number differs: the axes
             // keep their signs and the slot shows its plain shift of 297 / 2 = 148.5.
             ASSERT_TRUE(f.settings.SetOrientation(1));
             ASSERT_TRUE(f.settings.SetTurnOddSheets(1));
         },
         2,
         2,
         1,
         {1, 0, 0, 0, 1, 148.5}},
        {"two-up quarter turn back", [](LayoutFixture&) {}, 11, 1, 1, {0, -1, 210, 1, 0, 148.5}},
        {"tri-fold back panel",
         [](LayoutFixture& f) { ASSERT_TRUE(f.settings.SetOrientation(1)); },
         9,
         1,
         2,
         {-1, 0, 210, 0, -1, 198.0000059}},
        {"centred grid, first tile",
         [](LayoutFixture& f) {
             // Two by two tiles take 200 by 280 of the 210 by 297 paper, so centring leaves 5 and
             // 8.5 at the edges. Slot 1 is in the row with the larger y, 8.5 + 140 = 148.5; slot 4
             // is one tile across, 5 + 100 = 105, in the other row.
             ASSERT_TRUE(f.settings.SetSheet(Custom(100000, 140000)));
             f.settings.SetHorizontalPlacement(UT_LengthChoice(0, 0));
             f.settings.SetVerticalPlacement(UT_LengthChoice(0, 0));
         },
         7,
         1,
         1,
         {1, 0, 5, 0, 1, 148.5}},
        {"centred grid, last tile",
         [](LayoutFixture& f) {
             ASSERT_TRUE(f.settings.SetSheet(Custom(100000, 140000)));
             f.settings.SetHorizontalPlacement(UT_LengthChoice(0, 0));
             f.settings.SetVerticalPlacement(UT_LengthChoice(0, 0));
         },
         7,
         1,
         4,
         {1, 0, 105, 0, 1, 8.5}},
    };
    for (const auto& c : cases) {
        LayoutFixture fixture;
        // Runs before Make, which builds the layout from the changed settings. An ASSERT that
        // fails in here leaves only the lambda, so the loop still goes on with this case.
        c.set(fixture);
        const auto layout = fixture.Make(c.type, 8);
        UT_Matrix m;
        EXPECT_EQ(layout->ComputePlacement(c.sheet, c.slot, m), 1);
        ExpectRows(m, c.rows, c.name);
    }
}

} // namespace
