// Rows of the content database as the table record sets take them: an image row joined with its
// item and location (34 values), each value null, an integer, a double or text, as a driver may
// give any column. Checks that taking a row never fails, that every length, scale and angle it
// gives is finite, that the values go back into fields, and that a stored path reads back and
// writes back as the same text.
//
// Input: values one after another, each a kind byte (0 null, 1 integer, 2 double, 3 text) and
// then 8 little-endian bytes for a number or a length byte and the bytes for a text.

#include "RendaraUtility/ImagePathMacro.h"
#include "db/ContentTables.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kRowValues = 34;

std::vector<OdbcValue> ReadRow(const uint8_t* data, size_t size) {
    std::vector<OdbcValue> row;
    size_t at = 0;
    while (at < size && row.size() < kRowValues) {
        const uint8_t kind = data[at++] % 4;
        if (kind == 0) {
            row.emplace_back();
        } else if (kind == 3) {
            const size_t length = at < size ? data[at++] : 0;
            const size_t taken = std::min(length, size - at);
            row.emplace_back(std::string(reinterpret_cast<const char*>(data + at), taken));
            at += taken;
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
    Check(item.PutValues() && location.PutValues() && image.PutValues() && book.PutValues());

    // With no search roots a stored path is kept exactly, macro or not.
    if (values.size() > 9) {
        const std::string stored = values[9].AsText();
        Check(MakeImagePathMacro(ExpandImagePathMacro(stored)) == stored);
    }
    return 0;
}
