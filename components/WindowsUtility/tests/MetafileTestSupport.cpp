/*
 * Builds Windows metafiles as byte vectors for the tests. Each drawing method lays out its
 * parameters in the order the record format wants, and they all end in Sized, which appends the
 * record to one growing buffer and keeps the largest size seen. Standard then puts the file header
 * in front and the end record behind, and Placeable adds the outer header with the picture's box.
 * Both leave the builder unchanged, so records can be wrapped more than once. Values are not
 * checked, which lets tests write damaged files on purpose. MetafileSeeds uses the builder for a
 * set of valid samples.
 */
#include "MetafileTestSupport.h"

#include <algorithm>

namespace wmf {

namespace {

// Writes the low byte first and drops everything above 16 bits. A negative number that was cast to
// unsigned keeps its two's complement form: -1 becomes FF FF.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first, so 0x9AC6CDD7 is written as D7 CD C6 9A.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

// Writes the size exactly as given, even if it does not fit the parameters, so a test can make a
// record of size 0 or 900. That stated size also counts towards the largest record in the header.
// For a valid record it must be in 16-bit words and include the three words of size and function.
MetafileBuilder& MetafileBuilder::Sized(uint16_t function, uint32_t sizeWords,
                                        std::vector<uint8_t> params) {
    Put32(records_, sizeWords);
    Put16(records_, function);
    largestRecord_ = std::max(largestRecord_, sizeWords);
    records_.insert(records_.end(), params.begin(), params.end());
    return *this;
}

// Records are measured in words, so an odd parameter block gets a zero byte: 5 bytes become 6, and
// the record is 3 + 3 = 6 words.
MetafileBuilder& MetafileBuilder::Bytes(uint16_t function, std::vector<uint8_t> params) {
    if (params.size() % 2 != 0) {
        params.push_back(0);
    }
    // Worked out in its own statement, before the move. As an argument in the same call it might
    // be evaluated after `params` had been emptied.
    const auto sizeWords = static_cast<uint32_t>(3 + params.size() / 2);
    return Sized(function, sizeWords, std::move(params));
}

MetafileBuilder& MetafileBuilder::Words(uint16_t function, std::initializer_list<int32_t> words) {
    std::vector<uint8_t> params;
    for (int32_t word : words) {
        Put16(params, static_cast<uint32_t>(word));
    }
    return Bytes(function, std::move(params));
}

// The record stores the corners backwards: (10, 10, 400, 300) is written as 300, 400, 10, 10.
MetafileBuilder& MetafileBuilder::Rectangle(int left, int top, int right, int bottom) {
    return Words(wmf::Rectangle, {bottom, right, top, left});
}

// The width is stored as a point whose y is zero, hence the extra 0. The colour follows as two
// words, low half first.
MetafileBuilder& MetafileBuilder::Pen(int style, int width, uint32_t colourRef) {
    return Words(CreatePenIndirect, {style, width, 0, static_cast<int32_t>(colourRef & 0xFFFF),
                                     static_cast<int32_t>(colourRef >> 16)});
}

MetafileBuilder& MetafileBuilder::Brush(int style, uint32_t colourRef, int hatch) {
    return Words(CreateBrushIndirect, {style, static_cast<int32_t>(colourRef & 0xFFFF),
                                       static_cast<int32_t>(colourRef >> 16), hatch});
}

// The builder does not number objects, so the caller must count them in order of creation,
// starting at 0.
MetafileBuilder& MetafileBuilder::Select(int slot) {
    return Words(SelectObject, {slot});
}

// Starts with the number of points and, unlike the rectangle and position records, puts x before
// y. Three points take 2 + 12 = 14 bytes, a record of 10 words.
MetafileBuilder& MetafileBuilder::Points(uint16_t function,
                                         std::initializer_list<std::pair<int, int>> points) {
    std::vector<uint8_t> params;
    Put16(params, static_cast<uint32_t>(points.size()));
    for (const auto& [x, y] : points) {
        Put16(params, static_cast<uint32_t>(x));
        Put16(params, static_cast<uint32_t>(y));
    }
    return Bytes(function, std::move(params));
}

// Makes a 24-bit bitmap: a 40-byte header followed directly by the pixels. `colourRefs` is read
// row by row from the top and must hold at least width * height entries, as this is not checked.
std::vector<uint8_t> PackedBitmap(int width, int height, const std::vector<uint32_t>& colourRefs) {
    std::vector<uint8_t> out;
    // Rounds each row up to a multiple of four bytes: a width of 2 gives 6, rounded to 8, and a
    // width of 4 gives 12, which stays.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, stride * static_cast<uint32_t>(height));
    // Four zero fields bring the header to its stated 40 bytes.
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);
    }
    // A positive height means that the bottom row is stored first.
    for (int row = height - 1; row >= 0; --row) {
        for (int column = 0; column < width; ++column) {
            const uint32_t colourRef = colourRefs[static_cast<size_t>(row * width + column)];
            // Colour references keep red in the low byte, but the pixels want blue first: 0x123456
            // is written as 12 34 56.
            out.push_back(static_cast<uint8_t>(colourRef >> 16));
            out.push_back(static_cast<uint8_t>(colourRef >> 8));
            out.push_back(static_cast<uint8_t>(colourRef));
        }
        out.resize(out.size() + (stride - static_cast<uint32_t>(width) * 3));
    }
    return out;
}

