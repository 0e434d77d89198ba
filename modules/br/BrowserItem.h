#pragma once

#include "br/BrowserItemInterface.h"

#include "FileStorage/FileName.h"

#include <cstdint>
#include <memory>
#include <string>

class BrowserRecord;
class WU_Dib;

// An item with a picture that is loaded the first time it is drawn or measured.
class BrowserItem : public BrowserItemInterface {
public:
    BrowserItem();
    ~BrowserItem() override;

    // Loads the picture when none is held yet, then draws it stretched into the rectangle.
    bool Draw(WU_RasterTarget& target, const UT_IntRect& rect) override;
    // Loads likewise; false, with the size untouched, while no picture with pixels is held.
    bool GetPictureSize(PictureSize& size) override;

    const WU_Dib* Picture() const { return picture_.get(); }

protected:
    std::unique_ptr<WU_Dib> picture_;

private:
    void EnsurePicture();
};

// An item made from the current row of a record set: its texts, id and thumbnail file.
class ThumbnailItem : public BrowserItem {
public:
    // `screenBitsPerPixel` is the display's colour depth, which the thumbnail is reduced to
    // when the display shows fewer colours than the file holds.
    ThumbnailItem(BrowserRecord& record, int screenBitsPerPixel);

    bool GetDescription(std::string& out) override;
    bool GetName(std::string& out) override;
    // Reads the thumbnail file. A file that cannot be read leaves an empty picture held, so it
    // is not read again; when the reduction to the screen depth fails the picture read is kept.
    // True when the picture held has pixels.
    bool LoadPicture() override;

    int32_t GetId() const { return id_; }
    void GetPath(FileName& out) const { out = path_; }

private:
    std::string description_;
    std::string name_;
    int32_t id_ = 0;
    FileName path_;
    int screenBitsPerPixel_;
};
