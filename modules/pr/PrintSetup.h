#pragma once

#include "pr/ColourModeValue.h"
#include "pr/DevModeBuffer.h"
#include "pr/PrintDialogValues.h"
#include "pr/PrintResolutionValue.h"
#include "pr/PrintServerLink.h"
#include "rd/ColourCalibration.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class DevModeServiceDriver;
class WU_PrinterQuery;

// Makes the device-mode service; null when it cannot be created.
using DevModeServiceFactory = std::function<std::unique_ptr<DevModeServiceDriver>()>;

// The printer set-up the application keeps for the whole run: page range, sheet choice,
// copies, the options of the print dialog, the printer's device mode, the print resolution, the
// output colour mode and the colour calibration.
class PrintSetup {
public:
    // 0 all pages, 1 the selection, 2 a page range.
    int32_t rangeKind = 0;
    // 0 all sheets, 1 odd sheets only, 2 even sheets only.
    int32_t sheetChoice = 0;
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t lowestPage = 0;
    int32_t highestPage = 0;
    int32_t copies = 1;
    int32_t draft = 0;
    int32_t dialogOption = 0;
    int32_t printerMarks = 0;
    int32_t twoSided = 1;
    PrintResolutionValue resolution{1};
    ColourModeValue outputColourMode;
    ColourCalibration calibration;

    void CopyFrom(const PrintSetup& other) { *this = other; }

    void ReadFromPrintDialog(const PrintDialogValues& dialog, bool withPageNumbers);
    void WriteToPrintDialog(PrintDialogValues& dialog, bool withDevMode,
                            bool withPageNumbers) const;

    void ReplaceDevMode(const DevModeBuffer& buffer) { link_.SetDevMode(buffer); }
    const DevModeBuffer& GetDevModeBuffer() const { return link_.GetDevMode(); }
    const PrintServerLink& GetPrintServerLink() const { return link_; }

    // Resolves the printer against the print server's list: `found` is 1 when the server lists
    // the device (its default printer for an empty name). The link then carries the names the
    // server gives it, and the device-mode service of that printer adjusts the device mode to
    // the printer's own defaults. 1 when the device mode was replaced.
    int32_t QueryPrinters(std::string_view driver, std::string_view device, std::string_view port,
                          int32_t& found, WU_PrinterQuery& printers);

    // Lets the device-mode service adjust the device mode for the printer: 1 when it was
    // replaced. `created` tells whether the service could be made at all. A reply that is no
    // readable device mode leaves the device mode as it was.
    int32_t AdjustDevModeByDriverService(std::string_view driver, std::string_view device,
                                         std::string_view port, int32_t& created,
                                         WU_PrinterQuery& printers,
                                         const DevModeServiceFactory& makeService);
    // With the service of the print server's printers (CUPS).
    int32_t AdjustDevModeByDriverService(std::string_view driver, std::string_view device,
                                         std::string_view port, int32_t& created);

private:
    PrintServerLink link_;
};
