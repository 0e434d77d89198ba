#pragma once

#include "Utility/UT_TypedError.h"
#include "WindowsUtility/DeviceMetrics.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A printer's default paper as the print server describes it: the sheet and its unprintable
// margins in hundredths of a millimetre, and the resolution the printer prints at.
struct WU_PrinterMedia {
    std::string name;
    int32_t width = 0;
    int32_t length = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t pixelsPerInch = 0;
};

// What drives a printer: on the print server, the make and model the queue was set up with,
// which also stands for the driver's file (the server keeps no driver file of its own).
struct WU_PrinterDriver {
    std::string name;
    std::string path;
};

// A printer on the print server's list: its queue name and the options the server gives it,
// by name ("printer-make-and-model", "printer-uri-supported", and its job defaults such as "media",
// "copies", "sides", "print-color-mode", "printer-resolution").
struct WU_PrinterDestination {
    std::string name;
    bool isDefault = false;
    std::map<std::string, std::string, std::less<>> options;

    // The option's value; empty when the destination does not give it.
    std::string_view Option(std::string_view option) const;
};

// Where printers are looked up; the print server in the program, a table in tests.
class WU_PrinterQuery {
public:
    virtual ~WU_PrinterQuery();
    // The default paper of the named printer (the default printer when the name is empty).
    // NoPrinter when there is no server or no such printer, NoMedia when it names no paper.
    [[nodiscard]] virtual UT_TypedError DefaultMedia(std::string_view destination,
                                                     WU_PrinterMedia& media) = 0;
    // The driver of the named printer; NoPrinter, with `driver` unchanged, when there is no
    // such printer or it names no driver. A query that knows no drivers answers NoPrinter.
    [[nodiscard]] virtual UT_TypedError DriverInfo(std::string_view destination,
                                                   WU_PrinterDriver& driver);
    // The print server's printers; none when there is no server (or the query knows none).
    virtual std::vector<WU_PrinterDestination> Destinations();
};

// The print server's printers (CUPS).
WU_PrinterQuery& WU_SystemPrinters();

// The metrics of a printer printing `media`: a Printer device with the sheet, the printable
// area and the offsets in device units at the media's resolution (600 pixels per inch when it
// gives none). NoMedia, with `metrics` unchanged, for a sheet without size, margins that leave
// nothing printable, or a negative margin.
[[nodiscard]] UT_TypedError WU_PrinterMetricsFromMedia(const WU_PrinterMedia& media,
                                                       DeviceMetrics& metrics);
