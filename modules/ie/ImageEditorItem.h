#pragma once

#include "br/BrowserItem.h"

#include "FileStorage/FileName.h"
#include "Graphic/ImageLink.h"

class ImageRecord;

// A thumbnail of the image browser's lists: besides the thumbnail, the image's file and the
// crop and view data the database keeps for it, taken from the record when the item is made.
class ImageEditorItem : public ThumbnailItem {
public:
    ImageEditorItem(ImageRecord& record, int screenBitsPerPixel);

    // Copies the kept link out when the record had one; whether it had.
    bool GetImageLink(ImageLink& out) const;
    // Whether the record's crop data held numbers out of range, taken as their defaults.
    bool CropDataRefused() const { return cropDataRefused_; }
    const FileName& GetFileName() const { return file_; }

private:
    ImageLink link_;
    bool hasLink_ = false;
    bool cropDataRefused_ = false;
    FileName file_;
};
