/*
 * Moves settings between the print dialog's values and this set-up, and resolves the chosen
 * printer. Both dialog methods take the same page-number switch; with it off, the first and last
 * page go across as 0. QueryPrinters first stores the names the server gives, then lets that
 * printer's device-mode service adjust the mode held in the same link.
 */
#include "pr/PrintSetup.h"

#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/DestinationDevModeService.h"

#include <string>

void PrintSetup::ReadFromPrintDialog(const PrintDialogValues& dialog, bool withPageNumbers) {
    // Selection wins when both flags are set; page numbers alone give 2, neither gives 0.
    rangeKind = (dialog.flags & PrintDialogValues::kSelection) != 0     ? 1
                : (dialog.flags & PrintDialogValues::kPageNumbers) != 0 ? 2
                                                                        : 0;
    firstPage = withPageNumbers ? dialog.fromPage : 0;
    lastPage = withPageNumbers ? dialog.toPage : 0;
    lowestPage = dialog.minPage;
    highestPage = dialog.maxPage;
    copies = dialog.copies;
    if (dialog.devMode) {
        link_.SetDevMode(*dialog.devMode);
    } else {
        // A dialog with no device mode empties the stored one, so an earlier printer's mode is not
        // left behind.
        link_.SetDevMode({});
    }
}

void PrintSetup::WriteToPrintDialog(PrintDialogValues& dialog, bool withDevMode,
                                    bool withPageNumbers) const {
    // Both bits are cleared first, so kind 0, or kind 2 with page numbers off, leaves neither set;
    // the other flags stay.
    dialog.flags &= ~(PrintDialogValues::kSelection | PrintDialogValues::kPageNumbers);
    if (rangeKind == 1) {
        dialog.flags |= PrintDialogValues::kSelection;
    } else if (rangeKind == 2 && withPageNumbers) {
        dialog.flags |= PrintDialogValues::kPageNumbers;
    }
    dialog.fromPage = withPageNumbers ? static_cast<uint16_t>(firstPage) : 0;
    dialog.toPage = withPageNumbers ? static_cast<uint16_t>(lastPage) : 0;
    dialog.minPage = static_cast<uint16_t>(lowestPage);
    dialog.maxPage = static_cast<uint16_t>(highestPage);
    dialog.copies = static_cast<uint16_t>(copies);
    // An empty mode is not written; the dialog then keeps the one it had.
    if (withDevMode && !GetDevModeBuffer().IsEmpty()) {
        dialog.devMode = GetDevModeBuffer();
    }
}

int32_t PrintSetup::QueryPrinters(std::string_view driver, std::string_view device,
                                  std::string_view port, int32_t& found,
                                  WU_PrinterQuery& printers) {
    const std::optional<WU_PrinterDestination> printer = ListedPrinter(printers, device);
    found = printer ? 1 : 0;
    if (!printer) {
        return 0;
    }
    const std::string_view model = printer->Option("printer-make-and-model");
    // The queue's own address: where its jobs go (the device's address may carry a password).
    const std::string_view uri = printer->Option("printer-uri-supported");
    // The caller's names only fill gaps in the server's. This must precede the call below, which
    // passes the port from the link.
    link_.SetNames(std::string(model.empty() ? driver : model), printer->name,
                   std::string(uri.empty() ? port : uri));
    int32_t created = 0;
    return AdjustDevModeByDriverService(
        driver, printer->name, link_.Port(), created, printers,
        [&printer] { return std::make_unique<DestinationDevModeService>(*printer); });
}
