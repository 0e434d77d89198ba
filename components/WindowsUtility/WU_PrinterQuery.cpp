/*
 * Turns the paper a printer reports into device metrics, and supplies the default answers of the
 * printer query. WU_PrinterMetricsFromMedia first rejects impossible sheets and margins, then
 * settles the resolution, then converts hundredths of a millimetre to pixels through ToPixels. The
 * early checks keep the later integer arithmetic in range.
 */
#include "WindowsUtility/WU_PrinterQuery.h"

#include "Utility/UT_TextHelpers.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

namespace {

constexpr int32_t DefaultPrinterResolution = 600;
constexpr int32_t MaxPrinterResolution = 9600;
// Ten metres, in hundredths of a millimetre: beyond any sheet or roll a printer reports.
constexpr int32_t MaxSheetSide = 1000000;
constexpr double HundredthsPerInch = 2540.0;
constexpr int32_t PrinterBitsPerPixel = 24;

int32_t ToPixels(int32_t hundredths, int32_t pixelsPerInch) {
    // The division in floating point comes first, as 1000000 x 9600 would not fit in 32 bits. A
    // width of 21000 at 600 pixels per inch is 4960.63, so 4961 pixels.
    return RoundHalfAway(hundredths * (pixelsPerInch / HundredthsPerInch));
}

} // namespace

WU_PrinterQuery::~WU_PrinterQuery() = default;

// Default for a query that only implements DefaultMedia; the driver is left as it was.
UT_TypedError WU_PrinterQuery::DriverInfo(std::string_view /*destination*/,
                                          WU_PrinterDriver& /*driver*/) {
    return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
}

std::vector<WU_PrinterDestination> WU_PrinterQuery::Destinations() {
    return {};
}

std::string_view WU_PrinterDestination::Option(std::string_view option) const {
    // The map's std::less<> lets it be searched by string_view without building a string. The
    // result points into the map, so it lasts only as long as that option does, and an option
    // stored with an empty value looks the same as an absent one.
    const auto found = options.find(option);
    return found != options.end() ? std::string_view(found->second) : std::string_view();
}

UT_TypedError WU_PrinterMetricsFromMedia(const WU_PrinterMedia& media, DeviceMetrics& metrics) {
    const bool sheet = media.width > 0 && media.length > 0 && media.width <= MaxSheetSide &&
                       media.length <= MaxSheetSide;
    const bool margins = media.left >= 0 && media.right >= 0 && media.top >= 0 &&
                         media.bottom >= 0 && media.left < MaxSheetSide &&
                         media.right < MaxSheetSide && media.top < MaxSheetSide &&
                         media.bottom < MaxSheetSide;
    // The margins are bounded before they are added, so a sum stays below 2000000 and cannot
    // overflow. Margins that add up to exactly the sheet's side are refused too, which keeps the
    // printable size above zero.
    if (!sheet || !margins || media.left + media.right >= media.width ||
        media.top + media.bottom >= media.length) {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::NoMedia);
    }
    // A resolution that is absent or out of range is replaced, not treated as an error.
    const int32_t resolution =
        media.pixelsPerInch > 0 && media.pixelsPerInch <= MaxPrinterResolution
            ? media.pixelsPerInch
            : DefaultPrinterResolution;
    const int32_t printableWidth = media.width - media.left - media.right;
    const int32_t printableHeight = media.length - media.top - media.bottom;

    DeviceMetrics printer = DeviceMetrics::ForRaster(
        WU_DeviceKind::Printer, ToPixels(printableWidth, resolution),
        ToPixels(printableHeight, resolution), resolution, PrinterBitsPerPixel);
    // Whole hundredths of a millimetre, not the pixel-rounded size.
    printer.printableWidthMm = printableWidth / 100.0;
    printer.printableHeightMm = printableHeight / 100.0;
    // Sheet and offsets are each rounded on their own, so pixel sums may be one off: at 600 pixels
    // per inch a 21000 wide sheet with margins of 500 has 4961 pixels, but 118 + 4724 + 118 is
    // 4960.
    printer.physicalWidth = ToPixels(media.width, resolution);
    printer.physicalHeight = ToPixels(media.length, resolution);
    printer.physicalOffsetX = ToPixels(media.left, resolution);
    printer.physicalOffsetY = ToPixels(media.top, resolution);
    metrics = printer;
    return UT_TypedError::Ok();
}
