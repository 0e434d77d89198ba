#pragma once

#include "db/DB_ContentRec.h"

// Plain Item rows of one type.
class DB_ItemRec : public DB_ContentRec {
public:
    explicit DB_ItemRec(OdbcConnection* connection = nullptr);

    virtual ContentItemType ItemType() const = 0;

    bool HasThumbnails() override { return false; }
    // Every item of the type, by id.
    bool SelectAll() override;

    bool TakeCurrent() override;
    bool AddRecord() override;
    bool UpdateRecord() override;
    // A plain item has no cascade of its own to delete it by: refused, nothing deleted.
    bool DeleteRecord() override { return EndWith(DB_StatusRefused); }
};

// The image folders of the image browser.
class DB_ImageFolderRec : public DB_ItemRec {
public:
    using DB_ItemRec::DB_ItemRec;
    ContentItemType ItemType() const override { return ContentItemType::ImageFolder; }
    // Deletes the folder with the images no other folder holds, in one transaction: all of it,
    // or nothing and false.
    bool DeleteRecord() override;
};
