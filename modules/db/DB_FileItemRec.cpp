/*
 * Keeps an item, the row of its kind and the location of its file together as one record.
 * TakeCurrent splits a joined row into those parts. Add and update each open a transaction, run
 * their steps and end in EndWrite, so a failed step rolls back the earlier ones and its status is
 * kept. DeleteItemAndLocation runs inside the transaction its caller opened. Several items may
 * share one location, so add looks for an existing row and delete checks for other users.
 */
#include "db/DB_FileItemRec.h"

#include <algorithm>
#include <vector>

namespace {

// Files of the content are on volume 1.
constexpr int32_t kContentVolume = 1;

// Clamps to the row, so a short row gives a short or empty part. That lets a caller pass the row's
// whole size as the count: from 10 in a row of 17, min(17, 7) gives the last 7 columns.
std::span<const OdbcValue> Part(std::span<const OdbcValue> row, size_t first, size_t count) {
    if (first >= row.size()) {
        return {};
    }
    return row.subspan(first, std::min(count, row.size() - first));
}

} // namespace

DB_FileItemRec::DB_FileItemRec(std::string_view defaultSql,
                               std::span<const std::string_view> columns,
                               OdbcConnection* connection)
    : DB_ContentRec(defaultSql, columns, connection), location_(connection) {}

bool DB_FileItemRec::TakeCurrent() {
    const std::span<const OdbcValue> row = CurrentRow();
    TakeItem(row, KindType());
    (void)location_.TakeFrom(Part(row, 6, 4));
    TakeKind(Part(row, 10, row.size()));
    // Set after TakeKind, so the kind's key is the item's id whatever its own columns held.
    SetKindItemId(item_.itemId);
    return true;
}

bool DB_FileItemRec::AddRecord() {
    ContentTransaction transaction(Connection());
    return EndWrite(transaction, transaction.Ready() && AddInTransaction());
}

bool DB_FileItemRec::AddInTransaction() {
    // Items that lie in one file share its Location row.
    DB_LocationTbl existing(Connection());
    // A false result means either no match or a failed query. Only DB_StatusNoRow may lead to an
    // insert; otherwise a database error could give one file a second Location row.
    if (existing.SelectByPath(location_.file, kContentVolume)) {
        location_.SetLocationId(existing.LocationId());
    } else if (existing.GetStatusCode() != DB_StatusNoRow) {
        return EndStep(false, existing);
    } else {
        location_.volumeId = kContentVolume;
        if (!location_.AddRecord()) {
            return EndStep(false, location_);
        }
    }
    item_.itemType = static_cast<int32_t>(KindType());
    if (!item_.AddRecord()) {
        return EndStep(false, item_);
    }
    // The item is added first because the database gives its id then, and both the kind's row and
    // the location link are written with that id.
    SetKindItemId(item_.itemId);
    if (!KindTable().AddRecord()) {
        return EndStep(false, KindTable());
    }
    DB_LocItemLinkTbl at(Connection());
    at.itemId = item_.itemId;
    at.locationId = location_.LocationId();
    return EndStep(at.AddRecord(), at);
}

bool DB_FileItemRec::UpdateRecord() {
    ContentTransaction transaction(Connection());
    return EndWrite(transaction, transaction.Ready() && UpdateInTransaction());
}

bool DB_FileItemRec::UpdateInTransaction() {
    DB_LocationTbl current(Connection());
    if (!current.SelectByIdAndVolume(location_.LocationId(), kContentVolume)) {
        return EndStep(false, current);
    }
    std::string was;
    std::string now;
    DB_LocationTbl::StoredPath(current.file, was);
    DB_LocationTbl::StoredPath(location_.file, now);
    // Compared as stored, with case: two names that differ only in case are two files here.
    if (was != now) {
        DB_LocationTbl other(Connection());
        if (other.SelectByPath(location_.file, kContentVolume)) {
            // Another Location row has the file already: the item is not moved onto it.
            return EndWith(DB_StatusRefused);
        }
        if (other.GetStatusCode() != DB_StatusNoRow) {
            return EndStep(false, other);
        }
        // The Location row is changed in place, so any other item linked to it follows to the new
        // path as well.
        if (!location_.UpdateRecord()) {
            return EndStep(false, location_);
        }
    }
    SetKindItemId(item_.itemId);
    if (!item_.UpdateRecord()) {
        return EndStep(false, item_);
    }
    return EndStep(KindTable().UpdateRecord(), KindTable());
}

bool DB_FileItemRec::DeleteItemAndLocation(ContentTransaction& transaction) {
    DB_LocItemLinkTbl links(Connection());
    if (!links.SelectWhere({"ItemLocationLink.ItemId = ?", {item_.itemId}}) &&
        links.GetStatusCode() != DB_StatusNoRow) {
        return EndStep(false, links);
    }
    // The ids are copied out first because the last loop needs them after the link rows are gone.
    std::vector<int32_t> locations;
    for (; !links.IsEOF(); links.StepNext()) {
        locations.push_back(links.locationId);
    }
    // The item's own links go first, so that the count below sees only the other items.
    for (int32_t location : locations) {
        DB_LocItemLinkTbl link(Connection());
        link.itemId = item_.itemId;
        link.locationId = location;
        if (!link.DeleteRecord()) {
            return EndStep(false, link);
        }
    }
    RemoveThumbnail(transaction);
    if (!item_.DeleteRecord()) {
        return EndStep(false, item_);
    }
    for (int32_t location : locations) {
        DB_LocItemLinkTbl users(Connection());
        // If items 5 and 6 share location 9, deleting 5 still finds the link of 6 and keeps the
        // row; deleting 6 later finds none and removes it. A failed query stops the delete, since
        // the location might still be in use.
        if (users.SelectByLocation(location)) {
            continue; // another item lies there
        }
        if (users.GetStatusCode() != DB_StatusNoRow) {
            return EndStep(false, users);
        }
        DB_LocationTbl unused(Connection());
        unused.SetLocationId(location);
        if (!unused.DeleteRecord()) {
            return EndStep(false, unused);
        }
    }
    return EndWith(DB_StatusOk);
}
