#pragma once

#include "db/DB_ContentRec.h"

// The base of the kinds whose items lie in a file of their own (books and images): rows of the
// six Item columns, the four Location columns and the kind's own table. An add finds or makes
// the Location row of the file and links the new item to it; an update moves the item to
// another file only when no other Location row has that file; a delete removes the item's
// location once no item lies there any more. Each runs in one transaction.
class DB_FileItemRec : public DB_ContentRec {
public:
    DB_FileItemRec(std::string_view defaultSql, std::span<const std::string_view> columns,
                   OdbcConnection* connection);

    bool HasThumbnails() override { return true; }

    bool TakeCurrent() override;
    bool AddRecord() override;
    bool UpdateRecord() override;

    DB_LocationTbl& Location() { return location_; }

protected:
    // The kind's own item type and table, and moving its part of a row (from column 10) into it.
    virtual ContentItemType KindType() const = 0;
    virtual DB_TableRecordset& KindTable() = 0;
    virtual void SetKindItemId(int32_t itemId) = 0;
    virtual void TakeKind(std::span<const OdbcValue> kindColumns) = 0;

    // Deletes the item with its kind's row, its location links and, when nothing else lies
    // there, its Location rows; queues its thumbnail. Inside the running transaction.
    bool DeleteItemAndLocation(ContentTransaction& transaction);

    DB_LocationTbl location_;

private:
    bool AddInTransaction();
    bool UpdateInTransaction();
};
