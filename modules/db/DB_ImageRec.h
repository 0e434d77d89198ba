#pragma once

#include "db/ContentRecords.h"
#include "db/DB_FileItemRec.h"

// Images with the file each lies in and the crop and view data stored for it. Rows: the six
// Item columns, Location.LocationId, VolumeId, Position, Path, and the 24 Image columns.
class DB_ImageRec : public DB_FileItemRec, public ImageRecord {
public:
    explicit DB_ImageRec(OdbcConnection* connection = nullptr);

    bool SelectAll() override;
    bool SelectRecommended(const std::string& book, const std::string& section,
                           const std::string& flow) override;
    bool SelectByFolder(int32_t folderId) override;

    const FileName& FilePath() const override { return location_.file; }
    FileName& FilePath() override { return location_.file; }
    const int32_t& WidthInPixels() const override { return image_.widthInPix; }
    int32_t& WidthInPixels() override { return image_.widthInPix; }
    const int32_t& HeightInPixels() const override { return image_.heightInPix; }
    int32_t& HeightInPixels() override { return image_.heightInPix; }
    const int32_t& ImageType() const override { return image_.imageType; }
    int32_t& ImageType() override { return image_.imageType; }
    const double& Width() const override { return image_.width; }
    double& Width() override { return image_.width; }
    const double& Height() const override { return image_.height; }
    double& Height() override { return image_.height; }
    bool SetImageLink(const ImageLink& link) override { return image_.SetImageLink(link); }
    bool GetImageLink(ImageLink& out) const override { return image_.GetImageLink(out); }
    bool CropDataRefused() const override { return image_.cropDataRefused; }

    // Deletes the image: its rows (Item, Image, its links), its location when no other item
    // lies there, and its thumbnail after the commit. One transaction; the real result.
    bool DeleteRecord() override;

    // Deletes the images of a folder that no other folder holds, inside the running
    // transaction (which the caller has made on `connection`); false when one could not go.
    static DB_Status DeleteFolderImages(OdbcConnection* connection, int32_t folderId);

protected:
    ContentItemType KindType() const override { return ContentItemType::Image; }
    DB_TableRecordset& KindTable() override { return image_; }
    void SetKindItemId(int32_t itemId) override { image_.itemId = itemId; }
    void TakeKind(std::span<const OdbcValue> kindColumns) override;

private:
    DB_ImageTbl image_;
    std::string bookName_, sectionName_, flowName_;
    int32_t folderId_ = -1;
};
