#pragma once

#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_Palette.h"
#include "WindowsUtility/WU_Raster.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// A device-independent bitmap held in memory exactly as a bitmap file holds it (file header,
// info header, colour table, rows bottom row first), with one spare row and four spare bytes
// after the pixels in the bitmaps made here. Bitmaps made here take the fixed colour tables
// the dither converters index (16 colours at 4 bits, the colour cube at 8); a bitmap read from
// a file keeps its own colour table.
class WU_Dib : public WU_Raster {
public:
    // Empty: no block.
    WU_Dib() = default;
    // A white bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel; an odd width at 4 bits grows by
    // one. Stays empty for another depth, a size outside 1..MaxBitmapSide, or no memory.
    WU_Dib(int32_t width, int32_t height, int bitsPerPixel);
    WU_Dib(const WU_Dib& other);
    WU_Dib& operator=(const WU_Dib& other);
    ~WU_Dib() override;

    // Reads a bitmap file. A file that cannot be opened answers false silently; a short read
    // shows "Read error" and a block that is not a usable bitmap "Invalid Bitmap File"; both
    // answer false and leave this bitmap as it was.
    bool Load(std::string_view path);
    bool ReadFile(std::istream& file);

    // Takes a whole bitmap block after checking it; on a problem nothing changes.
    wu::BitmapProblem SetBlock(std::vector<uint8_t> block);

    // WU_Raster
    void Draw(WU_RasterTarget& target, const UT_IntRect& destination,
              const UT_IntRect& source) override;
    void DrawAt(WU_RasterTarget& target, const UT_IntPoint& point,
                const UT_IntRect& source) override;
    void SetRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) override;
    void Clear() override;
    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    int GetBitsPerPixel() const override { return bitsPerPixel_; }
    UT_IntRect GetRect() const override { return UT_IntRect{0, 0, width_, height_}; }
    void SetWindow(WU_RasterWindow* window) override { window_ = window; }

    // As SetRow, from 3-byte pixels of blue, green, red.
    void SetRowFromBgr(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count);
    void SetRowFromBgrx(int32_t x, int32_t y, std::span<const uint8_t> pixels,
                        int32_t count) override;

    // A new bitmap of the same size at 16, 8 or 4 bits made from this 24-bit one; nothing for
    // any other source or target depth.
    std::unique_ptr<WU_Dib> ConvertDepth(int bitsPerPixel) const;

    bool IsEmpty() const { return block_.empty(); }
    std::span<const uint8_t> Block() const { return block_; }
    size_t BlockSize() const { return block_.size(); }
    size_t Stride() const { return stride_; }
    size_t PixelOffset() const { return pixelOffset_; }
    size_t PixelAreaSize() const { return pixelAreaSize_; }
    size_t ColourTableSize() const { return colourTableBytes_; }
    std::span<const uint8_t> ColourTable() const;
    // The palette 8-bit bitmaps are drawn with; null at other depths.
    const WU_Palette* GetPalette() const { return palette_.get(); }

    // The first byte of row y (0 = top); y must lie inside the bitmap.
    uint8_t* RowAddress(int32_t y);
    const uint8_t* RowAddress(int32_t y) const;

private:
    enum class PixelOrder { Rgbx, Bgr, Bgrx };
    void StoreRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count,
                  PixelOrder order);
    // Takes the layout of a checked block: pixel area, size, depth and the colour table.
    void Adopt(std::vector<uint8_t> block, const wu::BitmapLayout& layout);
    void SetupStandardColours();
    void MakePalette();
    void Reset();

    std::vector<uint8_t> block_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int bitsPerPixel_ = 0;
    uint32_t compression_ = 0;
    size_t stride_ = 0;
    size_t pixelOffset_ = 0;
    size_t pixelAreaSize_ = 0;
    size_t colourTableOffset_ = 0;
    size_t colourTableBytes_ = 0;
    std::unique_ptr<WU_Palette> palette_;
    WU_RasterWindow* window_ = nullptr;
};

// The stored form: the block size as a 32-bit integer, then the block. An empty bitmap is the
// size 0 alone.
void WriteDib(coll::BinaryOutStream& stream, const WU_Dib& dib);
// Reads what WriteDib wrote when the stream is good. Size 0 empties the bitmap. A block that is
// not a usable bitmap, or a size beyond the bitmap limit, fails the stream and leaves the
// bitmap as it was.
void ReadDib(coll::BinaryInStream& stream, WU_Dib& dib);
