/*
 * Holds a bitmap as one contiguous block, with file and info headers, colour table and pixels
 * together, so the same bytes serve as memory image, file contents and stream record. Blocks are
 * either built by the sizing constructor or taken over through SetBlock, which checks them first;
 * the cached fields then mirror the headers. Incoming rows of RGBX, BGR or BGRX pixels are
 * converted or dithered to the bitmap's depth on storing. Drawing hands a raster target a band
 * that points into the block. The cached fields and palette must change together with the block.
 */
#include "WindowsUtility/WU_Dib.h"

#include "Collections/BinaryStream.h"
#include "WindowsUtility/Dither.h"
#include "WindowsUtility/WU_Messages.h"

#include <algorithm>
#include <cstring>
#include <fstream>

using namespace wu;

namespace {

// Bytes between the headers and the pixels of the bitmaps made here: 16-bit bitmaps keep the
// whole room of a 256-colour table, of which the first 12 bytes hold the three bit masks.
size_t NewColourTableSize(int bitsPerPixel) {
    // A table entry takes four bytes: 2 colours need 8, 16 need 64 and 256 need 1024. The default
    // covers the depths that store colours directly.
    switch (bitsPerPixel) {
    case 1:
        return 8;
    case 4:
        return 64;
    case 8:
    case 16:
        return 1024;
    default:
        return 0;
    }
}

// Follows the pixel area in blocks made by the constructor and is counted in the file size written
// to their header.
constexpr size_t SpareBytes = 4;
// Both readers grow their buffer by at most this much at a time, so memory use follows the bytes
// that really arrive.
constexpr size_t ReadChunk = size_t{64} << 10;

// Keeps the top 5, 6 and 5 bits, matching the masks SetupStandardColours writes. Red 255, green
// 128 and blue 0 give 0xF800 + 0x0400 = 0xFC00.
uint16_t Pack565(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

} // namespace

WU_Dib::WU_Dib(int32_t width, int32_t height, int bitsPerPixel) {
    // A refused size leaves the bitmap empty without a message, so callers check IsEmpty after
    // construction.
    if (!IsSupportedDepth(bitsPerPixel) || width < 1 || height < 1 || width > MaxBitmapSide ||
        height > MaxBitmapSide) {
        return;
    }
    // Two 4-bit pixels share a byte, so an odd width is raised by one: 5 becomes 6. The stored
    // width is the raised one, not the one asked for.
    if (bitsPerPixel == 4 && width % 2 != 0) {
        ++width;
    }
    const size_t stride = *RowStride(width, bitsPerPixel);
    const size_t tableSize = NewColourTableSize(bitsPerPixel);
    // Room for one row more than the height. The product is taken in 64 bits so that the limit
    // below is tested against the true size, not a wrapped one.
    const uint64_t pixelArea = static_cast<uint64_t>(height + 1) * stride;
    const uint64_t blockSize = HeadersSize + tableSize + pixelArea + SpareBytes;
    if (blockSize > MaxBitmapBytes) {
        WU_ShowProblem(WU_AllocateErrorText);
        return;
    }
    // The zero fill also sets the header fields not written below, among them the compression,
    // which stays 0 except at 16 bits.
    block_.assign(static_cast<size_t>(blockSize), 0);
    std::span<uint8_t> block(block_);
    PutU16(block, field::Signature, BitmapSignature);
    PutU32(block, field::FileSize, static_cast<uint32_t>(blockSize));
    PutU32(block, field::PixelOffset, static_cast<uint32_t>(HeadersSize + tableSize));
    PutU32(block, field::HeaderSize, InfoHeaderSize);
    PutI32(block, field::Width, width);
    PutI32(block, field::Height, height);
    PutU16(block, field::Planes, 1);
    PutU16(block, field::BitCount, static_cast<uint16_t>(bitsPerPixel));

    // These fields must be in place before the two calls at the end: SetupStandardColours finds
    // the table through them, and Clear finds the pixels.
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    stride_ = stride;
    pixelOffset_ = HeadersSize + tableSize;
    pixelAreaSize_ = static_cast<size_t>(pixelArea);
    colourTableOffset_ = HeadersSize;
    colourTableBytes_ = tableSize;
    SetupStandardColours();
    Clear();
}

WU_Dib::WU_Dib(const WU_Dib& other) : WU_Raster() {
    *this = other;
}

WU_Dib& WU_Dib::operator=(const WU_Dib& other) {
    if (this == &other) {
        return *this;
    }
    // The self-assignment test above has to come first, since this would empty the source too. It
    // also means that copying an empty bitmap leaves this one empty.
    Reset();
    if (!other.IsEmpty()) {
        block_ = other.block_;
        width_ = other.width_;
        height_ = other.height_;
        bitsPerPixel_ = other.bitsPerPixel_;
        compression_ = other.compression_;
        stride_ = other.stride_;
        pixelOffset_ = other.pixelOffset_;
        pixelAreaSize_ = other.pixelAreaSize_;
        colourTableOffset_ = other.colourTableOffset_;
        colourTableBytes_ = other.colourTableBytes_;
        // The palette is owned by each bitmap and is rebuilt from the copied table instead of
        // being shared. The window_ pointer is not copied.
        MakePalette();
    }
    return *this;
}

WU_Dib::~WU_Dib() = default;

// Brings the block and its cached description back to empty together; window_ keeps its value.
void WU_Dib::Reset() {
    block_.clear();
    width_ = height_ = bitsPerPixel_ = 0;
    compression_ = 0;
    stride_ = pixelOffset_ = pixelAreaSize_ = colourTableOffset_ = colourTableBytes_ = 0;
    palette_.reset();
}

void WU_Dib::SetupStandardColours() {
    std::span<uint8_t> block(block_);
    std::span<uint8_t> table = block.subspan(colourTableOffset_, colourTableBytes_);
    switch (bitsPerPixel_) {
    case 1:
        // Black and white, so that the white fill of a new bitmap is white here too.
        std::fill(table.begin(), table.end(), uint8_t{0});
        // Entry 1 becomes white: three colour bytes of 0xFF, with the fourth left at 0.
        std::fill(table.begin() + 4, table.begin() + 7, uint8_t{0xFF});
        PutU32(block, field::ColoursUsed, 2);
        break;
    case 4:
        Fill16ColourPalette(table.first<SixteenColourTableBytes>());
        PutU32(block, field::ColoursUsed, 16);
        break;
    case 8:
        Fill332Palette(table.first<ColourCubeTableBytes>());
        PutU32(block, field::ColoursUsed, 256);
        break;
    case 16:
        // The three masks for red, green and blue take the first 12 bytes of the table's room. The
        // compression is set in the header and in compression_ alike, because Draw passes on the
        // field.
        PutU32(block, field::Compression, CompressionBitfields);
        PutU32(block, HeadersSize, 0xF800);
        PutU32(block, HeadersSize + 4, 0x07E0);
        PutU32(block, HeadersSize + 8, 0x001F);
        compression_ = CompressionBitfields;
        break;
    default:
        break;
    }
    MakePalette();
}

// Only 8-bit bitmaps carry a palette object. It is built from the table in the block, so it must
// be made again whenever that table or its position changes.
void WU_Dib::MakePalette() {
    palette_.reset();
    if (bitsPerPixel_ == 8) {
        palette_ = std::make_unique<WU_Palette>();
        palette_->MakeFromColourTable(ColourTable());
    }
}

// The layout must be the one CheckBitmap produced for this very block; the offsets are taken over
// without another check.
void WU_Dib::Adopt(std::vector<uint8_t> block, const BitmapLayout& layout) {
    Reset();
    block_ = std::move(block);
    width_ = layout.width;
    height_ = layout.height;
    bitsPerPixel_ = layout.bitsPerPixel;
    compression_ = layout.compression;
    stride_ = layout.stride;
    pixelOffset_ = layout.pixelOffset;
    pixelAreaSize_ = layout.pixelAreaSize;
    colourTableOffset_ = layout.colourTableOffset;
    // Everything between the info header and the pixels belongs to the table's room.
    colourTableBytes_ = layout.pixelOffset - layout.colourTableOffset;
    MakePalette();
}

BitmapProblem WU_Dib::SetBlock(std::vector<uint8_t> block) {
    BitmapLayout layout;
    // The current bitmap is replaced only after the check passes; a refused block leaves it as it
    // was.
    const BitmapProblem problem = CheckBitmap(block, layout);
    if (problem == BitmapProblem::None) {
        Adopt(std::move(block), layout);
    }
    return problem;
}

bool WU_Dib::Load(std::string_view path) {
    std::ifstream file{std::string(path), std::ios::binary};
    // A file that cannot be opened is reported only by the return value, while ReadFile also shows
    // a message for its failures.
    if (!file.is_open()) {
        return false;
    }
    return ReadFile(file);
}

bool WU_Dib::ReadFile(std::istream& file) {
    std::vector<uint8_t> block;
    // The size is not asked for in advance: each pass adds room for a chunk, then trims it to the
    // bytes received. The last, short read ends the loop by clearing good(), and the size test
    // ends it for overlong input.
    while (file.good() && block.size() <= MaxBitmapBytes) {
        const size_t done = block.size();
        block.resize(done + ReadChunk);
        file.read(reinterpret_cast<char*>(block.data() + done),
                  static_cast<std::streamsize>(ReadChunk));
        block.resize(done + static_cast<size_t>(file.gcount()));
    }
    // Reaching the end sets the eof and fail bits but not bad, so this catches only real read
    // errors.
    if (file.bad()) {
        WU_ShowProblem(WU_ReadErrorText);
        return false;
    }
    if (SetBlock(std::move(block)) != BitmapProblem::None) {
        WU_ShowProblem(WU_InvalidBitmapFileText);
        return false;
    }
    return true;
}

// The span points into block_ and is invalid once the block is replaced or reset.
std::span<const uint8_t> WU_Dib::ColourTable() const {
    return std::span<const uint8_t>(block_).subspan(colourTableOffset_, colourTableBytes_);
}

uint8_t* WU_Dib::RowAddress(int32_t y) {
    // Rows lie bottom-up in memory. With a height of 10, y = 0 is nine strides past the pixel
    // offset and y = 9 is right at it. The caller must keep y between 0 and height_ - 1.
    return block_.data() + pixelOffset_ + static_cast<size_t>(height_ - y - 1) * stride_;
}

const uint8_t* WU_Dib::RowAddress(int32_t y) const {
    // The cast is harmless because the other overload only computes an address and writes nothing.
    return const_cast<WU_Dib*>(this)->RowAddress(y);
}

void WU_Dib::Clear() {
    if (!IsEmpty()) {
        // Sets all bits, which is white for directly stored colours. At 1, 4 or 8 bits it selects
        // the last table entry, so the colour seen depends on the table.
        std::fill_n(block_.begin() + static_cast<std::ptrdiff_t>(pixelOffset_), pixelAreaSize_,
                    uint8_t{0xFF});
    }
}

void WU_Dib::SetRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) {
    StoreRow(x, y, pixels, count, PixelOrder::Rgbx);
}

