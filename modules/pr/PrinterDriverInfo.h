#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class WU_PrinterQuery;

// The driver name and driver file of the named printer: 1 when the printer was found and names
// its driver. The name is emptied first; on failure the path keeps what it held.
int32_t GetPrinterDriverInfo(WU_PrinterQuery& printers, std::string_view printer,
                             std::string& driverName, std::string& driverPath);
