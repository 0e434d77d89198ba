#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct WU_PrinterMedia;

// The printer settings in a device mode's header that this program reads and writes; each is a
// signed 16-bit field whose bit in the header's field mask says that it is set.
enum class DevModeField {
    Orientation,  // 1 portrait, 2 landscape
    PaperLength,  // tenths of a millimetre
    PaperWidth,   // tenths of a millimetre
    Copies,       //
    PrintQuality, // dots per inch across, or a negative quality class
    Colour,       // 1 monochrome, 2 colour
    Duplex,       // 1 one side, 2 both sides turned on the long edge, 3 on the short edge
    YResolution,  // dots per inch down
};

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

    // A field's value; none when its bit is clear or the header is too short to hold it.
    std::optional<int16_t> GetField(DevModeField field) const;
    // Writes the field (clamped into its range) and sets its bit; false, with nothing changed,
    // when the header is too short to hold it.
    bool SetField(DevModeField field, int32_t value);
    // The paper's form name, and a new one (cut to 31 bytes), as for a field.
    std::string FormName() const;
    bool SetFormName(std::string_view name);
    // Writes the device name at the start of the header, cut to 31 bytes.
    void SetDeviceName(std::string_view name);

    // A header-only device mode for a printer and its default paper (in tenths of millimetres,
    // with the print quality in dots per inch); the name is cut to 31 bytes.
    static DevModeBuffer ForPrinter(std::string_view deviceName, const WU_PrinterMedia& media);

    friend bool operator==(const DevModeBuffer&, const DevModeBuffer&) = default;

private:
    // The header's own size as it claims it, never beyond the bytes held; 0 when unreadable.
    std::size_t HeaderBytes() const;
    uint32_t FieldMask() const;
    void SetFieldBit(uint32_t bit);

    std::vector<uint8_t> bytes_;
};