void WU_Dib::SetRowFromBgr(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) {
    StoreRow(x, y, pixels, count, PixelOrder::Bgr);
}

void WU_Dib::SetRowFromBgrx(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) {
    if (bitsPerPixel_ < 16) {
        // The dithers read red, green, blue and a spare byte.
        WU_Raster::SetRowFromBgrx(x, y, pixels, count);
        return;
    }
    StoreRow(x, y, pixels, count, PixelOrder::Bgrx);
}

void WU_Dib::StoreRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count,
                      PixelOrder order) {
    if (IsEmpty() || y < 0 || y >= height_ || count <= 0) {
        return;
    }
    const size_t pixelBytes = order == PixelOrder::Bgr ? 3 : 4;
    // Clip to the pixels given and to the row: a caller's rectangle may reach past the bitmap.
    int64_t first = x;
    // Never more than the whole pixels actually present in the span. The 64-bit type keeps the
    // sums with x from overflowing near the ends of the 32-bit range.
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(pixels.size() / pixelBytes));
    if (first < 0) {
        n += first;
        pixels = pixels.subspan(static_cast<size_t>(-first) * pixelBytes);
        first = 0;
    }
    // Goes to zero or below when the row starts at or beyond the right edge, which the next test
    // catches.
    n = std::min<int64_t>(n, int64_t{width_} - first);
    if (n <= 0) {
        return;
    }
    const int32_t column = static_cast<int32_t>(first);
    const size_t total = static_cast<size_t>(n);
    const uint8_t* src = pixels.data();
    uint8_t* row = RowAddress(y);
    // Green is at index 1 in the three orders; only red and blue trade places between 0 and 2.
    const size_t red = order == PixelOrder::Rgbx ? 0 : 2;
    const size_t blue = 2 - red;

    switch (bitsPerPixel_) {
    case 1:
        for (size_t i = 0; i < total; ++i, src += pixelBytes) {
            const size_t bit = static_cast<size_t>(column) + i;
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
            // The channels are summed, so their order does not matter here. 384 is three times
            // 128: a grey of 128 sets the bit and 127 clears it.
            if (src[0] + src[1] + src[2] >= 384) {
                // The leftmost pixel is the highest bit. Column 10 is byte 1 with mask 0x20, and
                // the other seven bits keep their values.
                row[bit / 8] |= mask;
            } else {
                row[bit / 8] &= static_cast<uint8_t>(~mask);
            }
        }
        break;
    case 4: {
        uint8_t* out = row + column / 2;
        size_t done = 0;
        // The true column goes to the dithers along with the row, so a row stored in pieces
        // continues the same pattern. From column 3, one pixel fills the low half of byte 1, and
        // the rest starts at byte 2 with phase 4.
        int32_t phase = column;
        if (column % 2 != 0) {
            // A piece that starts at an odd column fills the low half of its first byte.
            const uint8_t index =
                DitherPixelTo4Bit(src[red], src[1], src[blue], DitherThreshold(column, y), nullptr);
            *out = static_cast<uint8_t>((*out & 0xF0) | index);
            ++out;
            ++done;
            ++phase;
            src += pixelBytes;
        }
        if (order == PixelOrder::Rgbx) {
            DitherRgbxTo4Bit(src, out, total - done, phase, y);
        } else {
            DitherBgrTo4Bit(src, out, total - done, phase, y);
        }
        break;
    }
    case 8:
        if (order == PixelOrder::Rgbx) {
            DitherRgbxTo8Bit(src, row + column, total, column, y);
        } else {
            DitherBgrTo8Bit(src, row + column, total, column, y);
        }
        break;
    case 16: {
        uint8_t* out = row + static_cast<size_t>(column) * 2;
        for (size_t i = 0; i < total; ++i, src += pixelBytes, out += 2) {
            const uint16_t packed = Pack565(src[red], src[1], src[blue]);
            // Low byte first, as bitmap data is stored, whatever the byte order of the machine.
            out[0] = static_cast<uint8_t>(packed);
            out[1] = static_cast<uint8_t>(packed >> 8);
        }
        break;
    }
    case 24:
    case 32: {
        if (bitsPerPixel_ == 32 && order == PixelOrder::Bgrx) {
            // The same layout: the row is copied as it stands.
            std::memcpy(row + static_cast<size_t>(column) * 4, src, total * 4);
            break;
        }
        const size_t outBytes = static_cast<size_t>(bitsPerPixel_) / 8;
        uint8_t* out = row + static_cast<size_t>(column) * outBytes;
        // The fourth byte of a 32-bit pixel is left as it was.
        for (size_t i = 0; i < total; ++i, src += pixelBytes, out += outBytes) {
            out[0] = src[blue];
            out[1] = src[1];
            out[2] = src[red];
        }
        break;
    }
    default:
        break;
    }
}

