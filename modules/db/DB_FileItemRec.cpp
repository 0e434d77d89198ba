#include "db/DB_FileItemRec.h"

#include <algorithm>
#include <vector>

namespace {

// Files of the content are on volume 1.
constexpr int32_t kContentVolume = 1;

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
    SetKindItemId(item_.itemId);
    return true;
}

bool DB_FileItemRec::AddRecord() {
    ContentTransaction transaction(Connection());
    return transaction.Finish(transaction.Ready() && AddInTransaction());
}

bool DB_FileItemRec::AddInTransaction() {
    // Items that lie in one file share its Location row.
    DB_LocationTbl existing(Connection());
    if (existing.SelectByPath(location_.file, kContentVolume)) {
        location_.SetLocationId(existing.LocationId());
    } else if (!existing.IsOpen()) {
        return false;
    } else {
        location_.volumeId = kContentVolume;
        if (!location_.AddRecord()) {
            return false;
        }
    }
    item_.itemType = static_cast<int32_t>(KindType());
    if (!item_.AddRecord()) {
        return false;
    }
    SetKindItemId(item_.itemId);
    if (!KindTable().AddRecord()) {
        return false;
    }
    DB_LocItemLinkTbl at(Connection());
    at.itemId = item_.itemId;
    at.locationId = location_.LocationId();
    return at.AddRecord();
}

bool DB_FileItemRec::UpdateRecord() {
    ContentTransaction transaction(Connection());
    return transaction.Finish(transaction.Ready() && UpdateInTransaction());
}

bool DB_FileItemRec::UpdateInTransaction() {
    DB_LocationTbl current(Connection());
    if (!current.SelectByIdAndVolume(location_.LocationId(), kContentVolume)) {
        return false;
    }
    std::string was;
    std::string now;
    DB_LocationTbl::StoredPath(current.file, was);
    DB_LocationTbl::StoredPath(location_.file, now);
    // Compared as stored, with case: two names that differ only in case are two files here.
    if (was != now) {
        DB_LocationTbl other(Connection());
        if (other.SelectByPath(location_.file, kContentVolume) || !other.IsOpen()) {
            // Another Location row has the file already: the item is not moved onto it.
            return false;
        }
        if (!location_.UpdateRecord()) {
            return false;
        }
    }
    SetKindItemId(item_.itemId);
    return item_.UpdateRecord() && KindTable().UpdateRecord();
}

bool DB_FileItemRec::DeleteItemAndLocation(ContentTransaction& transaction) {
    DB_LocItemLinkTbl links(Connection());
    if (!links.SelectWhere({"ItemLocationLink.ItemId = ?", {item_.itemId}}) && !links.IsOpen()) {
        return false;
    }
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
            return false;
        }
    }
    RemoveThumbnail(transaction);
    if (!item_.DeleteRecord()) {
        return false;
    }
    for (int32_t location : locations) {
        DB_LocItemLinkTbl users(Connection());
        if (users.SelectByLocation(location)) {
            continue; // another item lies there
        }
        if (!users.IsOpen()) {
            return false;
        }
        DB_LocationTbl unused(Connection());
        unused.SetLocationId(location);
        if (!unused.DeleteRecord()) {
            return false;
        }
    }
    return true;
}
