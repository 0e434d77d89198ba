/*
 * Asks the printer query for a driver record and copies its name and path out only when the status
 * is ok.
 */
#include "pr/PrinterDriverInfo.h"

#include "WindowsUtility/WU_PrinterQuery.h"

int32_t GetPrinterDriverInfo(WU_PrinterQuery& printers, std::string_view printer,
                             std::string& driverName, std::string& driverPath) {
    driverName.clear();
    WU_PrinterDriver driver;
    if (!printers.DriverInfo(printer, driver).IsOk()) {
        return 0;
    }
    driverName = driver.name;
    driverPath = driver.path;
    return 1;
}
