/*
 * Turns the bytes of a standard Windows metafile into drawing commands plus the tables those
 * commands index, and gives up at the first record that fails a check. Decoding reads the header,
 * then walks the records in order; each is dispatched on its function number to a reader that
 * checks the parameter length before touching a value and then appends to the program. Object
 * slots, save depth and the pixels spent on patterns carry over from record to record, so the
 * order of records matters and one decoder serves one metafile. The entry point at the end decodes
 * into a local program and hands it over only when the whole walk succeeded.
 */
#include "WindowsUtility/WU_MetafileRecords.h"

#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_MetafileRaster.h"

#include <algorithm>
#include <utility>

namespace {

// Nine 16-bit words; the header repeats that 9 in its second word, which Decode checks.
constexpr size_t kStandardHeaderBytes = 18;
// A 32-bit size counted in words, then the 16-bit function number. The size covers these six bytes
// too.
constexpr size_t kRecordHeaderBytes = 6;
constexpr uint16_t kPaletteColours = 1;       // a bitmap whose table indexes the palette
constexpr uint16_t kPatternStyle = 3;         // a pattern brush whose bitmap gives its own colours
constexpr int32_t kTextSpacingPairs = 0x2000; // spacings stored as pairs of x and y

// The enumerators have the raw 16-bit type, so a function word from the file can be compared and
// switched on without a cast. For the block copies the high byte is also the number of parameter
// words when no bitmap follows, which Bitmap relies on.
enum Function : uint16_t {
    EndOfFile = 0x0000,
    SaveDc = 0x001E,
    SetPolyFillMode = 0x0106,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    TextOut = 0x0521,
    Polygon = 0x0324,
    Polyline = 0x0325,
    PolyPolygon = 0x0538,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreateRegion = 0x06FF,
    DibCreatePatternBrush = 0x0142,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    ExtTextOut = 0x0A32,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

// The parameters of one record, read with their bounds checked.
class Params {
public:
    // Holds a view and copies nothing, so the metafile bytes must outlive the object.
    explicit Params(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Size() const { return bytes_.size(); }
    // Subtracts instead of adding offset and count, so a huge count cannot wrap round and pass.
    // With 10 bytes, offset 8 and count 4 the test is 4 <= 2, which fails.
    bool Has(size_t offset, size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // Indexes by word, not byte, and does no check itself: callers must have asked Has for the
    // bytes first. The low byte comes first, so FE FF reads as -2.
    int16_t Short(size_t word) const {
        const size_t at = word * 2;
        return static_cast<int16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    uint16_t Word(size_t word) const { return static_cast<uint16_t>(Short(word)); }
    // Low word first. Both halves go through Word because a negative Short would spread its sign
    // bits over the upper half.
    uint32_t Long(size_t word) const {
        return static_cast<uint32_t>(Word(word)) | (static_cast<uint32_t>(Word(word + 1)) << 16);
    }
    // Takes a byte offset, unlike the word indexes above, and it must not lie beyond Size().
    std::span<const uint8_t> From(size_t offset) const { return bytes_.subspan(offset); }

private:
    std::span<const uint8_t> bytes_;
};

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
// dropped and the result is opaque.
UT_Colour ColourRef(uint32_t value) {
    return UT_Colour(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                     static_cast<uint8_t>(value >> 16), 255);
}

// Looks at the low four bits only, so 0x0102 is still Dot. Values without a case of their own fall
// back to Solid, so an odd style does not refuse the file.
WU_PenStyle PenStyle(uint16_t style) {
    switch (style & 0x0F) {
    case 1:
        return WU_PenStyle::Dash;
    case 2:
        return WU_PenStyle::Dot;
    case 3:
        return WU_PenStyle::DashDot;
    case 4:
        return WU_PenStyle::DashDotDot;
    case 5:
        return WU_PenStyle::Null;
    default:
        return WU_PenStyle::Solid;
    }
}

// Pattern brushes whose colours cannot be known (a palette's) or that are too large are drawn as
// solid mid-grey.
constexpr UT_Colour kPatternGrey{128, 128, 128, 255};

WU_MetafileObject BrushObject(const WU_Brush& brush) {
    WU_MetafileObject object;
    object.kind = WU_MetafileObject::Kind::Brush;
    object.brush = brush;
    return object;
}

// Appends to a program owned by the caller and keeps what must be remembered between records.
// Decode resets the slot table but neither the depth nor the pixel count, so a decoder is meant
// for one run.
class Decoder {
public:
    explicit Decoder(WU_MetafileProgram& program) : program_(program) {}

    WU_MetafileProblem Decode(std::span<const uint8_t> bytes);

private:
    WU_MetafileProblem Record(uint16_t function, const Params& p);
    WU_MetafileProblem Create(WU_MetafileObject object);
    WU_MetafileProblem Slot(uint16_t slot, WU_MetafileOp op);
    WU_MetafileProblem Points(WU_MetafileOp op, const Params& p);
    WU_MetafileProblem Polygons(const Params& p);
    WU_MetafileProblem Text(const Params& p, size_t countWord, bool extended);
    WU_MetafileProblem Bitmap(const Params& p, uint16_t function);
    void Raster(const WU_RasterSteps& steps, const int32_t (&destination)[4],
                std::shared_ptr<WU_Dib> dib, const int32_t (&source)[4]);
    WU_MetafileProblem PatternBrush(const Params& p, uint16_t function);
    WU_Brush PatternFrom(std::shared_ptr<WU_Dib> dib);
    WU_MetafileProblem Colour(WU_MetafileOp op, const Params& p);
    WU_MetafileProblem Shape(WU_MetafileOp op, const Params& p, size_t words);
    void Add(WU_MetafileOp op, std::initializer_list<int32_t> args, uint32_t first = 0,
             uint32_t count = 0);

    WU_MetafileProgram& program_;
    // One flag for each slot the header declares, true while an object lives there. It mirrors at
    // decode time what the Create and Delete commands will do when played.
    std::vector<bool> used_;
    // Number of states saved and not yet restored; stays between 0 and WU_MaxMetafileSaveDepth.
    int32_t depth_ = 0;
    // Pixels of the patterns accepted so far; PatternFrom keeps it at or below
    // WU_MaxMetafilePatternPixels.
    size_t patternPixels_ = 0;
};

// Arguments not given stay zero, as the command initialises them, so callers list just the leading
// ones they need.
void Decoder::Add(WU_MetafileOp op, std::initializer_list<int32_t> args, uint32_t first,
                  uint32_t count) {
    WU_MetafileCommand command;
    command.op = op;
    std::copy_n(args.begin(), std::min<size_t>(args.size(), 8), command.a);
    command.first = first;
    command.count = count;
    program_.commands.push_back(command);
}

// Checks the header, then steps from record to record by their stored sizes until the end record.
// Bytes beyond the size in the header are ignored, and reaching that size without an end record is
// a failure.
WU_MetafileProblem Decoder::Decode(std::span<const uint8_t> bytes) {
    if (bytes.size() < kStandardHeaderBytes) {
        return WU_MetafileProblem::TooShort;
    }
    const Params header(bytes.first(kStandardHeaderBytes));
    const uint16_t type = header.Word(0);
    const uint16_t version = header.Word(2);
    if ((type != 1 && type != 2) || header.Word(1) != 9 ||
        (version != 0x0100 && version != 0x0300)) {
        return WU_MetafileProblem::BadHeader;
    }
    // The header counts in words. Widening before doubling matters: 0x80000000 words would wrap to
    // 0 in 32 bits.
    const uint64_t size = static_cast<uint64_t>(header.Long(3)) * 2;
    // Tested before the comparison with the real length, so an absurd claimed size is reported as
    // TooLarge and not as TooShort.
    if (size > WU_MaxMetafileBytes) {
        return WU_MetafileProblem::TooLarge;
    }
    if (size < kStandardHeaderBytes || size > bytes.size()) {
        return WU_MetafileProblem::TooShort;
    }
    program_.objectSlots = header.Word(5);
    // Must happen before the first record, since Create and Slot work on this table alone. With
    // zero declared slots the first creation fails with ObjectTable.
    used_.assign(program_.objectSlots, false);
    size_t at = kStandardHeaderBytes;
    while (at < size) {
        if (size - at < kRecordHeaderBytes) {
            return WU_MetafileProblem::RecordSize;
        }
        const Params record(bytes.subspan(at, kRecordHeaderBytes));
        const uint64_t recordBytes = static_cast<uint64_t>(record.Long(0)) * 2;
        // The lower bound also keeps the loop moving: a record of size 0 would otherwise leave
        // `at` where it is for ever.
        if (recordBytes < kRecordHeaderBytes || recordBytes > size - at) {
            return WU_MetafileProblem::RecordSize;
        }
        const uint16_t function = record.Word(2);
        // Ends the decoding at once; records that follow inside the declared size are not looked
        // at.
        if (function == EndOfFile) {
            return WU_MetafileProblem::None;
        }
        // The parameters exclude the record header, so word 0 in every reader is the first
        // parameter. The subtraction cannot wrap because of the size check above.
        const Params params(
            bytes.subspan(at + kRecordHeaderBytes, recordBytes - kRecordHeaderBytes));
        if (const WU_MetafileProblem problem = Record(function, params);
            problem != WU_MetafileProblem::None) {
            return problem;
        }
        at += recordBytes;
    }
    return WU_MetafileProblem::NoEnd;
}

// Reads a record that is just a row of signed words and reverses it, so that the command has its
// arguments in calling order. `words` may be at most 8, the size of the array; extra words in the
// record are ignored.
WU_MetafileProblem Decoder::Shape(WU_MetafileOp op, const Params& p, size_t words) {
    if (!p.Has(0, words * 2)) {
        return WU_MetafileProblem::RecordSize;
    }
    // Stored last argument first.
    int32_t a[8] = {};
    for (size_t i = 0; i < words; ++i) {
        // For LineTo, with two words stored as y then x, a[0] takes word 1 (x) and a[1] takes word
        // 0 (y).
        a[i] = p.Short(words - 1 - i);
    }
    WU_MetafileCommand command;
    command.op = op;
    std::copy_n(a, 8, command.a);
    program_.commands.push_back(command);
    return WU_MetafileProblem::None;
}

// Records do not say which slot an object gets: it is the lowest free one, and later records
// select by that number. With slots 0 to 2 taken and 1 deleted, the next object must land in 1, or
// the selections that follow would pick the wrong object.
WU_MetafileProblem Decoder::Create(WU_MetafileObject object) {
    const auto free = std::find(used_.begin(), used_.end(), false);
    if (free == used_.end()) {
        return WU_MetafileProblem::ObjectTable;
    }
    *free = true;
    program_.objects.push_back(std::move(object));
    // Slot and object index differ once a slot is reused: the objects table only grows, so slot 1
    // may first mean object 1 and later object 3.
    Add(WU_MetafileOp::Create, {static_cast<int32_t>(free - used_.begin()),
                                static_cast<int32_t>(program_.objects.size() - 1)});
    return WU_MetafileProblem::None;
}

// Serves both selecting and deleting. A slot that is out of range, never filled or already deleted
// refuses the file, so a played command finds an object in its slot.
WU_MetafileProblem Decoder::Slot(uint16_t slot, WU_MetafileOp op) {
    if (slot >= used_.size() || !used_[slot]) {
        return WU_MetafileProblem::ObjectIndex;
    }
    // From here on Create may hand the slot out again.
    if (op == WU_MetafileOp::Delete) {
        used_[slot] = false;
    }
    Add(op, {slot});
    return WU_MetafileProblem::None;
}

// A count word, then that many x, y pairs of four bytes each. A count of 3 needs 2 + 12 = 14
// bytes; a count of 0 passes and gives a command with an empty range.
WU_MetafileProblem Decoder::Points(WU_MetafileOp op, const Params& p) {
    if (!p.Has(0, 2)) {
        return WU_MetafileProblem::RecordSize;
    }
    const size_t count = p.Word(0);
    if (!p.Has(2, count * 4)) {
        return WU_MetafileProblem::RecordCount;
    }
    // Taken before the points are appended, so it is the index of this record's first point.
    const auto first = static_cast<uint32_t>(program_.points.size());
    for (size_t i = 0; i < count; ++i) {
        program_.points.push_back({p.Short(1 + 2 * i), p.Short(2 + 2 * i)});
    }
    Add(op, {}, first, static_cast<uint32_t>(count));
    return WU_MetafileProblem::None;
}

// The record has the number of polygons, one size word for each, then the points of all of them in
// a row. The sizes go to polygonSizes and the points to the shared points table.
WU_MetafileProblem Decoder::Polygons(const Params& p) {
    if (!p.Has(0, 2)) {
        return WU_MetafileProblem::RecordSize;
    }
    const size_t polygons = p.Word(0);
    if (!p.Has(2, polygons * 2)) {
        return WU_MetafileProblem::RecordCount;
    }
    size_t total = 0;
    for (size_t i = 0; i < polygons; ++i) {
        total += p.Word(1 + i);
    }
    // With two polygons of 3 and 4 points the sizes are words 1 and 2, the points start at word 3,
    // and 7 * 4 = 28 bytes must follow from byte 6.
    const size_t pointWord = 1 + polygons;
    if (!p.Has(pointWord * 2, total * 4)) {
        return WU_MetafileProblem::RecordCount;
    }
    const auto first = static_cast<uint32_t>(program_.polygonSizes.size());
    for (size_t i = 0; i < polygons; ++i) {
        program_.polygonSizes.push_back(p.Word(1 + i));
    }
    // Here first and count describe the sizes, so the index of the first point travels in a[0].
    // The command has to be added before the loop below, while the table's length still is that
    // index.
    Add(WU_MetafileOp::PolyPolygon, {static_cast<int32_t>(program_.points.size())}, first,
        static_cast<uint32_t>(polygons));
    for (size_t i = 0; i < total; ++i) {
        program_.points.push_back({p.Short(pointWord + 2 * i), p.Short(pointWord + 1 + 2 * i)});
    }
    return WU_MetafileProblem::None;
}

// Reads both text records. `countWord` is where the character count stands: word 0 in the short
// form, word 2 in the extended one. The two forms differ in where text and position lie; the rest
// is shared.
WU_MetafileProblem Decoder::Text(const Params& p, size_t countWord, bool extended) {
    if (!p.Has(0, (countWord + 1) * 2)) {
        return WU_MetafileProblem::RecordSize;
    }
    const size_t count = p.Word(countWord);
    // Rounds up to an even number, as text is padded to whole words: 5 becomes 6, 6 stays 6.
    const size_t padded = (count + 1) & ~size_t{1};
    int32_t a[8] = {};
    size_t textAt = 0;
    if (extended) {
        // y, x, count, options, [clip rectangle], text, [spacings].
        if (!p.Has(0, 8)) {
            return WU_MetafileProblem::RecordSize;
        }
        a[1] = p.Short(0);
        a[0] = p.Short(1);
        a[2] = p.Word(3);
        // Four fixed words take 8 bytes; the rectangle's four words, present only with one of
        // these two options, move the text to byte 16.
        textAt = (a[2] & (WU_TextOpaque | WU_TextClipped)) != 0 ? 16 : 8;
        if (textAt == 16 && !p.Has(8, 8)) {
            return WU_MetafileProblem::RecordSize;
        }
        // Unlike the arguments of the shape records, the rectangle is stored left first and is
        // copied in that order.
        for (size_t i = 0; i < 4 && textAt == 16; ++i) {
            a[3 + i] = p.Short(4 + i);
        }
    } else {
        // count, text padded to a word, y, x.
        textAt = 2;
        if (!p.Has(textAt, padded + 4)) {
            return WU_MetafileProblem::RecordCount;
        }
        // For 5 characters the padded text fills bytes 2 to 7, so y is word 4 and x is word 5.
        a[1] = p.Short((textAt + padded) / 2);
        a[0] = p.Short((textAt + padded) / 2 + 1);
    }
    // Asks for the characters without their padding, so an extended record may end right after an
    // odd last character.
    if (!p.Has(textAt, count)) {
        return WU_MetafileProblem::RecordCount;
    }
    const auto text = p.From(textAt).first(count);
    program_.texts.emplace_back(text.begin(), text.end());
    // Noted before any spacing is appended; when the record has none, the command's count of 0
    // says that this index is not to be used.
    a[7] = static_cast<int32_t>(program_.spacings.size());
    // Spacings are optional: a record with fewer bytes after its text has none.
    const size_t spacingAt = textAt + padded;
    // With pairs, each character takes two words and only the first, x, is kept.
    const size_t stride = (a[2] & kTextSpacingPairs) != 0 ? 2 : 1;
    // Three characters at byte 8 put the spacings at byte 12 and need 6 bytes, or 12 when stored
    // as pairs. A partial list counts as none, so the command has either one spacing for each
    // character or zero.
    const bool spaced = extended && count > 0 && p.Has(spacingAt, count * stride * 2);
    for (size_t i = 0; spaced && i < count; ++i) {
        program_.spacings.push_back(p.Short(spacingAt / 2 + i * stride));
    }
    WU_MetafileCommand command;
    command.op = WU_MetafileOp::Text;
    std::copy_n(a, 8, command.a);
    command.first = static_cast<uint32_t>(program_.texts.size() - 1);
    command.count = spaced ? static_cast<uint32_t>(count) : 0;
    program_.commands.push_back(command);
    return WU_MetafileProblem::None;
}

// Builds the bitmap file block a packed bitmap (info header, colour table, rows) stands for,
// and lets the bitmap reader check it.
std::shared_ptr<WU_Dib> PackedBitmap(std::span<const uint8_t> packed, bool inverted = false) {
    if (packed.size() < 40) {
        return nullptr;
    }
    // Word 7 is byte 14, the bits for each pixel; word 8 is byte 16, the compression; word 16 is
    // byte 32, the number of colours used.
    const Params info(packed.first(40));
    const uint32_t headerSize = info.Long(0);
    const uint16_t bits = info.Word(7);
    const uint32_t compression = info.Long(8);
    const uint32_t used = info.Long(16);
    uint64_t tableBytes = 0;
    // Table entries are four bytes. A used count of 0 means a full table: 8 bits give 256 entries
    // and 1024 bytes, 1 bit gives 2 entries and 8 bytes.
    if (bits <= 8) {
        tableBytes = 4 * static_cast<uint64_t>(used != 0 ? used : (uint32_t{1} << bits));
    } else if (compression == 3 && headerSize == 40) {
        tableBytes = 12;
    }
    // The 14 is the file header that a packed bitmap lacks. A 40-byte header with a 1-bit table of
    // 8 bytes puts the pixels at 62. The sums are 64-bit, so large stored values cannot wrap past
    // the check below.
    const uint64_t pixelOffset = 14 + static_cast<uint64_t>(headerSize) + tableBytes;
    const uint64_t total = 14 + static_cast<uint64_t>(packed.size());
    if (headerSize > packed.size() || pixelOffset > total || total > WU_MaxMetafileBytes) {
        return nullptr;
    }
    std::vector<uint8_t> block(static_cast<size_t>(total));
    auto put32 = [&block](size_t at, uint64_t value) {
        for (size_t i = 0; i < 4; ++i) {
            block[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    block[0] = 'B';
    block[1] = 'M';
    // Total size and pixel offset are the two numbers the file header has to supply; its reserved
    // bytes stay zero from the vector's construction.
    put32(2, total);
    put32(10, pixelOffset);
    std::copy(packed.begin(), packed.end(), block.begin() + 14);
    if (inverted) {
        // The colours of the table, or the pixels themselves when there is none to invert.
        const auto tableAt = static_cast<size_t>(14 + headerSize);
        // Inverting the table leaves the pixel indexes alone, so it works for compressed rows as
        // well. Without a table every byte from the pixel offset on is flipped.
        const size_t from = bits <= 8 ? tableAt : static_cast<size_t>(pixelOffset);
        const size_t to = bits <= 8 ? static_cast<size_t>(pixelOffset) : block.size();
        for (size_t i = from; i < to; ++i) {
            // The fourth byte of each table entry is no colour and is kept: 10 20 30 00 becomes EF
            // DF CF 00.
            const bool reserved = bits <= 8 && (i - tableAt) % 4 == 3;
            block[i] = reserved ? block[i] : static_cast<uint8_t>(~block[i]);
        }
    }
    auto dib = std::make_shared<WU_Dib>();
    if (dib->SetBlock(std::move(block)) != wu::BitmapProblem::None) {
        return nullptr;
    }
    return dib;
}

WU_MetafileProblem Decoder::Bitmap(const Params& p, uint16_t function) {
    // The raster operation, then destination and source stored last argument first, then the
    // packed bitmap. A block copy without a bitmap keeps a spare word after the operation and
    // fills the destination with the brush.
    if (!p.Has(0, 4)) {
        return WU_MetafileProblem::RecordSize;
    }
    const uint32_t rop = p.Long(0);
    // The length alone tells the two layouts apart. DibBitBlt is 0x0940, so 9 parameter words, 18
    // bytes, mean no bitmap: two for the operation, one spare, six arguments.
    const bool withoutBitmap = function != StretchDib && p.Size() == (function >> 8) * size_t{2};
    const size_t at = withoutBitmap ? 3 : 2; // the first word after the operation
    // Words up to where the bitmap starts. StretchDib has 9 because the colour use precedes its
    // eight coordinates: 2 + 9 = 11 words, so its bitmap begins at byte 22.
    const size_t words = at + (function == StretchDib ? 9 : function == DibStretchBlt ? 8 : 6);
    if (!p.Has(0, words * 2)) {
        return WU_MetafileProblem::RecordSize;
    }
    int32_t dx = 0, dy = 0, dw = 0, dh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    // Only StretchDib stores this; for the other two it stays 0 and the palette test below does
    // not apply.
    uint16_t usage = 0;
    if (function == StretchDib) {
        usage = p.Word(at);
        sh = p.Short(at + 1), sw = p.Short(at + 2), sy = p.Short(at + 3), sx = p.Short(at + 4);
        dh = p.Short(at + 5), dw = p.Short(at + 6), dy = p.Short(at + 7), dx = p.Short(at + 8);
    } else if (function == DibStretchBlt) {
        sh = p.Short(at), sw = p.Short(at + 1), sy = p.Short(at + 2), sx = p.Short(at + 3);
        dh = p.Short(at + 4), dw = p.Short(at + 5), dy = p.Short(at + 6), dx = p.Short(at + 7);
    } else {
        sy = p.Short(at), sx = p.Short(at + 1), dh = p.Short(at + 2), dw = p.Short(at + 3);
        dy = p.Short(at + 4), dx = p.Short(at + 5);
        // A plain block copy stores no source size, as nothing is scaled.
        sw = dw, sh = dh;
    }
    const WU_RasterSteps steps = WU_RasterStepsOf(rop);
    // Sizes become right and bottom edges. A negative width is kept as a reversed rectangle: dx
    // 100 and dw -20 give 100 to 80.
    const int32_t destination[4] = {dx, dy, dx + dw, dy + dh};
    if (withoutBitmap) {
        // An operation that needs a source has nothing to draw from here; the record is passed
        // over without an error.
        if (steps.operand != WU_RasterOperand::Source) {
            Raster(steps, destination, nullptr, {});
        }
        return WU_MetafileProblem::None;
    }
    // The Bitmap command has no field for inversion, so an inverted source is built into the
    // bitmap's own bytes.
    const bool inverted = steps.operand == WU_RasterOperand::Source && steps.invertOperand;
    std::shared_ptr<WU_Dib> dib = PackedBitmap(p.From(words * 2), inverted);
    // Comes before the palette test, so a damaged bitmap refuses the file even if it would not
    // have been drawn.
    if (dib == nullptr) {
        return WU_MetafileProblem::Bitmap;
    }
    // Colour tables that index a palette are not drawn: the colours are unknown.
    if (usage == kPaletteColours) {
        return WU_MetafileProblem::None;
    }
    // Source rows are counted from the bottom of the bitmap; drawing takes them from the top.
    const int32_t top = dib->GetHeight() - (sy + sh);
    // In a bitmap 100 rows high, sy 10 and sh 30 give top 60 and bottom 90.
    Raster(steps, destination, std::move(dib), {sx, top, sx + sw, top + sh});
    return WU_MetafileProblem::None;
}

// The commands of a raster operation: the destination inverted when asked, then the operand.
void Decoder::Raster(const WU_RasterSteps& steps, const int32_t (&destination)[4],
                     std::shared_ptr<WU_Dib> dib, const int32_t (&source)[4]) {
    const auto& d = destination;
    const auto mix = static_cast<int32_t>(steps.mix);
    if (!steps.drawn || steps.operand == WU_RasterOperand::None ||
        (steps.operand == WU_RasterOperand::Source && dib == nullptr)) {
        return;
    }
    // Xor with white flips every destination pixel. It has to be its own command ahead of the
    // operand, because the operand must mix with the already inverted destination.
    if (steps.invertDestination) {
        Add(WU_MetafileOp::FillRect,
            {d[0], d[1], d[2], d[3], static_cast<int32_t>(WU_RasterMix::Xor),
             static_cast<int32_t>(WU_RasterOperand::White), 0});
    }
    // The brush, black and white need no bitmap; if the record brought one, it is released here
    // unused.
    if (steps.operand != WU_RasterOperand::Source) {
        Add(WU_MetafileOp::FillRect, {d[0], d[1], d[2], d[3], mix,
                                      static_cast<int32_t>(steps.operand), steps.invertOperand});
        return;
    }
    program_.bitmaps.push_back(std::move(dib));
    // The mix goes in `count`, as the eight arguments are taken up by the two rectangles.
    Add(WU_MetafileOp::Bitmap, {d[0], d[1], d[2], d[3], source[0], source[1], source[2], source[3]},
        static_cast<uint32_t>(program_.bitmaps.size() - 1), static_cast<uint32_t>(mix));
}

// A pattern brush's bitmap: a packed bitmap after the style and colour use, or an old-style
// monochrome bitmap (its header, reserved bytes, then rows top first) whose clear bits are
// black and set bits white.
WU_MetafileProblem Decoder::PatternBrush(const Params& p, uint16_t function) {
    if (function == DibCreatePatternBrush) {
        if (!p.Has(0, 4)) {
            return WU_MetafileProblem::RecordSize;
        }
        // Checked whichever colours are used, so a damaged bitmap refuses the file even where grey
        // would be painted.
        std::shared_ptr<WU_Dib> dib = PackedBitmap(p.From(4));
        if (dib == nullptr) {
            return WU_MetafileProblem::Bitmap;
        }
        // Grey is used only when both hold: the style is not kPatternStyle and the table indexes
        // the palette.
        const bool ownColours = p.Word(0) == kPatternStyle || p.Word(1) != kPaletteColours;
        return Create(BrushObject(ownColours ? PatternFrom(std::move(dib))
                                             : WU_Brush{WU_BrushStyle::Solid, kPatternGrey}));
    }
    if (!p.Has(0, 32)) {
        return WU_MetafileProblem::RecordSize;
    }
    const int32_t width = p.Short(1);
    const int32_t height = p.Short(2);
    const size_t rowBytes = p.Word(3);
    const bool monochrome = p.From(8)[0] == 1 && p.From(9)[0] == 1;
    // Still creates an object, so that slot numbers stay right. The last test asks whether a row
    // holds the width: 9 pixels in a 1-byte row give 8 < 9 and turn grey. The cast of the width is
    // sound only because the sign was tested first.
    if (!monochrome || width <= 0 || height <= 0 || rowBytes * 8 < static_cast<size_t>(width)) {
        return Create(BrushObject(WU_Brush{WU_BrushStyle::Solid, kPatternGrey}));
    }
    if (!p.Has(32, rowBytes * static_cast<size_t>(height))) {
        return WU_MetafileProblem::Bitmap;
    }
    auto dib = std::make_shared<WU_Dib>(width, height, 1);
    if (dib->IsEmpty()) {
        return WU_MetafileProblem::Bitmap;
    }
    for (int32_t row = 0; row < height; ++row) {
        const auto bits = p.From(32 + static_cast<size_t>(row) * rowBytes).first(rowBytes);
        // Stored rows and the bitmap's own rows may be padded differently, so the shorter length
        // limits the copy on both sides.
        std::copy_n(bits.begin(), std::min(bits.size(), dib->Stride()), dib->RowAddress(row));
    }
    return Create(BrushObject(PatternFrom(std::move(dib))));
}

// Charges the pattern to a budget shared by the whole metafile and falls back to solid grey when
// it does not fit. A refused pattern costs nothing, so a smaller one later may still be accepted.
WU_Brush Decoder::PatternFrom(std::shared_ptr<WU_Dib> dib) {
    const size_t pixels = static_cast<size_t>(dib->GetWidth()) * dib->GetHeight();
    // The subtraction cannot wrap, as the running sum never passes the limit. The limit is 4194304
    // pixels: one 2048 by 2048 pattern uses it up, and the next pattern turns grey.
    if (pixels > WU_MaxMetafilePatternPixels - patternPixels_) {
        return WU_Brush{WU_BrushStyle::Solid, kPatternGrey};
    }
    patternPixels_ += pixels;
    WU_Brush brush{WU_BrushStyle::Pattern, kPatternGrey};
    brush.pattern = WU_PatternFromDib(*dib);
    return brush;
}

WU_MetafileProblem Decoder::Colour(WU_MetafileOp op, const Params& p) {
    if (!p.Has(0, 4)) {
        return WU_MetafileProblem::RecordSize;
    }
    const UT_Colour colour = ColourRef(p.Long(0));
    Add(op, {colour.red, colour.green, colour.blue});
    return WU_MetafileProblem::None;
}

// Picks the reader for a function number. Each reader returns None or the reason to stop, which
// Decode passes straight on.
WU_MetafileProblem Decoder::Record(uint16_t function, const Params& p) {
    using Op = WU_MetafileOp;
    switch (function) {
    case SetWindowOrg:
        return Shape(Op::SetWindowOrg, p, 2);
    case SetWindowExt:
    case SetViewportExt:
        // A record too short to test falls through to Shape, which reports RecordSize.
        if (p.Has(0, 4) && (p.Short(0) == 0 || p.Short(1) == 0)) {
            return WU_MetafileProblem::Extent;
        }
        return Shape(function == SetWindowExt ? Op::SetWindowExt : Op::SetViewportExt, p, 2);
    case SetViewportOrg:
        return Shape(Op::SetViewportOrg, p, 2);
    case SetPolyFillMode:
        if (!p.Has(0, 2)) {
            return WU_MetafileProblem::RecordSize;
        }
        // Mode 2, winding, becomes 1; other values count as alternate, 0.
        Add(Op::SetFillRule, {p.Word(0) == 2 ? 1 : 0});
        return WU_MetafileProblem::None;
    case SaveDc:
        if (depth_ == WU_MaxMetafileSaveDepth) {
            return WU_MetafileProblem::TooDeep;
        }
        ++depth_;
        Add(Op::Save, {});
        return WU_MetafileProblem::None;
    case RestoreDc: {
        if (!p.Has(0, 2)) {
            return WU_MetafileProblem::RecordSize;
        }
        // Negative: levels back from the newest; positive: the state saved as that level.
        const int32_t which = p.Short(0);
        // With three states saved, -1 goes back 1 level, 2 goes back 3 - 2 + 1 = 2, and 5 gives
        // -1, clamped to 0. Clamping keeps depth_ from going below zero and the command from
        // restoring more than was saved.
        const int32_t levels = std::clamp(which < 0 ? -which : depth_ - which + 1, 0, depth_);
        depth_ -= levels;
        Add(Op::Restore, {levels});
        return WU_MetafileProblem::None;
    }
    case CreatePenIndirect: {
        if (!p.Has(0, 10)) {
            return WU_MetafileProblem::RecordSize;
        }
        WU_MetafileObject object;
        object.kind = WU_MetafileObject::Kind::Pen;
        // The width is stored as an x and y pair; word 2, the y, is skipped, which puts the colour
        // at word 3.
        object.pen =
            WU_Pen{PenStyle(p.Word(0)), static_cast<double>(p.Short(1)), ColourRef(p.Long(3))};
        return Create(std::move(object));
    }
    case CreateBrushIndirect: {
        if (!p.Has(0, 8)) {
            return WU_MetafileProblem::RecordSize;
        }
        WU_MetafileObject object;
        object.kind = WU_MetafileObject::Kind::Brush;
        const uint16_t style = p.Word(0);
        object.brush.colour = ColourRef(p.Long(1));
        object.brush.style = style == 1   ? WU_BrushStyle::Null
                             : style == 2 ? WU_BrushStyle::Hatched
                                          : WU_BrushStyle::Solid;
        // Values above 5 become 5, so the cast gets 0 to 5 only.
        object.brush.hatch = static_cast<WU_HatchStyle>(std::min<uint16_t>(p.Word(3), 5));
        // Styles beyond hatched are solid by the choice above, and their stored colour is replaced
        // by grey.
        if (style > 2) {
            object.brush.colour = kPatternGrey;
        }
        return Create(std::move(object));
    }
    case CreatePatternBrush:
    case DibCreatePatternBrush:
        return PatternBrush(p, function);
    case CreateFontIndirect: {
        // The fixed fields before the face name take 18 bytes; this check also keeps Size() - 18
        // below from wrapping.
        if (!p.Has(0, 18)) {
            return WU_MetafileProblem::RecordSize;
        }
        WU_MetafileObject object;
        object.kind = WU_MetafileObject::Kind::Font;
        object.font.height = p.Short(0);
        object.font.weight = p.Short(4);
        object.font.italic = p.From(10)[0] != 0;
        const auto face = p.From(18).first(std::min<size_t>(p.Size() - 18, 32));
        // The name ends at its first zero byte, or after all the bytes taken when there is none.
        object.font.face.assign(face.begin(), std::find(face.begin(), face.end(), uint8_t{0}));
        return Create(std::move(object));
    }
    case CreatePalette:
    case CreateRegion:
        // The content is not read, but the slot must be filled: without it a pen created after a
        // palette would get slot 0 instead of 1.
        return Create(WU_MetafileObject{});
    case SelectObject:
    case DeleteObject:
        if (!p.Has(0, 2)) {
            return WU_MetafileProblem::RecordSize;
        }
        return Slot(p.Word(0), function == SelectObject ? Op::Select : Op::Delete);
    case MoveTo:
        return Shape(Op::MoveTo, p, 2);
    case LineTo:
        return Shape(Op::LineTo, p, 2);
    case Rectangle:
        return Shape(Op::Rectangle, p, 4);
    case Ellipse:
        return Shape(Op::Ellipse, p, 4);
    case IntersectClipRect:
        return Shape(Op::ClipRect, p, 4);
    case RoundRect:
        return Shape(Op::RoundRect, p, 6);
    case Arc:
        return Shape(Op::Arc, p, 8);
    case Pie:
        return Shape(Op::Pie, p, 8);
    case Chord:
        return Shape(Op::Chord, p, 8);
    case PatBlt: {
        if (!p.Has(0, 12)) {
            return WU_MetafileProblem::RecordSize;
        }
        const WU_RasterSteps steps = WU_RasterStepsOf(p.Long(0));
        const int32_t h = p.Short(2), w = p.Short(3), y = p.Short(4), x = p.Short(5);
        // This record has no bitmap, so an operation that asks for a source draws nothing.
        if (steps.operand != WU_RasterOperand::Source) {
            Raster(steps, {x, y, x + w, y + h}, nullptr, {});
        }
        return WU_MetafileProblem::None;
    }
    case Polygon:
        return Points(Op::Polygon, p);
    case Polyline:
        return Points(Op::Polyline, p);
    case PolyPolygon:
        return Polygons(p);
    case SetTextColor:
        return Colour(Op::SetTextColour, p);
    case SetBkColor:
        return Colour(Op::SetBackColour, p);
    case SetTextAlign:
        if (!p.Has(0, 2)) {
            return WU_MetafileProblem::RecordSize;
        }
        Add(Op::SetTextAlign, {p.Word(0)});
        return WU_MetafileProblem::None;
    case TextOut:
        return Text(p, 0, false);
    case ExtTextOut:
        return Text(p, 2, true);
    case DibBitBlt:
    case DibStretchBlt:
    case StretchDib:
        return Bitmap(p, function);
    // Function numbers not listed are no error. Decode has already checked the record's size and
    // steps over it.
    default:
        // Records that change nothing the drawing interface shows (background colour, mix
        // modes, palettes, escapes) are passed over.
        return WU_MetafileProblem::None;
    }
}

} // namespace

// The views refer to string literals, so they stay valid for the whole run. Without a default
// case, a compiler can warn when a new problem has no text.
std::string_view WU_MetafileProblemText(WU_MetafileProblem problem) {
    switch (problem) {
    case WU_MetafileProblem::None:
        return "";
    case WU_MetafileProblem::CannotOpen:
        return "The metafile could not be read";
    case WU_MetafileProblem::NotPlaceable:
        return "Not a placeable metafile";
    case WU_MetafileProblem::TooShort:
        return "The metafile is truncated";
    case WU_MetafileProblem::TooLarge:
        return "The metafile is too large";
    case WU_MetafileProblem::BadHeader:
        return "The metafile header is damaged";
    case WU_MetafileProblem::BadBounds:
        return "The metafile has no size";
    case WU_MetafileProblem::RecordSize:
        return "A metafile record has a wrong size";
    case WU_MetafileProblem::RecordCount:
        return "A metafile record has a wrong count";
    case WU_MetafileProblem::ObjectTable:
        return "The metafile makes more objects than it declares";
    case WU_MetafileProblem::ObjectIndex:
        return "The metafile uses an object it does not hold";
    case WU_MetafileProblem::Bitmap:
        return "The metafile holds a damaged bitmap";
    case WU_MetafileProblem::Extent:
        return "The metafile sets a zero extent";
    case WU_MetafileProblem::TooDeep:
        return "The metafile saves its state too deeply";
    case WU_MetafileProblem::NoEnd:
        return "The metafile has no end record";
    }
    // Reached only for a value that is none of the enumerators.
    return "The metafile is damaged";
}

// Whatever `program` held before is replaced on failure as well as on success. The assignment
// comes last, so if decoding throws, for instance when memory runs out, `program` is untouched.
WU_MetafileProblem WU_DecodeMetafile(std::span<const uint8_t> bytes, WU_MetafileProgram& program) {
    WU_MetafileProgram decoded;
    const WU_MetafileProblem problem = Decoder(decoded).Decode(bytes);
    program = problem == WU_MetafileProblem::None ? std::move(decoded) : WU_MetafileProgram{};
    return problem;
}