void WU_Dib::Draw(WU_RasterTarget& target, const UT_IntRect& destination,
                  const UT_IntRect& source) {
    if (IsEmpty()) {
        return;
    }
    // Only rows and columns of the bitmap are handed on, whatever the caller asked for.
    const UT_IntRect clipped = IntersectIntRects(source, GetRect());
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) {
        return;
    }
    // The band borrows pointers to the pixels, table and palette of this bitmap, so the bitmap
    // must not change during StretchBand, and a target that needs them later has to copy them.
    WU_DibBand band;
    band.width = width_;
    band.rowCount = clipped.bottom - clipped.top;
    band.bitsPerPixel = bitsPerPixel_;
    band.compression = compression_;
    band.stride = stride_;
    // The lowest row wanted comes first in memory. For source rows 2 up to but not including 5,
    // this is row 4, and rows 3 and 2 follow at one stride each.
    band.bottomRow = RowAddress(clipped.bottom - 1);
    band.colourTable = ColourTable();
    band.palette = palette_.get();
    band.sourceX = clipped.left;
    band.sourceWidth = clipped.right - clipped.left;
    target.StretchBand(destination, band);
    if (window_ != nullptr) {
        window_->ValidateRect(destination);
    }
}

void WU_Dib::DrawAt(WU_RasterTarget& target, const UT_IntPoint& point, const UT_IntRect& source) {
    // The destination takes the width and height of the source rectangle, so both have the same
    // extent in their own units.
    Draw(target,
         UT_IntRect{point.x, point.y, point.x + (source.right - source.left),
                    point.y + (source.bottom - source.top)},
         source);
}

