/*
 * Carries rows of the content tables into the fields of the table record sets and back. Each
 * record set reads a row by position, puts its fields under the same positions, and builds from
 * its key fields the filter that names its row. Selects pass a condition with question marks, and
 * the values beside it, to the shared base. Lengths are millimetres in the columns and micrometres
 * in the fields, and file paths are stored in macro form. Numbers are checked on the way in, and
 * image crop data that is out of range gives way to defaults and raises a flag.
 */
#include "db/ContentTables.h"

#include "Graphic/ImageDescription.h"
#include "RendaraUtility/ImagePathMacro.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr double kMicrometresPerMillimetre = 1000.0;

// Rows come from outside: a number no int holds reads as 0, never as the number it wraps round
// to (a key that wrapped would name another row).
int32_t Int(const OdbcValue& value) {
    const int64_t number = value.AsInteger();
    // The test is made in 64 bits, before the cast. 4294967301, for example, would wrap to 5 but
    // reads as 0.
    return number < std::numeric_limits<int32_t>::min() ||
                   number > std::numeric_limits<int32_t>::max()
               ? 0
               : static_cast<int32_t>(number);
}

// Rows come from outside: a number that is not finite (PostgreSQL stores NaN and infinities)
// reads as the fallback, so no geometry downstream meets one.
double Finite(double value, double fallback = 0.0) {
    return std::isfinite(value) ? value : fallback;
}

// Stored crop and view numbers a picture can be shown with. The crop lies in the picture's own
// area (from its top left corner, no larger than a kilometre square), scales stay far outside
// what the image editor gives either way, and a turn is at most a full circle. The rows come
// from outside: a corner of 1e305 mm once made an infinite rectangle.
constexpr double kLargestCropMillimetres = 1.0e6;
// Above zero, so a scale of zero or less is refused as well; mirroring has columns of its own.
constexpr double kSmallestZoom = 1.0e-3;
constexpr double kLargestZoom = 1.0e3;
// Applies in both directions: turns from -360 to 360 degrees are accepted.
constexpr double kLargestTurnDegrees = 360.0;

// Both ends belong to the range. NaN and the infinities are outside every range.
bool Within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// The crop rectangle of a row in micrometres; false (and an empty rectangle, no crop) when it
// does not lie within the picture's area as far as the row can tell.
bool StoredCrop(double x, double y, double width, double height, RealRect& crop) {
    // Set first, so that each way out with false leaves the empty rectangle.
    crop = RealRect(0.0, 0.0, 0.0, 0.0);
    const double limit = kLargestCropMillimetres;
    // The corner is tested before the size, so limit - x is used only once x is known to lie
    // between 0 and the limit. The size may fill only what is left: at x = 999990 a width of 10
    // passes and 20 is refused.
    if (!Within(x, 0.0, limit) || !Within(y, 0.0, limit) || !Within(width, 0.0, limit - x) ||
        !Within(height, 0.0, limit - y)) {
        return false;
    }
    const double scale = kMicrometresPerMillimetre;
    // The row keeps a corner and a size, the rectangle two corners. An x of 10 mm with a width of
    // 50 mm becomes 10000 to 60000.
    crop = RealRect(x * scale, y * scale, (x + width) * scale, (y + height) * scale);
    return true;
}

// Micrometres from a column in millimetres, and back.
double Micrometres(const OdbcValue& millimetres) {
    // The check follows the multiplication, so it also catches a finite number that overflows on
    // the way: 1e306 mm times 1000 is infinite and reads as 0.
    return Finite(millimetres.AsDouble() * kMicrometresPerMillimetre);
}
double Millimetres(double micrometres) {
    return micrometres * kMillimetresPerMicrometre;
}

// A column of a row by position; null past its end.
const OdbcValue& At(std::span<const OdbcValue> row, size_t column) {
    // Static, because a reference to it is returned and must outlive the call.
    static const OdbcValue kNull;
    return column < row.size() ? row[column] : kNull;
}

