/*
 * Turns a PDF into RGB pixel maps: pdftoppm writes one picture per page into a folder, and
 * ReadPixelMap loads each of them. Failure comes back as false or as an empty list, without the
 * pages already read.
 */
#include "BasicTesting/PixelMap.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace test_support {

namespace fs = std::filesystem;

// Fills the map only once all samples are read, so a false return leaves it as it was.
bool ReadPixelMap(const fs::path& path, PixelMap& map) {
    // Far above any page a test rasterises; a header beyond it is a damaged file, not a picture.
    constexpr int kMaxSide = 1 << 15;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int columns = 0;
    int rows = 0;
    int maxValue = 0;
    in >> magic >> columns >> rows >> maxValue;
    // Takes exactly one character: skipping all white space would also swallow first samples of
    // value 10 or 32.
    in.get(); // the one white-space character before the samples
    const int channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    // A maximum of 255 means one byte per sample, and the sides are checked before they set the
    // size of the allocation.
    if (!in || channels == 0 || maxValue != 255 || columns <= 0 || rows <= 0 ||
        columns > kMaxSide || rows > kMaxSide) {
        return false;
    }
    std::vector<uint8_t> samples(static_cast<size_t>(columns) * rows * channels);
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 static_cast<std::streamsize>(samples.size()))) {
        return false;
    }
    map.columns = columns;
    map.rows = rows;
    if (channels == 3) {
        map.rgb = std::move(samples);
        return true;
    }
    // Grey samples are tripled so that callers see one layout: 4 samples become 12 bytes.
    map.rgb.resize(samples.size() * 3);
    uint8_t* out = map.rgb.data();
    for (const uint8_t grey : samples) {
        *out++ = grey;
        *out++ = grey;
        *out++ = grey;
    }
    return true;
}

std::vector<PixelMap> RasterisePdf(const fs::path& pdf, const std::string& switches) {
    const fs::path folder = pdf.parent_path() / (pdf.stem().string() + "-pages");
    std::error_code ignored;
    // Clears pages of an earlier run, which would otherwise be read as pages of this PDF.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const std::string command =
        "pdftoppm " + switches + " \"" + pdf.string() + "\" \"" + (folder / "page").string() + "\"";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    // A directory is listed in no set order, while the result must follow the page order.
    std::sort(files.begin(), files.end()); // pdftoppm pads the page numbers to one width
    std::vector<PixelMap> pages(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ReadPixelMap(files[i], pages[i])) {
            return {};
        }
    }
    return pages;
}

} // namespace test_support
