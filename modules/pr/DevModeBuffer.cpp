#include "pr/DevModeBuffer.h"

#include "WindowsUtility/WU_PrinterQuery.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t ReadWord(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void WriteWord(std::vector<uint8_t>& bytes, std::size_t at, int32_t value) {
    const auto word = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
    bytes[at] = static_cast<uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

// Fields of the header this program fills for a printer.
constexpr std::size_t kFieldsField = 40;
constexpr std::size_t kPaperLengthField = 48;
constexpr std::size_t kPaperWidthField = 50;
constexpr std::size_t kCopiesField = 54;
constexpr std::size_t kPrintQualityField = 58;
constexpr std::size_t kFormNameField = 70;
constexpr uint32_t kPaperLengthBit = 0x4;
constexpr uint32_t kPaperWidthBit = 0x8;
constexpr uint32_t kCopiesBit = 0x100;
constexpr uint32_t kPrintQualityBit = 0x400;
constexpr uint32_t kFormNameBit = 0x10000;

} // namespace

std::size_t DevModeBuffer::BlockSize(std::span<const uint8_t> block) {
    if (block.size() < kLeastHeader) {
        return 0;
    }
    const std::size_t header = ReadWord(block, kSizeField);
    if (header < kLeastHeader) {
        return 0;
    }
    return std::min(header + ReadWord(block, kDriverExtraField), block.size());
}

bool DevModeBuffer::SetFrom(std::span<const uint8_t> block) {
    if (block.empty()) {
        bytes_.clear();
        return true;
    }
    const std::size_t count = BlockSize(block);
    if (count == 0) {
        return false;
    }
    bytes_.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
}

std::string DevModeBuffer::DeviceName() const {
    const std::size_t n = std::min(bytes_.size(), kDeviceNameLength);
    const auto end = std::find(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n), 0);
    return std::string(bytes_.begin(), end);
}

DevModeBuffer DevModeBuffer::ForPrinter(std::string_view deviceName, const WU_PrinterMedia& media) {
    DevModeBuffer buffer;
    std::vector<uint8_t>& b = buffer.bytes_;
    b.assign(kHeaderSize, 0);
    std::memcpy(b.data(), deviceName.data(), std::min(deviceName.size(), kDeviceNameLength - 1));
    WriteWord(b, kSizeField, static_cast<int32_t>(kHeaderSize));
    // Hundredths of a millimetre to tenths.
    WriteWord(b, kPaperLengthField, media.length / 10);
    WriteWord(b, kPaperWidthField, media.width / 10);
    WriteWord(b, kCopiesField, 1);
    WriteWord(b, kPrintQualityField, media.pixelsPerInch);
    std::memcpy(b.data() + kFormNameField, media.name.data(),
                std::min(media.name.size(), kDeviceNameLength - 1));
    const uint32_t fields =
        kPaperLengthBit | kPaperWidthBit | kCopiesBit | kPrintQualityBit | kFormNameBit;
    for (std::size_t i = 0; i < 4; ++i) {
        b[kFieldsField + i] = static_cast<uint8_t>(fields >> (8 * i));
    }
    return buffer;
}
