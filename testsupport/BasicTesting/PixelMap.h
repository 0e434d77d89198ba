#pragma once

// Pictures read back from the binary pixel maps pdftoppm writes, so that a test can compare a
// PDF we wrote with the pixels it was drawn from.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Pixels as RGB triples, row 0 at the top.
struct PixelMap {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * columns + x) * 3];
    }
    int Grey(int x, int y) const { return (At(x, y)[0] + At(x, y)[1] + At(x, y)[2]) / 3; }
};

// Reads a binary pixel map of 8-bit samples: colour (P6) as it is, grey (P5) with each value
// given to red, green and blue. False for any other kind, a header out of bounds or a file cut
// short.
bool ReadPixelMap(const std::filesystem::path& path, PixelMap& map);

// Every page of a PDF as pdftoppm rasterises it with the switches given ("-r 150",
// "-scale-to-x 340 -scale-to-y 340", "-gray"), in page order. The page files go to a folder
// beside the PDF. Empty when pdftoppm failed or a page could not be read.
std::vector<PixelMap> RasterisePdf(const std::filesystem::path& pdf, const std::string& switches);

} // namespace test_support