std::unique_ptr<WU_Dib> WU_Dib::ConvertDepth(int bitsPerPixel) const {
    // Converts only from 24 bits down to 16, 8 or 4. An empty bitmap has depth 0 and is turned
    // away here too.
    if (bitsPerPixel_ != 24 || (bitsPerPixel != 16 && bitsPerPixel != 8 && bitsPerPixel != 4)) {
        return nullptr;
    }
    auto converted = std::make_unique<WU_Dib>(width_, height_, bitsPerPixel);
    if (converted->IsEmpty()) {
        return nullptr;
    }
    for (int32_t y = 0; y < height_; ++y) {
        // The span covers the full stride including row padding, so the count has to limit the
        // pixels to the source width. At 4 bits the new bitmap may be one column wider than that.
        converted->SetRowFromBgr(0, y, std::span<const uint8_t>(RowAddress(y), stride_), width_);
    }
    return converted;
}

void WriteDib(coll::BinaryOutStream& stream, const WU_Dib& dib) {
    // The record is a 32-bit byte count followed by the raw block. An empty bitmap is just the
    // count 0, which ReadDib turns back into an empty bitmap.
    stream.Put(static_cast<int32_t>(dib.BlockSize()));
    if (!dib.IsEmpty()) {
        stream.WriteBytes(dib.Block().data(), dib.BlockSize());
    }
}

