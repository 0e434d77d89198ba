#pragma once

// Makes small metafiles record by record, for the tests and the fuzz target's seeds.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace wmf {

// Colour words as metafiles store them: red in the low byte.
namespace colour {
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kGreen = 0x00FF00;
inline constexpr uint32_t kBlue = 0xFF0000;
inline constexpr uint32_t kYellow = 0x00FFFF;
inline constexpr uint32_t kMagenta = 0xFF00FF;
inline constexpr uint32_t kCyan = 0xFFFF00;
} // namespace colour

enum Function : uint16_t {
    SaveDc = 0x001E,
    SetPolyFillMode = 0x0106,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    Polygon = 0x0324,
    Polyline = 0x0325,
    PolyPolygon = 0x0538,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    ExtTextOut = 0x0A32,
    DibBitBlt = 0x0940,
    StretchDib = 0x0F43,
};

// Records in the order given; Standard and Placeable add the headers and the end record.
class MetafileBuilder {
public:
    // A record whose parameters are the 16-bit words given, in stored order.
    MetafileBuilder& Words(uint16_t function, std::initializer_list<int32_t> words);
    // A record with parameter bytes as given (padded to a word).
    MetafileBuilder& Bytes(uint16_t function, std::vector<uint8_t> params);
    // A record whose size field says `sizeWords`, whatever follows.
    MetafileBuilder& Sized(uint16_t function, uint32_t sizeWords, std::vector<uint8_t> params);

    MetafileBuilder& Rectangle(int left, int top, int right, int bottom);
    MetafileBuilder& Pen(int style, int width, uint32_t colourRef);
    MetafileBuilder& Brush(int style, uint32_t colourRef, int hatch = 0);
    MetafileBuilder& Select(int slot);
    MetafileBuilder& Points(uint16_t function, std::initializer_list<std::pair<int, int>> points);
    // A 24-bit bitmap of width x height of one colour, stretched into the destination with the
    // raster operation.
    MetafileBuilder& StretchBitmap(int x, int y, int width, int height, int bitmapWidth,
                                   int bitmapHeight, uint32_t colourRef,
                                   uint32_t rasterOperation = 0x00CC0020);
    // The brush's raster operation on the block.
    MetafileBuilder& PatBlt(int x, int y, int width, int height, uint32_t rasterOperation);
    // A pattern brush of a 24-bit bitmap, `colourRefs` row by row from the top.
    MetafileBuilder& PatternBrush(int width, int height, const std::vector<uint32_t>& colourRefs);
    // An extended text record, and the short one (count, text, y, x).
    MetafileBuilder& Text(int x, int y, const std::string& text);
    // An extended text record with options, its rectangle (left, top, right, bottom) and its
    // spacings (none when empty).
    MetafileBuilder& Text(int x, int y, const std::string& text, int options,
                          std::initializer_list<int> rect, const std::vector<int>& spacings);
    MetafileBuilder& TextOut(int x, int y, const std::string& text);
    MetafileBuilder& Font(int height, const std::string& face, int weight = 400,
                          bool italic = false);

    // The standard header (declaring `objects` object slots), the records and the end record.
    std::vector<uint8_t> Standard(uint16_t objects = 8, bool withEnd = true) const;
    // The 22-byte placeable header before the standard metafile.
    std::vector<uint8_t> Placeable(int left, int top, int right, int bottom,
                                   uint16_t unitsPerInch = 1440, uint16_t objects = 8) const;

private:
    std::vector<uint8_t> records_;
    uint32_t largestRecord_ = 3; // words, for the header
};

// A packed 24-bit bitmap (info header, rows bottom first) of `colourRefs` row by row from the
// top.
std::vector<uint8_t> PackedBitmap(int width, int height, const std::vector<uint32_t>& colourRefs);

// Small placeable metafiles that each use a few kinds of record, named for the fuzz corpus.
std::vector<std::pair<std::string, std::vector<uint8_t>>> MetafileSeeds();

} // namespace wmf