// The text holds one question mark per value, in the same order. Values travel beside the SQL and
// never inside it, so a quote in a path cannot change the statement.
DB_Filter KeyFilter(std::string text, OdbcParams params) {
    return DB_Filter{std::move(text), std::move(params)};
}

// The place of a name in this array is the number TakeFrom and PutValues use for it. Changing the
// order here means changing both.
constexpr std::array<std::string_view, 6> kItemColumns{
    "ItemId", "ItemType", "Name", "Description", "CreationDate", "DBHasThumbnail"};
// Shared by ParentChildLink and FolderMemberLink, which have the same three columns.
constexpr std::array<std::string_view, 3> kLinkColumns{"ParentId", "ChildId", "Position"};
constexpr std::array<std::string_view, 7> kBookColumns{
    "ItemId",        "GUID",           "MemoryRequired", "PageHeightInMM",
    "PageWidthInMM", "PageSizeFamily", "ReleaseStatus"};
constexpr std::array<std::string_view, 4> kLocationColumns{"LocationId", "VolumeId", "Position",
                                                           "Path"};
constexpr std::array<std::string_view, 2> kLocItemColumns{"ItemId", "LocationId"};

// Unscoped, so that a name serves directly as a row position. The order must be that of
// kImageColumns.
enum ImageColumn : size_t {
    ImageItemId,
    ImageType,
    WidthInPix,
    HeightInPix,
    Width,
    Height,
    OffsetX,
    OffsetY,
    BCrop,
    BMaintainCropRect,
    CropRectX,
    CropRectY,
    CropRectWidth,
    CropRectHeight,
    CropShapeType,
    CropShapePath,
    ZoomX,
    ZoomY,
    RotateAngle,
    RotateCentreX,
    RotateCentreY,
    BMirrorVert,
    BMirrorHorz,
    BFitInFillFrames,
    // Not a column: it stays last and so equals the number of columns, 24, which sizes the array
    // below.
    ImageColumnCount,
};
// Too many names would not compile, but a missing one would: the array's last entry would be left
// empty and the names after the gap would be one place off.
constexpr std::array<std::string_view, ImageColumnCount> kImageColumns{
    "ItemId",        "ImageType",   "WidthInPix",    "HeightInPix",     "Width",
    "Height",        "OffsetX",     "OffsetY",       "BCrop",           "BMaintainCropRect",
    "CropRectX",     "CropRectY",   "CropRectWidth", "CropRectHeight",  "CropShapeType",
    "CropShapePath", "ZoomX",       "ZoomY",         "RotateAngle",     "RotateCentreX",
    "RotateCentreY", "BMirrorVert", "BMirrorHorz",   "BFitInFillFrames"};

} // namespace

// Item

DB_ItemTbl::DB_ItemTbl(OdbcConnection* connection)
    : DB_TableRecordset("Item", kItemColumns, "ItemId", connection) {}

bool DB_ItemTbl::SelectById(int32_t id) {
    return SelectWhere(KeyFilter("ItemId = ?", {id}));
}

// Position 4, the creation date, is passed over, so the thumbnail flag is read from 5.
bool DB_ItemTbl::TakeFrom(std::span<const OdbcValue> row) {
    itemId = Int(At(row, 0));
    itemType = Int(At(row, 1));
    name = At(row, 2).AsText();
    description = At(row, 3).AsText();
    hasThumbnail = static_cast<uint8_t>(At(row, 5).AsInteger() & 0xff);
    return true;
}

// The key at 0 and the creation date at 4 are not put; the schema has the database give both.
bool DB_ItemTbl::PutValues() {
    Put(1, itemType);
    Put(2, name);
    Put(3, description);
    Put(5, int32_t{hasThumbnail});
    return true;
}

// Built from the field as it stands now, so changing itemId makes the filter name another row.
bool DB_ItemTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("ItemId = ?", {itemId});
    return true;
}

