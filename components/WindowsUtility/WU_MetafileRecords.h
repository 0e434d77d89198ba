#pragma once

#include "Utility/UT_IntRect.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_DrawingSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Why a metafile was refused. A metafile comes from outside: every size, count and object
// index in it is checked before anything is drawn, and one bad record refuses the whole file.
enum class WU_MetafileProblem : uint8_t {
    None,
    CannotOpen,   // the file could not be opened or read
    NotPlaceable, // no placeable key: plain metafiles are not read
    TooShort,     // shorter than the headers, or than the size the header gives
    TooLarge,     // beyond WU_MaxMetafileBytes
    BadHeader,    // a standard header of the wrong type, header size or version
    BadBounds,    // zero units per inch, or an empty or reversed bounding box
    RecordSize,   // a record shorter than its parameters, or running past the end
    RecordCount,  // a point, polygon or character count that does not fit its record
    ObjectTable,  // an object created when the object table is full
    ObjectIndex,  // an object selected or deleted that the table does not hold
    Bitmap,       // a bitmap record whose bitmap is not a usable bitmap
    Extent,       // a zero window or viewport extent
    TooDeep,      // states saved deeper than WU_MaxMetafileSaveDepth
    NoEnd,        // no end record
};

// The text shown for a problem ("" for None).
std::string_view WU_MetafileProblemText(WU_MetafileProblem problem);

// Metafiles larger than this are refused before they are read.
inline constexpr size_t WU_MaxMetafileBytes = size_t{64} << 20;

// Pattern brushes hold at most this many pixels together; past it a pattern paints mid-grey.
inline constexpr size_t WU_MaxMetafilePatternPixels = size_t{1} << 22;

// Saved states nest at most this deep; real pictures use a handful.
inline constexpr int32_t WU_MaxMetafileSaveDepth = 1024;

// What a font record asks for: height in logical units (negative: the em height, positive: the
// height of the character cell, 0: the default), weight (0: the default), italic and face.
struct WU_MetafileFont {
    int32_t height = 0;
    int32_t weight = 0;
    bool italic = false;
    std::string face;
};

// A graphics object a metafile creates: a pen, a brush, a font, or one that playing keeps
// only to hold its place in the object table (palettes, regions).
struct WU_MetafileObject {
    enum class Kind : uint8_t { Pen, Brush, Font, Other };
    Kind kind = Kind::Other;
    WU_Pen pen; // width in logical units
    WU_Brush brush;
    WU_MetafileFont font;
};

enum class WU_MetafileOp : uint8_t {
    SetWindowOrg,
    SetWindowExt,
    SetViewportOrg,
    SetViewportExt,
    SetFillRule,
    Save,
    Restore, // a[0]: levels to go back
    Create,  // a[0]: slot, a[1]: index into the objects
    Select,  // a[0]: slot
    Delete,  // a[0]: slot
    MoveTo,
    LineTo,
    Rectangle, // a[0..3]: left, top, right, bottom
    RoundRect, // and a[4], a[5]: corner width and height
    Ellipse,
    Arc, // a[0..3] bounds, a[4..7]: start x, y, end x, y
    Pie,
    Chord,
    Polygon, // first, count: into the points
    Polyline,
    PolyPolygon, // first, count: into the polygon sizes; their points follow in order
    ClipRect,
    // a[0..3]: filled without an outline; a[4]: the mix; a[5]: the operand (WU_RasterOperand:
    // the brush, black or white); a[6]: 1 when the operand is inverted.
    FillRect,
    // a[0..3]: destination, a[4..7]: source, top-down; first: bitmap index; count: the mix.
    Bitmap,
    // a[0], a[1]: position; a[2]: the extended record's options (0 for the short record);
    // a[3..6]: its rectangle, left, top, right, bottom; a[7]: the first of its spacings;
    // first: index into the texts; count: spacings (0, or one for each character).
    Text,
    SetTextColour, // a[0]: red, a[1]: green, a[2]: blue
    SetBackColour, // a[0]: red, a[1]: green, a[2]: blue
    SetTextAlign,  // a[0]: alignment flags as stored
};

// Options of an extended text record.
inline constexpr int32_t WU_TextOpaque = 0x0002;  // fill the rectangle with the back colour
inline constexpr int32_t WU_TextClipped = 0x0004; // draw the text inside the rectangle only

struct WU_MetafileCommand {
    WU_MetafileOp op = WU_MetafileOp::Save;
    int32_t a[8] = {};
    uint32_t first = 0;
    uint32_t count = 0;
};

// A checked metafile ready to play: its records as commands whose every index lies inside the
// tables below.
struct WU_MetafileProgram {
    uint16_t objectSlots = 0;
    std::vector<WU_MetafileCommand> commands;
    std::vector<UT_IntPoint> points;
    std::vector<uint32_t> polygonSizes;
    std::vector<WU_MetafileObject> objects;
    std::vector<std::shared_ptr<WU_Dib>> bitmaps;
    // The bytes of each text record as stored, in the Windows-1252 code page.
    std::vector<std::string> texts;
    // The distances from each character to the next of the texts that give them, logical units.
    std::vector<int32_t> spacings;
};

// Checks and decodes the standard metafile in `bytes` (its 18-byte header first). On a problem
// `program` is left empty.
WU_MetafileProblem WU_DecodeMetafile(std::span<const uint8_t> bytes, WU_MetafileProgram& program);
