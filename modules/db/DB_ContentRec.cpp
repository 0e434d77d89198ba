/*
 * Holds the item values for records whose rows begin with the Item columns, and ends their writes.
 * Derived classes call TakeItem while taking a row, RemoveThumbnail during a delete, and EndWrite
 * last, which finishes the transaction and sets the status.
 */
#include "db/DB_ContentRec.h"

#include "db/ContentDatabase.h"

#include <algorithm>

DB_ContentRec::DB_ContentRec(std::string_view defaultSql, std::span<const std::string_view> columns,
                             OdbcConnection* connection)
    : DB_SelectRecordset(defaultSql, columns, connection), item_(connection) {}

bool DB_ContentRec::GetDescription(std::string& out) {
    out = item_.description;
    return true;
}

bool DB_ContentRec::GetName(std::string& out) {
    out = item_.name;
    return true;
}

void DB_ContentRec::GetThumbnailPath(FileName& out) {
    if (HasThumbnails()) {
        ThumbnailPath(item_.itemId, out);
    }
}

void DB_ContentRec::TakeItem(std::span<const OdbcValue> row, ContentItemType type) {
    (void)item_.TakeFrom(row.first(std::min<size_t>(row.size(), 6)));
    item_.itemType = static_cast<int32_t>(type);
}

void DB_ContentRec::RemoveThumbnail(ContentTransaction& transaction) {
    if (!HasThumbnails()) {
        return;
    }
    FileName thumbnail;
    ThumbnailPath(item_.itemId, thumbnail);
    if (!thumbnail.FullPath().empty()) {
        transaction.RemoveFileAfterCommit(thumbnail);
    }
}

bool DB_ContentRec::EndWrite(ContentTransaction& transaction, bool ok) {
    // No step ran, so the stored status may belong to an earlier operation; the reason is worked
    // out from the connection instead.
    if (!transaction.Ready()) {
        (void)transaction.Finish(false);
        return EndWith(UnwritableStatus());
    }
    if (!ok) {
        (void)transaction.Finish(false);
        const int status = GetStatusCode();
        return EndWith(status != DB_StatusOk ? static_cast<DB_Status>(status) : DB_StatusRefused);
    }
    // In a transaction that joined an outer one, Finish(true) commits nothing: Ok then means only
    // that the steps succeeded.
    return EndWith(transaction.Finish(true) ? DB_StatusOk : DB_StatusDatabaseError);
}
