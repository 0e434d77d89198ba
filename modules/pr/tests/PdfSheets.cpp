/*
 * Lets a printing test recognise a page by its colour after the job became a PDF. FillPage codes
 * the page number in red and green, the PDF is rasterised by an outside tool, and PageAtMm reads
 * the number back from a pixel. The two functions must agree on the same colour formula.
 */
#include "PdfSheets.h"

#include "PageTesting/PageTesting.h"
#include "rd/OutputDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

void FillPage(OutputDevice& device, int32_t p, const RealRect& page) {
    // Sixteenths limit the numbers to 0 to 16; beyond that red would exceed 1.
    device.SetColour(p / 16.0, 1 - p / 16.0, 0.5);
    device.RectPath(page.min.x, page.min.y, page.max.x - page.min.x, page.max.y - page.min.y);
    device.OpDrawPathOnPage();
}

bool RasterisePdf(const std::filesystem::path& pdf, int dotsPerInch,
                  std::vector<test_support::PixelMap>& pages) {
    pages = test_support::RasterisePdf(pdf, "-r " + std::to_string(dotsPerInch));
    return !pages.empty();
}

bool RasterisePdfGrey(const std::filesystem::path& pdf, double dotsPerInch,
                      std::vector<WU_Dib>& pages) {
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%.3f", dotsPerInch);
    const std::vector<test_support::PixelMap> grey =
        test_support::RasterisePdf(pdf, "-gray -r " + std::string(resolution));
    pages.clear();
    for (const test_support::PixelMap& page : grey) {
        pages.push_back(page_testing::ToBitmap(page));
    }
    return !pages.empty();
}

std::size_t ColouredPixels(const std::filesystem::path& pdf) {
    std::vector<test_support::PixelMap> pages;
    EXPECT_TRUE(RasterisePdf(pdf, 20, pages));
    std::size_t coloured = 0;
    for (const test_support::PixelMap& page : pages) {
        for (std::size_t i = 0; i + 2 < page.rgb.size(); i += 3) {
            // Adds 1 for a pixel whose channels differ.
            coloured += page.rgb[i] != page.rgb[i + 1] || page.rgb[i + 1] != page.rgb[i + 2];
        }
    }
    return coloured;
}

int32_t PageAtMm(const test_support::PixelMap& r, double x, double y, int dotsPerInch) {
    const int column = static_cast<int>(x / 25.4 * dotsPerInch);
    // Rows count from the top, millimetres from the bottom of a 297 mm sheet.
    const int row = static_cast<int>((297 - y) / 25.4 * dotsPerInch);
    if (column < 0 || column >= r.columns || row < 0 || row >= r.rows) {
        return 0;
    }
    const uint8_t* px = &r.rgb[(static_cast<std::size_t>(row) * r.columns + column) * 3];
    // Page 5 has red 5/16, stored as 80; 80 x 16 / 255 = 5.02 rounds to 5.
    const int p = static_cast<int>(std::lround(px[0] * 16.0 / 255));
    // Red and green must add up to 255 and blue be near 128, within a small tolerance, so white
    // paper, 255 + 255, gives 0.
    const bool isFill = std::abs(px[0] + px[1] - 255) < 12 && std::abs(px[2] - 128) < 12;
    return isFill ? p : 0;
}
