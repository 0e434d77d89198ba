#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct WU_PrinterMedia;

// An owned copy of a printer's device-mode block: the fixed header (device name, versions, its
// own size and the size of the driver's private data that follows), then the driver data. The
// print job writes it into its device block and names the printer by its device name.
class DevModeBuffer {
public:
    // Offsets of the header fields this program reads (little-endian).
    static constexpr std::size_t kDeviceNameLength = 32;
    static constexpr std::size_t kSizeField = 36;
    static constexpr std::size_t kDriverExtraField = 38;
    // The header must reach past its two size fields to be read at all.
    static constexpr std::size_t kLeastHeader = 40;
    // The size of the header this program makes for a printer.
    static constexpr std::size_t kHeaderSize = 156;

    DevModeBuffer() = default;

    // The block's byte count: its header size plus its driver data, never more than the block
    // holds; 0 for a block too short to hold the size fields or a header that claims to be.
    static std::size_t BlockSize(std::span<const uint8_t> block);

    // Copies the block by its byte count; an empty block empties the buffer. False, with the
    // buffer unchanged, for a block whose header cannot be read (BlockSize 0).
    [[nodiscard]] bool SetFrom(std::span<const uint8_t> block);
    void Clear() { bytes_.clear(); }

    bool IsEmpty() const { return bytes_.empty(); }
    std::size_t GetByteCount() const { return bytes_.size(); }
    std::span<const uint8_t> Bytes() const { return bytes_; }
    // The device name at the start of the header, up to its first zero byte.
    std::string DeviceName() const;

    // A header-only device mode for a printer and its default paper (in tenths of millimetres,
    // with the print quality in dots per inch); the name is cut to 31 bytes.
    static DevModeBuffer ForPrinter(std::string_view deviceName, const WU_PrinterMedia& media);

    friend bool operator==(const DevModeBuffer&, const DevModeBuffer&) = default;

private:
    std::vector<uint8_t> bytes_;
};