MetafileBuilder& MetafileBuilder::StretchBitmap(int x, int y, int width, int height,
                                                int bitmapWidth, int bitmapHeight,
                                                uint32_t colourRef, uint32_t rasterOperation) {
    std::vector<uint8_t> params;
    Put32(params, rasterOperation);
    // Source size and origin come before the target's, and height before width and y before x
    // throughout. The leading 0 says that the bitmap's colours are direct values.
    for (int word : {0, bitmapHeight, bitmapWidth, 0, 0, height, width, y, x}) {
        Put16(params, static_cast<uint32_t>(word));
    }
    // All pixels get the same colour, so where the picture is sampled does not change the result.
    const std::vector<uint8_t> bitmap = PackedBitmap(
        bitmapWidth, bitmapHeight,
        std::vector<uint32_t>(static_cast<size_t>(bitmapWidth * bitmapHeight), colourRef));
    params.insert(params.end(), bitmap.begin(), bitmap.end());
    return Bytes(wmf::StretchDib, std::move(params));
}

// The raster operation is split low half first: 0x00F00021 becomes 0x0021, 0x00F0.
MetafileBuilder& MetafileBuilder::PatBlt(int x, int y, int width, int height,
                                         uint32_t rasterOperation) {
    return Words(wmf::PatBlt, {static_cast<int32_t>(rasterOperation & 0xFFFF),
                               static_cast<int32_t>(rasterOperation >> 16), height, width, y, x});
}

MetafileBuilder& MetafileBuilder::PatternBrush(int width, int height,
                                               const std::vector<uint32_t>& colourRefs) {
    std::vector<uint8_t> params;
    Put16(params, 5); // a packed bitmap
    Put16(params, 0); // with its own colours
    const std::vector<uint8_t> bitmap = PackedBitmap(width, height, colourRefs);
    params.insert(params.end(), bitmap.begin(), bitmap.end());
    return Bytes(DibCreatePatternBrush, std::move(params));
}

// The order is y, x, length, options, the optional rectangle, the characters and then the optional
// spacings. `rect` has to be empty or hold four values, left, top, right, bottom, to match what
// `options` announces.
MetafileBuilder& MetafileBuilder::Text(int x, int y, const std::string& text, int options,
                                       std::initializer_list<int> rect,
                                       const std::vector<int>& spacings) {
    std::vector<uint8_t> params;
    for (int word : {y, x, static_cast<int>(text.size()), options}) {
        Put16(params, static_cast<uint32_t>(word));
    }
    for (int word : rect) {
        Put16(params, static_cast<uint32_t>(word));
    }
    params.insert(params.end(), text.begin(), text.end());
    // The spacings must start on a word boundary, so odd text is padded here. The padding in Bytes
    // would come only after them. The stated length does not count the extra byte.
    params.resize(params.size() + text.size() % 2);
    for (int spacing : spacings) {
        Put16(params, static_cast<uint32_t>(spacing));
    }
    return Bytes(ExtTextOut, std::move(params));
}

