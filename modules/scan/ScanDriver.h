#pragma once

#include <functional>
#include <string>

// The scanner as the image editor reaches it: a SANE device opened once, which scans one page
// into a TIFF file whose name the program chooses. Everything SANE hands over is checked before
// use, and the file appears under its name only when it is whole.
class ScanDriver {
public:
    // Asked between blocks of image data; the scan stops (and writes nothing) when it answers
    // false.
    using KeepGoing = std::function<bool()>; // the same as ScanKeepGoing

    // The device SANE names `deviceName`, or the first it lists when the name is empty.
    explicit ScanDriver(std::string deviceName = {});
    ~ScanDriver();
    ScanDriver(const ScanDriver&) = delete;
    ScanDriver& operator=(const ScanDriver&) = delete;

    // True when SANE started and the device is open.
    bool Create();
    // Scans one page into `path`. An empty text means the file was written; any other text says
    // what went wrong, and then the file at `path` is as it was before.
    std::string Scan(const std::string& path, const KeepGoing& keepGoing = {});

private:
    std::string deviceName_;
    bool started_ = false;
    void* handle_ = nullptr;
};

// What a scan is asked to do beyond the file: the device (empty for the first) and the check
// between blocks of data.
struct ScanSettings {
    std::string deviceName;
    ScanDriver::KeepGoing keepGoing;
};

// Scans one page into `path`. True when the file was written; otherwise false with the error
// text in `resultText`: message 15078 when no scanner can be opened, else the scan's own text.
bool ScanImageToFile(const std::string& path, std::string& resultText,
                     const ScanSettings& settings = {});
