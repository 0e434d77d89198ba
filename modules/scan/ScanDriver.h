#pragma once

#include <functional>
#include <string>
#include <string_view>

// The entry of the program's settings that names the scanner: a SANE device name such as
// "test:0" or "pixma:04A91234_ABCDEF". Missing or empty means the first device SANE lists.
inline constexpr std::string_view kScannerSettingsSection = "Settings";
inline constexpr std::string_view kScannerSettingsKey = "Scanner Device";

// The device the program's settings name; empty when they name none.
std::string ConfiguredScanDevice();

// The scanner as the image editor reaches it: a SANE device opened once, which scans one page
// into a TIFF file whose name the program chooses. Everything SANE hands over is checked before
// use, and the file appears under its name only when it is whole.
class ScanDriver {
public:
    // Asked between blocks of image data; the scan stops (and writes nothing) when it answers
    // false.
    using KeepGoing = std::function<bool()>; // the same as ScanKeepGoing

    // The device SANE names `deviceName`; with no name, the one the program's settings name.
    // When neither names one, or the named device cannot be opened (a scanner's name may
    // change when it is plugged in again), the first device SANE lists.
    explicit ScanDriver(std::string deviceName = {});
    ~ScanDriver();
    ScanDriver(const ScanDriver&) = delete;
    ScanDriver& operator=(const ScanDriver&) = delete;

    // True when SANE started and a device is open.
    bool Create();
    // The name of the device open; empty before Create or when it failed.
    const std::string& Device() const { return device_; }
    // Scans one page into `path`. An empty text means the file was written; any other text says
    // what went wrong, and then the file at `path` is as it was before.
    std::string Scan(const std::string& path, const KeepGoing& keepGoing = {});

private:
    std::string deviceName_;
    std::string device_;
    bool started_ = false;
    void* handle_ = nullptr;
};

// What a scan is asked to do beyond the file: the device (empty for the one the settings name,
// else the first) and the check between blocks of data.
struct ScanSettings {
    std::string deviceName;
    ScanDriver::KeepGoing keepGoing;
};

// Scans one page into `path`. True when the file was written; otherwise false with the error
// text in `resultText`: message 15078 when no scanner can be opened, else the scan's own text.
bool ScanImageToFile(const std::string& path, std::string& resultText,
                     const ScanSettings& settings = {});
