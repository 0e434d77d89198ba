/*
 * Reads and edits a device-mode block held as raw bytes, building each little-endian word by hand
 * so that host byte order and struct layout play no part. The header's claims about its size are
 * checked against the bytes held: BlockSize limits what SetFrom copies, and HeaderBytes limits
 * which fields and form names can be read or written. Writing one of these also sets its bit in
 * the mask at offset 40, and one whose bit is clear reads as unset. The setters work in place and
 * never lengthen the block.
 */
#include "pr/DevModeBuffer.h"

#include "WindowsUtility/WU_PrinterQuery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// The caller must have checked that two bytes lie at this offset.
uint16_t ReadWord(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void WriteWord(std::vector<uint8_t>& bytes, std::size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

constexpr std::size_t kFieldsField = 40;
constexpr std::size_t kFormNameField = 70;
constexpr uint32_t kFormNameBit = 0x10000;

struct FieldPlace {
    std::size_t offset;
    uint32_t bit;
};

// Where each field lies in the header, and its bit in the field mask; in DevModeField order.
constexpr FieldPlace kFieldPlaces[] = {
    {44, 0x1},   {48, 0x4},   {50, 0x8},    {54, 0x100},
    {58, 0x400}, {60, 0x800}, {62, 0x1000}, {64, 0x2000},
};

// PlaceOf indexes the table by the enum's value, so a new field needs its row at the same
// position; this catches a missing row when YResolution stays last.
static_assert(std::size(kFieldPlaces) == static_cast<std::size_t>(DevModeField::YResolution) + 1);

const FieldPlace& PlaceOf(DevModeField field) {
    return kFieldPlaces[static_cast<std::size_t>(field)];
}

} // namespace

std::size_t DevModeBuffer::BlockSize(std::span<const uint8_t> block) {
    if (block.size() < kLeastHeader) {
        return 0;
    }
    const std::size_t header = ReadWord(block, kSizeField);
    if (header < kLeastHeader) {
        return 0;
    }
    // A header of 156 with 100 bytes of driver data in a block of 200 gives 200, not 256.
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
    // A name that fills the field without a zero byte is taken whole, 32 bytes long.
    const std::size_t n = std::min(bytes_.size(), kDeviceNameLength);
    const auto end = std::find(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n), 0);
    return std::string(bytes_.begin(), end);
}

std::size_t DevModeBuffer::HeaderBytes() const {
    return bytes_.size() < kLeastHeader
               ? 0
               : std::min<std::size_t>(ReadWord(bytes_, kSizeField), bytes_.size());
}

uint32_t DevModeBuffer::FieldMask() const {
    uint32_t mask = 0;
    if (bytes_.size() < kFieldsField + 4) {
        return mask;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        mask |= static_cast<uint32_t>(bytes_[kFieldsField + i]) << (8 * i);
    }
    return mask;
}

// Does no size check of its own: the callers have made sure that the header reaches a field at
// offset 44 or later, and so covers the mask.
void DevModeBuffer::SetFieldBit(uint32_t bit) {
    const uint32_t mask = FieldMask() | bit;
    for (std::size_t i = 0; i < 4; ++i) {
        bytes_[kFieldsField + i] = static_cast<uint8_t>(mask >> (8 * i));
    }
}

std::optional<int16_t> DevModeBuffer::GetField(DevModeField field) const {
    const FieldPlace& place = PlaceOf(field);
    // Both bytes must lie in the header: Duplex at 62 needs 64. Driver data beyond a short header
    // is thus not mistaken for a field.
    if (HeaderBytes() < place.offset + 2 || (FieldMask() & place.bit) == 0) {
        return std::nullopt;
    }
    return static_cast<int16_t>(ReadWord(bytes_, place.offset));
}

bool DevModeBuffer::SetField(DevModeField field, int32_t value) {
    const FieldPlace& place = PlaceOf(field);
    if (HeaderBytes() < place.offset + 2) {
        return false;
    }
    // Clamped, not cut to 16 bits: 40000 is stored as 32767, where cutting would give -25536,
    // which as a print quality would read as a class.
    const auto clamped = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    WriteWord(bytes_, place.offset, static_cast<uint16_t>(clamped));
    SetFieldBit(place.bit);
    return true;
}

std::string DevModeBuffer::FormName() const {
    if (HeaderBytes() < kFormNameField + kDeviceNameLength || (FieldMask() & kFormNameBit) == 0) {
        return {};
    }
    const auto begin = bytes_.begin() + kFormNameField;
    return std::string(begin, std::find(begin, begin + kDeviceNameLength, 0));
}

bool DevModeBuffer::SetFormName(std::string_view name) {
    if (HeaderBytes() < kFormNameField + kDeviceNameLength) {
        return false;
    }
    // Cleared first so that no tail of a longer old name remains; with at most 31 bytes copied,
    // the last stays zero.
    std::fill_n(bytes_.begin() + kFormNameField, kDeviceNameLength, 0);
    std::memcpy(bytes_.data() + kFormNameField, name.data(),
                std::min(name.size(), kDeviceNameLength - 1));
    SetFieldBit(kFormNameBit);
    return true;
}

void DevModeBuffer::SetDeviceName(std::string_view name) {
    if (bytes_.size() < kDeviceNameLength) {
        return;
    }
    std::fill_n(bytes_.begin(), kDeviceNameLength, 0);
    std::memcpy(bytes_.data(), name.data(), std::min(name.size(), kDeviceNameLength - 1));
}

DevModeBuffer DevModeBuffer::ForPrinter(std::string_view deviceName, const WU_PrinterMedia& media) {
    DevModeBuffer buffer;
    buffer.bytes_.assign(kHeaderSize, 0);
    // Must come before the setters: while the size field is 0, HeaderBytes is 0 and SetField and
    // SetFormName write nothing.
    WriteWord(buffer.bytes_, kSizeField, static_cast<uint16_t>(kHeaderSize));
    buffer.SetDeviceName(deviceName);
    // Hundredths of a millimetre to tenths.
    buffer.SetField(DevModeField::PaperLength, media.length / 10);
    buffer.SetField(DevModeField::PaperWidth, media.width / 10);
    buffer.SetField(DevModeField::Copies, 1);
    buffer.SetField(DevModeField::PrintQuality, media.pixelsPerInch);
    buffer.SetFormName(media.name);
    return buffer;
}
