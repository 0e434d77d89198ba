#include "PdfSheets.h"

#include "PageTesting.h"
#include "rd/OutputDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

void FillPage(OutputDevice& device, int32_t p, const RealRect& page) {
    device.SetColour(p / 16.0, 1 - p / 16.0, 0.5);
    device.RectPath(page.min.x, page.min.y, page.max.x - page.min.x, page.max.y - page.min.y);
    device.OpDrawPathOnPage();
}

namespace {

bool ReadPpm(const std::filesystem::path& path, Raster& raster) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> raster.columns >> raster.rows >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || raster.columns <= 0 || raster.rows <= 0) {
        return false;
    }
    raster.rgb.resize(static_cast<std::size_t>(raster.columns) * raster.rows * 3);
    in.read(reinterpret_cast<char*>(raster.rgb.data()),
            static_cast<std::streamsize>(raster.rgb.size()));
    return static_cast<bool>(in);
}

} // namespace

namespace {

// The page images pdftoppm made of the PDF beside it with the extra switches, in page order;
// empty when it failed.
std::vector<std::filesystem::path> RunPdftoppm(const std::filesystem::path& pdf, double dotsPerInch,
                                               const std::string& switches,
                                               const std::string& extension) {
    const std::filesystem::path folder = pdf.parent_path() / (pdf.stem().string() + "-pages");
    std::filesystem::create_directories(folder);
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%.3f", dotsPerInch);
    const std::string command = "pdftoppm -r " + std::string(resolution) + " " + switches + " \"" +
                                pdf.string() + "\" \"" + (folder / "sheet").string() + "\"";
    std::vector<std::filesystem::path> files;
    if (std::system(command.c_str()) != 0) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end()); // pdftoppm pads the numbers to one width
    return files;
}

} // namespace

bool RasterisePdf(const std::filesystem::path& pdf, int dotsPerInch, std::vector<Raster>& pages) {
    const std::vector<std::filesystem::path> files = RunPdftoppm(pdf, dotsPerInch, "", ".ppm");
    pages.assign(files.size(), Raster());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!ReadPpm(files[i], pages[i])) {
            return false;
        }
    }
    return !files.empty();
}

bool RasterisePdfGrey(const std::filesystem::path& pdf, double dotsPerInch,
                      std::vector<WU_Dib>& pages) {
    const std::vector<std::filesystem::path> files = RunPdftoppm(pdf, dotsPerInch, "-gray", ".pgm");
    pages.assign(files.size(), WU_Dib());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!page_testing::ReadGreyPgm(files[i], pages[i])) {
            return false;
        }
    }
    return !files.empty();
}

int32_t PageAtMm(const Raster& r, double x, double y, int dotsPerInch) {
    const int column = static_cast<int>(x / 25.4 * dotsPerInch);
    const int row = static_cast<int>((297 - y) / 25.4 * dotsPerInch);
    if (column < 0 || column >= r.columns || row < 0 || row >= r.rows) {
        return 0;
    }
    const uint8_t* px = &r.rgb[(static_cast<std::size_t>(row) * r.columns + column) * 3];
    const int p = static_cast<int>(std::lround(px[0] * 16.0 / 255));
    const bool isFill = std::abs(px[0] + px[1] - 255) < 12 && std::abs(px[2] - 128) < 12;
    return isFill ? p : 0;
}

ScratchFolder::ScratchFolder(const std::string& kind) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    path_ = std::filesystem::temp_directory_path() /
            ("qm-" + kind + "-" + std::to_string(::getpid()) + "-" + test);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