// The link tables

DB_LinkTbl::DB_LinkTbl(std::string_view table, OdbcConnection* connection)
    : DB_TableRecordset(table, kLinkColumns, {}, connection) {}

bool DB_LinkTbl::TakeFrom(std::span<const OdbcValue> row) {
    parentId = Int(At(row, 0));
    childId = Int(At(row, 1));
    position = Int(At(row, 2));
    return true;
}

// Both halves of the key are put, since the database generates none for a link. They must be ids
// of existing items, or the foreign keys refuse the row.
bool DB_LinkTbl::PutValues() {
    Put(0, parentId);
    Put(1, childId);
    Put(2, position);
    return true;
}

// An item can hang under parents of several kinds, so the parent's own Item row is joined to test
// its type. With a section as the child and 8 as the type, only its page sets are found. The
// columns are selected in the order TakeFrom reads them.
bool DB_ParentChildTbl::SelectByChild(int32_t child, int32_t parentType) {
    return SelectWithParams(
        "SELECT ParentChildLink.ParentId, ParentChildLink.ChildId, ParentChildLink.Position"
        " FROM ParentChildLink, Item ParentItem WHERE ParentChildLink.ChildId = ?"
        " AND ParentChildLink.ParentId = ParentItem.ItemId AND ParentItem.ItemType = ?",
        {child, parentType});
}

bool DB_ParentChildTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("ParentId = ? AND ChildId = ?", {parentId, childId});
    return true;
}

// Book

DB_BookTbl::DB_BookTbl(OdbcConnection* connection)
    : DB_TableRecordset("Book", kBookColumns, {}, connection) {}

// Height is at 3 and width at 4. A stored height of 297 mm becomes 297000 in the field.
bool DB_BookTbl::TakeFrom(std::span<const OdbcValue> row) {
    itemId = Int(At(row, 0));
    guid = At(row, 1).AsText();
    memoryRequired = Int(At(row, 2));
    height = Micrometres(At(row, 3));
    width = Micrometres(At(row, 4));
    pageSizeFamily = Int(At(row, 5));
    releaseStatus = Int(At(row, 6));
    return true;
}

// The key is put here because it is not generated: it is the id of the book's Item row, which must
// exist first.
bool DB_BookTbl::PutValues() {
    Put(0, itemId);
    Put(1, guid);
    Put(2, memoryRequired);
    Put(3, Millimetres(height));
    Put(4, Millimetres(width));
    Put(5, pageSizeFamily);
    Put(6, releaseStatus);
    return true;
}

bool DB_BookTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("ItemId = ?", {itemId});
    return true;
}

// Location

DB_LocationTbl::DB_LocationTbl(OdbcConnection* connection)
    : DB_TableRecordset("Location", kLocationColumns, "LocationId", connection) {}

// The id alone already names one row; the volume makes the select find nothing when that row
// belongs to another volume.
bool DB_LocationTbl::SelectByIdAndVolume(int32_t id, int32_t volume) {
    return SelectWhere(
        KeyFilter("(Location.LocationId = ?) AND (Location.VolumeId = ?)", {id, volume}));
}

// The path is brought into its stored form before the comparison, because the column holds that
// form and not the full path.
bool DB_LocationTbl::SelectByPath(const FileName& path, int32_t volume) {
    std::string stored;
    StoredPath(path, stored);
    return SelectWhere(
        KeyFilter("(Location.Path = ?) AND (Location.VolumeId = ?)", {stored, volume}));
}

// Must make the same text as PutValues writes, or saved paths would no longer be found by
// SelectByPath.
void DB_LocationTbl::StoredPath(const FileName& path, std::string& out) {
    out = MakeImagePathMacro(path);
}

