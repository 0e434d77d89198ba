/*
 * Reads designs with their item and file location, and deletes a design with what hangs under it.
 * The selects pass their parameters to procedure calls, and the base's TakeCurrent hands the row's
 * columns from index 10 on to TakeKind. Add and update come from DB_FileItemRec unchanged; the
 * delete is written here because the design's children must go in the same transaction.
 */
#include "db/DB_BookRec.h"

#include "db/ContentSchema.h"
#include "db/DB_ItemChildRec.h"

#include <array>

namespace {

// Values are taken by position: indexes 0 to 5 are the item, 6 to 9 the location and 10 to 16 the
// book. Moving or inserting a column shifts what every later value receives.
constexpr std::array<std::string_view, 17> kBookRowColumns{
    "Item.ItemId",         "Item.ItemType",       "Item.Name",           "Item.Description",
    "Item.CreationDate",   "Item.DBHasThumbnail", "Location.LocationId", "Location.VolumeId",
    "Location.Position",   "Location.Path",       "Book.ItemId",         "Book.GUID",
    "Book.MemoryRequired", "Book.PageHeightInMM", "Book.PageWidthInMM",  "Book.PageSizeFamily",
    "Book.ReleaseStatus"};

// These are inner joins, so a book without a location link gives no row and one with two links
// gives two.
constexpr std::string_view kBooksWithLocation =
    "Item JOIN Book ON Book.ItemId = Item.ItemId"
    " JOIN ItemLocationLink ON ItemLocationLink.ItemId = Item.ItemId"
    " JOIN Location ON Location.LocationId = ItemLocationLink.LocationId";

} // namespace

DB_BookRec::DB_BookRec(OdbcConnection* connection)
    : DB_FileItemRec(kBooksWithLocation, kBookRowColumns, connection), book_(connection) {}

bool DB_BookRec::SelectAll() {
    return Select(ContentProcedure::kBooksAll);
}

bool DB_BookRec::SelectByAttributeValue(int32_t attributeValueId) {
    attributeValueId_ = attributeValueId;
    return SelectWithParams(ContentProcedure::kBooksByAttributeValue, {attributeValueId_});
}

bool DB_BookRec::SelectByName(const std::string& name) {
    if (name.empty()) {
        return EndWith(DB_StatusNoRow); // nothing to look for
    }
    bookName_ = name;
    return SelectWithParams(ContentProcedure::kBooksByName, {bookName_});
}

void DB_BookRec::TakeKind(std::span<const OdbcValue> kindColumns) {
    // Taken whole, so that an update writes back the GUID, memory and sizes it read.
    (void)book_.TakeFrom(kindColumns);
}

bool DB_BookRec::DeleteRecord() {
    ContentTransaction transaction(Connection());
    if (!transaction.Ready()) {
        return EndWrite(transaction, false);
    }
    const int32_t id = item_.itemId;
    book_.itemId = id;
    DB_SecGroupRec groups(Connection());
    DB_PageAltRec alternatives(Connection());
    DB_PaletteRec palettes(Connection());
    // The chain stops at the first failure, so the status EndStep stored is still that step's when
    // EndWrite reads it.
    const bool ok = EndStep(book_.DeleteRecord(), book_) &&
                    EndStep(DB_ItemChildRec::DeleteChildrenOf(id, groups), groups) &&
                    EndStep(DB_ItemChildRec::DeleteChildrenOf(id, alternatives), alternatives) &&
                    EndStep(DB_ItemChildRec::DeleteChildrenOf(id, palettes), palettes) &&
                    DeleteItemAndLocation(transaction);
    return EndWrite(transaction, ok);
}
