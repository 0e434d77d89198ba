/*
 * Gives browser items a picture that is loaded on first need. Drawing and measuring both go
 * through EnsurePicture, which calls the virtual LoadPicture only while no picture object is held.
 * ThumbnailItem takes its texts, id and path from the record when built, so a later load does not
 * depend on the record set's cursor.
 */
#include "br/BrowserItem.h"

#include "db/BrowserRecord.h"

#include "WindowsUtility/WU_Dib.h"

// Defined here because the header only declares WU_Dib, and unique_ptr needs the complete type to
// delete it.
BrowserItem::BrowserItem() = default;
BrowserItem::~BrowserItem() = default;

void BrowserItem::EnsurePicture() {
    if (!picture_)
        LoadPicture();
}

bool BrowserItem::Draw(WU_RasterTarget& target, const UT_IntRect& rect) {
    EnsurePicture();
    if (!picture_ || picture_->IsEmpty())
        return false;
    picture_->Draw(target, rect, picture_->GetRect());
    return true;
}

bool BrowserItem::GetPictureSize(PictureSize& size) {
    EnsurePicture();
    if (!picture_ || picture_->IsEmpty())
        return false;
    size = PictureSize{picture_->GetWidth(), picture_->GetHeight()};
    return true;
}

ThumbnailItem::ThumbnailItem(BrowserRecord& record, int screenBitsPerPixel)
    : screenBitsPerPixel_(screenBitsPerPixel) {
    record.GetDescription(description_);
    record.GetName(name_);
    id_ = record.GetItemId();
    record.GetThumbnailPath(path_);
}

bool ThumbnailItem::GetDescription(std::string& out) {
    out = description_;
    return !out.empty();
}

bool ThumbnailItem::GetName(std::string& out) {
    out = name_;
    return !out.empty();
}

bool ThumbnailItem::LoadPicture() {
    // Held even when the path is empty, which keeps EnsurePicture from trying again.
    picture_ = std::make_unique<WU_Dib>();
    if (!path_.IsEmpty())
        picture_->Load(path_.FullPath());
    // A display of 4 to 16 bits shows a deeper thumbnail reduced to its own depth. Where the
    // reduction cannot be made the picture as read is still shown.
    const int depth = picture_->GetBitsPerPixel();
    // On a 16-bit display a 24-bit picture is reduced and an 8-bit one is left alone; depth 0
    // skips this.
    if (!picture_->IsEmpty() && screenBitsPerPixel_ >= 4 && screenBitsPerPixel_ <= 16 &&
        screenBitsPerPixel_ < depth) {
        if (auto reduced = picture_->ConvertDepth(screenBitsPerPixel_))
            picture_ = std::move(reduced);
    }
    return !picture_->IsEmpty();
}
