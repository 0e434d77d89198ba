// The sheets of a job: placed pages framed by comments and clipped to their bleed, marks drawn
// on the sheet after the clipped page, sheet choice, and every layout type printed to a PDF
// whose pages and page placement are checked at sample pixels.

#include "pr/PrintSheets.h"

#include "Imposition/ImpositionLayout.h"
#include "PdfSheets.h"
#include "Rendara/Rendara.h"
#include "rd/ScriptRun.h"
#include "rd/ScriptWriterDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct SheetsFixture : ::testing::Test {
    ImpositionSettings settings{UT_PaperSize(1)};
    UT_PaperSetup setup;

    SheetsFixture() {
        setup.physicalPage = UT_PaperSize(1);
        setup.printableArea = UT_PaperSize(1);
    }

    RealRect PageRect() const {
        UT_PaperSize panel;
        settings.GetPageSize(panel);
        return RealRect(0, 0, panel.GetWidth(), panel.GetHeight());
    }

    std::string Script(int32_t pageCount) {
        std::ostringstream out;
        ScriptWriterDevice device(out);
        const RealRect page = PageRect();
        EXPECT_EQ(
            PrintSheets::PrintPages(device, settings, setup, pageCount,
                                    [&](OutputDevice& d, int32_t p) { FillPage(d, p, page); }),
            1);
        return out.str();
    }
};

std::size_t Find(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at;
}

TEST_F(SheetsFixture, MarksAreDrawnOnTheSheetAfterTheClippedPage) {
    setup.printerMarks = 1;
    settings.SetClipMargin(3000);
    const std::string script = Script(1);
    const std::size_t clip = Find(script, "rect(-3.000,-3.000,216.000,303.000);\nauto clipOb");
    const std::size_t placed = Find(script, "#]subpage\npage := subpage in clipOb;\n");
    const std::size_t mark = Find(script, "move(-2.800,296.800);\nline(-12.800,296.800);\n");
    const std::size_t restore = script.rfind("gc_restore();\nrestore_matrix();\n/* Ending");
    EXPECT_LT(clip, placed);
    EXPECT_LT(placed, mark);
    EXPECT_LT(mark, restore);
    EXPECT_EQ(script.find("#[page 1\n/* Starting logical page 1 */\nsave_matrix();\ngc_save();\n"
                          "concat_matrix([struct a=1.000,b=0.000,c=0.000,d=1.000,tx=0.000,"
                          "ty=0.000]);\n"),
              0u);
}

TEST_F(SheetsFixture, BleedStopsAtInteriorEdges) {
    UT_PaperSize format(UT_PaperSize::CustomType);
    format.SetCustomSize(100000, 140000);
    ASSERT_TRUE(settings.SetSheet(format));
    ASSERT_TRUE(settings.SetLayoutType(7));
    settings.SetClipMargin(2000);
    const auto layout = ImpositionLayout::Create(settings, setup, 1);
    const RealRect page(0, 0, 100000, 140000);
    // Slot 1 is the top left of a 2 x 2 grid: its right and lower edges adjoin other tiles.
    EXPECT_EQ(PrintSheets::ComputeBleedRect(settings, *layout, 1, 1, page),
              RealRect(-2000, 0, 100000, 142000));
    EXPECT_EQ(PrintSheets::ComputeBleedRect(settings, *layout, 1, 4, page),
              RealRect(0, -2000, 102000, 140000));
}

TEST_F(SheetsFixture, SheetChoiceAndSheetsOfPagesBeyondTheCount) {
    ASSERT_TRUE(settings.SetLayoutType(8)); // three up
    setup.pageRange = IntRange(1, 7);
    setup.sheetChoice = 1;
    std::string script = Script(4);
    EXPECT_NE(script.find("#[page 1\n"), std::string::npos);
    EXPECT_EQ(script.find("#[page 2\n"), std::string::npos);
    // Sheet 3 would carry pages 7-9, all beyond the four pages: an empty sheet.
    EXPECT_NE(script.find("#[page 3\n#]page\n"), std::string::npos);
    setup.sheetChoice = 2;
    script = Script(4);
    EXPECT_EQ(script.find("#[page 1\n"), std::string::npos);
    EXPECT_NE(script.find("#[page 2\n/* Starting logical page 4 */"), std::string::npos);
    EXPECT_EQ(script.find("logical page 5"), std::string::npos);

    ImpositionSettings unknown = settings;
    ASSERT_TRUE(unknown.SetLayoutType(12));
    std::ostringstream out;
    ScriptWriterDevice device(out);
    EXPECT_EQ(PrintSheets::PrintPages(device, unknown, setup, 4, [](OutputDevice&, int32_t) {}), 1);
    EXPECT_EQ(out.str(), "");
}

constexpr int kDotsPerInch = 20;