// The plain form, without rectangle or spacings. The text comes last, so Bytes can pad it if its
// length is odd.
MetafileBuilder& MetafileBuilder::Text(int x, int y, const std::string& text) {
    std::vector<uint8_t> params;
    Put16(params, static_cast<uint32_t>(y));
    Put16(params, static_cast<uint32_t>(x));
    Put16(params, static_cast<uint32_t>(text.size()));
    Put16(params, 0);
    params.insert(params.end(), text.begin(), text.end());
    return Bytes(ExtTextOut, std::move(params));
}

// This older record puts the position after the characters, so the padding has to go between them.
// "Mid" takes 2 + 3 + 1 + 4 = 10 bytes, a record of 8 words.
MetafileBuilder& MetafileBuilder::TextOut(int x, int y, const std::string& text) {
    std::vector<uint8_t> params;
    Put16(params, static_cast<uint32_t>(text.size()));
    params.insert(params.end(), text.begin(), text.end());
    params.resize(params.size() + text.size() % 2);
    Put16(params, static_cast<uint32_t>(y));
    Put16(params, static_cast<uint32_t>(x));
    return Bytes(wmf::TextOut, std::move(params));
}

MetafileBuilder& MetafileBuilder::Font(int height, const std::string& face, int weight,
                                       bool italic) {
    std::vector<uint8_t> params;
    for (int word : {height, 0, 0, 0, weight}) {
        Put16(params, static_cast<uint32_t>(word));
    }
    params.push_back(italic ? 1 : 0);
    // Zeroes the seven one-byte fields between the italic flag and the face name. With five words
    // in front, the name starts at byte 10 + 1 + 7 = 18, and moving it would make a reader take
    // its letters for settings.
    params.resize(params.size() + 7);
    params.insert(params.end(), face.begin(), face.end());
    params.push_back(0);
    return Bytes(CreateFontIndirect, std::move(params));
}

std::vector<uint8_t> MetafileBuilder::Standard(uint16_t objects, bool withEnd) const {
    std::vector<uint8_t> out;
    // Counts the whole file in words: 9 for this header, the records, and 3 for the end record if
    // there is one. A single rectangle gives 9 + 7 + 3 = 19.
    const uint32_t words = static_cast<uint32_t>(9 + records_.size() / 2 + (withEnd ? 3 : 0));
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, words);
    Put16(out, objects);
    Put32(out, largestRecord_);
    Put16(out, 0);
    out.insert(out.end(), records_.begin(), records_.end());
    if (withEnd) {
        // The end record is nothing but its own size, three words, and function 0.
        Put32(out, 3);
        Put16(out, 0);
    }
    return out;
}

// Writes 4 + 2 + 8 + 2 + 4 + 2 = 22 bytes before the standard header, and the damage tests rely on
// that offset. The box is left, top, right, bottom, not reversed as in a rectangle record. The
// last word is the format's checksum, written as zero, and the tests load such files without a
// problem.
std::vector<uint8_t> MetafileBuilder::Placeable(int left, int top, int right, int bottom,
                                                uint16_t unitsPerInch, uint16_t objects) const {
    std::vector<uint8_t> out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    for (int value : {left, top, right, bottom}) {
        Put16(out, static_cast<uint32_t>(value));
    }
    Put16(out, unitsPerInch);
    Put32(out, 0);
    Put16(out, 0);
    const std::vector<uint8_t> standard = Standard(objects);
    out.insert(out.end(), standard.begin(), standard.end());
    return out;
}

