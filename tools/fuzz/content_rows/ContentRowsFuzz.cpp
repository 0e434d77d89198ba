// Rows of the content database as the table record sets take them: an image row joined with its
// item and location (34 values), each value null, an integer, a double or text, as a driver may
// give any column. Checks that taking a row never fails, that every length, scale and angle it
// gives is finite and a crop and scale in range, that a number no int holds reads as 0 rather
// than wrapping round onto another key, that the values go back into fields, that a stored path
// reads back and writes back as the same text, and that the file it names is opened, if
// anywhere, below the search root and not through a link out of it (quickly: a path of many short
// folders once took time in the square of its length).
//
// Input: values one after another, each a kind byte (0 null, 1 integer, 2 double, 3 text, 4 long
// text) and then 8 little-endian bytes for a number, a length byte and the bytes for a text, or
// for a long text a length byte, the bytes of a piece and a 16-bit little-endian count of its
// repeats (the text stops at 64 KB: past every bound a stored path meets, the system's longest
// path and the starts and roots looked under, while a megabyte's copies from row to record to
// name took most of each run).

#include "FileStorage/FileName.h"
#include "RendaraUtility/ImagePathMacro.h"
#include "Utility/UT_StringList.h"
#include "db/ContentTables.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kRowValues = 34;
constexpr size_t kLongTextLimit = size_t{1} << 16;

std::vector<OdbcValue> ReadRow(const uint8_t* data, size_t size) {
    std::vector<OdbcValue> row;
    size_t at = 0;
    while (at < size && row.size() < kRowValues) {
        const uint8_t kind = data[at++] % 5;
        if (kind == 0) {
            row.emplace_back();
        } else if (kind == 3 || kind == 4) {
            const size_t length = at < size ? data[at++] : 0;
            const size_t taken = std::min(length, size - at);
            const std::string piece(reinterpret_cast<const char*>(data + at), taken);
            at += taken;
            if (kind == 3) {
                row.emplace_back(piece);
                continue;
            }
            size_t count = at < size ? data[at++] : 0;
            count |= at < size ? size_t{data[at++]} << 8 : 0;
            std::string text;
            for (size_t i = 0; i < count && !piece.empty() && text.size() < kLongTextLimit; ++i) {
                text += piece;
            }
            row.emplace_back(std::move(text));
        } else {
            uint64_t bits = 0;
            for (size_t i = 0; i < 8 && at < size; ++i) {
                bits |= uint64_t{data[at++]} << (8 * i);
            }
            if (kind == 1) {
                row.emplace_back(static_cast<int64_t>(bits));
            } else {
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                row.emplace_back(value);
            }
        }
    }
    return row;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The int a column gives: the number when an int holds it, else 0.
bool TakenAsInt(const std::vector<OdbcValue>& row, size_t column, int32_t taken) {
    if (column >= row.size()) {
        return taken == 0;
    }
    const int64_t number = row[column].AsInteger();
    return number >= INT32_MIN && number <= INT32_MAX ? taken == number : taken == 0;
}

// A search root of a few files, made once, under which stored paths are looked for, with a
// link "out" to a folder beside it that holds a file of the same name.
const std::string& Root() {
    static const std::string root = [] {
        char folder[] = "/tmp/qm-content-rows-XXXXXX";
        const std::string made = ::mkdtemp(folder) != nullptr ? folder : "/nonexistent";
        std::filesystem::create_directories(made + "/root/a/b");
        std::filesystem::create_directories(made + "/outside");
        std::ofstream(made + "/root/a/b/c.bmp") << "BM";
        std::ofstream(made + "/root/c.bmp") << "BM";
        std::ofstream(made + "/outside/c.bmp") << "BM";
        std::error_code ignored;
        std::filesystem::create_directory_symlink("../outside", made + "/root/out", ignored);
        return made + "/root";
    }();
    return root;
}

// Whether the file really lies below the root, whatever links its path goes through.
bool ReallyBelowRoot(const std::string& file) {
    std::error_code failed;
    const std::string real = std::filesystem::canonical(file, failed).string();
    static const std::string root = std::filesystem::canonical(Root()).string() + "/";
    return !failed && real.starts_with(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<OdbcValue> row = ReadRow(data, size);
    const std::span<const OdbcValue> values(row);
    const auto part = [&](size_t first, size_t count) {
        return first >= values.size()
                   ? std::span<const OdbcValue>()
                   : values.subspan(first, std::min(count, values.size() - first));
    };

    DB_ItemTbl item;
    DB_LocationTbl location;
    DB_ImageTbl image;
    DB_BookTbl book;
    Check(item.TakeFrom(part(0, 6)) && location.TakeFrom(part(6, 4)) &&
          image.TakeFrom(part(10, 24)) && book.TakeFrom(part(10, 7)));
    Check(std::isfinite(image.width) && std::isfinite(image.height) && std::isfinite(book.width) &&
          std::isfinite(book.height));
    const ImageLink& link = image.link;
    const RealRect& crop = link.Target().Rect();
    Check(std::isfinite(crop.min.x) && std::isfinite(crop.min.y) && std::isfinite(crop.max.x) &&
          std::isfinite(crop.max.y) && std::isfinite(link.xScale) && std::isfinite(link.yScale) &&
          std::isfinite(link.rotation) && std::isfinite(link.referencePoint.x) &&
          std::isfinite(link.referencePoint.y));
    // Crop data out of range is left at its defaults: a crop lies in the picture's area from its
    // corner, scales are positive, and only a row with crop data can have had some refused.
    Check(crop.min.x >= 0 && crop.min.y >= 0 && crop.max.x >= crop.min.x &&
          crop.max.y >= crop.min.y && link.xScale > 0 && link.yScale > 0);
    Check(image.hasCropData != 0 || !image.cropDataRefused);
    Check(TakenAsInt(row, 0, item.itemId) && TakenAsInt(row, 1, item.itemType) &&
          TakenAsInt(row, 6, location.LocationId()) && TakenAsInt(row, 10, image.itemId) &&
          TakenAsInt(row, 12, image.widthInPix));
    Check(item.PutValues() && location.PutValues() && image.PutValues() && book.PutValues());

    if (values.size() > 9) {
        // With no search roots a stored path is kept exactly, macro or not.
        SetSearchRoots(UT_StringList());
        const std::string stored = values[9].AsText();
        Check(MakeImagePathMacro(ExpandImagePathMacro(stored)) == stored);
        // A file is opened only below the root.
        UT_StringList roots;
        (void)roots.Append(Root());
        SetSearchRoots(roots);
        FileName opened;
        (void)ResolveUnderSearchRoots(ExpandImagePathMacro(stored), opened);
        const std::string& full = opened.FullPath();
        Check(full.empty() || (full.starts_with(Root() + "/") && ReallyBelowRoot(full)));
    }
    return 0;
}
