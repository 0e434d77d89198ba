/*
 * Lets a device-mode service for the printer's driver update the device mode of a print set-up.
 * The service is made, told the driver, device and port, and must accept the driver before it gets
 * the current mode. If it then offers an update, its reply is read back and checked before it
 * replaces the mode. Each earlier exit answers 0 without replacing anything.
 */
#include "pr/DevModeService.h"

#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/PrintSetup.h"
#include "pr/PrinterDriverInfo.h"

#include <string>

DevModeServiceDriver::~DevModeServiceDriver() = default;

namespace {

// The driver as first set, then with ".drv" and ".dll" appended, as the server may know it.
bool DriverAccepted(DevModeServiceDriver& service, std::string_view driver) {
    if (service.AcceptsDriver()) {
        return true;
    }
    // The suffixes go on the caller's driver name, not on the path tried first: "abc" is tried as
    // "abc.drv", then "abc.dll".
    for (const char* suffix : {".drv", ".dll"}) {
        service.SetDriver(std::string(driver) + suffix);
        if (service.AcceptsDriver()) {
            return true;
        }
    }
    return false;
}

} // namespace

int32_t PrintSetup::AdjustDevModeByDriverService(std::string_view driver, std::string_view device,
                                                 std::string_view port, int32_t& created,
                                                 WU_PrinterQuery& printers,
                                                 const DevModeServiceFactory& makeService) {
    const std::unique_ptr<DevModeServiceDriver> service = makeService();
    // Set apart from the result, so the caller can tell a missing service from one that changed
    // nothing.
    created = service != nullptr ? 1 : 0;
    if (service == nullptr) {
        return 0;
    }
    std::string driverName;
    std::string driverPath;
    const bool known = GetPrinterDriverInfo(printers, device, driverName, driverPath) != 0;
    service->SetDriver(known ? std::string_view(driverPath) : driver);
    service->SetDevice(device);
    service->SetPort(port);
    if (!DriverAccepted(*service, driver)) {
        return 0;
    }
    ByteArrayVariant current;
    if (ByteArrayFromBuffer(current, GetDevModeBuffer().Bytes()) == 0) {
        return 0;
    }
    service->SetDevMode(current);
    // Has to precede GetDevMode: DestinationDevModeService prepares its reply in this call.
    if (!service->OffersUpdate()) {
        return 0;
    }
    std::optional<std::vector<uint8_t>> reply;
    BufferFromByteArray(service->GetDevMode(), reply);
    DevModeBuffer updated;
    // A reply that is no readable device mode keeps the one the set-up has.
    if (!reply || reply->empty() || !updated.SetFrom(*reply)) {
        return 0;
    }
    ReplaceDevMode(updated);
    return 1;
}

int32_t PrintSetup::AdjustDevModeByDriverService(std::string_view driver, std::string_view device,
                                                 std::string_view port, int32_t& created) {
    WU_PrinterQuery& printers = WU_SystemPrinters();
    // Capturing by reference works because the factory is called before this function returns.
    return AdjustDevModeByDriverService(driver, device, port, created, printers,
                                        [&] { return CreateDevModeService(printers, device); });
}