void ReadDib(coll::BinaryInStream& stream, WU_Dib& dib) {
    if (!stream.Good()) {
        return;
    }
    int32_t size = 0;
    stream.Get(size);
    if (!stream.Good()) {
        return;
    }
    if (size == 0) {
        dib = WU_Dib();
        return;
    }
    // The sign is tested first, since a negative size cast to size_t would become huge. A refused
    // size marks the stream as failed and leaves dib as it was.
    if (size < 0 || static_cast<size_t>(size) > MaxBitmapBytes) {
        stream.SetState(coll::BinaryStreamState::FailBit);
        return;
    }
    // Read in pieces so that a size larger than the bytes really there allocates no more than
    // those bytes.
    std::vector<uint8_t> block;
    const size_t wanted = static_cast<size_t>(size);
    while (block.size() < wanted) {
        const size_t done = block.size();
        const size_t piece = std::min(ReadChunk, wanted - done);
        block.resize(done + piece);
        // On a short read the collected pieces are dropped and dib keeps its former contents.
        if (!stream.ReadBytes(block.data() + done, piece)) {
            return;
        }
    }
    // The block goes through the same check as a file, and a refusal is passed to the caller
    // through the stream state because there is no return value.
    if (dib.SetBlock(std::move(block)) != BitmapProblem::None) {
        stream.SetState(coll::BinaryStreamState::FailBit);
    }
}