bool DB_LocationTbl::TakeFrom(std::span<const OdbcValue> row) {
    locationId_ = Int(At(row, 0));
    volumeId = Int(At(row, 1));
    position = Int(At(row, 2));
    file = ExpandImagePathMacro(At(row, 3).AsText());
    return true;
}

bool DB_LocationTbl::PutValues() {
    Put(1, volumeId);
    Put(2, position);
    Put(3, MakeImagePathMacro(file));
    return true;
}

bool DB_LocationTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("LocationId = ?", {locationId_});
    return true;
}

// ItemLocationLink

DB_LocItemLinkTbl::DB_LocItemLinkTbl(OdbcConnection* connection)
    : DB_TableRecordset("ItemLocationLink", kLocItemColumns, {}, connection) {}

// Can find several rows, since items may share one location. The table's key begins with
// LocationId, so it serves this search.
bool DB_LocItemLinkTbl::SelectByLocation(int32_t id) {
    return SelectWhere(KeyFilter("ItemLocationLink.LocationId = ?", {id}));
}

bool DB_LocItemLinkTbl::TakeFrom(std::span<const OdbcValue> row) {
    itemId = Int(At(row, 0));
    locationId = Int(At(row, 1));
    return true;
}

bool DB_LocItemLinkTbl::PutValues() {
    Put(0, itemId);
    Put(1, locationId);
    return true;
}

// The location comes first in the text and so first among the values, the reverse of the column
// order.
bool DB_LocItemLinkTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("LocationId = ? AND ItemId = ?", {locationId, itemId});
    return true;
}

// FolderMemberLink

bool DB_FolderMemberTbl::SelectByChild(int32_t imageId) {
    // Finds a row for each folder the image is in, whatever the folder's type.
    return SelectWhere(KeyFilter("FolderMemberLink.ChildId = ?", {imageId}));
}

bool DB_FolderMemberTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("FolderMemberLink.ParentId = ? AND FolderMemberLink.ChildId = ?",
                    {parentId, childId});
    return true;
}

// Image

DB_ImageTbl::DB_ImageTbl(OdbcConnection* connection)
    : DB_TableRecordset("Image", kImageColumns, {}, connection) {}

// Setting the flag is what makes PutValues write the crop columns; until then the link is held
// only in this object.
bool DB_ImageTbl::SetImageLink(const ImageLink& from) {
    link = from;
    hasCropData = 1;
    return true;
}

// Without crop data the caller's link is left as it was.
bool DB_ImageTbl::GetImageLink(ImageLink& out) const {
    if (hasCropData != 0) {
        out = link;
    }
    return hasCropData != 0;
}

bool DB_ImageTbl::TakeFrom(std::span<const OdbcValue> row) {
    itemId = Int(At(row, ImageItemId));
    imageType = Int(At(row, ImageType));
    widthInPix = Int(At(row, WidthInPix));
    heightInPix = Int(At(row, HeightInPix));
    width = Micrometres(At(row, Width));
    height = Micrometres(At(row, Height));
    hasCropData = At(row, BCrop).AsInteger() != 0 ? 1 : 0;
    // The flag and the link are cleared for each row, or an image without crop data would keep
    // those of the row read before it.
    cropDataRefused = false;
    link = ImageLink();
    // The remaining columns mean nothing without crop data, so they are not read and the link
    // keeps its defaults.
    if (hasCropData == 0) {
        return true;
    }
    link.fitFlag = At(row, BMaintainCropRect).AsInteger() != 0 ? 1 : 0;
    TakeCropAndView(row);
    link.firstOption = At(row, BMirrorVert).AsInteger() != 0 ? 1 : 0;
    link.secondOption = At(row, BMirrorHorz).AsInteger() != 0 ? 1 : 0;
    link.SetQuality(At(row, BFitInFillFrames).AsInteger() != 0 ? 1 : 0);
    return true;
}

