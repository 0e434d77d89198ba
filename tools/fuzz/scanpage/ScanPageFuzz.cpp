// Reads arbitrary bytes as what a scanner sends for one page: each frame's parameters, then its
// data in blocks of any length, with any status. A page that reads must hold exactly the rows its
// shape says, as the TIFF writer expects.
//
// The bytes: per frame, a start byte (0xff: the start fails), then the parameters (format,
// last-frame flag, depth, then bytes per line, pixels per line and lines as little-endian 32-bit
// numbers); then blocks, each a length byte and that many data bytes, a length of 0 ending the
// frame and 0xff failing the read. Bytes running out end the frame, or fail the next start.

#include "scan/ScanPageReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

class BytesSource : public ScanFrameSource {
public:
    explicit BytesSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    SANE_Status Start() override {
        uint8_t start = 0;
        if (!Take(start) || start == 0xff)
            return SANE_STATUS_IO_ERROR;
        return SANE_STATUS_GOOD;
    }
    SANE_Status GetParameters(SANE_Parameters& p) override {
        uint8_t format = 0, last = 0, depth = 0;
        uint32_t bytesPerLine = 0, pixels = 0, lines = 0;
        if (!Take(format) || !Take(last) || !Take(depth) || !Take32(bytesPerLine) ||
            !Take32(pixels) || !Take32(lines))
            return SANE_STATUS_INVAL;
        p.format = static_cast<SANE_Frame>(format % 6);
        p.last_frame = last & 1;
        p.depth = depth;
        p.bytes_per_line = static_cast<SANE_Int>(bytesPerLine);
        p.pixels_per_line = static_cast<SANE_Int>(pixels);
        p.lines = static_cast<SANE_Int>(lines);
        return SANE_STATUS_GOOD;
    }
    SANE_Status Read(SANE_Byte* buffer, SANE_Int size, SANE_Int& length) override {
        length = 0;
        uint8_t block = 0;
        if (!Take(block) || block == 0)
            return SANE_STATUS_EOF;
        if (block == 0xff)
            return SANE_STATUS_IO_ERROR;
        const size_t n =
            std::min({static_cast<size_t>(block), static_cast<size_t>(size), bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        length = static_cast<SANE_Int>(n);
        return SANE_STATUS_GOOD;
    }

private:
    bool Take(uint8_t& out) {
        if (at_ >= bytes_.size())
            return false;
        out = bytes_[at_++];
        return true;
    }
    bool Take32(uint32_t& out) {
        if (bytes_.size() - at_ < 4)
            return false;
        out = static_cast<uint32_t>(bytes_[at_]) | static_cast<uint32_t>(bytes_[at_ + 1]) << 8 |
              static_cast<uint32_t>(bytes_[at_ + 2]) << 16 |
              static_cast<uint32_t>(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BytesSource source(std::span<const uint8_t>(data, size));
    ScannedPage page;
    if (!ReadScannedPage(source, {}, page).empty())
        return 0;
    const bool whole = page.width > 0 && page.height > 0 &&
                       (page.channels == 1 || page.channels == 3) &&
                       page.pixels.size() == page.RowBytes() * page.height;
    if (!whole)
        std::abort();
    return 0;
}
