/*
 * Turns a device bitmap into the bytes of a bitmap file. FromBitmap lets a temporary WU_Dib
 * convert the rows, then copies its block into block_ and corrects the header there. SetResolution
 * patches that same block, so it has to follow FromBitmap and come before WriteTo.
 */
#include "WindowsUtility/WU_DibFile.h"

#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_Messages.h"

using namespace wu;

WU_DeviceBitmap::~WU_DeviceBitmap() = default;

namespace {

int ChooseDepth(const WU_DeviceBitmap& source, int bitsPerPixel) {
    if (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24) {
        return bitsPerPixel;
    }
    // One plane of 32 bits gives 32, whereas four planes of 1 bit give 4, which falls back to 24.
    const int device = source.GetPlanes() * source.GetBitsPerPixel();
    return device == 16 || device == 32 ? device : 24;
}

} // namespace

bool WU_DibFile::FromBitmap(const WU_DeviceBitmap& source, int bitsPerPixel, bool /*compress*/) {
    // Freeing first means that each early return below leaves the image empty.
    Free();
    const int depth = ChooseDepth(source, bitsPerPixel);
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    WU_Dib dib(width, height, depth);
    // Testing this before sizing the row buffer keeps a zero or negative width out of the cast.
    if (dib.IsEmpty()) {
        WU_ShowProblem(WU_AllocateErrorText);
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int32_t y = 0; y < height; ++y) {
        if (!source.ReadRow(y, row)) {
            return false;
        }
        dib.SetRow(0, y, row, width);
    }
    // The file keeps the device's width (a 4-bit bitmap made odd-width grew by one column, which
    // the stride already covers) and drops the spare row and bytes.
    const size_t size = dib.PixelOffset() + dib.Stride() * static_cast<size_t>(height);
    block_.assign(dib.Block().begin(), dib.Block().begin() + static_cast<std::ptrdiff_t>(size));
    PutU32(block_, field::FileSize, static_cast<uint32_t>(size));
    // A 5-pixel row at 4 bits sits in a WU_Dib 6 wide, so the header gets 5 back.
    PutI32(block_, field::Width, width);
    PutU32(block_, field::ImageSize, static_cast<uint32_t>(dib.Stride() * height));
    bitsPerPixel_ = depth;
    return true;
}

void WU_DibFile::SetResolution(double xDotsPerInch, double yDotsPerInch) {
    if (IsEmpty()) {
        return;
    }
    const auto perMetre = [](double dpi) {
        // Adding 0.5 makes the cast round: 72 dpi gives 2835.15, stored as 2835. Negative, NaN or
        // oversized values become 0, since casting them could be undefined.
        const double value = dpi * 39.37007874015748 + 0.5;
        return value > 0 && value < 4294967296.0 ? static_cast<uint32_t>(value) : uint32_t{0};
    };
    PutU32(block_, field::XPelsPerMeter, perMetre(xDotsPerInch));
    PutU32(block_, field::YPelsPerMeter, perMetre(yDotsPerInch));
}

bool WU_DibFile::WriteTo(std::ostream& file) const {
    file.write(reinterpret_cast<const char*>(block_.data()),
               static_cast<std::streamsize>(block_.size()));
    // Flushing before the test brings out errors that buffered bytes would hide.
    file.flush();
    if (!file) {
        WU_ShowProblem(WU_WriteErrorText);
        return false;
    }
    return true;
}

void WU_DibFile::Free() {
    block_.clear();
    block_.shrink_to_fit();
    bitsPerPixel_ = 0;
}

size_t WU_DibFile::InfoHeaderOffset() const {
    return FileHeaderSize;
}

size_t WU_DibFile::ColourTableOffset() const {
    return HeadersSize;
}

size_t WU_DibFile::PixelOffset() const {
    return IsEmpty() ? 0 : GetU32(block_, field::PixelOffset);
}
