/*
 * Converts a text frame's font description to and from its fixed record and compares two
 * descriptions. Write and Read walk the same two tables of member pointers, so one list sets the
 * order of the block's numeric fields on both sides, and moving an entry changes the stored
 * format. Read gathers the record in locals and touches the members only after the stream has
 * proved good.
 */
#include "Book/Items/FontDescription.h"

#include "Book/BookStreamStatus.h"
#include "GraphicSupport/GeometryTolerance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The second value is stored in tenths.
constexpr double kSecondValueScale = 10.0;

// The block's numeric fields in their stored order.
constexpr int32_t LogFontBlock::*kNumberFields[] = {
    &LogFontBlock::height, &LogFontBlock::width, &LogFontBlock::escapement,
    &LogFontBlock::orientation, &LogFontBlock::weight};
constexpr uint8_t LogFontBlock::*kByteFields[] = {
    &LogFontBlock::italic,  &LogFontBlock::underline,     &LogFontBlock::strikeOut,
    &LogFontBlock::charSet, &LogFontBlock::outPrecision,  &LogFontBlock::clipPrecision,
    &LogFontBlock::quality, &LogFontBlock::pitchAndFamily};

} // namespace

std::string_view LogFontBlock::FaceName() const {
    // A name that fills all 32 bytes holds no zero, so the search ends at the array's end and the
    // length is 32.
    const auto end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string_view(faceName.data(), static_cast<size_t>(end - faceName.begin()));
}

void LogFontBlock::SetFaceName(std::string_view name) {
    // Clearing first removes the tail of a longer earlier name: "Arial" set over "Times New Roman"
    // leaves five letters and 27 zeros.
    faceName.fill('\0');
    std::memcpy(faceName.data(), name.data(), std::min(name.size(), kFaceNameBytes));
}

FontDescription::FontDescription() {
    logFont.SetFaceName(kDefaultFaceName);
}

bool FontDescription::Equals(const FontDescription& other) const {
    return intValue == other.intValue && std::fabs(size - other.size) <= kGeometryTolerance &&
           std::fabs(secondValue - other.secondValue) <= kGeometryTolerance &&
           colour == other.colour;
}

UT_TypedError FontDescription::Write(coll::BinaryOutStream& out) const {
    // Members are in micrometres, the record in points: the default 3528.06 is stored as 10, and
    // the default second value 10000 as 1000.
    out.Put(size / kPointLength);
    out.Put(secondValue / kSecondValueScale);
    out.Put(intValue);
    for (const auto field : kNumberFields) {
        out.Put(logFont.*field);
    }
    for (const auto field : kByteFields) {
        out.Put(logFont.*field);
    }
    out.WriteBytes(logFont.faceName.data(), logFont.faceName.size());
    WriteColour(out, colour);
    return BookStreamStatus(out);
}

UT_TypedError FontDescription::Read(coll::BinaryInStream& in) {
    double points = 0.0;
    double tenths = 0.0;
    int32_t number = 0;
    LogFontBlock block;
    UT_Colour readColour;
    in.Get(points).Get(tenths).Get(number);
    for (const auto field : kNumberFields) {
        in.Get(block.*field);
    }
    for (const auto field : kByteFields) {
        in.Get(block.*field);
    }
    in.ReadBytes(block.faceName.data(), block.faceName.size());
    ReadColour(in, readColour);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    logFont = block;
    // A value that is no finite number would make the description unequal even to itself.
    const auto finiteOr = [](double value, double fallback) {
        return std::isfinite(value) ? value : fallback;
    };
    // The test follows the multiplication, so a finite stored number whose product overflows to
    // infinity also gives the default.
    size = finiteOr(points * kPointLength, kDefaultSize);
    secondValue = finiteOr(tenths * kSecondValueScale, kDefaultSecondValue);
    intValue = number;
    colour = readColour;
    return UT_TypedError::Ok();
}
