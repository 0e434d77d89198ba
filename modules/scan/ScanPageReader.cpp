#include "scan/ScanPageReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// A page larger than this is refused rather than grown without end by a device that never
// stops sending.
constexpr size_t kMaxPageBytes = size_t{1} << 31;
// A line is gathered whole before it is kept; no scanner sends lines anywhere near this long
// (32767 pixels of three 16-bit samples are under 200 KB).
constexpr size_t kMaxLineBytes = size_t{1} << 24;

// What one frame of the page holds, checked against SANE's parameters.
struct FrameShape {
    SANE_Frame format = SANE_FRAME_GRAY;
    uint32_t width = 0;
    uint16_t depth = 8;
    size_t lineBytes = 0;   // as the device sends a line, padding included
    size_t packedBytes = 0; // as the page keeps it
    int lines = -1;         // -1 when the device does not know
};

std::string StatusText(SANE_Status status) {
    const char* text = sane_strstatus(status);
    return text != nullptr && text[0] != '\0' ? text : "the scanner reported an error";
}

std::optional<FrameShape> CheckParameters(const SANE_Parameters& p, std::string& error) {
    FrameShape shape;
    shape.format = p.format;
    const bool known = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ||
                       p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN ||
                       p.format == SANE_FRAME_BLUE;
    if (!known) {
        error = "the scanner sends a kind of picture this program does not read";
        return std::nullopt;
    }
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) {
        error = "the scanner sends samples of a depth this program does not read";
        return std::nullopt;
    }
    if (p.depth == 1 && p.format != SANE_FRAME_GRAY) {
        error = "the scanner sends colour of one bit a sample, which this program does not read";
        return std::nullopt;
    }
    if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || p.lines < -1 || p.lines == 0) {
        error = "the scanner announced an empty picture";
        return std::nullopt;
    }
    const size_t samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    shape.width = static_cast<uint32_t>(p.pixels_per_line);
    shape.depth = static_cast<uint16_t>(p.depth);
    shape.lineBytes = static_cast<size_t>(p.bytes_per_line);
    shape.packedBytes = (static_cast<size_t>(shape.width) * samples * shape.depth + 7) / 8;
    shape.lines = p.lines;
    if (shape.packedBytes > shape.lineBytes) {
        error = "the scanner announced lines shorter than their pixels";
        return std::nullopt;
    }
    if (shape.lineBytes > kMaxLineBytes) {
        error = "the scanner announced lines too long to be read";
        return std::nullopt;
    }
    return shape;
}

// Reads one frame to its end: its lines, packed. Fails on any status but the end of the data.
std::string ReadFrame(ScanFrameSource& source, const FrameShape& shape,
                      const ScanKeepGoing& keepGoing, std::vector<uint8_t>& packed) {
    std::vector<uint8_t> line;
    // The line grows as its data comes: an announced length is no promise of data.
    std::array<SANE_Byte, 32768> block;
    size_t linesRead = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return StatusText(SANE_STATUS_CANCELLED);
        SANE_Int length = 0;
        const SANE_Status status =
            source.Read(block.data(), static_cast<SANE_Int>(block.size()), length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return StatusText(status);
        if (length < 0 || static_cast<size_t>(length) > block.size())
            return "the scanner sent a block of impossible length";
        for (SANE_Int i = 0; i < length;) {
            const size_t take =
                std::min(shape.lineBytes - line.size(), static_cast<size_t>(length - i));
            line.insert(line.end(), block.begin() + i, block.begin() + i + take);
            i += static_cast<SANE_Int>(take);
            if (line.size() < shape.lineBytes)
                continue;
            // Lines past those the device announced are dropped, not kept.
            if (shape.lines < 0 || linesRead < static_cast<size_t>(shape.lines)) {
                if (packed.size() + shape.packedBytes > kMaxPageBytes)
                    return "the scanned picture is too large";
                packed.insert(packed.end(), line.begin(), line.begin() + shape.packedBytes);
                ++linesRead;
            }
            line.clear();
        }
    }
    // A part line at the end is dropped; a frame without a whole line is no picture.
    if (linesRead == 0)
        return "the scanner sent no picture";
    return {};
}

int ChannelOf(SANE_Frame format) {
    return format == SANE_FRAME_RED ? 0 : format == SANE_FRAME_GREEN ? 1 : 2;
}

// The three frames of a three-pass scan, one channel each, interleaved into one colour page.
std::string Interleave(const std::array<std::vector<uint8_t>, 3>& channels, const FrameShape& shape,
                       ScannedPage& page) {
    const size_t sampleBytes = shape.depth / 8;
    size_t lines = std::numeric_limits<size_t>::max();
    for (const auto& channel : channels)
        lines = std::min(lines, channel.size() / shape.packedBytes);
    if (lines == 0)
        return "the scanner did not send all three colours";
    page.width = shape.width;
    page.height = static_cast<uint32_t>(lines);
    page.channels = 3;
    page.depth = shape.depth;
    page.pixels.resize(lines * shape.width * 3 * sampleBytes);
    uint8_t* out = page.pixels.data();
    for (size_t y = 0; y < lines; ++y)
        for (size_t x = 0; x < shape.width; ++x)
            for (const auto& channel : channels) {
                std::memcpy(out, channel.data() + y * shape.packedBytes + x * sampleBytes,
                            sampleBytes);
                out += sampleBytes;
            }
    return {};
}

} // namespace

std::string ReadScannedPage(ScanFrameSource& source, const ScanKeepGoing& keepGoing,
                            ScannedPage& page) {
    std::array<std::vector<uint8_t>, 3> channels;
    std::array<bool, 3> seen{};
    std::optional<FrameShape> first;
    for (int frame = 0;; ++frame) {
        if (frame >= 3)
            return "the scanner sent more frames than one page has";
        SANE_Status status = source.Start();
        if (status != SANE_STATUS_GOOD)
            return StatusText(status);
        SANE_Parameters parameters{};
        status = source.GetParameters(parameters);
        if (status != SANE_STATUS_GOOD)
            return StatusText(status);
        std::string error;
        const std::optional<FrameShape> shape = CheckParameters(parameters, error);
        if (!shape)
            return error;
        const bool single = shape->format == SANE_FRAME_GRAY || shape->format == SANE_FRAME_RGB;
        if (single) {
            if (frame != 0)
                return "the scanner mixed a whole picture into a three-pass scan";
            error = ReadFrame(source, *shape, keepGoing, page.pixels);
            if (!error.empty())
                return error;
            page.width = shape->width;
            page.height = static_cast<uint32_t>(page.pixels.size() / shape->packedBytes);
            page.channels = shape->format == SANE_FRAME_RGB ? 3 : 1;
            page.depth = shape->depth;
            return {};
        }
        const int channel = ChannelOf(shape->format);
        if (seen[channel] ||
            (first && (first->width != shape->width || first->depth != shape->depth)))
            return "the frames of the three-pass scan do not match";
        seen[channel] = true;
        if (!first)
            first = shape;
        error = ReadFrame(source, *shape, keepGoing, channels[channel]);
        if (!error.empty())
            return error;
        if (parameters.last_frame)
            break;
    }
    if (!seen[0] || !seen[1] || !seen[2])
        return "the scanner did not send all three colours";
    return Interleave(channels, *first, page);
}