// Each name becomes a file name when the seeds are written out, so names must be unique and valid
// as such.
std::vector<std::pair<std::string, std::vector<uint8_t>>> MetafileSeeds() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    // Deletes the pen in slot 0 while it is still selected, after the last shape has been drawn
    // with it.
    seeds.emplace_back("shapes", MetafileBuilder()
                                     .Words(SetWindowOrg, {0, 0})
                                     .Words(SetWindowExt, {720, 1440})
                                     .Pen(0, 20, 0x0000FF)
                                     .Brush(0, 0x00FF00)
                                     .Select(0)
                                     .Select(1)
                                     .Rectangle(10, 10, 400, 300)
                                     .Words(Ellipse, {700, 1400, 400, 800})
                                     .Words(RoundRect, {60, 60, 700, 700, 400, 10})
                                     .Words(DeleteObject, {0})
                                     .Placeable(0, 0, 1440, 720));
    // The start and end points give only directions from the centre and need not lie on the curve.
    // The pie's two points are opposite corners of the box, so it covers half of the disc.
    seeds.emplace_back("arcs", MetafileBuilder()
                                   .Brush(2, 0xFF0000, 4)
                                   .Select(0)
                                   .Words(Arc, {0, 0, 100, 200, 300, 300, 0, 0})
                                   .Words(Pie, {300, 0, 0, 300, 300, 300, 0, 0})
                                   .Words(Chord, {300, 150, 0, 150, 300, 300, 0, 0})
                                   .Placeable(0, 0, 300, 300, 300));
    // The polypolygon is a square of four points with a triangle inside it. Both run the same way
    // round, so the winding rule chosen first fills the triangle too, where the alternate rule
    // would leave a hole.
    seeds.emplace_back("polygons", MetafileBuilder()
                                       .Words(SetPolyFillMode, {2})
                                       .Points(Polygon, {{0, 0}, {100, 0}, {50, 80}})
                                       .Points(Polyline, {{0, 90}, {100, 90}, {100, 100}})
                                       .Words(PolyPolygon, {2, 4, 3, 0, 0, 100, 0, 100, 100, 0, 100,
                                                            20, 20, 80, 20, 50, 70})
                                       .Words(MoveTo, {5, 5})
                                       .Words(LineTo, {95, 95})
                                       .Placeable(0, 0, 100, 100, 100));
    // The rectangle is drawn while the clip covers only the top left quarter. The text and bitmap
    // come after the restore and are not cut by it.
    seeds.emplace_back("state", MetafileBuilder()
                                    .Words(SaveDc, {})
                                    .Words(IntersectClipRect, {50, 50, 0, 0})
                                    .Rectangle(0, 0, 100, 100)
                                    .Words(RestoreDc, {-1})
                                    .Font(-24, "Serif")
                                    .Select(0)
                                    .Text(10, 40, "Seed")
                                    .StretchBitmap(0, 0, 50, 50, 2, 2, 0x123456)
                                    .Placeable(0, 0, 100, 100, 100));
    seeds.emplace_back("text", MetafileBuilder()
                                   .Font(-20, "Arial", 700, true)
                                   .Select(0)
                                   .Words(SetTextColor, {0x00FF, 0})
                                   .TextOut(5, 5, "Caf\xE9 \x80")
                                   .Words(SetTextAlign, {24})
                                   .Words(ExtTextOut, {60, 5, 2, 4, 0, 0, 50, 70, 0x4141})
                                   .Placeable(0, 0, 100, 100, 100));
    // Position records hold y first, so the current point is (90, 40). The last text has one
    // spacing for each of its two characters.
    seeds.emplace_back("text-placed", MetafileBuilder()
                                          .Font(-20, "Arial")
                                          .Select(0)
                                          .Words(SetBkColor, {0x00FF, 0})
                                          .Words(SetTextAlign, {6})
                                          .TextOut(50, 5, "Mid")
                                          .Words(MoveTo, {40, 90})
                                          .Words(SetTextAlign, {3 | 24})
                                          .Text(0, 0, "ab", 6, {10, 30, 90, 60}, {12, 12})
                                          .Placeable(0, 0, 100, 100, 100));
    std::vector<uint32_t> pattern(16, 0x0000FF);
    // Index 5 is the second pixel of the second row, a single blue one in a red tile.
    pattern[5] = 0xFF0000;
    // The old-style pattern has 16 words of header and unused space before its two rows. Each row
    // is one word with the low byte first, so the eight pixels come from F0 and then 0F. It takes
    // slot 1, because the bitmaps drawn in between create no objects.
    seeds.emplace_back("raster", MetafileBuilder()
                                     .PatternBrush(4, 4, pattern)
                                     .Select(0)
                                     .PatBlt(0, 0, 100, 50, 0x00F00021)
                                     .PatBlt(0, 50, 100, 50, 0x005A0049)
                                     .StretchBitmap(10, 10, 30, 30, 2, 2, 0x00FFFF, 0x008800C6)
                                     .StretchBitmap(50, 10, 30, 30, 2, 2, 0x00FFFF, 0x00BB0226)
                                     .Words(CreatePatternBrush, {0, 8, 2, 2, 0x0101, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 0x00F0, 0x000F})
                                     .Select(1)
                                     .Rectangle(10, 60, 90, 90)
                                     .Placeable(0, 0, 100, 100, 100));
    return seeds;
}

} // namespace wmf
