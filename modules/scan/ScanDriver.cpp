#include "scan/ScanDriver.h"

#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "scan/ScanPageReader.h"
#include "scan/ScannedPage.h"

#include <cstring>
#include <optional>
#include <sane/saneopts.h>
#include <utility>
#include <vector>

namespace {

// The message shown when no scanner can be opened.
constexpr uint32_t kNoScannerMessage = 15078;
// Said when the program's strings are not there (a batch run, a test without them), so a
// failure never reads as the empty text of success.
constexpr const char* kNoScannerText = "No scanner is available.";

std::string NoScannerText() {
    const std::optional<std::string> text = FormatResourceString(kNoScannerMessage);
    return text && !text->empty() ? *text : kNoScannerText;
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

// The page as the open device sends it.
class SaneFrameSource : public ScanFrameSource {
public:
    explicit SaneFrameSource(SANE_Handle handle) : handle_(handle) {}
    SANE_Status Start() override { return sane_start(handle_); }
    SANE_Status GetParameters(SANE_Parameters& parameters) override {
        return sane_get_parameters(handle_, &parameters);
    }
    SANE_Status Read(SANE_Byte* buffer, SANE_Int size, SANE_Int& length) override {
        return sane_read(handle_, buffer, size, &length);
    }

private:
    SANE_Handle handle_;
};

} // namespace

std::string ConfiguredScanDevice() {
    return UT_ApplicationSettings().GetString(kScannerSettingsSection, kScannerSettingsKey);
}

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
    const std::string named = deviceName_.empty() ? ConfiguredScanDevice() : deviceName_;
    SANE_Handle handle = nullptr;
    if (!named.empty() && sane_open(named.c_str(), &handle) == SANE_STATUS_GOOD &&
        handle != nullptr) {
        handle_ = handle;
        device_ = named;
        return true;
    }
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || devices == nullptr ||
        devices[0] == nullptr || devices[0]->name == nullptr)
        return false;
    const std::string first = devices[0]->name;
    handle = nullptr;
    if (first == named || sane_open(first.c_str(), &handle) != SANE_STATUS_GOOD ||
        handle == nullptr)
        return false;
    handle_ = handle;
    device_ = first;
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
    SaneFrameSource source(handle);
    std::string error = ReadScannedPage(source, keepGoing, page);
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
