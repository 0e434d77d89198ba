/*
 * Reads, adds and updates rows of the Item table for the one type that ItemType() names, and
 * deletes an image folder together with its images. The writes go through item_, and EndStep
 * carries their outcome over to this record.
 */
#include "db/DB_ItemRec.h"

#include "db/DB_ImageRec.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 6> kItemRowColumns{
    "Item.ItemId",      "Item.ItemType",     "Item.Name",
    "Item.Description", "Item.CreationDate", "Item.DBHasThumbnail"};

} // namespace

DB_ItemRec::DB_ItemRec(OdbcConnection* connection)
    : DB_ContentRec("Item", kItemRowColumns, connection) {}

bool DB_ItemRec::SelectAll() {
    return SelectWithParams(DefaultSelect({}) + " WHERE Item.ItemType = ? ORDER BY Item.ItemId",
                            {static_cast<int32_t>(ItemType())});
}

bool DB_ItemRec::TakeCurrent() {
    TakeItem(CurrentRow(), ItemType());
    return true;
}

bool DB_ItemRec::AddRecord() {
    // The type comes from the class, so whatever itemType held before the add is overwritten.
    item_.itemType = static_cast<int32_t>(ItemType());
    return EndStep(item_.AddRecord(), item_);
}

bool DB_ItemRec::UpdateRecord() {
    return EndStep(item_.UpdateRecord(), item_);
}

bool DB_ImageFolderRec::DeleteRecord() {
    ContentTransaction transaction(Connection());
    // The && chain stops at the first failure: the folder's own row is deleted only after its
    // images were dealt with.
    return EndWrite(transaction,
                    transaction.Ready() &&
                        EndWith(DB_ImageRec::DeleteFolderImages(Connection(), item_.itemId)) &&
                        EndStep(item_.DeleteRecord(), item_));
}
