/*
 * Holds, compares and stores the description of a font: a block with a face name of fixed length,
 * a size, a second value, a number and a colour. Write and Read go through the same fields in the
 * same order and undo each other's scaling, so a change to one needs the matching change in the
 * other. Read fills local variables first and sets the members only once the stream has proved
 * good, so a failed read leaves the description as it was.
 */
#include "Book/FontDescription.h"

#include "Book/BookStreamStatus.h"
#include "GraphicSupport/GeometryTolerance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The second value is stored in tenths.
constexpr double kSecondValueScale = 10.0;

} // namespace

std::string_view LogFontBlock::FaceName() const {
    // A name that fills the whole array has no zero byte; the search then stops at the end of the
    // array. The view points into this block and is valid only while the block lives unchanged.
    const auto end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string_view(faceName.data(), static_cast<size_t>(end - faceName.begin()));
}

void LogFontBlock::SetFaceName(std::string_view name) {
    // Clearing first leaves zeros after a shorter name. It also means that name must not be a view
    // of this same block.
    faceName.fill('\0');
    std::memcpy(faceName.data(), name.data(), std::min(name.size(), kFaceNameBytes));
}

FontDescription::FontDescription() {
    logFont.SetFaceName(kDefaultFaceName);
}

bool FontDescription::Equals(const FontDescription& other) const {
    // The font block takes no part: descriptions that differ only in face name or weight are equal
    // here.
    return intValue == other.intValue && std::fabs(size - other.size) <= kGeometryTolerance &&
           std::fabs(secondValue - other.secondValue) <= kGeometryTolerance &&
           colour == other.colour;
}

UT_TypedError FontDescription::Write(coll::BinaryOutStream& out) const {
    out.Put(size / kPointLength);
    // A second value of 25 is written as 2.5, and Read multiplies it by ten again.
    out.Put(secondValue / kSecondValueScale);
    out.Put(intValue);
    const int32_t numbers[] = {logFont.height, logFont.width, logFont.escapement,
                               logFont.orientation, logFont.weight};
    out.Put(numbers, std::size(numbers));
    const uint8_t flags[] = {logFont.italic,  logFont.underline,     logFont.strikeOut,
                             logFont.charSet, logFont.outPrecision,  logFont.clipPrecision,
                             logFont.quality, logFont.pitchAndFamily};
    out.Put(flags, std::size(flags));
    out.WriteBytes(logFont.faceName.data(), logFont.faceName.size());
    WriteColour(out, colour);
    return BookStreamStatus(out);
}

UT_TypedError FontDescription::Read(coll::BinaryInStream& in) {
    double points = 0.0;
    double tenths = 0.0;
    int32_t number = 0;
    int32_t numbers[5] = {};
    uint8_t flags[8] = {};
    LogFontBlock block;
    UT_Colour readColour;
    in.Get(points).Get(tenths).Get(number);
    in.Get(numbers, std::size(numbers));
    in.Get(flags, std::size(flags));
    in.ReadBytes(block.faceName.data(), block.faceName.size());
    ReadColour(in, readColour);
    // One check after all the reads is enough, since nothing read so far has reached a member.
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    // The indexes follow the order of the arrays in Write.
    block.height = numbers[0];
    block.width = numbers[1];
    block.escapement = numbers[2];
    block.orientation = numbers[3];
    block.weight = numbers[4];
    block.italic = flags[0];
    block.underline = flags[1];
    block.strikeOut = flags[2];
    block.charSet = flags[3];
    block.outPrecision = flags[4];
    block.clipPrecision = flags[5];
    block.quality = flags[6];
    block.pitchAndFamily = flags[7];
    logFont = block;
    size = points * kPointLength;
    secondValue = tenths * kSecondValueScale;
    intValue = number;
    colour = readColour;
    return UT_TypedError::Ok();
}
