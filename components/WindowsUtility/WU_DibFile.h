#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

// The picture a bitmap file is made from: the bitmap selected into a device context of the
// user-interface layer (a window, a printer or an off-screen bitmap).
class WU_DeviceBitmap {
public:
    virtual ~WU_DeviceBitmap();
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int GetPlanes() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    // Row y (0 = top) as 4-byte pixels red, green, blue, unused; false when it cannot be read.
    virtual bool ReadRow(int32_t y, std::span<uint8_t> rgbx) const = 0;
};

// A bitmap file image built from a device bitmap, to write a picture to disk: the layout of a
// WU_Dib without the spare row and spare bytes.
class WU_DibFile {
public:
    // Builds the image at 1, 4, 8 or 24 bits; for another depth the device's own depth
    // (planes x bits) is taken when it is 16 or 32, and 24 otherwise. 4 and 8 bits are dithered
    // to the 16 colours and the colour cube. Rows are always stored uncompressed: `compress`
    // is accepted for callers that ask for it, and readers take either form. A device bitmap
    // without pixels, or one too large, shows "Unable to allocate DIB memory" and leaves the
    // image empty; a row that cannot be read leaves it empty too. True when an image was made.
    bool FromBitmap(const WU_DeviceBitmap& source, int bitsPerPixel, bool compress);

    // Pixels per metre = dots per inch x 39.37007874015748 + 0.5, truncated.
    void SetResolution(double xDotsPerInch, double yDotsPerInch);

    // Writes the whole image; a failing stream shows "Write error--possible disk full
    // condition" and answers false.
    bool WriteTo(std::ostream& file) const;

    void Free();

    bool IsEmpty() const { return block_.empty(); }
    std::span<const uint8_t> Block() const { return block_; }
    size_t BlockSize() const { return block_.size(); }
    int GetBitsPerPixel() const { return bitsPerPixel_; }
    size_t FileHeaderOffset() const { return 0; }
    size_t InfoHeaderOffset() const;
    size_t ColourTableOffset() const;
    size_t PixelOffset() const;

private:
    std::vector<uint8_t> block_;
    int bitsPerPixel_ = 0;
};