// Crop, each scale, turn and centre are judged separately: one that is out of range falls back to
// its default while the others are kept.
void DB_ImageTbl::TakeCropAndView(std::span<const OdbcValue> row) {
    RealRect crop;
    bool usable =
        StoredCrop(At(row, CropRectX).AsDouble(), At(row, CropRectY).AsDouble(),
                   At(row, CropRectWidth).AsDouble(), At(row, CropRectHeight).AsDouble(), crop);
    // A refused crop is set too, as the empty rectangle.
    link.SetTarget(RectangleShape(crop));
    // Also clears the shared flag, which no later good value can set again. A stored 0 gives a
    // scale of 1 and marks the data as refused.
    const auto zoom = [&usable](const OdbcValue& value) {
        const double stored = value.AsDouble();
        const bool inRange = Within(stored, kSmallestZoom, kLargestZoom);
        usable = usable && inRange;
        return inRange ? static_cast<float>(stored) : 1.0f;
    };
    link.xScale = zoom(At(row, ZoomX));
    link.yScale = zoom(At(row, ZoomY));
    const double turn = At(row, RotateAngle).AsDouble();
    const bool turnInRange = Within(turn, -kLargestTurnDegrees, kLargestTurnDegrees);
    // The column is in degrees, the field in radians: 90 becomes about 1.571.
    link.rotation = turnInRange ? turn * kRadiansPerDegree : 0.0;
    const double centreX = At(row, RotateCentreX).AsDouble();
    const double centreY = At(row, RotateCentreY).AsDouble();
    const double limit = kLargestCropMillimetres;
    // Unlike the crop's corner, the centre may be negative, so it can lie outside the picture.
    const bool centreInRange = Within(centreX, -limit, limit) && Within(centreY, -limit, limit);
    link.referencePoint = centreInRange ? RealPoint(centreX * kMicrometresPerMillimetre,
                                                    centreY * kMicrometresPerMillimetre)
                                        : RealPoint();
    // A refusal is only noted here. TakeFrom still returns true, so the image itself stays
    // readable.
    cropDataRefused = !(usable && turnInRange && centreInRange);
}

bool DB_ImageTbl::PutValues() {
    Put(ImageItemId, itemId);
    Put(ImageType, imageType);
    Put(WidthInPix, widthInPix);
    Put(HeightInPix, heightInPix);
    Put(Width, Millimetres(width));
    Put(Height, Millimetres(height));
    Put(BCrop, int32_t{hasCropData != 0 ? 1 : 0});
    // The crop columns are skipped; TakeFrom ignores them while BCrop is 0, so their content does
    // not matter.
    if (hasCropData == 0) {
        return true;
    }
    const RealRect& crop = link.Target().Rect();
    Put(BMaintainCropRect, int32_t{link.fitFlag != 0 ? 1 : 0});
    Put(CropRectX, Millimetres(crop.min.x));
    Put(CropRectY, Millimetres(crop.min.y));
    // Back from two corners to a size: 10000 to 60000 is stored as x 10 and width 50.
    Put(CropRectWidth, Millimetres(crop.max.x - crop.min.x));
    Put(CropRectHeight, Millimetres(crop.max.y - crop.min.y));
    Put(ZoomX, double{link.xScale});
    Put(ZoomY, double{link.yScale});
    // Radians go back to degrees, the reverse of the conversion in TakeCropAndView.
    Put(RotateAngle, link.rotation * kDegreesPerRadian);
    Put(RotateCentreX, Millimetres(link.referencePoint.x));
    Put(RotateCentreY, Millimetres(link.referencePoint.y));
    Put(BMirrorVert, int32_t{link.firstOption != 0 ? 1 : 0});
    Put(BMirrorHorz, int32_t{link.secondOption != 0 ? 1 : 0});
    Put(BFitInFillFrames, int32_t{link.Quality() != 0 ? 1 : 0});
    return true;
}

bool DB_ImageTbl::GetKeyFilter(DB_Filter& out) {
    out = KeyFilter("Image.ItemId = ?", {itemId});
    return true;
}
