#pragma once

#include "db/ContentRecords.h"
#include "db/DB_FileItemRec.h"

// Designs: books with the file each lies in. Rows: the six Item columns, the four Location
// columns, and the seven Book columns, which a select takes into the book values so that an
// update writes back what it read.
class DB_BookRec : public DB_FileItemRec, public BookRecord {
public:
    explicit DB_BookRec(OdbcConnection* connection = nullptr);

    bool SelectAll() override;
    bool SelectByAttributeValue(int32_t attributeValueId) override;
    bool SelectByName(const std::string& name) override;
    FileName& FilePath() override { return location_.file; }

    // The Book row's values (GUID, memory, page size, family, status); set them before an add.
    DB_BookTbl& Book() { return book_; }

    // Deletes the book with its page sets (and their whole cascade), its page alternatives and
    // colour schemes, its location when no other item lies there, and, after the commit, the
    // thumbnails of everything deleted. One transaction: all of it, or nothing and false.
    bool DeleteRecord() override;

protected:
    ContentItemType KindType() const override { return ContentItemType::Book; }
    DB_TableRecordset& KindTable() override { return book_; }
    void SetKindItemId(int32_t itemId) override { book_.itemId = itemId; }
    void TakeKind(std::span<const OdbcValue> kindColumns) override;

private:
    DB_BookTbl book_;
    int32_t attributeValueId_ = -1;
    std::string bookName_;
};
