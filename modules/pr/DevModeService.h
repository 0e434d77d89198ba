#pragma once

#include "pr/ByteArrayVariant.h"

#include <memory>
#include <string_view>

// The dispatch members of the device-mode service, which may adjust a printer's device mode: told
// the driver, device and port, it says whether it serves that driver, takes the current device mode
// and may offer an updated one.
class DevModeServiceDriver {
public:
    virtual ~DevModeServiceDriver();

    virtual void SetDriver(std::string_view driver) = 0;
    virtual void SetDevice(std::string_view device) = 0;
    virtual void SetPort(std::string_view port) = 0;
    virtual void SetDevMode(const ByteArrayVariant& devMode) = 0;
    virtual ByteArrayVariant GetDevMode() = 0;
    virtual bool AcceptsDriver() = 0;
    virtual bool OffersUpdate() = 0;
};

class WU_PrinterQuery;

// The service for a printer on the print server's list: it answers from the printer's own
// options there. None when the server does not list the printer.
std::unique_ptr<DevModeServiceDriver> CreateDevModeService(WU_PrinterQuery& printers,
                                                           std::string_view device);
