#pragma once

#include "FileStorage/FileName.h"
#include "Graphic/ImageLink.h"
#include "db/DB_TableRecordset.h"

#include <cstdint>
#include <string>

// The record sets of the seven content tables. Each binds its table's columns in the table's
// order and carries the record's values: the row in the program's units. The database holds
// millimetres and degrees, the values micrometres and radians; a row read and written back
// keeps its numbers. Keys the database gives (Item.ItemId, Location.LocationId) are never
// written by an add or an update: an add takes them from the database.

// Item: one row per piece of content.
class DB_ItemTbl : public DB_TableRecordset {
public:
    explicit DB_ItemTbl(OdbcConnection* connection = nullptr);

    bool SelectById(int32_t itemId);

    bool TakeFrom(std::span<const OdbcValue> row) override;
    bool PutValues() override;
    bool GetKeyFilter(DB_Filter& out) override;

    int32_t itemId = 0;
    int32_t itemType = 0;
    std::string name;
    std::string description;
    uint8_t hasThumbnail = 0;

protected:
    void TakeNewKey(int64_t key) override { itemId = static_cast<int32_t>(key); }
};

// The columns ParentId, ChildId and Position that the two link tables share.
class DB_LinkTbl : public DB_TableRecordset {
public:
    DB_LinkTbl(std::string_view table, OdbcConnection* connection);

    bool TakeFrom(std::span<const OdbcValue> row) override;
    bool PutValues() override;

    int32_t parentId = -1;
    int32_t childId = -1;
    int32_t position = 0;
};

// ParentChildLink: the tree of items.
class DB_ParentChildTbl : public DB_LinkTbl {
public:
    explicit DB_ParentChildTbl(OdbcConnection* connection = nullptr)
        : DB_LinkTbl("ParentChildLink", connection) {}

    // The links that hang the child under a parent of the given item type.
    bool SelectByChild(int32_t childId, int32_t parentType);

    bool GetKeyFilter(DB_Filter& out) override;
};

// Book: one row per design, keyed by its item's id.
class DB_BookTbl : public DB_TableRecordset {
public:
    explicit DB_BookTbl(OdbcConnection* connection = nullptr);

    bool TakeFrom(std::span<const OdbcValue> row) override;
    bool PutValues() override;
    bool GetKeyFilter(DB_Filter& out) override;

    int32_t itemId = -1;
    std::string guid = "Invalid GUID";
    int32_t memoryRequired = 8;
    double width = 0.0;  // micrometres
    double height = 0.0; // micrometres
    int32_t pageSizeFamily = 0;
    int32_t releaseStatus = 0;
};

// Location: where files lie. The path is stored with the "[image]" macro in place of a search
// root (RendaraUtility/ImagePathMacro.h). The LocationId is the bound key only: the owner sets
// it before an update or delete, a select or an add brings it.
class DB_LocationTbl : public DB_TableRecordset {
public:
    explicit DB_LocationTbl(OdbcConnection* connection = nullptr);

    bool SelectByIdAndVolume(int32_t locationId, int32_t volumeId);
    // The rows whose path is the stored form of the file name, on the volume.
    bool SelectByPath(const FileName& file, int32_t volumeId);
    static void StoredPath(const FileName& file, std::string& out);

    bool TakeFrom(std::span<const OdbcValue> row) override;
    bool PutValues() override;
    bool GetKeyFilter(DB_Filter& out) override;

    int32_t LocationId() const { return locationId_; }
    void SetLocationId(int32_t locationId) { locationId_ = locationId; }

    FileName file;
    int32_t position = 0;
    int32_t volumeId = 0;

protected:
    void TakeNewKey(int64_t key) override { locationId_ = static_cast<int32_t>(key); }

private:
    int32_t locationId_ = 0;
};

// ItemLocationLink: which item lies at which location.
class DB_LocItemLinkTbl : public DB_TableRecordset {
public:
    explicit DB_LocItemLinkTbl(OdbcConnection* connection = nullptr);

    bool SelectByLocation(int32_t locationId);

    bool TakeFrom(std::span<const OdbcValue> row) override;
    bool PutValues() override;
    bool GetKeyFilter(DB_Filter& out) override;

    int32_t locationId = 0;
    int32_t itemId = 0;
};

// FolderMemberLink: which images a folder holds.
class DB_FolderMemberTbl : public DB_LinkTbl {
public:
    explicit DB_FolderMemberTbl(OdbcConnection* connection = nullptr)
        : DB_LinkTbl("FolderMemberLink", connection) {}

    bool SelectByChild(int32_t imageId);

    bool GetKeyFilter(DB_Filter& out) override;
};

// Image: one row per image, keyed by its item's id, with the crop and view data an image link
// carries. The link's fields stand for the columns thus: fitFlag for BMaintainCropRect (keep
// the crop rectangle), referencePoint for the rotation centre, firstOption and secondOption for
// the vertical and horizontal mirror, Quality() for BFitInFillFrames.
class DB_ImageTbl : public DB_TableRecordset {
public:
    explicit DB_ImageTbl(OdbcConnection* connection = nullptr);

    // Copies the link into the values and marks them as holding crop data; true.
    bool SetImageLink(const ImageLink& link);
    // The link when the values hold crop data; returns whether they do.
    bool GetImageLink(ImageLink& out) const;

    bool TakeFrom(std::span<const OdbcValue> row) override;
    bool PutValues() override;
    bool GetKeyFilter(DB_Filter& out) override;

    int32_t itemId = -1;
    int32_t imageType = 0;
    int32_t widthInPix = 0;
    int32_t heightInPix = 0;
    double width = 0.0;  // micrometres
    double height = 0.0; // micrometres
    uint8_t hasCropData = 0;
    ImageLink link;
    // Set when the row's crop, scale, turn or turning centre was out of range or not a number:
    // each such value was taken as its default (no crop, a scale of 1, no turn), so the picture
    // is shown whole rather than not at all.
    bool cropDataRefused = false;

private:
    void TakeCropAndView(std::span<const OdbcValue> row);
};