// Prints the job to a PDF through the engine and reads its sheets back as pixels.
class PdfFixture : public SheetsFixture {
protected:
    // The job's sheets at `dotsPerInch`; false when the engine or the rasteriser failed.
    bool PrintToSheets(int32_t pageCount, int dotsPerInch,
                       std::vector<test_support::PixelMap>& sheets) {
        std::ostringstream out;
        {
            ScriptWriterDevice device(out);
            device.WriteHeader();
            device.BeginDevice("gdi_print");
            device.SetColourSpace("RGB");
            device.EndDevice();
            device.BeginDocument(210000, 297000);
            const RealRect page = PageRect();
            PrintSheets::PrintPages(device, settings, setup, pageCount,
                                    [&](OutputDevice& d, int32_t p) { FillPage(d, p, page); });
            device.EndDocument();
        }
        const std::filesystem::path pdf = scratch_.Path("job.pdf");
        RD_reset();
        if (RD_init(0) == 0 || RD_set_dev_param("output_file", pdf.c_str(), 0) == 0 ||
            !RunScriptText(out.str())) {
            ADD_FAILURE() << RD_error();
            return false;
        }
        return RasterisePdf(pdf, dotsPerInch, sheets);
    }

    test_support::TempFolder scratch_{"qm-imposed"};
};

TEST_F(PdfFixture, CropMarksSurviveTheBleedClip) {
    // An A5 page centred on A4 with a 3 mm bleed: its crop marks lie 3-13 mm outside it.
    ASSERT_TRUE(settings.SetSheet(UT_PaperSize(4)));
    settings.SetClipMargin(3000);
    setup.printerMarks = 1;
    constexpr int kDpi = 150;
    std::vector<test_support::PixelMap> sheets;
    ASSERT_TRUE(PrintToSheets(1, kDpi, sheets));
    ASSERT_EQ(sheets.size(), 1u);
    const test_support::PixelMap& r = sheets[0];
    // The darkest pixel near a sheet point (mm).
    const auto darkest = [&](double x, double y) {
        int least = 255;
        const int column = static_cast<int>(x / 25.4 * kDpi);
        const int row = static_cast<int>((297 - y) / 25.4 * kDpi);
        for (int dr = -2; dr <= 2; ++dr) {
            for (int dc = -2; dc <= 2; ++dc) {
                least = std::min<int>(
                    least,
                    r.rgb[(static_cast<std::size_t>(row + dr) * r.columns + column + dc) * 3]);
            }
        }
        return least;
    };
    // The page lies at (31, 43.5)-(179, 253.5); mark 1 runs left of its top left corner, mark 8
    // down from its bottom right corner, each 0.2 mm inside the page's edge lines.
    EXPECT_LT(darkest(31 - 8, 253.3), 128);
    EXPECT_LT(darkest(178.8, 43.5 - 8), 128);
    EXPECT_GT(darkest(31 - 8, 240), 200); // beside the marks the sheet is blank
    EXPECT_EQ(PageAtMm(r, 100, 150, kDpi), 1);
}

class ImposedPdfTest : public PdfFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ImposedPdfTest, SixteenPagesLandOnTheirSheets) {
    constexpr int32_t kPages = 16;
    ASSERT_TRUE(settings.SetLayoutType(GetParam()));
    setup.pageRange = IntRange(1, kPages);
    setup.printerMarks = 1;
    const auto layout = ImpositionLayout::Create(settings, setup, kPages);
    const IntRange sheets = layout->GetSheetRange(setup.pageRange);

    std::vector<test_support::PixelMap> rasters;
    ASSERT_TRUE(PrintToSheets(kPages, kDotsPerInch, rasters));
    ASSERT_EQ(static_cast<int32_t>(rasters.size()), sheets.maximum - sheets.minimum + 1);

    const RealRect page = PageRect();
    std::vector<bool> seen(kPages + 1, false);
    for (int32_t s = sheets.minimum; s <= sheets.maximum; ++s) {
        const test_support::PixelMap& raster =
            rasters[static_cast<std::size_t>(s - sheets.minimum)];
        for (int32_t k = 1; k <= layout->SlotsOnSheet(s); ++k) {
            const int32_t p = layout->PageAt(s, k);
            if (p > kPages) {
                continue;
            }
            UT_Matrix m;
            layout->ComputePlacement(s, k, m);
            // The middle of the page and a point a quarter of the way in from its first corner.
            for (const double f : {0.5, 0.25}) {
                const double x = page.max.x * f * 0.001;
                const double y = page.max.y * f * 0.001;
                const double sx = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2);
                const double sy = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2);
                EXPECT_TRUE(sx > 0 && sx < 210 && sy > 0 && sy < 297)
                    << "page " << p << " at " << sx << ", " << sy;
                EXPECT_EQ(PageAtMm(raster, sx, sy, kDotsPerInch), p)
                    << "sheet " << s << " slot " << k << " at " << sx << ", " << sy;
            }
            seen[static_cast<std::size_t>(p)] = true;
        }
    }
    for (int32_t p = 1; p <= kPages; ++p) {
        EXPECT_TRUE(seen[static_cast<std::size_t>(p)]) << "page " << p << " never printed";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayoutType, ImposedPdfTest, ::testing::Range(0, 12));

} // namespace
