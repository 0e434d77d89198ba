/*
 * Converts between micrometres and the unit selected by kind, using one table of factors, suffixes
 * and decimals. Parsing goes from text to a float and then multiplies by the factor; formatting
 * multiplies by the reverse factor and appends the suffix. Device rectangles use the reverse
 * factor too, then truncate, add and order the edges.
 */
#include "Unit/MeasureUnit.h"

#include "Unit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

struct UnitEntry {
    double factor;  // micrometres per unit
    double reverse; // units per micrometre, written out as the stored data were made with
    const char* suffix;
    int formatDecimals;
    int defaultDecimals;
};

// The row order must match MeasureUnit::Kind, because EntryFor uses the kind as the index.
constexpr UnitEntry kUnits[] = {
    {0.0, 0.0, "", 0, 0},
    {1000.0, 0.001, " mm", 1, 0},
    {25400.0, 3.937007874015748e-05, "\"", 2, 4},
    {10.0, 0.1, " HiMetric", 1, 3},
    {100.0, 0.01, " LoMetric", 1, 0},
    {352.806, 0.0028344189157780766, " point", 1, 0},
};

const UnitEntry& EntryFor(uint32_t kind) {
    // A kind past the table, such as 6, gets the None row and so converts to 0 instead of reading
    // beyond the array.
    return kind < std::size(kUnits) ? kUnits[kind] : kUnits[MeasureUnit::None];
}

int32_t SaturatingSum(int32_t a, int32_t b) {
    // The 64-bit sum of two 32-bit values cannot overflow, so clamping it is exact.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

MeasureUnit::~MeasureUnit() = default;

int MeasureUnit::DefaultDecimals(uint32_t unitKind) {
    return EntryFor(unitKind).defaultDecimals;
}

double MeasureUnit::Parse(std::string_view text) const {
    return FromValue(unit_text::ParseLeadingFloat(text));
}

double MeasureUnit::FromValue(float value) const {
    return static_cast<double>(value) * EntryFor(kind).factor;
}

double MeasureUnit::ToValue(double length) const {
    return length * EntryFor(kind).reverse;
}

std::string MeasureUnit::Format(double length) const {
    // Without this check None and unknown kinds would come out as "0" rather than empty text.
    if (kind < Millimetre || kind > Point) {
        return std::string();
    }
    const UnitEntry& entry = EntryFor(kind);
    return unit_text::FormatFixed(length * entry.reverse, entry.formatDecimals) + entry.suffix;
}

UT_IntRect MeasureUnit::ToDeviceRect(double x, double y, double width, double height) const {
    // Truncation comes before the sums: in millimetres, x = 10900 and width = 900 give 10 + 0 =
    // 10, while truncating 11.8 would give 11.
    const int32_t left = UT_TruncateToInt32(ToValue(x));
    const int32_t bottom = UT_TruncateToInt32(ToValue(y));
    const int32_t w = UT_TruncateToInt32(ToValue(width));
    const int32_t h = UT_TruncateToInt32(ToValue(height));
    UT_IntRect rect{left, SaturatingSum(bottom, h), SaturatingSum(left, w), bottom};
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
    }
    if (rect.top < rect.bottom) {
        std::swap(rect.top, rect.bottom);
    }
    return rect;
}

std::string Millimetres::Format(double length) {
    return MeasureUnit(MeasureUnit::Millimetre).Format(length);
}
