/*
 * Reads images joined with the files they lie in, and deletes them singly or as the content of a
 * folder. The selects run a ContentProcedure with bound values, and TakeKind passes the Image part
 * of each row to image_, which the accessors read. DeleteFolderImages walks one folder's rows and
 * calls DeleteRecord on the current one, so both ways of deleting go through
 * DeleteItemAndLocation.
 */
#include "db/DB_ImageRec.h"

#include "db/ContentSchema.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Values are taken from a row by position: Item at 0 to 5, Location at 6 to 9, and the 24 Image
// columns from 10 on. Changing the order here without changing the readers would put values into
// the wrong fields.
constexpr std::array<std::string_view, 34> kImageRowColumns{
    "Item.ItemId",         "Item.ItemType",
    "Item.Name",           "Item.Description",
    "Item.CreationDate",   "Item.DBHasThumbnail",
    "Location.LocationId", "Location.VolumeId",
    "Location.Position",   "Location.Path",
    "Image.ItemId",        "Image.ImageType",
    "Image.WidthInPix",    "Image.HeightInPix",
    "Image.Width",         "Image.Height",
    "Image.OffsetX",       "Image.OffsetY",
    "Image.BCrop",         "Image.BMaintainCropRect",
    "Image.CropRectX",     "Image.CropRectY",
    "Image.CropRectWidth", "Image.CropRectHeight",
    "Image.CropShapeType", "Image.CropShapePath",
    "Image.ZoomX",         "Image.ZoomY",
    "Image.RotateAngle",   "Image.RotateCentreX",
    "Image.RotateCentreY", "Image.BMirrorVert",
    "Image.BMirrorHorz",   "Image.BFitInFillFrames"};

// These are inner joins: an image without a location link gives no row, and one linked to two
// locations gives two.
constexpr std::string_view kImagesWithLocation =
    "Item JOIN Image ON Image.ItemId = Item.ItemId"
    " JOIN ItemLocationLink ON ItemLocationLink.ItemId = Item.ItemId"
    " JOIN Location ON Location.LocationId = ItemLocationLink.LocationId";

} // namespace

DB_ImageRec::DB_ImageRec(OdbcConnection* connection)
    : DB_FileItemRec(kImagesWithLocation, kImageRowColumns, connection), image_(connection) {}

bool DB_ImageRec::SelectAll() {
    return Select(ContentProcedure::kImagesAll);
}

bool DB_ImageRec::SelectRecommended(const std::string& book, const std::string& section,
                                    const std::string& flow) {
    if (book.empty() || section.empty() || flow.empty()) {
        return EndWith(DB_StatusNoRow); // nothing to look for
    }
    bookName_ = book;
    sectionName_ = section;
    flowName_ = flow;
    // The values are bound as flow, section, book, the reverse of the parameter order.
    return SelectWithParams(ContentProcedure::kImagesByRecommended,
                            {flowName_, sectionName_, bookName_});
}

bool DB_ImageRec::SelectByFolder(int32_t folderId) {
    folderId_ = folderId;
    return SelectWithParams(ContentProcedure::kImagesByFolder, {folderId_});
}

void DB_ImageRec::TakeKind(std::span<const OdbcValue> kindColumns) {
    (void)image_.TakeFrom(kindColumns);
}

bool DB_ImageRec::DeleteRecord() {
    ContentTransaction transaction(Connection());
    return EndWrite(transaction, transaction.Ready() && DeleteItemAndLocation(transaction));
}

DB_Status DB_ImageRec::DeleteFolderImages(OdbcConnection* connection, int32_t folderId) {
    DB_ImageRec images(connection);
    if (!images.SelectByFolder(folderId)) {
        const int status = images.GetStatusCode();
        // An empty folder counts as success, so its caller can go on to delete the folder itself.
        // A select that failed but left the status at Ok becomes Refused, so that the failure is
        // not reported as success.
        return status == DB_StatusNoRow ? DB_StatusOk
               : status != DB_StatusOk  ? static_cast<DB_Status>(status)
                                        : DB_StatusRefused;
    }
    // An image that lies in two files comes twice; it goes once.
    std::vector<int32_t> deleted;
    for (; !images.IsEOF(); images.StepNext()) {
        const int32_t image = images.GetItemId();
        if (std::find(deleted.begin(), deleted.end(), image) != deleted.end()) {
            continue;
        }
        DB_FolderMemberTbl members(connection);
        // Finding no membership row is accepted; any other failure stops the run, because the
        // count below could not be relied on.
        if (!members.SelectByChild(image) && members.GetStatusCode() != DB_StatusNoRow) {
            return static_cast<DB_Status>(members.GetStatusCode());
        }
        // This folder's own link makes the count 1, so 2 or more keeps the image.
        if (members.CountRows() > 1) {
            continue; // another folder holds it
        }
        if (!images.DeleteRecord()) {
            return static_cast<DB_Status>(images.GetStatusCode());
        }
        deleted.push_back(image);
    }
    return DB_StatusOk;
}
