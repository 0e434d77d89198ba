#include "scan/ScanDriver.h"

#include "Utility/UT_Messages.h"
#include "scan/ScannedPage.h"

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <utility>

namespace {

// The message shown when no scanner can be opened.
constexpr uint32_t kNoScannerMessage = 15078;
// Said when the program's strings are not there (a batch run, a test without them), so a
// failure never reads as the empty text of success.
constexpr const char* kNoScannerText = "No scanner is available.";

// A page larger than this is refused rather than grown without end by a device that never
// stops sending.
constexpr size_t kMaxPageBytes = size_t{1} << 31;

// What one frame of the page holds, checked against SANE's parameters.
struct FrameShape {
    SANE_Frame format = SANE_FRAME_GRAY;
    uint32_t width = 0;
    uint16_t depth = 8;
    size_t lineBytes = 0;   // as the device sends a line, padding included
    size_t packedBytes = 0; // as the page keeps it
    int lines = -1;         // -1 when the device does not know
};

std::string NoScannerText() {
    const std::optional<std::string> text = FormatResourceString(kNoScannerMessage);
    return text && !text->empty() ? *text : kNoScannerText;
}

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
    if (shape.packedBytes > shape.lineBytes || shape.lineBytes > kMaxPageBytes) {
        error = "the scanner announced lines shorter than their pixels";
        return std::nullopt;
    }
    return shape;
}

// The device's resolution in dots per inch, or 0 when it has no such option.
double DeviceResolution(SANE_Handle handle) {
    for (SANE_Int index = 1;; ++index) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
        if (option == nullptr)
            return 0.0;
        if (option->name == nullptr || std::strcmp(option->name, SANE_NAME_SCAN_RESOLUTION) != 0)
            continue;
        if (option->size < static_cast<SANE_Int>(sizeof(SANE_Word)) ||
            (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED))
            return 0.0;
        // An option may hold a list of words; the buffer is sized by what the device says.
        std::vector<SANE_Word> value(static_cast<size_t>(option->size) / sizeof(SANE_Word) + 1);
        if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return 0.0;
        const double dpi = option->type == SANE_TYPE_FIXED ? SANE_UNFIX(value[0]) : value[0];
        return dpi > 0.0 && dpi < 1.0e6 ? dpi : 0.0;
    }
}

// Reads one frame to its end: its lines, packed. Fails on any status but the end of the data.
std::string ReadFrame(SANE_Handle handle, const FrameShape& shape,
                      const ScanDriver::KeepGoing& keepGoing, std::vector<uint8_t>& packed) {
    std::vector<uint8_t> line;
    line.reserve(shape.lineBytes);
    std::array<SANE_Byte, 32768> block;
    size_t linesRead = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return StatusText(SANE_STATUS_CANCELLED);
        SANE_Int length = 0;
        const SANE_Status status =
            sane_read(handle, block.data(), static_cast<SANE_Int>(block.size()), &length);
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

// Reads every frame of one page: one grey or colour frame, or a red, a green and a blue one.
std::string ReadPage(SANE_Handle handle, const ScanDriver::KeepGoing& keepGoing,
                     ScannedPage& page) {
    std::array<std::vector<uint8_t>, 3> channels;
    std::array<bool, 3> seen{};
    std::optional<FrameShape> first;
    for (int frame = 0;; ++frame) {
        if (frame >= 3)
            return "the scanner sent more frames than one page has";
        SANE_Status status = sane_start(handle);
        if (status != SANE_STATUS_GOOD)
            return StatusText(status);
        SANE_Parameters parameters{};
        status = sane_get_parameters(handle, &parameters);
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
            error = ReadFrame(handle, *shape, keepGoing, page.pixels);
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
        error = ReadFrame(handle, *shape, keepGoing, channels[channel]);
        if (!error.empty())
            return error;
        if (parameters.last_frame)
            break;
    }
    if (!seen[0] || !seen[1] || !seen[2])
        return "the scanner did not send all three colours";
    return Interleave(channels, *first, page);
}

} // namespace

ScanDriver::ScanDriver(std::string deviceName) : deviceName_(std::move(deviceName)) {}

ScanDriver::~ScanDriver() {
    if (handle_ != nullptr)
        sane_close(static_cast<SANE_Handle>(handle_));
    if (started_)
        sane_exit();
}

bool ScanDriver::Create() {
    if (handle_ != nullptr)
        return true;
    if (!started_) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
            return false;
        started_ = true;
    }
    std::string name = deviceName_;
    if (name.empty()) {
        const SANE_Device** devices = nullptr;
        if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || devices == nullptr ||
            devices[0] == nullptr || devices[0]->name == nullptr)
            return false;
        name = devices[0]->name;
    }
    SANE_Handle handle = nullptr;
    if (sane_open(name.c_str(), &handle) != SANE_STATUS_GOOD || handle == nullptr)
        return false;
    handle_ = handle;
    return true;
}

std::string ScanDriver::Scan(const std::string& path, const KeepGoing& keepGoing) {
    if (handle_ == nullptr)
        return NoScannerText();
    if (path.empty())
        return "no file name was given for the scan";
    const auto handle = static_cast<SANE_Handle>(handle_);
    ScannedPage page;
    page.resolution = DeviceResolution(handle);
    std::string error = ReadPage(handle, keepGoing, page);
    // Ends the page whether it was read whole, failed or was stopped, so the device is ready for
    // the next one.
    sane_cancel(handle);
    if (!error.empty())
        return error;
    return WriteScannedPageAsTiff(path, page);
}

bool ScanImageToFile(const std::string& path, std::string& resultText,
                     const ScanSettings& settings) {
    ScanDriver driver(settings.deviceName);
    if (!driver.Create()) {
        resultText = NoScannerText();
        return false;
    }
    resultText = driver.Scan(path, settings.keepGoing);
    return resultText.empty();
}
