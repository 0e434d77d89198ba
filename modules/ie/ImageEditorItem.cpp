/*
 * Copies the link, the crop flag and the path out of the record at construction, so later changes
 * to the record leave them alone.
 */
#include "ie/ImageEditorItem.h"

#include "db/ContentRecords.h"

// link_ is declared before hasLink_, so it is already constructed when GetImageLink fills it.
ImageEditorItem::ImageEditorItem(ImageRecord& record, int screenBitsPerPixel)
    : ThumbnailItem(record, screenBitsPerPixel), hasLink_(record.GetImageLink(link_)),
      cropDataRefused_(record.CropDataRefused()), file_(record.FilePath()) {}

bool ImageEditorItem::GetImageLink(ImageLink& out) const {
    if (hasLink_)
        out = link_;
    return hasLink_;
}
