#pragma once

#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/ContentTransaction.h"
#include "db/DB_SelectRecordset.h"

#include <cstdint>
#include <string>

// The base of the select record sets whose rows begin with the six Item columns: the current
// item's values and the browser operations that read them.
class DB_ContentRec : public DB_SelectRecordset {
public:
    DB_ContentRec(std::string_view defaultSql, std::span<const std::string_view> columns,
                  OdbcConnection* connection);

    bool GetDescription(std::string& out) override;
    bool GetName(std::string& out) override;
    int32_t GetItemId() override { return item_.itemId; }
    // ThumbnailPath of the item when the kind has thumbnails; else `out` stays.
    void GetThumbnailPath(FileName& out) override;

    // The current item's values; set them before an add or update.
    DB_ItemTbl& Item() { return item_; }
    const DB_ItemTbl& Item() const { return item_; }

protected:
    // The item values from the first six columns of the row; the type is the kind's.
    void TakeItem(std::span<const OdbcValue> row, ContentItemType type);
    // Queues the removal of the current item's thumbnail file for after the commit, when the
    // kind has thumbnails.
    void RemoveThumbnail(ContentTransaction& transaction);
    // Ends a write whose steps ran in `transaction` (`ok`: they all succeeded): the status is
    // why no work could begin, the failed step's (set by EndStep or EndWith), or a commit the
    // database refused. True only when the status is clear.
    bool EndWrite(ContentTransaction& transaction, bool ok);

    DB_ItemTbl item_;
};
