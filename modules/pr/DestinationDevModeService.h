#pragma once

#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/DevModeBuffer.h"
#include "pr/DevModeService.h"

#include <optional>
#include <string>
#include <vector>

// The device-mode service of one printer on the print server's list, answering from the
// options the server gives that printer. It serves the printer's own driver (its make and
// model) and offers the device mode it was given with the printer's defaults written into the
// header: the paper and its form name, the sides, the colour mode, the resolution or print
// quality, and the orientation. An option the server does not give, or gives in a form this
// service does not read, leaves its field as the device mode had it.
class DestinationDevModeService : public DevModeServiceDriver {
public:
    explicit DestinationDevModeService(WU_PrinterDestination destination);

    void SetDriver(std::string_view driver) override { driver_ = driver; }
    void SetDevice(std::string_view device) override { device_ = device; }
    void SetPort(std::string_view) override {}
    void SetDevMode(const ByteArrayVariant& devMode) override;
    ByteArrayVariant GetDevMode() override;
    bool AcceptsDriver() override;
    bool OffersUpdate() override;

    // The device mode with the printer's defaults written into it; a device mode whose header
    // cannot be read is replaced by a fresh one for the printer.
    DevModeBuffer Updated(const DevModeBuffer& current) const;

private:
    WU_PrinterDestination destination_;
    std::string driver_;
    std::string device_;
    DevModeBuffer current_;
    DevModeBuffer offered_;
};

// The printer of that name on the list (the default printer for an empty name; a name cut to
// the 31 bytes a device mode holds matches by its start); null when there is none.
const WU_PrinterDestination* FindDestination(const std::vector<WU_PrinterDestination>& printers,
                                             std::string_view device);

// The printer of that name on the print server's list, as FindDestination finds it, with its
// default paper among its options when the list leaves it out (CUPS lists no "media"); none
// when the server does not list it.
std::optional<WU_PrinterDestination> ListedPrinter(WU_PrinterQuery& printers,
                                                   std::string_view device);
